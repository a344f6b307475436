// Flowchart-like graphs in the VAZ JSON shape for the end-to-end tests: each
// step follows one of the last few steps, some edges skip ahead across
// layers, a few point back (cycles); node widths vary.
#pragma once

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "layout/layered/driver/Random.h"

namespace kavel::testing {

inline nlohmann::json flowchartGraph(int nodes, std::int64_t seed) {
    using nlohmann::json;
    Random random(seed);
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    int edges = 0;
    auto connect = [&](int from, int to) {
        graph["edges"].push_back({{"id", "e" + std::to_string(edges++)},
                                  {"sources", json::array({"n" + std::to_string(from)})},
                                  {"targets", json::array({"n" + std::to_string(to)})}});
    };
    for (int i = 0; i < nodes; ++i) {
        graph["children"].push_back(
            {{"id", "n" + std::to_string(i)}, {"width", 30 + random.nextBelow(40)}, {"height", 20}});
        if (i == 0) continue;
        connect(i - 1 - random.nextBelow(std::min(i, 4)), i);
        if (i > 4 && random.nextBelow(5) < 2) connect(i - 2 - random.nextBelow(std::min(i - 1, 12)), i);
        if (i > 3 && random.nextBelow(100) < 9) connect(i, i - 1 - random.nextBelow(std::min(i, 10)));
    }
    return graph;
}

}  // namespace kavel::testing
