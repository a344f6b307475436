// Graphs for the layout benchmarks, each written twice: as a tree in the VAZ
// JSON shape for Kavel and as DOT text for Graphviz's dot, so both lay out the
// same graph. Node sizes are in points (dot takes inches: 72 points each).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "layout/layered/driver/Random.h"

namespace kavel::bench {

struct BenchGraph {
    nlohmann::json graph;
    std::string dot;
    int nodes = 0;
    int edges = 0;
};

// Builds both forms node by node and edge by edge.
class BenchGraphBuilder {
public:
    BenchGraphBuilder() {
        graph_.graph = {{"id", "root"}, {"children", nlohmann::json::array()}, {"edges", nlohmann::json::array()}};
        graph_.dot = "digraph G {\n  rankdir=LR;\n  node [shape=box, fixedsize=true, label=\"\"];\n";
    }

    void node(int index, double width, double height) {
        std::string id = "n" + std::to_string(index);
        graph_.graph["children"].push_back({{"id", id}, {"width", width}, {"height", height}});
        graph_.dot += "  " + id + " [width=" + inches(width) + ", height=" + inches(height) + "];\n";
        ++graph_.nodes;
    }

    void edge(int from, int to) {
        std::string id = "e" + std::to_string(graph_.edges++);
        graph_.graph["edges"].push_back({{"id", id},
                                         {"sources", nlohmann::json::array({"n" + std::to_string(from)})},
                                         {"targets", nlohmann::json::array({"n" + std::to_string(to)})}});
        graph_.dot += "  n" + std::to_string(from) + " -> n" + std::to_string(to) + ";\n";
    }

    BenchGraph finish() {
        graph_.dot += "}\n";
        return std::move(graph_);
    }

private:
    static std::string inches(double points) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", points / 72);
        return text;
    }

    BenchGraph graph_;
};

// Flowchart-like: each step follows one of the last few steps, some edges
// skip several steps ahead (spanning layers), a few point back (cycles);
// about 1.5 edges per node.
inline BenchGraph flowchart(int nodes) {
    Random random(nodes);
    BenchGraphBuilder b;
    for (int i = 0; i < nodes; ++i) {
        b.node(i, 60.0 + random.nextBelow(80), 36.0);
        if (i == 0) continue;
        b.edge(i - 1 - random.nextBelow(std::min(i, 4)), i);
        // A skip over several steps: an edge across several layers.
        if (i > 4 && random.nextBelow(5) < 2) b.edge(i - 2 - random.nextBelow(std::min(i - 1, 12)), i);
        // A loop back.
        if (i > 3 && random.nextBelow(100) < 9) b.edge(i, i - 1 - random.nextBelow(std::min(i, 10)));
    }
    return b.finish();
}

inline BenchGraph chain(int nodes) {
    BenchGraphBuilder b;
    for (int i = 0; i < nodes; ++i) {
        b.node(i, 40, 20);
        if (i > 0) b.edge(i - 1, i);
    }
    return b.finish();
}

// One hub feeding every leaf. A hub taller than the leaves (a Mermaid node
// with a two-line label) has leaves beside its ports.
inline BenchGraph star(int leaves, double hubHeight = 20) {
    BenchGraphBuilder b;
    b.node(0, 40, hubHeight);
    for (int i = 1; i <= leaves; ++i) {
        b.node(i, 40, 20);
        b.edge(0, i);
    }
    return b.finish();
}

// Every one of the first side feeds every one of the second.
inline BenchGraph completeBipartite(int side) {
    BenchGraphBuilder b;
    for (int i = 0; i < 2 * side; ++i) b.node(i, 40, 20);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) b.edge(i, side + j);
    }
    return b.finish();
}

// A chain of nested graphs: each level holds one node, which holds the next
// level; the innermost node is plain. DOT has no nested nodes, so the DOT
// form nests clusters, each around the next and one node of its own.
inline BenchGraph nesting(int depth) {
    using nlohmann::json;
    BenchGraph g;
    g.nodes = depth;
    // Built from the inside out, so no path into the tree is walked.
    json inner = {{"id", "n" + std::to_string(depth - 1)}, {"width", 40}, {"height", 20}};
    for (int level = depth - 2; level >= 0; --level) {
        json outer = {{"id", "n" + std::to_string(level)}, {"children", json::array()}};
        outer["children"].push_back(std::move(inner));
        inner = std::move(outer);
    }
    g.graph = {{"id", "root"}, {"children", json::array()}};
    g.graph["children"].push_back(std::move(inner));
    g.dot = "digraph G {\n  node [shape=box, fixedsize=true, width=0.5556, height=0.2778, label=\"\"];\n";
    for (int level = 0; level < depth - 1; ++level) g.dot += "subgraph cluster" + std::to_string(level) + " {\n";
    g.dot += "n" + std::to_string(depth - 1) + ";\n";
    for (int level = 0; level < depth - 1; ++level) g.dot += "}\n";
    g.dot += "}\n";
    return g;
}

inline bool dotInstalled() {
    static const bool installed = std::system("dot -V >/dev/null 2>&1") == 0;
    return installed;
}

// Writes the DOT text to a temporary file; empty when that fails.
inline std::string writeDotFile(const std::string& dot) {
    char path[] = "/tmp/kavel-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::ofstream(path) << dot;
    return path;
}

}  // namespace kavel::bench
