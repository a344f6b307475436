// Nested graphs through the facade: flowchart-like steps in groups of ten,
// the groups in supergroups of five, about a third of the edges crossing a
// group border (some two levels at once). Laid out as one hierarchy
// (INCLUDE_CHILDREN) and level by level (SEPARATE_CHILDREN), against the
// same nodes and edges without groups.
#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <string>

#include "layout/kavel.h"

namespace {

using kavel::Random;
using nlohmann::json;

// Times the layout of generated graphs at three node counts and in three shapes. The generator
// draws the same random numbers whatever the shape, so for a given node count the sizes and edges
// match and only the grouping and the hierarchy option differ. Each graph is built on first
// request and cached, then laid out afresh in every pass. The enum's values double as benchmark
// arguments and appear as the shape number in the reported names.
enum Shape { FLAT = 0, INCLUDED = 1, SEPARATE = 2 };

json nested(int nodes, Shape shape) {
    Random random(nodes);
    json root = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    if (shape != FLAT) {
        root["layoutOptions"] = {
            {"vaz.hierarchyHandling", shape == INCLUDED ? "INCLUDE_CHILDREN" : "SEPARATE_CHILDREN"}};
    }
    const json padding = {{"vaz.padding", "[top=20,left=12,bottom=12,right=12]"}};
    // Both point into JSON arrays that may move their elements as they grow, so each is set again
    // right after a push that could move its target. As 50 is a multiple of 10, a new supergroup
    // also starts a new group.
    json* super = nullptr;
    json* group = nullptr;
    for (int i = 0; i < nodes; ++i) {
        json node = {{"id", "n" + std::to_string(i)}, {"width", 40.0 + random.nextBelow(40)}, {"height", 24.0}};
        if (shape == FLAT) {
            root["children"].push_back(node);
        } else {
            if (i % 50 == 0) {
                root["children"].push_back({{"id", "s" + std::to_string(i)}, {"layoutOptions", padding}});
                super = &root["children"].back();
            }
            if (i % 10 == 0) {
                (*super)["children"].push_back({{"id", "g" + std::to_string(i)}, {"layoutOptions", padding}});
                group = &(*super)["children"].back();
            }
            (*group)["children"].push_back(node);
        }
        if (i == 0) continue;
        auto connect = [&](int from) {
            root["edges"].push_back({{"id", "e" + std::to_string(root["edges"].size())},
                                     {"sources", json::array({"n" + std::to_string(from)})},
                                     {"targets", json::array({"n" + std::to_string(i)})}});
        };
        connect(i - 1 - random.nextBelow(std::min(i, 4)));
        // Reaches at least five steps back and never below n0: for i = 11 the source lies in n0 to
        // n6, for i = 40 in n6 to n35.
        if (i > 10 && random.nextBelow(2) == 0) connect(i - 5 - random.nextBelow(std::min(i - 4, 30)));
    }
    return root;
}

// A map keeps its entries in place as others are added, so the returned reference stays valid and
// repeated calls reuse the graph.
const json& cached(int nodes, Shape shape) {
    static std::map<std::pair<int, int>, json> graphs;
    auto key = std::make_pair(nodes, static_cast<int>(shape));
    auto it = graphs.find(key);
    if (it == graphs.end()) it = graphs.emplace(key, nested(nodes, shape)).first;
    return it->second;
}

void BM_NestedLayout(benchmark::State& state) {
    const json& graph = cached(static_cast<int>(state.range(0)), static_cast<Shape>(state.range(1)));
    kavel::VAZ vaz;
    for (auto _ : state) {
        json out = vaz.layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        benchmark::DoNotOptimize(out);
    }
    state.counters["edges"] = static_cast<double>(graph["edges"].size());
}
BENCHMARK(BM_NestedLayout)
    ->ArgNames({"nodes", "shape"})
    ->ArgsProduct({{100, 1000, 3000}, {FLAT, INCLUDED, SEPARATE}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
