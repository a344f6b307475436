// Trees hanging off high-degree nodes move into layers of their own next to
// their node: trees leading in before it, trees fed by it after it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/intermediate/HighDegreeNodeLayeringProcessor.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::HighDegreeNodeLayeringProcessor;
using layered::options::LayeredOptions;

struct NamedLayers {
    testing::LayeredTestGraph g;
    std::map<std::string, LNode*> nodes;

    explicit NamedLayers(int layers) {
        for (int i = 0; i < layers; ++i) g.layer();
    }
    LNode* node(const std::string& name, int layer) {
        return nodes[name] = g.node(g.graph->layers()[static_cast<std::size_t>(layer)]);
    }
    void edge(const std::string& from, const std::string& to) {
        g.edge(g.port(nodes.at(from), PortSide::EAST), g.port(nodes.at(to), PortSide::WEST));
    }
    // Each layer's nodes by name, "|" between layers.
    std::string layers() const {
        std::string text;
        for (const Layer* layer : g.graph->layers()) {
            if (!text.empty()) text += " | ";
            std::string names;
            for (const LNode* node : layer->nodes()) {
                for (const auto& [name, n] : nodes) {
                    if (n == node) names += (names.empty() ? "" : " ") + name;
                }
            }
            text += names;
        }
        return text;
    }
    void run() {
        BasicProgressMonitor monitor;
        HighDegreeNodeLayeringProcessor().process(*g.graph, monitor);
        // The processor reports no progress.
        EXPECT_EQ(monitor.taskName(), "");
    }
};

TEST(HighDegreeNodeLayeringTest, LeavesOfAHighDegreeNodeGetOneLayerBeforeIt) {
    NamedLayers graph(3);
    graph.node("z", 1);
    graph.node("h", 2);
    std::string expected;
    for (int i = 1; i <= 20; ++i) {
        const std::string leaf = "x" + std::to_string(i / 10) + std::to_string(i % 10);
        graph.node(leaf, 0);
        graph.edge(leaf, "h");
        expected += (expected.empty() ? "" : " ") + leaf;
    }
    graph.run();
    // The leaves' old layer is empty and gone; they follow in edge order.
    EXPECT_EQ(graph.layers(), "z | " + expected + " | h");
}

TEST(HighDegreeNodeLayeringTest, TheThresholdReadsByTheOptionRule) {
    struct Case {
        std::optional<Value> threshold;
        bool moved;
    };
    const Case cases[] = {
        {std::nullopt, false},    {Value::integer(8), true}, {Value::text("8"), true},
        {Value::real(8.0), true}, {Value::text("9"), false}, {Value::real(8.5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold ? c.threshold->toText() : "none");
        NamedLayers graph(3);
        graph.node("z", 1);
        graph.node("h", 2);
        for (const char* leaf : {"a", "b", "c", "d", "e", "f", "g", "i"}) {
            graph.node(leaf, 0);
            graph.edge(leaf, "h");
        }
        if (c.threshold) graph.g.graph->setProperty(LayeredOptions::HIGH_DEGREE_NODES_THRESHOLD, *c.threshold);
        graph.run();
        EXPECT_EQ(graph.layers(), c.moved ? "z | a b c d e f g i | h" : "a b c d e f g i | z | h");
    }
}

TEST(HighDegreeNodeLayeringTest, TreesMoveLevelByLevelWithinTheHeightLimit) {
    struct Case {
        std::optional<int> treeHeight;
        std::string expected;
    };
    const Case cases[] = {
        // Chain a -> b -> h: b next to h, a before it; the fan-out after h
        // goes into layers after it; c, which also feeds d, is no tree.
        {std::nullopt, "c | a | x1 b x2 | h d | y | w"},
        {0, "c | a | x1 b x2 | h d | y | w"},
        // Only single leaves: the chains stay where they are.
        {1, "a | b c | x1 x2 | h d | y | w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.treeHeight ? std::to_string(*c.treeHeight) : "none");
        NamedLayers graph(6);
        graph.g.graph->setProperty(LayeredOptions::HIGH_DEGREE_NODES_THRESHOLD, 4);
        if (c.treeHeight) graph.g.graph->setProperty(LayeredOptions::HIGH_DEGREE_NODES_TREE_HEIGHT, *c.treeHeight);
        graph.node("a", 0);
        graph.node("x1", 0);
        graph.node("b", 1);
        graph.node("c", 1);
        graph.node("x2", 2);
        graph.node("h", 3);
        graph.node("d", 3);
        graph.node("y", 4);
        graph.node("w", 5);
        graph.edge("x1", "h");
        graph.edge("a", "b");
        graph.edge("b", "h");
        graph.edge("x2", "h");
        graph.edge("c", "h");
        graph.edge("c", "d");
        graph.edge("h", "y");
        graph.edge("y", "w");
        graph.run();
        EXPECT_EQ(graph.layers(), c.expected);
    }
}

TEST(HighDegreeNodeLayeringTest, TreesThatReachAnotherHighDegreeNodeStay) {
    NamedLayers graph(3);
    graph.g.graph->setProperty(LayeredOptions::HIGH_DEGREE_NODES_THRESHOLD, 3);
    // p is a high-degree node itself: it roots no tree of h, but its own
    // leaves q1, q2 get a layer next to it.
    graph.node("q1", 0);
    graph.node("q2", 0);
    graph.node("p", 1);
    graph.node("x", 0);
    graph.node("h", 2);
    graph.edge("q1", "p");
    graph.edge("q2", "p");
    graph.edge("p", "h");
    graph.edge("x", "h");
    graph.edge("p", "h");
    graph.run();
    EXPECT_EQ(graph.layers(), "q1 q2 | p | x | h");
}

TEST(HighDegreeNodeLayeringTest, DeepTreesAndParallelEdgesCostLittle) {
    // A chain of 5,000 nodes into h, each level joined by two parallel
    // edges: measured once per node, moved once per node.
    NamedLayers graph(2);
    graph.g.graph->setProperty(LayeredOptions::HIGH_DEGREE_NODES_THRESHOLD, 5);
    graph.node("h", 1);
    for (const char* leaf : {"w", "x", "y", "z"}) {
        graph.node(leaf, 0);
        graph.edge(leaf, "h");
    }
    std::string previous = "h";
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "c" + std::to_string(i);
        graph.node(name, 0);
        graph.edge(name, previous);
        graph.edge(name, previous);
        previous = name;
    }
    graph.run();
    const auto& layers = graph.g.graph->layers();
    ASSERT_EQ(layers.size(), 5001u);
    EXPECT_EQ(layers[4999]->nodes(), (std::vector<LNode*>{graph.nodes["w"], graph.nodes["x"], graph.nodes["y"],
                                                          graph.nodes["z"], graph.nodes["c0"]}));
    EXPECT_EQ(layers[0]->nodes(), (std::vector<LNode*>{graph.nodes["c4999"]}));
}

}  // namespace
}  // namespace kavel
