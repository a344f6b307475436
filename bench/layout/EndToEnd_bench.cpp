// Whole flat layouts through the facade with the default options, against
// Graphviz's dot on the same graphs. Graphs are flowchart-like
// (BenchGraphs.h): about 1.5 edges per node, some across several layers, a
// few pointing back.
//
// dot runs as a subprocess on a DOT file written beforehand, so its figures
// include process start-up (a few milliseconds); both are wall-clock times.
// The dot benchmarks are skipped when dot is not installed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "BenchGraphs.h"
#include "layout/kavel.h"

namespace {

using kavel::bench::BenchGraph;
using nlohmann::json;

const BenchGraph& cached(int nodes) {
    static std::map<int, BenchGraph> graphs;
    auto it = graphs.find(nodes);
    if (it == graphs.end()) it = graphs.emplace(nodes, kavel::bench::flowchart(nodes)).first;
    return it->second;
}

void BM_KavelLayout(benchmark::State& state) {
    const BenchGraph& f = cached(static_cast<int>(state.range(0)));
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

void runDot(benchmark::State& state, const char* extra) {
    if (!kavel::bench::dotInstalled()) {
        state.SkipWithError("dot is not installed");
        return;
    }
    const BenchGraph& f = cached(static_cast<int>(state.range(0)));
    std::string dot = f.dot;
    if (*extra) dot.insert(dot.find('\n') + 1, std::string("  ") + extra + ";\n");
    const std::string path = kavel::bench::writeDotFile(dot);
    if (path.empty()) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string command = std::string("dot -Tplain -o /dev/null ") + path;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("dot failed");
            break;
        }
    }
    std::remove(path.c_str());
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
