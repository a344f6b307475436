#include "diagrams/flowchart/JogStraightening.h"

#include "diagrams/flowchart/NodeSizes.h"
#include "diagrams/flowchart/RouteShape.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace dravix {
namespace {

using layout::straightenJogs;
using Points = std::vector<PositionedPointPayload>;

using testing::edge;
using testing::frame;
using testing::node;

// Drawn left to right: Closed sends "open" up to Open. The engine stood the
// label's run at y 44, 8 above the run into Open, which steps down right
// beside the pill. Open's end cannot take the step: y 44 lies within 8 of
// its corner.
struct Door {
    std::vector<PositionedGroupPayload> groups;
    std::vector<PositionedNodePayload> nodes{node("Closed", 0, 100, 80, 40), node("Open", 200, 40, 80, 40)};
    std::vector<PositionedEdgePayload> edges{
        edge("Closed", "Open", {{80, 110}, {100, 110}, {100, 44}, {188, 44}, {188, 52}, {200, 52}})};
    Door() {
        edges[0].label = "open";
        edges[0].labelPosition = PositionedPointPayload{144, 44};
    }
};

TEST(JogStraightening, TheRunUnderAPillMovesOntoTheRunIntoTheBoxWithItsPill) {
    Door d;
    straightenJogs(d.edges, d.nodes, d.groups, {});
    EXPECT_EQ(d.edges[0].points, (Points{{80, 110}, {100, 110}, {100, 52}, {200, 52}}));
    ASSERT_TRUE(d.edges[0].labelPosition);
    const PositionedPointPayload at = *d.edges[0].labelPosition;
    EXPECT_EQ(at.x, 144);
    // On the line, or a few points behind it.
    EXPECT_LE(std::abs(at.y - 52), 3.01) << at;
}

// What lies beside the straight route in each case; each keeps the step.
struct Obstacle {
    const char* name;
    std::function<void(Door&)> place;
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) {
    *out << obstacle.name;
}

class JogStraighteningKeepsTheStep : public ::testing::TestWithParam<Obstacle> {};

TEST_P(JogStraighteningKeepsTheStep, WhereTheStraightRouteWouldMeetIt) {
    Door d;
    GetParam().place(d);
    const Points before = d.edges[0].points;
    const std::vector<bool> fixed(d.edges.size(), GetParam().name == std::string("a bundle's line"));
    straightenJogs(d.edges, d.nodes, d.groups, fixed);
    EXPECT_EQ(d.edges[0].points, before) << GetParam().name;
    EXPECT_EQ(d.edges[0].labelPosition, (PositionedPointPayload{144, 44})) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JogStraighteningKeepsTheStep,
    ::testing::Values(
        // 3 below the straight run, 11 below the stepped one.
        Obstacle{"a box beside the run", [](Door& d) { d.nodes.push_back(node("C", 170, 55, 16, 30)); }},
        // 3 below where the pill would stand 3 behind its line, 11 below
        // where it stands.
        Obstacle{"another pill below",
                 [](Door& d) {
                     d.nodes.push_back(node("X", 400, 200));
                     d.nodes.push_back(node("Y", 400, 300));
                     d.edges.push_back(edge("X", "Y", {{450, 236}, {450, 300}}));
                     d.edges[1].label = "lock";
                     const double heights = layout::edgeLabelSize("open").height + layout::edgeLabelSize("lock").height;
                     d.edges[1].labelPosition = PositionedPointPayload{144, 49 + 3 + heights / 2};
                 }},
        // Up from below to y 48: it crosses the straight run, not the
        // stepped one.
        Obstacle{"a line ending between the two runs",
                 [](Door& d) {
                     d.nodes.push_back(node("X", 160, 200, 40, 30));
                     d.nodes.push_back(node("Y", 176, 20, 8, 8));
                     d.edges.push_back(edge("X", "Y", {{180, 200}, {180, 48}}));
                     d.edges[1].hasArrowEnd = false;
                 }},
        Obstacle{"a bundle's line", [](Door&) {}},
        // The step 16 long: a turn towards where the line goes.
        Obstacle{"a longer step",
                 [](Door& d) {
                     d.edges[0].points = {{80, 110}, {100, 110}, {100, 44}, {188, 44}, {188, 60}, {200, 60}};
                 }}),
    [](const ::testing::TestParamInfo<Obstacle>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ' || c == '\'') c = '_';
        }
        return name;
    });

// Top to bottom: the line leaves A 18 right of where it runs on down to B.
// Its start slides along A's bottom and the line runs straight, 10 or more
// off the end of the other line leaving A.
TEST(JogStraightening, AnEndSlidesAlongItsSideToTakeOutAStepBesideIt) {
    std::vector<PositionedGroupPayload> groups;
    std::vector<PositionedNodePayload> nodes{node("A", 0, 0, 100, 40), node("B", 0, 200, 100, 40),
                                             node("C", 200, 200, 100, 40)};
    std::vector<PositionedEdgePayload> edges{edge("A", "B", {{70, 40}, {70, 60}, {52, 60}, {52, 200}}),
                                             edge("A", "C", {{88, 40}, {88, 80}, {250, 80}, {250, 200}})};
    edges[0].label = "go";
    edges[0].labelPosition = PositionedPointPayload{52, 130};
    straightenJogs(edges, nodes, groups, {});
    EXPECT_EQ(edges[0].points, (Points{{52, 40}, {52, 200}}));
    EXPECT_EQ(edges[0].labelPosition, (PositionedPointPayload{52, 130}));
    EXPECT_EQ(edges[1].points, (Points{{88, 40}, {88, 80}, {250, 80}, {250, 200}}));

    // With the other line leaving A at 46, the start cannot come within 10
    // of it: the end at B takes the step instead, and the pill goes along.
    edges[0].points = {{70, 40}, {70, 60}, {52, 60}, {52, 200}};
    edges[0].labelPosition = PositionedPointPayload{52, 130};
    edges[1].points = {{46, 40}, {46, 52}, {250, 52}, {250, 200}};
    straightenJogs(edges, nodes, groups, {});
    EXPECT_EQ(edges[0].points, (Points{{70, 40}, {70, 200}}));
    ASSERT_TRUE(edges[0].labelPosition);
    EXPECT_LE(std::abs(edges[0].labelPosition->x - 70), 3.01) << *edges[0].labelPosition;
}

}  // namespace
}  // namespace dravix
