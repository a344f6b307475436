// Whole layouts of flowchart-like graphs (as in EndToEnd_bench) whose edges
// all carry labels, against the same graphs without labels: centre labels
// under the default and the width-reading placement strategies, and head
// and tail labels. Shows what label dummies and end-label cells cost and
// that the cost grows with the graph, not faster.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>

#include "layout/kavel.h"

namespace {

using kavel::Random;
using nlohmann::json;

enum Labels { none, centre, centreSpaceEfficient, centreCenterLayer, ends };

json graph(int nodes, Labels labels) {
    Random random(nodes);
    // Label sizes draw from their own generator: every variant has the
    // same graph.
    Random sizes(nodes + 1);
    json g = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    int edges = 0;
    auto connect = [&](int from, int to) {
        json edge = {{"id", "e" + std::to_string(edges)},
                     {"sources", json::array({"n" + std::to_string(from)})},
                     {"targets", json::array({"n" + std::to_string(to)})}};
        auto label = [&](const char* placement) {
            json l = {
                {"text", "label " + std::to_string(edges)}, {"width", 30.0 + sizes.nextBelow(40)}, {"height", 14.0}};
            if (placement) l["layoutOptions"] = {{"org.kavel.vaz.edgeLabels.placement", placement}};
            edge["labels"].push_back(l);
        };
        if (labels == ends) {
            label("HEAD");
            label("TAIL");
        } else if (labels != none) {
            label(nullptr);
        }
        g["edges"].push_back(edge);
        ++edges;
    };
    for (int i = 0; i < nodes; ++i) {
        g["children"].push_back(
            {{"id", "n" + std::to_string(i)}, {"width", 60.0 + random.nextBelow(80)}, {"height", 36.0}});
        if (i == 0) continue;
        connect(i - 1 - random.nextBelow(std::min(i, 4)), i);
        if (i > 4 && random.nextBelow(5) < 2) connect(i - 2 - random.nextBelow(std::min(i - 1, 12)), i);
        if (i > 3 && random.nextBelow(100) < 9) connect(i, i - 1 - random.nextBelow(std::min(i, 10)));
    }
    if (labels == centreSpaceEfficient || labels == centreCenterLayer) {
        g["layoutOptions"] = {{"org.kavel.vaz.layered.edgeLabels.centerLabelPlacementStrategy",
                               labels == centreSpaceEfficient ? "SPACE_EFFICIENT_LAYER" : "CENTER_LAYER"}};
    }
    return g;
}

void BM_LabelledLayout(benchmark::State& state) {
    static std::map<std::pair<int, int>, json> graphs;
    const int nodes = static_cast<int>(state.range(0));
    const auto labels = static_cast<Labels>(state.range(1));
    auto it = graphs.find({nodes, labels});
    if (it == graphs.end()) it = graphs.emplace(std::pair{nodes, static_cast<int>(labels)}, graph(nodes, labels)).first;
    kavel::VAZ vaz;
    for (auto _ : state) {
        json out = vaz.layout(it->second, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        benchmark::DoNotOptimize(out);
    }
    state.counters["edges"] = static_cast<double>(it->second["edges"].size());
}

}  // namespace

// Second argument: 0 no labels, 1 centre labels, 2 centre labels placed
// space-efficiently, 3 in the centre layer, 4 head and tail labels.
BENCHMARK(BM_LabelledLayout)
    ->ArgsProduct({{100, 1000, 5000}, {none, centre, centreSpaceEfficient, centreCenterLayer, ends}})
    ->Unit(benchmark::kMillisecond);
