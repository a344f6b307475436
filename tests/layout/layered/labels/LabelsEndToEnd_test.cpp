// Edge labels, end labels and comment boxes through VAZ::layout: on random
// labelled graphs every centre label lies beside its edge's route, clear of
// every node and every other label, in all four directions and with both
// routers; head and tail labels sit beside their end of the route, outside
// the node; a comment box hangs above the node it comments on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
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

Box boxOf(const json& element) {
    return Box{element["x"], element["y"], element["width"], element["height"]};
}

bool overlap(const Box& a, const Box& b) {
    return a.x + a.width > b.x + kTolerance && b.x + b.width > a.x + kTolerance && a.y + a.height > b.y + kTolerance &&
           b.y + b.height > a.y + kTolerance;
}

struct Point {
    double x, y;
};

std::vector<Point> routeOf(const json& edge) {
    std::vector<Point> points;
    for (const json& section : edge["sections"]) {
        points.push_back({section["startPoint"]["x"], section["startPoint"]["y"]});
        if (section.contains("bendPoints")) {
            for (const json& p : section["bendPoints"]) points.push_back({p["x"], p["y"]});
        }
        points.push_back({section["endPoint"]["x"], section["endPoint"]["y"]});
    }
    return points;
}

// The distance between the box and the nearest point of the route.
double distanceToRoute(const Box& box, const std::vector<Point>& route) {
    auto pointToBox = [&](double x, double y) {
        const double dx = std::max({box.x - x, 0.0, x - box.x - box.width});
        const double dy = std::max({box.y - y, 0.0, y - box.y - box.height});
        return std::hypot(dx, dy);
    };
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Point a = route[i - 1], b = route[i];
        // Fine sampling is plenty here: segments are straight and the
        // distances checked are a few units.
        const int steps = 1 + static_cast<int>(std::hypot(b.x - a.x, b.y - a.y));
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            best = std::min(best, pointToBox(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)));
        }
    }
    return best;
}

json labelledGraph(std::int64_t seed, int nodes, int edges) {
    Random random(seed);
    json graph = {{"id", "root"}, {"children", json::array()}, {"edges", json::array()}};
    for (int i = 0; i < nodes; ++i) {
        graph["children"].push_back({{"id", "n" + std::to_string(i)},
                                     {"width", 20.0 + random.nextBelow(50)},
                                     {"height", 15.0 + random.nextBelow(25)}});
    }
    for (int i = 0; i < edges; ++i) {
        const int a = random.nextBelow(nodes);
        const int b = random.nextBelow(nodes);
        if (a == b) continue;
        json edge = {{"id", "e" + std::to_string(i)},
                     {"sources", json::array({"n" + std::to_string(a)})},
                     {"targets", json::array({"n" + std::to_string(b)})}};
        // Most edges carry one or two centre labels; a few are inline.
        const int labels = random.nextBelow(3);
        const bool inlineLabels = random.nextBelow(4) == 0;
        for (int l = 0; l < labels; ++l) {
            json label = {{"text", "l" + std::to_string(i) + "." + std::to_string(l)},
                          {"width", 8.0 + random.nextBelow(50)},
                          {"height", 8.0 + random.nextBelow(12)}};
            if (inlineLabels) label["layoutOptions"] = {{"org.kavel.vaz.edgeLabels.inline", true}};
            edge["labels"].push_back(label);
        }
        graph["edges"].push_back(edge);
    }
    return graph;
}

struct Variant {
    const char* direction;
    const char* routing;
};

class LabelledGraphs : public ::testing::TestWithParam<Variant> {};

TEST_P(LabelledGraphs, CentreLabelsLieBesideTheirRoutesClearOfNodesAndEachOther) {
    json input = labelledGraph(7, 200, 320);
    input["layoutOptions"] = {{"org.kavel.vaz.direction", GetParam().direction},
                              {"org.kavel.vaz.edgeRouting", GetParam().routing}};
    const json out = VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());

    const std::string direction = GetParam().direction;
    const bool vertical = direction == "DOWN" || direction == "UP";
    std::vector<std::pair<std::string, Box>> nodes;
    for (const json& n : out["children"]) nodes.emplace_back(n["id"], boxOf(n));
    // The label's gap to its edge (2) plus the edge's thickness (1).
    const double beside = 2 + 1 + 0.5;
    std::vector<std::pair<std::string, Box>> labels;
    int count = 0;
    for (const json& edge : out["edges"]) {
        if (!edge.contains("labels")) continue;
        const auto route = routeOf(edge);
        // An edge's labels stand one beside the other, away from the edge:
        // each may be as far as the others' extent across the edge.
        double stack = 0;
        for (const json& label : edge["labels"]) stack += (vertical ? label["width"] : label["height"]).get<double>();
        for (const json& label : edge["labels"]) {
            ++count;
            const std::string name = label["text"];
            ASSERT_TRUE(label.contains("x") && label.contains("y")) << name;
            const Box box = boxOf(label);
            const double own = vertical ? box.width : box.height;
            EXPECT_LE(distanceToRoute(box, route), beside + stack - own)
                << name << " is away from the route of " << edge["id"];
            for (const auto& [id, node] : nodes) EXPECT_FALSE(overlap(box, node)) << name << " lies over " << id;
            labels.emplace_back(name, box);
        }
    }
    ASSERT_GT(count, 150);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            EXPECT_FALSE(overlap(labels[i].second, labels[j].second))
                << labels[i].first << " overlaps " << labels[j].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, LabelledGraphs,
                         ::testing::Values(Variant{"RIGHT", "ORTHOGONAL"}, Variant{"DOWN", "ORTHOGONAL"},
                                           Variant{"LEFT", "ORTHOGONAL"}, Variant{"UP", "ORTHOGONAL"},
                                           Variant{"RIGHT", "POLYLINE"}, Variant{"DOWN", "POLYLINE"}),
                         [](const auto& info) { return std::string(info.param.direction) + info.param.routing; });

json layOut(const json& input) {
    return VAZ().layout(input, std::nullopt, std::numeric_limits<double>::quiet_NaN());
}

std::map<std::string, Box> nodeBoxes(const json& out) {
    std::map<std::string, Box> boxes;
    for (const json& n : out["children"]) boxes[n["id"]] = boxOf(n);
    return boxes;
}

// Head and tail labels on random edges, left to right: each sits just
// outside its end node, beside the route where it leaves or reaches the
// node, on the side that side selection chose (below by default, above when
// asked), and off every node.
TEST(EndLabels, SitBesideTheirEndOfTheRouteOnTheChosenSide) {
    for (const char* selection : {"", "ALWAYS_UP"}) {
        SCOPED_TRACE(std::string("side selection ") + selection);
        json input = labelledGraph(11, 60, 90);
        input["layoutOptions"] = json::object();
        if (*selection) input["layoutOptions"]["org.kavel.vaz.layered.edgeLabels.sideSelection"] = selection;
        for (json& edge : input["edges"]) {
            edge["labels"] = json::array();
            for (const char* end : {"HEAD", "TAIL"}) {
                edge["labels"].push_back({{"text", std::string(end) + edge["id"].get<std::string>()},
                                          {"width", 24},
                                          {"height", 10},
                                          {"layoutOptions", {{"org.kavel.vaz.edgeLabels.placement", end}}}});
            }
        }
        const json out = layOut(input);
        const auto nodes = nodeBoxes(out);
        for (const json& edge : out["edges"]) {
            const auto route = routeOf(edge);
            for (const json& label : edge["labels"]) {
                const std::string name = label["text"];
                const bool head = name.rfind("HEAD", 0) == 0;
                const Box box = boxOf(label);
                const Box& end = nodes.at(edge[head ? "targets" : "sources"][0]);
                // The route's point on that node and the one after it.
                const Point at = head ? route.back() : route.front();
                // Left to right, routes meet nodes on their west or east
                // side: the label stands the label-edge spacing out from it.
                if (std::fabs(at.x - end.x) < kTolerance) {
                    EXPECT_NEAR(box.x + box.width, end.x - 2, kTolerance) << name << " not at its node's west";
                } else {
                    EXPECT_NEAR(at.x, end.x + end.width, kTolerance) << name << ": route end off west and east";
                    EXPECT_NEAR(box.x, end.x + end.width + 2, kTolerance) << name << " not at its node's east";
                }
                EXPECT_LE(distanceToRoute(box, route), 3 + kTolerance) << name << " away from its route";
                if (*selection) {
                    EXPECT_LE(box.y + box.height, at.y + kTolerance) << name << " below its edge";
                } else {
                    EXPECT_GE(box.y, at.y - kTolerance) << name << " above its edge";
                }
                for (const auto& [id, node] : nodes) EXPECT_FALSE(overlap(box, node)) << name << " over " << id;
            }
        }
    }
}

// A comment box on a node hangs centred above it, its edge straight down to
// the node's top; a second one on the same node goes below it.
TEST(CommentBoxes, HangAboveAndBelowTheNodeTheyCommentOn) {
    json input = json::parse(R"({"id": "root", "children": [
        {"id": "a", "width": 60, "height": 30}, {"id": "b", "width": 40, "height": 30},
        {"id": "c1", "width": 50, "height": 20, "layoutOptions": {"org.kavel.vaz.commentBox": true}},
        {"id": "c2", "width": 30, "height": 16, "layoutOptions": {"org.kavel.vaz.commentBox": true}}],
      "edges": [{"id": "ab", "sources": ["a"], "targets": ["b"]},
                {"id": "c1a", "sources": ["c1"], "targets": ["a"]},
                {"id": "ac2", "sources": ["a"], "targets": ["c2"]}]})");
    const json out = layOut(input);
    const auto nodes = nodeBoxes(out);
    const Box &a = nodes.at("a"), &c1 = nodes.at("c1"), &c2 = nodes.at("c2");
    EXPECT_DOUBLE_EQ(c1.x + c1.width / 2, a.x + a.width / 2);
    EXPECT_DOUBLE_EQ(c1.y + c1.height + 10, a.y) << "the comment-node spacing apart, above";
    EXPECT_DOUBLE_EQ(c2.x + c2.width / 2, a.x + a.width / 2);
    EXPECT_DOUBLE_EQ(a.y + a.height + 10, c2.y) << "below";
    for (const json& edge : out["edges"]) {
        if (edge["id"] == "ab") continue;
        const auto route = routeOf(edge);
        ASSERT_EQ(route.size(), 2u) << edge["id"];
        EXPECT_DOUBLE_EQ(route.front().x, route.back().x) << edge["id"] << " runs straight";
        EXPECT_DOUBLE_EQ(route.front().x, a.x + a.width / 2) << edge["id"];
        if (edge["id"] == "c1a") {
            EXPECT_DOUBLE_EQ(route.front().y, c1.y + c1.height);
            EXPECT_DOUBLE_EQ(route.back().y, a.y);
        }
        if (edge["id"] == "ac2") {
            EXPECT_DOUBLE_EQ(route.front().y, a.y + a.height);
            EXPECT_DOUBLE_EQ(route.back().y, c2.y);
        }
    }
    for (const char* box : {"c1", "c2"}) EXPECT_FALSE(overlap(nodes.at(box), nodes.at("b"))) << box;
}

}  // namespace
}  // namespace kavel
