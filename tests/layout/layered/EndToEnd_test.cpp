// Flat graphs in the VAZ JSON shape through the whole layered algorithm with
// the default options (and polyline routing), in all four directions: random
// acyclic and cyclic graphs come back with positions, sizes and edge routes
// that leave and enter their nodes on the sides facing each other, spread
// along those sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout/kavel.h"
#include "tests/layout/layered/FlowchartGraphs.h"

namespace kavel {
namespace {

using nlohmann::json;
using namespace layered::options;

constexpr double kTolerance = 1e-6;

struct Box {
    double x, y, width, height;
};

// A random graph: nodes of varied sizes; each edge joins two distinct nodes,
// from the earlier to the later one unless cycles are allowed.
json randomGraph(std::int64_t seed, int nodes, int edges, bool cyclic) {
    Random random(seed);
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (int i = 0; i < nodes; ++i) {
        graph["children"].push_back({{"id", "n" + std::to_string(i)},
                                     {"width", 20.0 + random.nextBelow(60)},
                                     {"height", 15.0 + random.nextBelow(30)}});
    }
    for (int i = 0; i < edges; ++i) {
        int a = random.nextBelow(nodes);
        int b = random.nextBelow(nodes);
        if (a == b) continue;
        if (!cyclic && a > b) std::swap(a, b);
        graph["edges"].push_back({{"id", "e" + std::to_string(i)},
                                  {"sources", json::array({"n" + std::to_string(a)})},
                                  {"targets", json::array({"n" + std::to_string(b)})}});
    }
    return graph;
}

std::map<std::string, Box> boxes(const json& laidOut) {
    std::map<std::string, Box> result;
    for (const json& n : laidOut["children"]) {
        result[n["id"]] = Box{n["x"], n["y"], n["width"], n["height"]};
    }
    return result;
}

bool onBorder(const json& point, const Box& box) {
    double x = point["x"];
    double y = point["y"];
    bool withinX = x >= box.x - kTolerance && x <= box.x + box.width + kTolerance;
    bool withinY = y >= box.y - kTolerance && y <= box.y + box.height + kTolerance;
    bool onVertical = std::fabs(x - box.x) < kTolerance || std::fabs(x - box.x - box.width) < kTolerance;
    bool onHorizontal = std::fabs(y - box.y) < kTolerance || std::fabs(y - box.y - box.height) < kTolerance;
    return withinX && withinY && (onVertical || onHorizontal);
}

// The side of the box that faces the other box across the layers: east or
// west in a horizontal layout, north or south in a vertical one.
enum class Side { north, east, south, west };

Side facingSide(const Box& box, const Box& other, bool horizontal) {
    if (horizontal) return other.x >= box.x + box.width - kTolerance ? Side::east : Side::west;
    return other.y >= box.y + box.height - kTolerance ? Side::south : Side::north;
}

// The point lies on that side, strictly between its corners; answers its
// place along the side.
std::optional<double> placeOnSide(const json& point, const Box& box, Side side) {
    const double x = point["x"];
    const double y = point["y"];
    const bool vertical = side == Side::east || side == Side::west;
    const double across = vertical ? x : y;
    const double border = side == Side::east    ? box.x + box.width
                          : side == Side::west  ? box.x
                          : side == Side::south ? box.y + box.height
                                                : box.y;
    const double along = vertical ? y : x;
    const double from = vertical ? box.y : box.x;
    const double to = vertical ? box.y + box.height : box.x + box.width;
    if (std::fabs(across - border) > kTolerance) return std::nullopt;
    if (along <= from + kTolerance || along >= to - kTolerance) return std::nullopt;
    return along;
}

std::vector<json> route(const json& section) {
    std::vector<json> points{section["startPoint"]};
    if (section.contains("bendPoints")) {
        for (const json& p : section["bendPoints"]) points.push_back(p);
    }
    points.push_back(section["endPoint"]);
    return points;
}

// True when the segment from p to q passes through the inside of the box
// (its border excepted): the segment is clipped to the box shrunk by the
// tolerance.
bool crossesInside(const json& p, const json& q, const Box& box) {
    const double x1 = p["x"], y1 = p["y"], x2 = q["x"], y2 = q["y"];
    const double left = box.x + kTolerance, right = box.x + box.width - kTolerance;
    const double top = box.y + kTolerance, bottom = box.y + box.height - kTolerance;
    if (left >= right || top >= bottom) return false;
    double from = 0, to = 1;
    auto clip = [&](double direction, double distance) {
        if (direction == 0) return distance >= 0;
        const double r = distance / direction;
        if (direction < 0) {
            if (r > to) return false;
            from = std::max(from, r);
        } else {
            if (r < from) return false;
            to = std::min(to, r);
        }
        return true;
    };
    return clip(-(x2 - x1), x1 - left) && clip(x2 - x1, right - x1) && clip(-(y2 - y1), y1 - top) &&
           clip(y2 - y1, bottom - y1) && from < to;
}

// Route pieces that pass through a node other than the edge's two ends.
std::vector<std::string> routesThroughStrangers(const json& laidOut) {
    const auto nodes = boxes(laidOut);
    std::vector<std::string> found;
    for (const json& edge : laidOut["edges"]) {
        const std::string source = edge["sources"][0];
        const std::string target = edge["targets"][0];
        for (const json& section : edge["sections"]) {
            const auto points = route(section);
            for (std::size_t i = 1; i < points.size(); ++i) {
                for (const auto& [id, box] : nodes) {
                    if (id == source || id == target) continue;
                    if (crossesInside(points[i - 1], points[i], box)) {
                        found.push_back(edge["id"].get<std::string>() + " through " + id);
                    }
                }
            }
        }
    }
    return found;
}

struct Variant {
    bool cyclic;
    bool polyline;
    const char* direction = "RIGHT";
};

bool horizontal(const Variant& variant) {
    return std::string(variant.direction) == "RIGHT" || std::string(variant.direction) == "LEFT";
}

void applyOptions(json& graph, const Variant& variant) {
    json options = json::object();
    if (variant.polyline) options["org.kavel.vaz.edgeRouting"] = "POLYLINE";
    options["org.kavel.vaz.direction"] = variant.direction;
    graph["layoutOptions"] = options;
}

class EndToEndTest : public ::testing::TestWithParam<Variant> {};

TEST_P(EndToEndTest, RandomGraphsComeBackWholeWithRoutesOnTheirNodes) {
    const bool cyclic = GetParam().cyclic;
    const bool polyline = GetParam().polyline;
    for (std::int64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        json input = randomGraph(seed, 8 + static_cast<int>(seed) * 3, 12 + static_cast<int>(seed) * 5, cyclic);
        applyOptions(input, GetParam());
        json out = VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        auto nodes = boxes(out);
        ASSERT_EQ(nodes.size(), input["children"].size());

        // No two nodes overlap, within a layer or across layers.
        for (auto a = nodes.begin(); a != nodes.end(); ++a) {
            EXPECT_TRUE(std::isfinite(a->second.x) && std::isfinite(a->second.y));
            for (auto b = std::next(a); b != nodes.end(); ++b) {
                const Box& p = a->second;
                const Box& q = b->second;
                bool apart = p.x + p.width <= q.x + kTolerance || q.x + q.width <= p.x + kTolerance ||
                             p.y + p.height <= q.y + kTolerance || q.y + q.height <= p.y + kTolerance;
                EXPECT_TRUE(apart) << a->first << " overlaps " << b->first;
            }
        }

        ASSERT_EQ(out["edges"].size(), input["edges"].size());
        // Per node side, the places along it where routes end.
        std::map<std::pair<std::string, Side>, std::vector<double>> ends;
        for (const json& edge : out["edges"]) {
            SCOPED_TRACE(edge["id"].get<std::string>());
            ASSERT_TRUE(edge.contains("sections"));
            ASSERT_EQ(edge["sections"].size(), 1u);
            const json& section = edge["sections"][0];
            // Reversed edges are turned back: the route starts at the source,
            // on the side facing the target, and ends on the target's side
            // facing the source; never at a corner.
            const std::string source = edge["sources"][0];
            const std::string target = edge["targets"][0];
            EXPECT_TRUE(onBorder(section["startPoint"], nodes[source])) << section.dump();
            EXPECT_TRUE(onBorder(section["endPoint"], nodes[target])) << section.dump();
            const Side sourceSide = facingSide(nodes[source], nodes[target], horizontal(GetParam()));
            const Side targetSide = facingSide(nodes[target], nodes[source], horizontal(GetParam()));
            const auto start = placeOnSide(section["startPoint"], nodes[source], sourceSide);
            const auto end = placeOnSide(section["endPoint"], nodes[target], targetSide);
            EXPECT_TRUE(start) << "start off the facing side of " << source << ": " << section.dump();
            EXPECT_TRUE(end) << "end off the facing side of " << target << ": " << section.dump();
            if (start) ends[{source, sourceSide}].push_back(*start);
            if (end) ends[{target, targetSide}].push_back(*end);
            if (polyline) continue;
            auto points = route(section);
            for (std::size_t i = 1; i < points.size(); ++i) {
                double dx = std::fabs(points[i]["x"].get<double>() - points[i - 1]["x"].get<double>());
                double dy = std::fabs(points[i]["y"].get<double>() - points[i - 1]["y"].get<double>());
                EXPECT_TRUE(dx < kTolerance || dy < kTolerance) << "diagonal piece in " << section.dump();
            }
        }
        // No route passes through a node that is not one of its ends.
        EXPECT_EQ(routesThroughStrangers(out), std::vector<std::string>{});
        // Edges that share a side are spread along it, each at a place of
        // its own.
        for (auto& [side, places] : ends) {
            std::sort(places.begin(), places.end());
            for (std::size_t i = 1; i < places.size(); ++i) {
                EXPECT_GT(places[i] - places[i - 1], kTolerance) << "two routes end at one place of " << side.first;
            }
        }
    }
}

TEST_P(EndToEndTest, SameInputSameOutput) {
    json input = randomGraph(99, 40, 70, GetParam().cyclic);
    applyOptions(input, GetParam());
    auto nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(VAZ().layout(input, std::nullopt, nan), VAZ().layout(input, std::nullopt, nan));
}

INSTANTIATE_TEST_SUITE_P(Graphs, EndToEndTest,
                         ::testing::Values(Variant{false, false, "RIGHT"}, Variant{true, false, "RIGHT"},
                                           Variant{false, false, "LEFT"}, Variant{true, false, "LEFT"},
                                           Variant{false, false, "DOWN"}, Variant{true, false, "DOWN"},
                                           Variant{false, false, "UP"}, Variant{true, false, "UP"},
                                           Variant{false, true, "RIGHT"}, Variant{true, true, "RIGHT"}),
                         [](const auto& info) {
                             return std::string(info.param.cyclic ? "Cyclic" : "Acyclic") +
                                    (info.param.polyline ? "Polyline" : "Orthogonal") + info.param.direction;
                         });

class EndToEndShapesTest : public ::testing::Test {};

TEST_F(EndToEndShapesTest, ALongEdgeIsJoinedAndAFanOutBranchesAtAJunction) {
    // a -> b -> c -> d, and a -> d spans three layers; from one port, a also
    // fans out to e and f, which share the route up to where it branches.
    json input = json::parse(R"({"id": "root", "children": [
        {"id": "a", "width": 30, "height": 30, "layoutOptions": {"org.kavel.vaz.portConstraints": "FIXED_SIDE"},
         "ports": [{"id": "a.out", "x": 30, "y": 15, "width": 0, "height": 0,
                    "layoutOptions": {"org.kavel.vaz.port.side": "EAST"}}]},
        {"id": "b", "width": 30, "height": 30}, {"id": "c", "width": 30, "height": 30},
        {"id": "d", "width": 30, "height": 30}, {"id": "e", "width": 30, "height": 30},
        {"id": "f", "width": 30, "height": 30}],
      "edges": [
        {"id": "ab", "sources": ["a"], "targets": ["b"]}, {"id": "bc", "sources": ["b"], "targets": ["c"]},
        {"id": "cd", "sources": ["c"], "targets": ["d"]}, {"id": "ad", "sources": ["a"], "targets": ["d"]},
        {"id": "ae", "sources": ["a.out"], "targets": ["e"]}, {"id": "af", "sources": ["a.out"], "targets": ["f"]}]})");
    json out = VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    auto nodes = boxes(out);
    EXPECT_LT(nodes["a"].x + nodes["a"].width, nodes["b"].x);
    EXPECT_LT(nodes["c"].x + nodes["c"].width, nodes["d"].x);
    for (const json& edge : out["edges"]) {
        ASSERT_EQ(edge["sections"].size(), 1u) << edge.dump();
        const json& section = edge["sections"][0];
        std::string id = edge["id"];
        EXPECT_TRUE(onBorder(section["startPoint"], nodes[id.substr(0, 1)])) << edge.dump();
        EXPECT_TRUE(onBorder(section["endPoint"], nodes[id.substr(1, 1)])) << edge.dump();
        if (id == "ae" || id == "af") {
            // From the port, wherever node sizing placed it along its side.
            const json& port = out["children"][0]["ports"][0];
            EXPECT_EQ(section["startPoint"], json({{"x", nodes["a"].x + port["x"].get<double>()},
                                                   {"y", nodes["a"].y + port["y"].get<double>()}}));
            EXPECT_EQ(port["x"], 30);
        }
    }

    // Junction points stay on the graph (the JSON form carries no chains).
    VAZ::registerLayeredAlgorithmOnce();
    Ref<VazNode> root = JsonImporter().transform(input);
    BasicProgressMonitor monitor;
    RecursiveGraphLayoutEngine().layout(*root, monitor);
    int junctions = 0;
    for (const Ref<VazEdge>& edge : root->containedEdges()) {
        if (auto* chain = edge->typedObjectValue<KVectorChain>(CoreOptions::JUNCTION_POINTS)) {
            junctions += static_cast<int>(chain->size());
        }
    }
    // The shared route branches once.
    EXPECT_EQ(junctions, 1);
}

TEST_F(EndToEndShapesTest, AStarOnceTooWideToRouteHasEveryEdgeOnATrackOfItsOwn) {
    // Every pair of a star's bent edges overlaps in the one gap: 8,000
    // leaves weigh 32 million pairs, which was once refused. Each route
    // leaves the hub on the side facing its leaf and enters the leaf; the
    // vertical pieces that share a track do not overlap.
    json graph = {{"id", "root"}, {"children", {{{"id", "c"}, {"width", 40}, {"height", 20}}}}};
    json& edges = graph["edges"] = json::array();
    for (int i = 0; i < 8000; ++i) {
        const std::string id = "l" + std::to_string(i);
        graph["children"].push_back({{"id", id}, {"width", 40}, {"height", 20}});
        edges.push_back({{"id", "e" + std::to_string(i)}, {"sources", {"c"}}, {"targets", {id}}});
    }
    const json out = VAZ().layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    auto nodes = boxes(out);
    ASSERT_EQ(out["edges"].size(), 8000u);
    struct Piece {
        double x, low, high;
    };
    std::vector<Piece> vertical;
    for (const json& edge : out["edges"]) {
        const json& section = edge["sections"][0];
        const Box& leaf = nodes[edge["targets"][0].get<std::string>()];
        EXPECT_TRUE(placeOnSide(section["startPoint"], nodes["c"], Side::east)) << edge.dump();
        EXPECT_TRUE(placeOnSide(section["endPoint"], leaf, Side::west)) << edge.dump();
        auto points = route(section);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const double x0 = points[i - 1]["x"], y0 = points[i - 1]["y"];
            const double x1 = points[i]["x"], y1 = points[i]["y"];
            EXPECT_TRUE(std::fabs(x0 - x1) < kTolerance || std::fabs(y0 - y1) < kTolerance) << edge.dump();
            if (std::fabs(x0 - x1) < kTolerance && std::fabs(y0 - y1) > kTolerance) {
                vertical.push_back({x0, std::min(y0, y1), std::max(y0, y1)});
            }
        }
    }
    std::sort(vertical.begin(), vertical.end(),
              [](const Piece& a, const Piece& b) { return a.x != b.x ? a.x < b.x : a.low < b.low; });
    for (std::size_t i = 1; i < vertical.size(); ++i) {
        if (vertical[i].x != vertical[i - 1].x) continue;
        EXPECT_GE(vertical[i].low, vertical[i - 1].high) << "two routes share a track at x " << vertical[i].x;
    }
}

TEST_F(EndToEndShapesTest, ANodeWithThousandsOfSelfLoopsIsLaidOut) {
    // Each pair of a node's loops is weighed against each other, as in a
    // routing gap: 6,000 loops weigh 18 million pairs, which was once
    // refused. Every loop leaves and enters the node on its border.
    json graph = {{"id", "root"}, {"children", {{{"id", "n"}, {"width", 40}, {"height", 20}}}}};
    json& edges = graph["edges"] = json::array();
    for (int i = 0; i < 6000; ++i)
        edges.push_back({{"id", "e" + std::to_string(i)}, {"sources", {"n"}}, {"targets", {"n"}}});
    const json out = VAZ().layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    auto nodes = boxes(out);
    ASSERT_EQ(out["edges"].size(), 6000u);
    for (const json& edge : out["edges"]) {
        ASSERT_EQ(edge["sections"].size(), 1u) << edge.dump();
        const json& section = edge["sections"][0];
        EXPECT_TRUE(onBorder(section["startPoint"], nodes["n"])) << edge.dump();
        EXPECT_TRUE(onBorder(section["endPoint"], nodes["n"])) << edge.dump();
        EXPECT_GE(route(section).size(), 4u) << "a loop goes round a corner of its node: " << edge.dump();
    }
}

TEST_F(EndToEndShapesTest, EdgesThatWouldPassTooManyLayersAreRefusedBeforeTheirDummies) {
    // A chain of 300 and 500 edges from its head to its tail: 149,000 layers
    // passed for 1,099 nodes and edges, where 108,792 are allowed.
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (int i = 0; i < 300; ++i)
        graph["children"].push_back({{"id", "n" + std::to_string(i)}, {"width", 20}, {"height", 20}});
    auto edge = [&](int from, int to) {
        graph["edges"].push_back({{"id", "e" + std::to_string(graph["edges"].size())},
                                  {"sources", {"n" + std::to_string(from)}},
                                  {"targets", {"n" + std::to_string(to)}}});
    };
    for (int i = 0; i + 1 < 300; ++i) edge(i, i + 1);
    for (int i = 0; i < 500; ++i) edge(0, 299);
    try {
        VAZ().layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());
        ADD_FAILURE() << "laid out";
    } catch (const VAZ::Error& error) {
        EXPECT_TRUE(error.tooLarge());
        EXPECT_EQ(error.kind(), VAZ::Error::Kind::runtimeError);
        EXPECT_EQ(error.message(),
                  "The graph is too large to lay out: its edges pass 149000 layers in all, more than 108792 for "
                  "1099 nodes and edges");
    }
}

TEST_F(EndToEndShapesTest, NoRouteRunsThroughAStrangerInLargerFlowcharts) {
    // Also with model-order cycle breaking, which once broke no cycle (the
    // ids it compared were a component's search marks) and left edges
    // running back through the layers.
    const json orders[] = {json::object(),
                           {{"vaz.layered.cycleBreaking.strategy", "MODEL_ORDER"}},
                           {{"vaz.direction", "DOWN"}},
                           {{"vaz.edgeRouting", "POLYLINE"}}};
    for (const json& options : orders) {
        for (std::int64_t seed : {1, 2}) {
            SCOPED_TRACE(options.dump() + " seed " + std::to_string(seed));
            json input = testing::flowchartGraph(400, seed);
            input["layoutOptions"] = options;
            const json out = VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
            EXPECT_EQ(routesThroughStrangers(out), std::vector<std::string>{});
        }
    }
}

TEST_F(EndToEndShapesTest, BackEdgesOfACyclePointTheRightWay) {
    json input = json::parse(R"({"id": "root", "children": [
        {"id": "a", "width": 30, "height": 30}, {"id": "b", "width": 30, "height": 30},
        {"id": "c", "width": 30, "height": 30}],
      "edges": [{"id": "ab", "sources": ["a"], "targets": ["b"]}, {"id": "bc", "sources": ["b"], "targets": ["c"]},
                {"id": "ca", "sources": ["c"], "targets": ["a"]}]})");
    json out = VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
    auto nodes = boxes(out);
    for (const json& edge : out["edges"]) {
        const json& section = edge["sections"][0];
        EXPECT_TRUE(onBorder(section["startPoint"], nodes[edge["sources"][0]])) << edge.dump();
        EXPECT_TRUE(onBorder(section["endPoint"], nodes[edge["targets"][0]])) << edge.dump();
    }
}

// Texts that several enumerations share as a case name ("NONE", "OFF",
// "LEFT") mean the case of the option they are given for, under short and
// full keys, in the tree and among the extra options.
TEST_F(EndToEndShapesTest, SharedCaseNamesMeanTheirOptionsCase) {
    // Two layers in which the input order crosses twice; the greedy switch
    // alone removes one crossing, the layer sweep both.
    const json graph = json::parse(R"({"id": "root", "children": [
        {"id": "n0", "width": 10, "height": 10}, {"id": "n1", "width": 10, "height": 10},
        {"id": "n2", "width": 10, "height": 10}, {"id": "n3", "width": 10, "height": 10},
        {"id": "n4", "width": 10, "height": 10}, {"id": "n5", "width": 10, "height": 10}],
      "edges": [{"id": "e0", "sources": ["n0"], "targets": ["n4"]}, {"id": "e1", "sources": ["n0"], "targets": ["n5"]},
                {"id": "e2", "sources": ["n1"], "targets": ["n5"]}, {"id": "e3", "sources": ["n2"], "targets": ["n3"]},
                {"id": "e4", "sources": ["n2"], "targets": ["n4"]}]})");
    auto crossings = [](const json& out) {
        std::map<std::string, double> y;
        for (const json& n : out["children"]) y[n["id"]] = n["y"];
        const json& edges = out["edges"];
        int count = 0;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            for (std::size_t j = i + 1; j < edges.size(); ++j) {
                double sources = y[edges[i]["sources"][0]] - y[edges[j]["sources"][0]];
                double targets = y[edges[i]["targets"][0]] - y[edges[j]["targets"][0]];
                if (sources * targets < 0) ++count;
            }
        }
        return count;
    };
    struct Case {
        json treeOptions;
        std::optional<json> extraOptions;
        int crossings;
    };
    const Case cases[] = {
        {json::object(), std::nullopt, 0},
        {{{"vaz.layered.crossingMinimization.greedySwitchType", "OFF"}}, std::nullopt, 0},
        {{{"vaz.layered.crossingMinimization.strategy", "NONE"}}, std::nullopt, 1},
        {{{"vaz.layered.crossingMinimization.strategy", "NONE"},
          {"vaz.layered.crossingMinimization.greedySwitchType", "OFF"}},
         std::nullopt,
         2},
        {{{"org.kavel.vaz.layered.crossingMinimization.strategy", "NONE"},
          {"org.kavel.vaz.layered.crossingMinimization.greedySwitchType", "OFF"}},
         std::nullopt,
         2},
        {json::object(),
         json{{"org.kavel.vaz.layered.crossingMinimization.strategy", "NONE"},
              {"org.kavel.vaz.layered.crossingMinimization.greedySwitchType", "OFF"}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.treeOptions.dump() + (c.extraOptions ? " + " + c.extraOptions->dump() : ""));
        json input = graph;
        input["layoutOptions"] = c.treeOptions;
        EXPECT_EQ(crossings(VAZ().layout(input, c.extraOptions, std::numeric_limits<double>::quiet_NaN())),
                  c.crossings);
    }

    // The compactor changes no coordinates yet: that it ran shows in the
    // tasks of the run.
    auto taskNames = [](const IVazProgressMonitor& top) {
        std::vector<std::string> names;
        std::vector<const IVazProgressMonitor*> pending{&top};
        while (!pending.empty()) {
            const IVazProgressMonitor* monitor = pending.back();
            pending.pop_back();
            names.push_back(monitor->taskName());
            for (const IVazProgressMonitor* child : monitor->children()) pending.push_back(child);
        }
        return names;
    };
    VAZ::registerLayeredAlgorithmOnce();
    for (const char* key : {"vaz.layered.compaction.postCompaction.strategy",
                            "org.kavel.vaz.layered.compaction.postCompaction.strategy"}) {
        for (const char* strategy : {"LEFT", "NONE"}) {
            SCOPED_TRACE(std::string(key) + ": " + strategy);
            json input = graph;
            input["layoutOptions"] = {{key, strategy}};
            Ref<VazNode> root = JsonImporter().transform(input);
            BasicProgressMonitor monitor;
            RecursiveGraphLayoutEngine().layout(*root, monitor);
            auto names = taskNames(monitor);
            bool compacted = std::find(names.begin(), names.end(), "Horizontal Compaction") != names.end();
            EXPECT_EQ(compacted, std::string(strategy) == "LEFT");
        }
    }
}

}  // namespace
}  // namespace kavel
