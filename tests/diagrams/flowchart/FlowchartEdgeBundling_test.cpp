#include "diagrams/flowchart/FlowchartEdgeBundling.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using layout::bundleEdges;
using types::Direction;
using Points = std::vector<PositionedPointPayload>;

PositionedNodePayload node(const char* id, double x, double y, double w = 60, double h = 40) {
    PositionedNodePayload n;
    n.id = id;
    n.x = x;
    n.y = y;
    n.width = w;
    n.height = h;
    return n;
}

PositionedEdgePayload edge(const char* source, const char* target) {
    PositionedEdgePayload e;
    e.source = source;
    e.target = target;
    e.style = "solid";
    e.points = {{-1, -1}, {-2, -2}};
    return e;
}

PositionedGroupPayload group(const char* id, double x, double y, double w, double h) {
    PositionedGroupPayload g;
    g.id = id;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    return g;
}

const Points untouched{{-1, -1}, {-2, -2}};

TEST(FlowchartEdgeBundling, FanOutTopDown) {
    // A's bottom at 40; B's top at 100, C's at 120: the junction is at 70.
    const std::vector<PositionedNodePayload> nodes{node("A", 100, 0), node("B", 0, 100), node("C", 200, 120),
                                                   node("D", 400, 20)};
    std::vector<PositionedEdgePayload> edges{edge("A", "B"), edge("A", "C"), edge("A", "D")};
    bundleEdges(edges, nodes, {}, Direction::TD);
    EXPECT_EQ(edges[0].points, (Points{{130, 40}, {130, 70}, {30, 70}, {30, 100}}));
    EXPECT_EQ(edges[1].points, (Points{{130, 40}, {130, 70}, {230, 70}, {230, 120}}));
    // D overlaps A along the flow: it keeps its route.
    EXPECT_EQ(edges[2].points, untouched);
}

TEST(FlowchartEdgeBundling, ListsThatDoNotQualify) {
    const std::vector<PositionedNodePayload> nodes{node("A", 100, 0), node("B", 0, 100), node("C", 200, 100)};
    auto run = [&](std::vector<PositionedEdgePayload> edges) {
        bundleEdges(edges, nodes, {}, Direction::TD);
        return edges;
    };
    std::vector<PositionedEdgePayload> labelled{edge("A", "B"), edge("A", "C")};
    labelled[1].label = "";
    for (const auto& e : run(labelled)) EXPECT_EQ(e.points, untouched);
    std::vector<PositionedEdgePayload> styled{edge("A", "B"), edge("A", "C")};
    styled[1].style = "dotted";
    for (const auto& e : run(styled)) EXPECT_EQ(e.points, untouched);
    // A self-loop does not count towards the two edges.
    for (const auto& e : run({edge("A", "A"), edge("A", "B")})) EXPECT_EQ(e.points, untouched);
}

TEST(FlowchartEdgeBundling, FanInLeftRight) {
    // Sources end at 60, 80 and 70; D's left side at 200: junction at 140.
    const std::vector<PositionedNodePayload> nodes{node("A", 0, 0), node("B", 20, 100), node("C", 10, 200),
                                                   node("D", 200, 100)};
    std::vector<PositionedEdgePayload> edges{edge("A", "D"), edge("B", "D"), edge("C", "D")};
    bundleEdges(edges, nodes, {}, Direction::LR);
    EXPECT_EQ(edges[0].points, (Points{{60, 20}, {140, 20}, {140, 120}, {200, 120}}));
    EXPECT_EQ(edges[1].points, (Points{{80, 120}, {140, 120}, {140, 120}, {200, 120}}));
    EXPECT_EQ(edges[2].points, (Points{{70, 220}, {140, 220}, {140, 120}, {200, 120}}));
}

TEST(FlowchartEdgeBundling, FannedOutEdgesDoNotFanIn) {
    // A fans out to B and C; X also reaches C, but C's list without the
    // gathered edge holds one edge only.
    const std::vector<PositionedNodePayload> nodes{node("A", 0, 0), node("X", 200, 0), node("B", 0, 100),
                                                   node("C", 100, 100)};
    std::vector<PositionedEdgePayload> edges{edge("A", "B"), edge("A", "C"), edge("X", "C")};
    bundleEdges(edges, nodes, {}, Direction::TD);
    EXPECT_EQ(edges[1].points.size(), 4u);
    EXPECT_EQ(edges[2].points, untouched);
}

TEST(FlowchartEdgeBundling, JunctionLeavesForeignSubgraphs) {
    // LR: A at the left, its targets inside box G; the halfway line at 140
    // falls inside G (x 120 to 400), so it moves to 12 left of G.
    const std::vector<PositionedNodePayload> nodes{node("A", 0, 100), node("B", 220, 0), node("C", 220, 200)};
    const std::vector<PositionedGroupPayload> groups{group("G", 120, -50, 280, 400)};
    std::vector<PositionedEdgePayload> edges{edge("A", "B"), edge("A", "C")};
    bundleEdges(edges, nodes, groups, Direction::LR);
    EXPECT_EQ(edges[0].points[1].x, 108);
    // Inside a box that holds the anchor too, the junction stays.
    const std::vector<PositionedGroupPayload> around{group("G", -20, -50, 420, 400)};
    edges = {edge("A", "B"), edge("A", "C")};
    bundleEdges(edges, nodes, around, Direction::LR);
    EXPECT_EQ(edges[0].points[1].x, 140);

    // Per direction, the side of the first foreign box.
    const PositionedPointPayload anchor{0, 0};
    const std::vector<PositionedGroupPayload> box{group("G", 100, 100, 50, 60)};
    EXPECT_EQ(layout::junctionOutsideGroups(box, Direction::RL, 120, {0, 120}), 162);
    EXPECT_EQ(layout::junctionOutsideGroups(box, Direction::TD, 120, {120, 0}), 88);
    EXPECT_EQ(layout::junctionOutsideGroups(box, Direction::BT, 120, {120, 0}), 172);
    EXPECT_EQ(layout::junctionOutsideGroups(box, Direction::TD, 120, anchor), 120);
}

// A bundled route may not run through a box other than its ends, nor along
// the line of an edge that shares neither end; such an edge keeps its route,
// and the rest still bundle when at least two remain.
TEST(FlowchartEdgeBundling, EdgesWhoseBundledRouteWouldCrossSomethingKeepTheirRoutes) {
    // A -> B, A -> D, B -> C, C -> D, all in one column: A -> D bundled would
    // run down through B and C, which reads as A -> B -> C -> D.
    const std::vector<PositionedNodePayload> column{node("A", 0, 0), node("B", 0, 100), node("C", 0, 200),
                                                    node("D", 0, 300)};
    std::vector<PositionedEdgePayload> edges{edge("A", "B"), edge("A", "D"), edge("B", "C"), edge("C", "D")};
    bundleEdges(edges, column, {}, Direction::TD);
    for (const auto& e : edges) EXPECT_EQ(e.points, untouched) << e.source << " -> " << e.target;

    // Fan-in LR into G: D's row runs through F, so D -> G keeps its route
    // while F -> G and H -> G still meet at the junction.
    const std::vector<PositionedNodePayload> row{node("D", 0, 0), node("F", 100, 0), node("H", 100, 100),
                                                 node("G", 200, 50)};
    edges = {edge("D", "G"), edge("F", "G"), edge("H", "G")};
    bundleEdges(edges, row, {}, Direction::LR);
    EXPECT_EQ(edges[0].points, untouched);
    EXPECT_EQ(edges[1].points, (Points{{160, 20}, {180, 20}, {180, 70}, {200, 70}}));
    EXPECT_EQ(edges[2].points, (Points{{160, 120}, {180, 120}, {180, 70}, {200, 70}}));

    // The junction line of A's fan would lie on X -> Y's line at y 70: it
    // moves a step off that line, up to 62, where the fan crosses none of
    // X -> Y's line (a step down to 78 would cross it twice an edge).
    const std::vector<PositionedNodePayload> apart{node("A", 100, 0), node("B", 0, 100), node("C", 200, 100),
                                                   node("X", 400, 0), node("Y", 400, 100)};
    // The engine's routes cross X -> Y's line twice each, as the bundle does.
    const Points engineAB{{130, 40}, {130, 95}, {30, 95}, {30, 100}};
    const Points engineAC{{130, 40}, {130, 95}, {230, 95}, {230, 100}};
    edges = {edge("A", "B"), edge("A", "C"), edge("X", "Y")};
    edges[0].points = engineAB;
    edges[1].points = engineAC;
    edges[2].points = {{430, 40}, {430, 70}, {100, 70}, {100, 90}, {430, 90}, {430, 100}};
    bundleEdges(edges, apart, {}, Direction::TD);
    EXPECT_EQ(edges[0].points, (Points{{130, 40}, {130, 62}, {30, 62}, {30, 100}}));
    EXPECT_EQ(edges[1].points, (Points{{130, 40}, {130, 62}, {230, 62}, {230, 100}}));
    // With no room to step aside (a line at every step), the fan keeps its
    // routes.
    edges = {edge("A", "B"), edge("A", "C"), edge("X", "Y")};
    edges[0].points = engineAB;
    edges[1].points = engineAC;
    for (double y : {46.0, 54.0, 62.0, 70.0, 78.0, 86.0, 94.0}) {
        edges[2].points.push_back({430, y});
        edges[2].points.push_back({100, y});
    }
    bundleEdges(edges, apart, {}, Direction::TD);
    EXPECT_EQ(edges[0].points, engineAB);
    EXPECT_EQ(edges[1].points, engineAC);

    // A frame that holds neither end is a box too; one that holds an end is
    // entered.
    const std::vector<PositionedNodePayload> fan{node("A", 100, 0), node("B", 0, 300), node("C", 200, 300)};
    const std::vector<PositionedGroupPayload> foreign{group("G", -20, 50, 60, 240)};
    edges = {edge("A", "B"), edge("A", "C")};
    bundleEdges(edges, fan, foreign, Direction::TD);
    EXPECT_EQ(edges[0].points, untouched);
    const std::vector<PositionedGroupPayload> holding{group("G", -20, 250, 100, 100)};
    edges = {edge("A", "B"), edge("A", "C")};
    bundleEdges(edges, fan, holding, Direction::TD);
    EXPECT_EQ(edges[0].points.size(), 4u);
}

// A bundle crosses no more lines than the engine's routes of its edges: its
// junction line steps past a line in the way, and where every step would
// cross it the fan keeps the engine's routes, which pass under the line.
TEST(FlowchartEdgeBundling, BundlesCrossNoMoreLinesThanTheEngineRoutes) {
    const std::vector<PositionedNodePayload> nodes{node("A", 100, 0), node("B", 0, 100), node("C", 200, 100),
                                                   node("X", 400, 0), node("Y", 400, 100)};
    const Points engineAB{{110, 40}, {110, 98}, {30, 98}, {30, 100}};
    const Points engineAC{{150, 40}, {150, 98}, {230, 98}, {230, 100}};
    struct Case {
        double lineEnd;   // X -> Y runs down x 180 from y 20 to here, and back
        double junction;  // where the bundle's junction line lies; 0: no bundle
    };
    for (const Case& c : {Case{80, 86}, Case{95, 0}}) {
        std::vector<PositionedEdgePayload> edges{edge("A", "B"), edge("A", "C"), edge("X", "Y")};
        edges[0].points = engineAB;
        edges[1].points = engineAC;
        edges[2].points = {{400, 20}, {180, 20}, {180, c.lineEnd}, {400, c.lineEnd}};
        bundleEdges(edges, nodes, {}, Direction::TD);
        if (c.junction == 0) {
            EXPECT_EQ(edges[0].points, engineAB) << c.lineEnd;
            EXPECT_EQ(edges[1].points, engineAC) << c.lineEnd;
        } else {
            EXPECT_EQ(edges[1].points, (Points{{130, 40}, {130, c.junction}, {230, c.junction}, {230, 100}}))
                << c.lineEnd;
        }
    }
}

TEST(FlowchartEdgeBundling, GroupsContainingPoint) {
    std::vector<PositionedGroupPayload> groups{group("outer", 0, 0, 100, 100), group("other", 200, 0, 10, 10)};
    groups[0].children = {group("inner", 10, 10, 20, 20), group("far", 50, 50, 10, 10)};
    auto ids = [&](PositionedPointPayload p) {
        std::vector<std::string> out;
        for (const auto* g : layout::groupsContainingPoint(groups, p)) out.push_back(g->id);
        return out;
    };
    EXPECT_EQ(ids({30, 30}), (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(ids({100, 100}), (std::vector<std::string>{"outer"}));
    EXPECT_TRUE(ids({150, 5}).empty());
}

}  // namespace
}  // namespace dravix
