// Self-loops through the layout front door. Many nodes with a labelled loop
// each cost a constant share per node (compare the same chain without
// loops: the rest of the engine grows faster than linearly at thousands of
// nodes); many loops on one node cost time quadratic in the loops of that
// node, since every pair of loops is compared to decide which runs outside
// the other.
#include <benchmark/benchmark.h>

#include <string>

#include "layout/kavel.h"

namespace {

using nlohmann::json;

json loop(const std::string& id, const std::string& node) {
    return {{"id", id},
            {"sources", json::array({node})},
            {"targets", json::array({node})},
            {"labels", json::array({{{"text", id}, {"width", 24}, {"height", 10}}})}};
}

// A chain of nodes, each with one labelled self-loop (or none).
json chainWithLoops(std::int64_t nodes, bool loops = true) {
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (std::int64_t i = 0; i < nodes; ++i) {
        std::string id = "n" + std::to_string(i);
        graph["children"].push_back({{"id", id}, {"width", 40}, {"height", 30}});
        if (loops) graph["edges"].push_back(loop("l" + std::to_string(i), id));
        if (i > 0) {
            graph["edges"].push_back({{"id", "e" + std::to_string(i)},
                                      {"sources", json::array({"n" + std::to_string(i - 1)})},
                                      {"targets", json::array({id})}});
        }
    }
    return graph;
}

// One node with many labelled self-loops.
json loopsOnOneNode(std::int64_t loops) {
    json graph = {{"id", "root"},
                  {"children", json::array({{{"id", "n"}, {"width", 40}, {"height", 30}}})},
                  {"edges", json::array()}};
    for (std::int64_t i = 0; i < loops; ++i) graph["edges"].push_back(loop("l" + std::to_string(i), "n"));
    return graph;
}

void layOut(benchmark::State& state, const json& input) {
    const kavel::VAZ vaz;
    benchmark::DoNotOptimize(vaz.layout(input, std::nullopt, 600));
    for (auto _ : state) {
        json out = vaz.layout(input, std::nullopt, 600);
        benchmark::DoNotOptimize(out);
    }
    state.SetComplexityN(state.range(0));
}

void BM_NodesWithALoopEach(benchmark::State& state) {
    layOut(state, chainWithLoops(state.range(0)));
}
BENCHMARK(BM_NodesWithALoopEach)->RangeMultiplier(2)->Range(500, 4000)->Unit(benchmark::kMillisecond);

// The same chain without loops, for comparison.
void BM_NodesWithoutLoops(benchmark::State& state) {
    layOut(state, chainWithLoops(state.range(0), false));
}
BENCHMARK(BM_NodesWithoutLoops)->RangeMultiplier(2)->Range(500, 4000)->Unit(benchmark::kMillisecond);

void BM_LoopsOnOneNode(benchmark::State& state) {
    layOut(state, loopsOnOneNode(state.range(0)));
}
BENCHMARK(BM_LoopsOnOneNode)
    ->RangeMultiplier(2)
    ->Range(50, 800)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

}  // namespace
