// Graphs of many connected components through the layout front door:
// every isolated node is a component of its own, laid out by itself and
// packed into rows. The fitted complexity shows the cost growing linearly
// with the number of components; with compaction the components are also
// pushed together (each pass sorts, so n log n per pass, ten passes at most).
#include <benchmark/benchmark.h>

#include <string>

#include "layout/kavel.h"

namespace {

using nlohmann::json;

json isolatedNodes(std::int64_t count, bool compact) {
    json graph = {{"id", "root"}, {"children", json::array()}};
    if (compact) graph["layoutOptions"] = {{"org.kavel.vaz.layered.compaction.connectedComponents", true}};
    for (std::int64_t i = 0; i < count; ++i) {
        // A few sizes, so that rows do not line up by themselves.
        graph["children"].push_back(
            {{"id", "n" + std::to_string(i)}, {"width", 20 + (i % 3) * 10}, {"height", 15 + (i % 5) * 5}});
    }
    return graph;
}

void layOut(benchmark::State& state, bool compact) {
    const json input = isolatedNodes(state.range(0), compact);
    const kavel::VAZ vaz;
    // One untimed layout first: the first large layout of a process pays
    // for growing the heap, which a single timed run would mistake for
    // the algorithm's cost.
    benchmark::DoNotOptimize(vaz.layout(input, std::nullopt, 600));
    for (auto _ : state) {
        json out = vaz.layout(input, std::nullopt, 600);
        benchmark::DoNotOptimize(out);
    }
    state.SetComplexityN(state.range(0));
}

void BM_IsolatedNodes(benchmark::State& state) {
    layOut(state, false);
}
BENCHMARK(BM_IsolatedNodes)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_IsolatedNodesCompacted(benchmark::State& state) {
    layOut(state, true);
}
// No fitted complexity here: the compaction stops after two to ten passes,
// depending on how the rows happen to line up, which swamps any fit.
BENCHMARK(BM_IsolatedNodesCompacted)->RangeMultiplier(2)->Range(5000, 40000)->Unit(benchmark::kMillisecond);

}  // namespace
