#include "diagrams/flowchart/RouteShortening.h"

#include "diagrams/api/MermaidRenderer.h"
#include "diagrams/flowchart/FlowchartLayout.h"
#include "diagrams/flowchart/LabelClearance.h"
#include "diagrams/flowchart/LayoutResultConversion.h"
#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteClearance.h"
#include "diagrams/flowchart/VazInstance.h"
#include "diagrams/model/MermaidParser.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dravix {
namespace {

using layout::shortenRoutes;
using Points = std::vector<PositionedPointPayload>;

using testing::edge;
using testing::frame;
using testing::node;

double length(const Points& route) {
    double sum = 0;
    for (std::size_t k = 1; k < route.size(); ++k)
        sum += std::hypot(route[k].x - route[k - 1].x, route[k].y - route[k - 1].y);
    return sum;
}

bool square(const Points& route) {
    for (std::size_t k = 1; k < route.size(); ++k) {
        if (std::abs(route[k].x - route[k - 1].x) > 0.01 && std::abs(route[k].y - route[k - 1].y) > 0.01) return false;
    }
    return true;
}

bool onSide(PositionedPointPayload p, const PositionedNodePayload& n) {
    const bool alongX = p.x >= n.x - 0.01 && p.x <= n.x + n.width + 0.01;
    const bool alongY = p.y >= n.y - 0.01 && p.y <= n.y + n.height + 0.01;
    return (alongX && (std::abs(p.y - n.y) < 0.01 || std::abs(p.y - n.y - n.height) < 0.01)) ||
           (alongY && (std::abs(p.x - n.x) < 0.01 || std::abs(p.x - n.x - n.width) < 0.01));
}

// Store sits low in the frame API; Watch lies below the frame. The engine's
// route of Watch -> Store, a back edge into the group, leaves Watch's bottom,
// climbs past the frame's right side to above it and drops in from the top.
struct WatchLoop {
    std::vector<PositionedGroupPayload> groups{frame("API", "API", 100, 100, 200, 300)};
    std::vector<PositionedNodePayload> nodes{node("Store", 140, 320), node("Watch", 140, 480)};
    std::vector<PositionedEdgePayload> edges{
        edge("Watch", "Store", {{190, 516}, {190, 540}, {330, 540}, {330, 80}, {190, 80}, {190, 320}})};
};

TEST(RouteShortening, ABackEdgeComesIntoItsGroupFromTheSideFacingItsSource) {
    WatchLoop d;
    shortenRoutes(d.edges, d.nodes, d.groups, {}, types::Direction::TD);
    // Straight up from Watch's top into Store's bottom, across the frame's
    // bottom line: 124 instead of 1,004.
    EXPECT_EQ(d.edges[0].points, (Points{{190, 480}, {190, 356}}));
}

TEST(RouteShortening, ALabelThatStandsKeepsItsPlaceAndTheRouteRunsUnderIt) {
    WatchLoop d;
    d.edges[0].label = "watch";
    d.edges[0].labelPosition = PositionedPointPayload{330, 250};
    const double before = length(d.edges[0].points);
    shortenRoutes(d.edges, d.nodes, d.groups, {}, types::Direction::TD);
    const Points& route = d.edges[0].points;
    EXPECT_EQ(d.edges[0].labelPosition, (PositionedPointPayload{330, 250}));
    EXPECT_LT(testing::distanceToRoute({330, 250}, route), 0.01) << ::testing::PrintToString(route);
    EXPECT_LT(length(route), before - 100) << ::testing::PrintToString(route);
    EXPECT_TRUE(square(route));
    EXPECT_TRUE(onSide(route.front(), d.nodes[1]) && onSide(route.back(), d.nodes[0]));
    for (const auto& p : route) EXPECT_GE(p.y, 100) << "climbs above the frame: " << ::testing::PrintToString(route);
    // It runs straight under the pill and on past it: a turn under or
    // beside it reads as another line's label.
    const layout::BoxSize pill = layout::edgeLabelSize("watch");
    for (std::size_t k = 1; k + 1 < route.size(); ++k) {
        EXPECT_GE(testing::distanceToPill(route[k], {330, 250}, pill.width, pill.height), layout::pillMarkGap)
            << "turns at " << route[k];
    }
}

TEST(RouteShortening, ALabelWithoutAPlaceGetsOneOnTheNewRouteClearOfOthers) {
    WatchLoop d;
    d.edges[0].label = "watch";
    // A node and another edge's label beside the short way, both where the
    // label would stand at the way's middle.
    d.nodes.push_back(node("P", 204, 410, 16, 16));
    d.nodes.push_back(node("X", 600, 100, 60));
    d.nodes.push_back(node("Y", 600, 300, 60));
    d.edges.push_back(edge("X", "Y", {{630, 136}, {630, 300}}));
    d.edges[1].label = "other";
    d.edges[1].labelPosition = PositionedPointPayload{250, 390};
    shortenRoutes(d.edges, d.nodes, d.groups, {}, types::Direction::TD);
    EXPECT_EQ(d.edges[0].points, (Points{{190, 480}, {190, 356}}));
    ASSERT_TRUE(d.edges[0].labelPosition);
    const PositionedPointPayload at = *d.edges[0].labelPosition;
    EXPECT_LT(testing::distanceToRoute(at, d.edges[0].points), 0.01);
    auto box = [](PositionedPointPayload c, const char* text) {
        const layout::BoxSize size = layout::edgeLabelSize(text);
        return std::pair{c.x - size.width / 2, c.x + size.width / 2};
    };
    const auto [left, right] = box(at, "watch");
    const auto [otherLeft, otherRight] = box({250, 390}, "other");
    const double top = at.y - layout::edgeLabelSize("watch").height / 2;
    const double bottom = at.y + layout::edgeLabelSize("watch").height / 2;
    EXPECT_TRUE(right <= 204 || top >= 426 || bottom <= 410) << "label on P at " << at;
    EXPECT_TRUE(right <= otherLeft || left >= otherRight || top >= 390 + 10 || bottom <= 390 - 10)
        << "label on the other label at " << at;
}

TEST(RouteShortening, ANewRouteCrossesNoMoreLinesThanTheOldOne) {
    WatchLoop d;
    // A line across the short way, between the frame and Watch, ending
    // short of the engine's route up the right.
    d.nodes.push_back(node("P", -100, 420, 60));
    d.nodes.push_back(node("Q", 240, 560, 60));
    d.edges.push_back(edge("P", "Q", {{-40, 438}, {270, 438}, {270, 560}}));
    const layout::RouteClearance before(d.nodes, d.groups, d.edges);
    const std::size_t crossedBefore = before.crossings(d.edges[0].points, 0, {});
    const double lengthBefore = length(d.edges[0].points);
    shortenRoutes(d.edges, d.nodes, d.groups, {}, types::Direction::TD);
    const layout::RouteClearance after(d.nodes, d.groups, d.edges);
    const Points& route = d.edges[0].points;
    EXPECT_LE(after.crossings(route, 0, {}), crossedBefore) << ::testing::PrintToString(route);
    EXPECT_TRUE(after.keepsClear(route, 0)) << ::testing::PrintToString(route);
    EXPECT_LT(length(route), lengthBefore) << ::testing::PrintToString(route);
}

TEST(RouteShortening, RoutesThatStay) {
    struct Case {
        const char* name;
        std::vector<bool> fixed;
        PositionedEdgePayload edge;
    };
    const Case cases[] = {
        // A bundle's line shares its junction with the others.
        {"bundled", {true}, edge("Watch", "Store", WatchLoop().edges[0].points)},
        // Within a few points of the shortest way.
        {"short", {}, edge("Watch", "Store", {{190, 480}, {190, 420}, {200, 420}, {200, 356}})},
        {"loop", {}, edge("Watch", "Watch", {{240, 490}, {260, 490}, {260, 506}, {240, 506}})},
        // An end at a frame.
        {"frame", {}, edge("Watch", "API", {{190, 516}, {190, 540}, {330, 540}, {330, 80}, {190, 80}, {190, 100}})},
    };
    for (const Case& c : cases) {
        WatchLoop d;
        d.edges = {c.edge};
        shortenRoutes(d.edges, d.nodes, d.groups, c.fixed, types::Direction::TD);
        EXPECT_EQ(d.edges[0].points, c.edge.points) << c.name;
    }
}

// The case as filed: the back edge Watch -> Store (N -> G) climbed above the
// API frame and dropped into it, 1,177 long where the way between the boxes
// is 205.
TEST(RouteShortening, TheWatchLoopOfAControlPlaneStaysBelowItsGroup) {
    const PositionedGraph graph = MermaidRenderer::layout(R"(graph TB
subgraph API
A[Handler] --> B[Auth]
B --> C[Admission]
C --> G[Store]
end
subgraph Clients
H[kubectl] --> A
K[Scheduler] --> A
end
subgraph Backend
G --> L[Cluster]
L --> N[Watch]
N --> G
end
)",
                                                          documentLayoutConfig);
    const PositionedGroupPayload* api = nullptr;
    for (const auto& g : *graph.groups()) api = g.id == "API" ? &g : api;
    ASSERT_TRUE(api);
    const PositionedEdgePayload& back = graph.edges()->at(7);
    ASSERT_EQ(back.source + back.target, "NG");
    EXPECT_LT(length(back.points), 300) << ::testing::PrintToString(back.points);
    for (const auto& p : back.points) EXPECT_GT(p.y, api->y) << ::testing::PrintToString(back.points);
}

// Whether the segments ab and cd cross at a point inside both.
bool cross(PositionedPointPayload a, PositionedPointPayload b, PositionedPointPayload c, PositionedPointPayload d) {
    auto side = [](PositionedPointPayload o, PositionedPointPayload p, PositionedPointPayload q) {
        const double v = (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
        return v > 1e-6 ? 1 : v < -1e-6 ? -1 : 0;
    };
    return side(c, d, a) * side(c, d, b) < 0 && side(a, b, c) * side(a, b, d) < 0;
}

// The crossings of a route with the other edges' drawn lines; one within 16
// of its end, where the line arrives at it, counts twice.
int crossingsOf(const Points& route, std::size_t index, const std::vector<PositionedEdgePayload>& edges) {
    int count = 0;
    for (std::size_t j = 0; j < edges.size(); ++j) {
        const Points& other = edges[j].points;
        if (j == index) continue;
        for (std::size_t k = 1; k < route.size(); ++k) {
            for (std::size_t m = 1; m < other.size(); ++m) {
                if (!cross(route[k - 1], route[k], other[m - 1], other[m])) continue;
                ++count;
                // Where the two meet: on the route's piece, across the other.
                const PositionedPointPayload a = route[k - 1], b = route[k], c = other[m - 1], d = other[m];
                const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) /
                                 ((b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x));
                double toEnd = std::hypot(b.x - a.x, b.y - a.y) * (1 - t);
                for (std::size_t n = k + 1; n < route.size(); ++n)
                    toEnd += std::hypot(route[n].x - route[n - 1].x, route[n].y - route[n - 1].y);
                if (toEnd < 16) ++count;
            }
        }
    }
    return count;
}

// Checks the routes the shortening replaced in the source, laid out as the
// document lays it out: a shorter route never buys its length with more
// turns and more crossings (or arriving at one) than the route it replaced,
// with every line as drawn; and no route that was put in place turns under
// or beside its own label. Gives how many routes were replaced.
std::size_t expectShortenedRoutesNoWorse(const std::string& name, const std::string& source) {
    const MermaidGraph parsed = MermaidParser::parse(source);
    layout::Json tree;
    layout::detail::layOut(parsed, &documentLayoutConfig, true, [&](const layout::Json& graph) {
        tree = vaz_instance::runVazLayout(graph);
        return tree;
    });
    std::vector<layout::ReplacedRoute> replaced;
    const PositionedGraph graph =
        layout::convertLayoutResult(std::get<types::MermaidGraph>(parsed.payload), tree, parsed.type, &replaced);
    const std::vector<PositionedEdgePayload>& edges = *graph.edges();
    for (const layout::ReplacedRoute& r : replaced) {
        const PositionedEdgePayload& e = edges.at(r.edge);
        auto text = [](const Points& route) {
            std::ostringstream out;
            for (const PositionedPointPayload& p : route) out << p << " ";
            return out.str();
        };
        const std::string what =
            name + ": " + e.source + " -> " + e.target + " now " + text(e.points) + "before " + text(r.before);
        const bool moreTurns = layout::endsAndTurns(e.points).size() > layout::endsAndTurns(r.before).size();
        EXPECT_FALSE(moreTurns && crossingsOf(e.points, r.edge, edges) > crossingsOf(r.before, r.edge, edges)) << what;
        if (!e.label || !e.labelPosition) continue;
        const layout::BoxSize pill = layout::edgeLabelSize(*e.label);
        const Points marks = layout::endsAndTurns(e.points);
        for (std::size_t k = 1; k + 1 < marks.size(); ++k) {
            EXPECT_GE(testing::distanceToPill(marks[k], *e.labelPosition, pill.width, pill.height), layout::pillMarkGap)
                << what << ": turns at " << marks[k];
        }
    }
    return replaced.size();
}

std::string readSource(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every flowchart and state machine of the corpus.
TEST(RouteShortening, NoShorterRouteTakesMoreTurnsAndCrossings) {
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FOLIVO_TEST_DATA) + "/corpus")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("flowchart-") && !name.starts_with("state-")) continue;
        seen += expectShortenedRoutesNoWorse(name, readSource(entry.path()));
    }
    // The corpus has routes the shortening replaces, or this proves nothing.
    EXPECT_GT(seen, 0u);
}

// A dense flowchart, right to left in four frames with labelled edges,
// where a route shortened early is crossed by routes shortened after it:
// it then turns more often and crosses more lines than the engine's route,
// and goes back to that one. Found among generated flowcharts (about one
// in four hundred of this kind); none of the corpus needs it.
TEST(RouteShortening, ARouteLaterRoutesCrossGoesBack) {
    const std::string source = readSource(std::string(FOLIVO_TEST_DATA) + "/flowchart/dense-right-to-left-frames.mmd");
    EXPECT_GT(expectShortenedRoutesNoWorse("dense-right-to-left-frames", source), 0u);
}

}  // namespace
}  // namespace dravix
