// Whole flat layouts through the facade with the default options, against
// Graphviz's dot on the same graphs. Graphs are flowchart-like: each step
// follows one of the last few steps, some edges skip several steps ahead
// (spanning layers), a few point back (cycles); about 1.5 edges per node.
//
// dot runs as a subprocess on a DOT file written beforehand, so its figures
// include process start-up (a few milliseconds); both are wall-clock times.
// The dot benchmarks are skipped when dot is not installed.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "layout/kavel.h"

namespace {

using kavel::Random;
using nlohmann::json;

struct Flowchart {
    json graph;
    std::string dot;
};

Flowchart flowchart(int nodes) {
    Random random(nodes);
    Flowchart f;
    f.graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    f.dot = "digraph G {\n  rankdir=LR;\n  node [shape=box, fixedsize=true, label=\"\"];\n";
    int edges = 0;
    auto connect = [&](int from, int to) {
        std::string id = "e" + std::to_string(edges++);
        f.graph["edges"].push_back({{"id", id},
                                    {"sources", json::array({"n" + std::to_string(from)})},
                                    {"targets", json::array({"n" + std::to_string(to)})}});
        f.dot += "  n" + std::to_string(from) + " -> n" + std::to_string(to) + ";\n";
    };
    char size[64];
    for (int i = 0; i < nodes; ++i) {
        double width = 60.0 + random.nextBelow(80);
        double height = 36.0;
        f.graph["children"].push_back({{"id", "n" + std::to_string(i)}, {"width", width}, {"height", height}});
        std::snprintf(size, sizeof size, "%.4f", width / 72);
        std::string w = size;
        std::snprintf(size, sizeof size, "%.4f", height / 72);
        f.dot += "  n" + std::to_string(i) + " [width=" + w + ", height=" + size + "];\n";
        if (i == 0) continue;
        connect(i - 1 - random.nextBelow(std::min(i, 4)), i);
        // A skip over several steps: an edge across several layers.
        if (i > 4 && random.nextBelow(5) < 2) connect(i - 2 - random.nextBelow(std::min(i - 1, 12)), i);
        // A loop back.
        if (i > 3 && random.nextBelow(100) < 9) connect(i, i - 1 - random.nextBelow(std::min(i, 10)));
    }
    f.dot += "}\n";
    return f;
}

const Flowchart& cached(int nodes) {
    static std::map<int, Flowchart> graphs;
    auto it = graphs.find(nodes);
    if (it == graphs.end()) it = graphs.emplace(nodes, flowchart(nodes)).first;
    return it->second;
}

void BM_KavelLayout(benchmark::State& state) {
    const Flowchart& f = cached(static_cast<int>(state.range(0)));
    kavel::VAZ vaz;
    for (auto _ : state) {
        json out = vaz.layout(f.graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        benchmark::DoNotOptimize(out);
    }
    state.counters["edges"] = static_cast<double>(f.graph["edges"].size());
}

// The options the diagram module's flowchart layout sends: model-order
// sorting and the treatment of high-degree nodes among them.
json withFlowchartOptions(json graph) {
    graph["layoutOptions"] = {{"vaz.direction", "DOWN"},
                              {"vaz.layered.considerModelOrder.strategy", "NODES_AND_EDGES"},
                              {"vaz.layered.thoroughness", "3"},
                              {"vaz.layered.highDegreeNodes.treatment", "true"},
                              {"vaz.layered.highDegreeNodes.threshold", "8"},
                              {"vaz.layered.compaction.postCompaction.strategy", "LEFT_RIGHT_CONSTRAINT_LOCKING"},
                              {"vaz.layered.wrapping.strategy", "OFF"}};
    return graph;
}

void BM_KavelFlowchartOptions(benchmark::State& state) {
    const json graph = withFlowchartOptions(cached(static_cast<int>(state.range(0))).graph);
    kavel::VAZ vaz;
    for (auto _ : state) {
        json out = vaz.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        benchmark::DoNotOptimize(out);
    }
}

// One node feeding all others: a single layer as wide as the graph, which
// the model-order sort orders by insertion.
void BM_KavelWideLayer(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (int i = 0; i < nodes; ++i) {
        graph["children"].push_back({{"id", "n" + std::to_string(i)}, {"width", 40}, {"height", 20}});
        if (i > 0) {
            graph["edges"].push_back({{"id", "e" + std::to_string(i)},
                                      {"sources", json::array({"n0"})},
                                      {"targets", json::array({"n" + std::to_string(i)})}});
        }
    }
    graph = withFlowchartOptions(graph);
    kavel::VAZ vaz;
    for (auto _ : state) {
        json out = vaz.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        benchmark::DoNotOptimize(out);
    }
}

bool dotInstalled() {
    static const bool installed = std::system("dot -V >/dev/null 2>&1") == 0;
    return installed;
}

void runDot(benchmark::State& state, const char* extra) {
    if (!dotInstalled()) {
        state.SkipWithError("dot is not installed");
        return;
    }
    const Flowchart& f = cached(static_cast<int>(state.range(0)));
    char path[] = "/tmp/kavel-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    std::string dot = f.dot;
    if (*extra) dot.insert(dot.find('\n') + 1, std::string("  ") + extra + ";\n");
    std::ofstream(path) << dot;
    std::string command = std::string("dot -Tplain -o /dev/null ") + path;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("dot failed");
            break;
        }
    }
    std::remove(path);
}

void BM_Dot(benchmark::State& state) {
    runDot(state, "");
}
void BM_DotOrthogonal(benchmark::State& state) {
    runDot(state, "splines=ortho");
}

}  // namespace

BENCHMARK(BM_KavelLayout)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KavelFlowchartOptions)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KavelWideLayer)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dot)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DotOrthogonal)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
