// Every layering strategy lays a graph out through the facade: every node
// gets a place, no two nodes overlap, and every edge of an acyclic graph runs
// along the layout direction (its target lies wholly beyond its source).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

struct Box {
    double x, y, width, height;
};

// An acyclic graph whose nodes are listed in another order than the edges
// run (so model order and edges disagree), with labels on some edges and
// sizes that vary; for the interactive strategy the nodes sit at positions
// in list order.
json acyclicGraph(std::int64_t seed, int nodes, int edges) {
    Random random(seed);
    std::vector<int> rank(static_cast<std::size_t>(nodes));
    for (int i = 0; i < nodes; ++i) rank[static_cast<std::size_t>(i)] = i;
    for (int i = nodes - 1; i > 0; --i) std::swap(rank[static_cast<std::size_t>(i)], rank[random.nextBelow(i + 1)]);
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (int i = 0; i < nodes; ++i) {
        graph["children"].push_back({{"id", "n" + std::to_string(i)},
                                     {"x", 60 * i},
                                     {"width", 20 + random.nextBelow(50)},
                                     {"height", 15 + random.nextBelow(40)}});
    }
    for (int i = 0; i < edges; ++i) {
        int a = random.nextBelow(nodes);
        int b = random.nextBelow(nodes);
        if (a == b) continue;
        if (rank[static_cast<std::size_t>(a)] > rank[static_cast<std::size_t>(b)]) std::swap(a, b);
        json edge = {{"id", "e" + std::to_string(i)},
                     {"sources", json::array({"n" + std::to_string(a)})},
                     {"targets", json::array({"n" + std::to_string(b)})}};
        if (random.nextBelow(4) == 0) edge["labels"] = json::array({{{"text", "l"}, {"width", 12}, {"height", 8}}});
        graph["edges"].push_back(edge);
    }
    return graph;
}

const char* const kStrategies[] = {"NETWORK_SIMPLEX", "LONGEST_PATH",   "LONGEST_PATH_SOURCE",
                                   "COFFMAN_GRAHAM",  "INTERACTIVE",    "STRETCH_WIDTH",
                                   "MIN_WIDTH",       "BF_MODEL_ORDER", "DF_MODEL_ORDER"};

TEST(LayeringStrategiesTest, EveryStrategyLaysOutEveryNodeAlongTheEdges) {
    VAZ vaz;
    for (const char* strategy : kStrategies) {
        for (const char* direction : {"RIGHT", "DOWN"}) {
            for (std::int64_t seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE(std::string(strategy) + " " + direction + " seed " + std::to_string(seed));
                json graph = acyclicGraph(seed, 25, 40);
                graph["layoutOptions"] = {{"vaz.layered.layering.strategy", strategy},
                                          {"vaz.layered.layering.coffmanGraham.layerBound", 4},
                                          {"vaz.direction", direction}};
                const json out = vaz.layout(graph, std::nullopt, 30);

                std::map<std::string, Box> boxes;
                for (const json& n : out["children"]) {
                    Box box{n["x"], n["y"], n["width"], n["height"]};
                    ASSERT_TRUE(std::isfinite(box.x) && std::isfinite(box.y));
                    boxes[n["id"]] = box;
                }
                ASSERT_EQ(boxes.size(), graph["children"].size());
                for (auto a = boxes.begin(); a != boxes.end(); ++a) {
                    for (auto b = std::next(a); b != boxes.end(); ++b) {
                        const Box& p = a->second;
                        const Box& q = b->second;
                        const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                                           q.y + q.height <= p.y;
                        EXPECT_TRUE(apart) << a->first << " overlaps " << b->first;
                    }
                }
                const bool right = std::string(direction) == "RIGHT";
                for (const json& e : out["edges"]) {
                    const Box& s = boxes.at(e["sources"][0]);
                    const Box& t = boxes.at(e["targets"][0]);
                    if (right) {
                        EXPECT_LE(s.x + s.width, t.x) << e["id"];
                    } else {
                        EXPECT_LE(s.y + s.height, t.y) << e["id"];
                    }
                }
            }
        }
    }
}

TEST(LayeringStrategiesTest, ModelOrderLayeringFollowsTheListedOrder) {
    // Listed a, d, b, c; a depth-first search from a would find a, b, c, d.
    // Breadth first in the listed order: a; d after a; b beside d (its
    // predecessor is not in the current layer); c after b.
    const json graph = json::parse(R"({"id": "root",
        "layoutOptions": {"vaz.layered.layering.strategy": "BF_MODEL_ORDER"},
        "children": [{"id": "a", "width": 30, "height": 20}, {"id": "d", "width": 30, "height": 20},
                     {"id": "b", "width": 30, "height": 20}, {"id": "c", "width": 30, "height": 20}],
        "edges": [{"id": "ab", "sources": ["a"], "targets": ["b"]}, {"id": "bc", "sources": ["b"], "targets": ["c"]},
                  {"id": "ad", "sources": ["a"], "targets": ["d"]}]})");
    const json out = VAZ().layout(graph, std::nullopt, 30);
    std::map<std::string, double> x;
    for (const json& n : out["children"]) x[n["id"]] = n["x"];
    EXPECT_LT(x["a"], x["d"]);
    EXPECT_EQ(x["d"], x["b"]);
    EXPECT_LT(x["b"], x["c"]);
}

}  // namespace
}  // namespace kavel
