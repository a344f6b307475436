// Self-loops through the layout front door: one, two and many labelled loops
// on a node, on one side, spread over the sides, and on side-fixed ports of
// every side. Each route starts and ends on its node's border, leaves and
// enters straight across the side its port is on, keeps clear of its node,
// of the other node and of the other loops, and no label lies on a route,
// on a node or on another label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout/kavel.h"

namespace kavel {
namespace {

using nlohmann::json;

constexpr double kTolerance = 1e-6;

struct Box {
    double x, y, width, height;
};

struct Point {
    double x, y;
};

Box box(const json& shape) {
    return {shape["x"], shape["y"], shape["width"], shape["height"]};
}

std::vector<Point> route(const json& edge) {
    const json& section = edge["sections"][0];
    std::vector<Point> points{{section["startPoint"]["x"], section["startPoint"]["y"]}};
    if (section.contains("bendPoints")) {
        for (const json& p : section["bendPoints"]) points.push_back({p["x"], p["y"]});
    }
    points.push_back({section["endPoint"]["x"], section["endPoint"]["y"]});
    return points;
}

// Whether the segment from a to b meets the open inside of the box
// (clipping the segment to the box, so that diagonal pieces count too).
bool entersBox(Point a, Point b, const Box& r) {
    double t0 = 0, t1 = 1;
    double dx = b.x - a.x, dy = b.y - a.y;
    auto clip = [&](double p, double q) {
        if (std::fabs(p) < 1e-12) return q > kTolerance;
        double t = q / p;
        if (p < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        return t0 < t1;
    };
    // Shrunk by the tolerance: touching the border is not entering.
    double left = r.x + kTolerance, right = r.x + r.width - kTolerance;
    double top = r.y + kTolerance, bottom = r.y + r.height - kTolerance;
    return clip(-dx, a.x - left) && clip(dx, right - a.x) && clip(-dy, a.y - top) && clip(dy, bottom - a.y) &&
           t1 - t0 > kTolerance;
}

bool boxesOverlap(const Box& a, const Box& b) {
    return a.x + a.width > b.x + kTolerance && b.x + b.width > a.x + kTolerance && a.y + a.height > b.y + kTolerance &&
           b.y + b.height > a.y + kTolerance;
}

// The side of the box the point lies on; none off the border or at a corner.
enum class Side { north, east, south, west };
std::optional<Side> sideOf(Point p, const Box& b) {
    bool alongX = p.x > b.x + kTolerance && p.x < b.x + b.width - kTolerance;
    bool alongY = p.y > b.y + kTolerance && p.y < b.y + b.height - kTolerance;
    if (alongX && std::fabs(p.y - b.y) < kTolerance) return Side::north;
    if (alongX && std::fabs(p.y - b.y - b.height) < kTolerance) return Side::south;
    if (alongY && std::fabs(p.x - b.x) < kTolerance) return Side::west;
    if (alongY && std::fabs(p.x - b.x - b.width) < kTolerance) return Side::east;
    return std::nullopt;
}

// The piece from the border point to the next point leaves straight out of
// the side.
bool leavesStraightOut(Point border, Point next, Side side) {
    switch (side) {
        case Side::north:
            return std::fabs(next.x - border.x) < kTolerance && next.y < border.y - kTolerance;
        case Side::south:
            return std::fabs(next.x - border.x) < kTolerance && next.y > border.y + kTolerance;
        case Side::west:
            return std::fabs(next.y - border.y) < kTolerance && next.x < border.x - kTolerance;
        case Side::east:
            return std::fabs(next.y - border.y) < kTolerance && next.x > border.x + kTolerance;
    }
    return false;
}

// Two axis-parallel pieces lie on one line and share more than a point.
bool overlapCollinear(Point a, Point b, Point c, Point d) {
    if (std::fabs(a.y - b.y) < kTolerance && std::fabs(c.y - d.y) < kTolerance && std::fabs(a.y - c.y) < kTolerance) {
        return std::min(std::max(a.x, b.x), std::max(c.x, d.x)) - std::max(std::min(a.x, b.x), std::min(c.x, d.x)) >
               kTolerance;
    }
    if (std::fabs(a.x - b.x) < kTolerance && std::fabs(c.x - d.x) < kTolerance && std::fabs(a.x - c.x) < kTolerance) {
        return std::min(std::max(a.y, b.y), std::max(c.y, d.y)) - std::max(std::min(a.y, b.y), std::min(c.y, d.y)) >
               kTolerance;
    }
    return false;
}

// The distance between the box and the nearest point of the route, sampled
// finely enough for the few units checked.
double distanceToRoute(const Box& r, const std::vector<Point>& points) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1], b = points[i];
        const int steps = 1 + 4 * static_cast<int>(std::hypot(b.x - a.x, b.y - a.y));
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
            best = std::min(best, std::hypot(std::max({r.x - x, 0.0, x - r.x - r.width}),
                                             std::max({r.y - y, 0.0, y - r.y - r.height})));
        }
    }
    return best;
}

// Two pieces cross at a point inside both.
bool crossProperly(Point a, Point b, Point c, Point d) {
    auto orient = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    return ((d1 > kTolerance && d2 < -kTolerance) || (d1 < -kTolerance && d2 > kTolerance)) &&
           ((d3 > kTolerance && d4 < -kTolerance) || (d3 < -kTolerance && d4 > kTolerance));
}

struct Variant {
    const char* name;
    int loops;
    const char* distribution = nullptr;  // selfLoopDistribution of the node
    bool fixedSides = false;             // loops on side-fixed ports of all four sides
    bool polyline = false;
    const char* direction = "RIGHT";
    bool joined = true;  // an edge from a to b; else each is a component of its own
};

// Node "a" with the loops, joined to node "b"; loop i has a label whose
// width varies, some wider than the node.
json graphFor(const Variant& v) {
    json a = {{"id", "a"}, {"width", 60}, {"height", 40}, {"layoutOptions", json::object()}, {"ports", json::array()}};
    if (v.distribution) a["layoutOptions"]["org.kavel.vaz.layered.edgeRouting.selfLoopDistribution"] = v.distribution;
    json edges = json::array();
    if (v.joined) edges.push_back({{"id", "ab"}, {"sources", {"a"}}, {"targets", {"b"}}});
    const char* sides[] = {"NORTH", "EAST", "SOUTH", "WEST"};
    for (int i = 0; i < v.loops; ++i) {
        std::string id = "loop" + std::to_string(i);
        json loop = {{"id", id},
                     {"labels", {{{"text", id}, {"width", 20 + 17 * (i % 4)}, {"height", 10 + 2 * (i % 3)}}}}};
        if (v.fixedSides) {
            // Each loop joins two ports on one side, sides in turn.
            a["layoutOptions"]["org.kavel.vaz.portConstraints"] = "FIXED_SIDE";
            for (const char* end : {".s", ".t"}) {
                a["ports"].push_back({{"id", id + end},
                                      {"width", 0},
                                      {"height", 0},
                                      {"layoutOptions", {{"org.kavel.vaz.port.side", sides[i % 4]}}}});
            }
            loop["sources"] = {id + ".s"};
            loop["targets"] = {id + ".t"};
        } else {
            loop["sources"] = {"a"};
            loop["targets"] = {"a"};
        }
        edges.push_back(loop);
    }
    json options = {{"org.kavel.vaz.direction", v.direction}};
    if (v.polyline) options["org.kavel.vaz.edgeRouting"] = "POLYLINE";
    return {{"id", "root"},
            {"layoutOptions", options},
            {"children", {a, {{"id", "b"}, {"width", 30}, {"height", 30}}}},
            {"edges", edges}};
}

class SelfLoopEndToEndTest : public ::testing::TestWithParam<Variant> {};

TEST_P(SelfLoopEndToEndTest, LoopsRunAroundTheirNodeClearOfNodesLoopsAndLabels) {
    const Variant& v = GetParam();
    json out = VAZ().layout(graphFor(v), std::nullopt, std::numeric_limits<double>::quiet_NaN());
    std::map<std::string, Box> nodes;
    for (const json& n : out["children"]) nodes[n["id"]] = box(n);
    const Box& a = nodes["a"];
    const Box& b = nodes["b"];

    std::vector<std::vector<Point>> loops;
    std::vector<Box> labels;
    for (const json& edge : out["edges"]) {
        if (edge["id"] == "ab") continue;
        SCOPED_TRACE(edge["id"].get<std::string>());
        ASSERT_EQ(edge["sections"].size(), 1u);
        std::vector<Point> points = route(edge);
        ASSERT_GE(points.size(), 3u) << edge.dump();
        // Starts and ends on the node's border, leaving and entering
        // straight across the side.
        auto start = sideOf(points.front(), a);
        auto end = sideOf(points.back(), a);
        ASSERT_TRUE(start && end) << edge.dump();
        if (v.fixedSides) {
            // On the side its ports were given: north, east, south, west in turn.
            Side given = static_cast<Side>(loops.size() % 4);
            EXPECT_EQ(*start, given) << edge.dump();
            EXPECT_EQ(*end, given) << edge.dump();
        }
        EXPECT_TRUE(leavesStraightOut(points[0], points[1], *start)) << edge.dump();
        EXPECT_TRUE(leavesStraightOut(points.back(), points[points.size() - 2], *end)) << edge.dump();
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_FALSE(entersBox(points[i - 1], points[i], a)) << "through its node: " << edge.dump();
            EXPECT_FALSE(entersBox(points[i - 1], points[i], b)) << "through the other node: " << edge.dump();
            if (!v.polyline) {
                bool straight = std::fabs(points[i].x - points[i - 1].x) < kTolerance ||
                                std::fabs(points[i].y - points[i - 1].y) < kTolerance;
                EXPECT_TRUE(straight) << "diagonal piece: " << edge.dump();
            }
        }
        ASSERT_EQ(edge["labels"].size(), 1u);
        labels.push_back(box(edge["labels"][0]));
        loops.push_back(points);
    }
    ASSERT_EQ(static_cast<int>(loops.size()), v.loops);

    for (std::size_t i = 0; i < loops.size(); ++i) {
        SCOPED_TRACE("loop" + std::to_string(i));
        EXPECT_FALSE(boxesOverlap(labels[i], a)) << "label on its node";
        EXPECT_FALSE(boxesOverlap(labels[i], b)) << "label on the other node";
        for (std::size_t j = 0; j < loops.size(); ++j) {
            for (std::size_t k = 1; k < loops[j].size(); ++k) {
                EXPECT_FALSE(entersBox(loops[j][k - 1], loops[j][k], labels[i])) << "label on loop" << j;
            }
            if (j <= i) continue;
            EXPECT_FALSE(boxesOverlap(labels[i], labels[j])) << "label on the label of loop" << j;
            for (std::size_t k = 1; k < loops[i].size(); ++k) {
                for (std::size_t m = 1; m < loops[j].size(); ++m) {
                    EXPECT_FALSE(overlapCollinear(loops[i][k - 1], loops[i][k], loops[j][m - 1], loops[j][m]))
                        << "runs along loop" << j;
                    EXPECT_FALSE(crossProperly(loops[i][k - 1], loops[i][k], loops[j][m - 1], loops[j][m]))
                        << "crosses loop" << j;
                }
            }
        }
    }
}

// Random graphs of a few nodes, with self-loops among ordinary edges under
// every distribution, ordering, direction and routing: the loops of each
// node start and end on its border, keep out of it, never cross or run
// along each other, and their labels lie on none of them. The labels of the
// ordinary edges among them lie beside their routes; no label lies on a
// node or on another label.
TEST(SelfLoopRandomGraphsTest, LoopsOfEachNodeKeepClearOfItAndOfEachOther) {
    const char* distributions[] = {"NORTH", "NORTH_SOUTH", "EQUALLY"};
    const char* orderings[] = {"STACKED", "REVERSE_STACKED", "SEQUENCED"};
    const char* directions[] = {"RIGHT", "DOWN", "LEFT", "UP"};
    Random random(5);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int nodes = 2 + random.nextBelow(4);
        const bool polyline = random.nextBool();
        json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
        graph["layoutOptions"] = {{"org.kavel.vaz.direction", directions[random.nextBelow(4)]}};
        if (polyline) graph["layoutOptions"]["org.kavel.vaz.edgeRouting"] = "POLYLINE";
        for (int i = 0; i < nodes; ++i) {
            graph["children"].push_back(
                {{"id", "n" + std::to_string(i)},
                 {"width", 20 + random.nextBelow(60)},
                 {"height", 20 + random.nextBelow(40)},
                 {"layoutOptions",
                  {{"org.kavel.vaz.layered.edgeRouting.selfLoopDistribution", distributions[random.nextBelow(3)]},
                   {"org.kavel.vaz.layered.edgeRouting.selfLoopOrdering", orderings[random.nextBelow(3)]}}}});
        }
        const int edges = 2 + random.nextBelow(10);
        for (int i = 0; i < edges; ++i) {
            int from = random.nextBelow(nodes);
            int to = random.nextBool() ? from : random.nextBelow(nodes);
            json edge = {{"id", "e" + std::to_string(i)},
                         {"sources", {"n" + std::to_string(from)}},
                         {"targets", {"n" + std::to_string(to)}}};
            if (random.nextBool()) {
                edge["labels"] = {
                    {{"text", "x"}, {"width", 5 + random.nextBelow(50)}, {"height", 8 + random.nextBelow(10)}}};
            }
            graph["edges"].push_back(edge);
        }
        json out = VAZ().layout(graph, std::nullopt, std::numeric_limits<double>::quiet_NaN());

        std::map<std::string, Box> boxes;
        for (const json& n : out["children"]) boxes[n["id"]] = box(n);
        std::map<std::string, std::vector<std::vector<Point>>> loopsOf;
        std::map<std::string, std::vector<Box>> labelsOf;
        std::vector<std::pair<std::string, Box>> allLabels;
        for (const json& edge : out["edges"]) {
            if (edge.contains("labels")) allLabels.emplace_back(edge["id"], box(edge["labels"][0]));
            if (edge["sources"][0] != edge["targets"][0]) {
                if (!edge.contains("labels")) continue;
                // The label-edge spacing (2) and the edge's thickness (1) away.
                EXPECT_LE(distanceToRoute(allLabels.back().second, route(edge)), 3 + 0.5)
                    << "label away from its route: " << edge.dump();
                continue;
            }
            const std::string node = edge["sources"][0];
            const Box& b = boxes[node];
            std::vector<Point> points = route(edge);
            ASSERT_GE(points.size(), 3u) << edge.dump();
            EXPECT_TRUE(sideOf(points.front(), b) && sideOf(points.back(), b)) << edge.dump();
            for (std::size_t i = 1; i < points.size(); ++i) {
                EXPECT_FALSE(entersBox(points[i - 1], points[i], b)) << edge.dump();
            }
            loopsOf[node].push_back(points);
            if (edge.contains("labels")) labelsOf[node].push_back(box(edge["labels"][0]));
        }
        for (const auto& [node, loops] : loopsOf) {
            for (std::size_t i = 0; i < loops.size(); ++i) {
                for (std::size_t j = i + 1; j < loops.size(); ++j) {
                    for (std::size_t k = 1; k < loops[i].size(); ++k) {
                        for (std::size_t m = 1; m < loops[j].size(); ++m) {
                            EXPECT_FALSE(crossProperly(loops[i][k - 1], loops[i][k], loops[j][m - 1], loops[j][m]));
                            EXPECT_FALSE(overlapCollinear(loops[i][k - 1], loops[i][k], loops[j][m - 1], loops[j][m]));
                        }
                    }
                }
            }
            const auto& labels = labelsOf[node];
            for (std::size_t i = 0; i < labels.size(); ++i) {
                EXPECT_FALSE(boxesOverlap(labels[i], boxes[node]));
                for (std::size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(boxesOverlap(labels[i], labels[j]));
                for (const auto& points : loops) {
                    for (std::size_t k = 1; k < points.size(); ++k) {
                        EXPECT_FALSE(entersBox(points[k - 1], points[k], labels[i])) << node;
                    }
                }
            }
        }
        for (std::size_t i = 0; i < allLabels.size(); ++i) {
            const auto& [edge, label] = allLabels[i];
            for (const auto& [id, node] : boxes) EXPECT_FALSE(boxesOverlap(label, node)) << edge << " label on " << id;
            for (std::size_t j = i + 1; j < allLabels.size(); ++j) {
                EXPECT_FALSE(boxesOverlap(label, allLabels[j].second)) << edge << " label on " << allLabels[j].first;
            }
        }
    }
}

TEST_P(SelfLoopEndToEndTest, SameInputSameOutput) {
    json input = graphFor(GetParam());
    auto nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(VAZ().layout(input, std::nullopt, nan), VAZ().layout(input, std::nullopt, nan));
}

INSTANTIATE_TEST_SUITE_P(
    Loops, SelfLoopEndToEndTest,
    ::testing::Values(Variant{"One", 1}, Variant{"OneAlone", 1, nullptr, false, false, "RIGHT", false},
                      Variant{"Two", 2}, Variant{"Many", 7}, Variant{"ManyPolyline", 7, nullptr, false, true},
                      Variant{"ManyDown", 7, nullptr, false, false, "DOWN"}, Variant{"TwoNorthSouth", 2, "NORTH_SOUTH"},
                      Variant{"ManyNorthSouth", 7, "NORTH_SOUTH"}, Variant{"SpreadOverSides", 8, "EQUALLY"},
                      Variant{"SpreadOverSidesDown", 8, "EQUALLY", false, false, "DOWN"},
                      Variant{"OnePerSide", 4, nullptr, true}, Variant{"TwoPerSide", 8, nullptr, true},
                      Variant{"ManyPerSide", 12, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavel
