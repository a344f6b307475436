#include "diagrams/flowchart/FrameClearance.h"

#include "diagrams/flowchart/RouteClearance.h"
#include "tests/diagrams/flowchart/FlowchartSupport.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using layout::keepLinesOffFrames;
using Points = std::vector<PositionedPointPayload>;

using testing::edge;
using testing::frame;
using testing::node;

bool crossesAnyTitle(const Points& route, const layout::RouteClearance& clearance) {
    for (std::size_t k = 1; k < route.size(); ++k) {
        if (clearance.crossesTitle(route[k - 1], route[k])) return true;
    }
    return false;
}

// Top-down: A above a frame whose title band lies over B's left part.
TEST(FrameClearance, ALineIntoAFrameCrossesTheBandPastTheTitle) {
    const std::vector<PositionedGroupPayload> groups{frame("G", "Services", 100, 100, 300, 120)};
    const std::vector<PositionedNodePayload> nodes{node("A", 110, 0, 200), node("B", 116, 144, 200)};
    // Both ends sit on sides the line may slide along.
    std::vector<PositionedEdgePayload> edges{edge("A", "B", {{150, 36}, {150, 144}})};
    keepLinesOffFrames(edges, nodes, groups);
    const layout::RouteClearance clearance(nodes, groups, edges);
    EXPECT_FALSE(crossesAnyTitle(edges[0].points, clearance));
    ASSERT_EQ(edges[0].points.size(), 2u);
    EXPECT_EQ(edges[0].points[0].y, 36);
    EXPECT_EQ(edges[0].points[1].y, 144);
    EXPECT_EQ(edges[0].points[0].x, edges[0].points[1].x);
    EXPECT_GT(edges[0].points[0].x, layout::titleBox(groups[0])->x + layout::titleBox(groups[0])->width);
}

// B lies wholly under the title: the line crosses the band past the title
// and steps across to B between the band and B's top.
TEST(FrameClearance, ALineIntoANodeUnderTheTitleStepsBelowTheBand) {
    const std::vector<PositionedGroupPayload> groups{frame("G", "A rather long title", 100, 100, 300, 120)};
    const std::vector<PositionedNodePayload> nodes{node("A", 100, 0, 60), node("B", 116, 144, 60)};
    std::vector<PositionedEdgePayload> edges{edge("A", "B", {{130, 36}, {130, 60}, {146, 60}, {146, 144}})};
    keepLinesOffFrames(edges, nodes, groups);
    const Points& route = edges[0].points;
    const layout::RouteClearance clearance(nodes, groups, edges);
    EXPECT_FALSE(crossesAnyTitle(route, clearance)) << ::testing::PrintToString(route);
    EXPECT_EQ(route.front(), (PositionedPointPayload{130, 36}));
    EXPECT_EQ(route.back(), (PositionedPointPayload{146, 144}));
    // Square turns all the way, the step between the band (128) and B (144).
    for (std::size_t k = 1; k < route.size(); ++k)
        EXPECT_TRUE(route[k].x == route[k - 1].x || route[k].y == route[k - 1].y) << k;
    EXPECT_EQ(route[route.size() - 2].y, 136);
}

TEST(FrameClearance, ALineAlongAFrameSideMovesOffIt) {
    // C -> D runs down along G's left side at x 100, 1 away.
    const std::vector<PositionedGroupPayload> groups{frame("G", "", 100, 100, 200, 200)};
    const std::vector<PositionedNodePayload> nodes{node("C", 40, 40, 60), node("D", 40, 340, 60), node("E", 150, 150, 60)};
    std::vector<PositionedEdgePayload> edges{
        edge("C", "D", {{70, 76}, {70, 88}, {101, 88}, {101, 320}, {70, 320}, {70, 340}})};
    edges[0].label = "go";
    edges[0].labelPosition = PositionedPointPayload{101, 200};
    keepLinesOffFrames(edges, nodes, groups);
    const Points& route = edges[0].points;
    ASSERT_EQ(route.size(), 6u);
    EXPECT_GE(std::abs(route[2].x - 100), 6);
    EXPECT_EQ(route[2].x, route[3].x);
    EXPECT_EQ(route.front(), (PositionedPointPayload{70, 76}));
    EXPECT_EQ(route.back(), (PositionedPointPayload{70, 340}));
    // Its label moves with the segment it sat on.
    EXPECT_EQ(edges[0].labelPosition->x, route[2].x);
}

// merge -> tag into "Continuous delivery": the frame is only as wide as its
// title, so the place past the title lies beyond both nodes' sides; the line
// steps across above the frame, crosses the band past the title and steps
// back to tag below the band.
TEST(FrameClearance, ALineFromANodeNarrowerThanTheTitleStepsAboveTheFrameToo) {
    const PositionedGroupPayload cd = frame("cd", "Continuous delivery", 125.5, 962.6, 175.5, 266.7);
    const std::vector<PositionedGroupPayload> groups{cd};
    const std::vector<PositionedNodePayload> nodes{node("merge", 151.9, 871.7, 122.7, 36.9),
                                                   node("tag", 156.4, 1006.6, 113.8, 36.9)};
    std::vector<PositionedEdgePayload> edges{edge("merge", "tag", {{213.3, 908.6}, {213.3, 1006.6}})};
    keepLinesOffFrames(edges, nodes, groups);
    const Points& route = edges[0].points;
    const layout::RouteClearance clearance(nodes, groups, edges);
    EXPECT_FALSE(crossesAnyTitle(route, clearance)) << ::testing::PrintToString(route);
    EXPECT_TRUE(clearance.keepsClear(route, 0)) << ::testing::PrintToString(route);
    EXPECT_EQ(route.front(), (PositionedPointPayload{213.3, 908.6}));
    EXPECT_EQ(route.back(), (PositionedPointPayload{213.3, 1006.6}));
    ASSERT_EQ(route.size(), 6u);
    for (std::size_t k = 1; k < route.size(); ++k)
        EXPECT_TRUE(route[k].x == route[k - 1].x || route[k].y == route[k - 1].y) << k;
    // Above the frame, then past the title inside the frame, then below the
    // band above tag.
    EXPECT_GE(route[1].y, cd.y - 12);
    EXPECT_LT(route[1].y, cd.y);
    EXPECT_GT(route[2].x, layout::titleBox(cd)->x + layout::titleBox(cd)->width);
    EXPECT_LT(route[2].x, cd.x + cd.width);
    EXPECT_GT(route[3].y, cd.y + cd.headerHeight);
    EXPECT_LT(route[3].y, 1006.6);
}

// repo -.-> editor into "Developer laptop": the segment through the title
// ends at a turn below the band, not at the route's end, and the repo's side
// does not reach past the title.
TEST(FrameClearance, ALineTurningUnderTheBandStepsPastTheTitle) {
    const PositionedGroupPayload laptop = frame("laptop", "Developer laptop", 40, 215.2, 154.8, 290.7);
    const std::vector<PositionedGroupPayload> groups{laptop};
    const std::vector<PositionedNodePayload> nodes{node("repo", 68.8, 40, 87.2, 50.9),
                                                   node("editor", 79.4, 283.2, 76, 36.9)};
    std::vector<PositionedEdgePayload> edges{
        edge("repo", "editor", {{112.4, 90.9}, {112.4, 271.2}, {104.7, 271.2}, {104.7, 283.2}})};
    edges[0].label = "clone";
    edges[0].labelPosition = PositionedPointPayload{112.4, 150};
    keepLinesOffFrames(edges, nodes, groups);
    const Points& route = edges[0].points;
    const layout::RouteClearance clearance(nodes, groups, edges);
    EXPECT_FALSE(crossesAnyTitle(route, clearance)) << ::testing::PrintToString(route);
    EXPECT_TRUE(clearance.keepsClear(route, 0)) << ::testing::PrintToString(route);
    EXPECT_EQ(route.front(), (PositionedPointPayload{112.4, 90.9}));
    EXPECT_EQ(route.back(), (PositionedPointPayload{104.7, 283.2}));
    for (std::size_t k = 1; k < route.size(); ++k)
        EXPECT_TRUE(route[k].x == route[k - 1].x || route[k].y == route[k - 1].y) << k;
    // The label stays where the route still runs.
    EXPECT_EQ(edges[0].labelPosition, (PositionedPointPayload{112.4, 150}));
}

// payments --> stripe leaving its group along the bottom of the Payments DB
// cylinder, half a point inside it: the line reads as the cylinder's rim.
// It moves clear of the cylinder; a line to the cylinder itself may touch it.
TEST(FrameClearance, ALineAlongANodeItDoesNotJoinMovesOffIt) {
    const std::vector<PositionedGroupPayload> groups{frame("paysvc", "Payment service", 0, 0, 300, 200)};
    PositionedNodePayload pdb = node("pdb", 120, 100, 100, 50);
    pdb.shape = "cylinder";
    const std::vector<PositionedNodePayload> nodes{node("payments", 20, 60, 80, 36), pdb,
                                                   node("stripe", 360, 130, 80, 36)};
    std::vector<PositionedEdgePayload> edges{
        edge("payments", "stripe", {{100, 78}, {110, 78}, {110, 149.5}, {360, 149.5}}),
        edge("payments", "pdb", {{60, 96}, {60, 125}, {120, 125}})};
    const Points toDb = edges[1].points;
    keepLinesOffFrames(edges, nodes, groups);
    const Points& route = edges[0].points;
    const layout::RouteClearance clearance(nodes, groups, edges);
    EXPECT_TRUE(clearance.keepsClear(route, 0)) << ::testing::PrintToString(route);
    EXPECT_EQ(route.front(), (PositionedPointPayload{100, 78}));
    EXPECT_EQ(route.back().x, 360);
    for (std::size_t k = 1; k < route.size(); ++k) {
        EXPECT_TRUE(route[k].x == route[k - 1].x || route[k].y == route[k - 1].y) << k;
        EXPECT_TRUE(clearance.foreignNodesNear(route[k - 1], route[k], 0).empty()) << k;
    }
    EXPECT_GE(std::abs(route.back().y - 150), layout::nodeLineGap);
    EXPECT_EQ(edges[1].points, toDb);
}

TEST(FrameClearance, ARouteWithNowhereToGoKeepsItsPoints) {
    // A straight line between two nodes that both lie under the title, A so
    // close above the frame that no step fits between them: no place past
    // the title is on both their sides, and no turn to step at.
    const std::vector<PositionedGroupPayload> groups{frame("G", "A rather long title", 100, 100, 300, 120)};
    const std::vector<PositionedNodePayload> nodes{node("A", 100, 54, 60), node("B", 116, 144, 60)};
    const Points before{{146, 90}, {146, 144}};
    std::vector<PositionedEdgePayload> edges{edge("A", "B", before)};
    keepLinesOffFrames(edges, nodes, groups);
    EXPECT_EQ(edges[0].points, before);
}

}  // namespace
}  // namespace dravix
