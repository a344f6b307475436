#include "diagrams/textart/EdgeRouting.h"
#include "diagrams/textart/Pathfinder.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using Path = std::vector<GridCoord>;

// Occupancy of 3 by 3 node blocks at the given top-left cells.
pathfinder::Occupancy blocks(std::initializer_list<GridCoord> corners) {
    pathfinder::Occupancy out;
    for (GridCoord c : corners)
        for (std::int64_t i = 0; i < 3; ++i)
            for (std::int64_t j = 0; j < 3; ++j) out.add({c.x + i, c.y + j});
    return out;
}

AsciiNode placedNode(const char* name, std::int64_t index, GridCoord cell) {
    AsciiNode node;
    node.name = node.displayLabel = name;
    node.shape = "rectangle";
    node.index = index;
    node.gridCoord = cell;
    return node;
}

bool unitSteps(const Path& path) {
    for (std::size_t i = 1; i < path.size(); ++i)
        if (std::llabs(path[i].x - path[i - 1].x) + std::llabs(path[i].y - path[i - 1].y) != 1) return false;
    return true;
}

TEST(Pathfinder, Basics) {
    const pathfinder::Occupancy none;
    EXPECT_EQ(pathfinder::getPath(none, {2, 2}, {2, 2}), (Path{{2, 2}}));
    const auto straight = pathfinder::getPath(none, {0, 3}, {5, 3});
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->size(), 6u);
    EXPECT_EQ(pathfinder::mergePath(*straight), (Path{{0, 3}, {5, 3}}));
    EXPECT_EQ(pathfinder::mergePath({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}), (Path{{0, 0}, {0, 2}, {2, 2}}));
    EXPECT_EQ(pathfinder::mergePath({{0, 0}, {2, 0}, {3, 0}}), (Path{{0, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(pathfinder::mergePath({{1, 1}, {1, 2}}), (Path{{1, 1}, {1, 2}}));
    EXPECT_EQ(pathfinder::heuristic({0, 0}, {3, 0}), 3);
    EXPECT_EQ(pathfinder::heuristic({0, 0}, {3, 2}), 6);
}

TEST(Pathfinder, WallsAndGoals) {
    // From the bottom middle of the block at (0, 0) to the top middle of the
    // block at (0, 4): the goal lies inside a block and is still entered.
    const auto occupancy = blocks({{0, 0}, {0, 4}});
    const auto route = pathfinder::getPath(occupancy, {1, 2}, {1, 4});
    EXPECT_EQ(route, (Path{{1, 2}, {1, 3}, {1, 4}}));
    // Around a block in the way; never through it, never below 0.
    const auto around = pathfinder::getPath(blocks({{0, 0}, {4, 0}, {8, 0}}), {2, 1}, {8, 1});
    ASSERT_TRUE(around);
    EXPECT_TRUE(unitSteps(*around));
    for (const GridCoord& c : *around) {
        EXPECT_GE(c.y, 0);
        EXPECT_FALSE(c.x >= 4 && c.x <= 6 && c.y <= 2) << c.x << "," << c.y;
    }
    EXPECT_EQ(around->size(), 11u);
    // Enclosed start: the four neighbours are walls.
    pathfinder::Occupancy walls;
    for (GridCoord c : {GridCoord{1, 0}, GridCoord{3, 2}, GridCoord{2, 1}, GridCoord{2, 3}, GridCoord{1, 2}})
        walls.add(c);
    EXPECT_FALSE(pathfinder::getPath(walls, {2, 2}, {9, 9}));
    // The top middle of a block in row 0 has only walls and row -1 around.
    EXPECT_FALSE(pathfinder::getPath(blocks({{0, 0}}), {1, 0}, {5, 5}));
    // A goal left of column 0 is entered; other negative cells never are.
    EXPECT_EQ(pathfinder::getPath(pathfinder::Occupancy{}, {0, 0}, {-1, 0}), (Path{{0, 0}, {-1, 0}}));
}

TEST(Pathfinder, UnreachableGoalEndsInOpenSpace) {
    // A goal walled in on all four sides, with open space past the drawing:
    // the bounded search gives up instead of running for ever.
    pathfinder::Occupancy walls;
    for (GridCoord c : {GridCoord{40, 39}, GridCoord{40, 41}, GridCoord{39, 40}, GridCoord{41, 40}}) walls.add(c);
    EXPECT_FALSE(pathfinder::getPath(walls, {0, 0}, {40, 40}));
    std::map<std::string, converter::NodeRef> grid;
    for (const char* key : {"40,39", "40,41", "39,40", "41,40"}) grid[key] = nullptr;
    EXPECT_FALSE(pathfinder::getPath(grid, {0, 0}, {40, 40}));
}

TEST(Pathfinder, BothOpenListsGiveShortestRoutes) {
    const auto occupancy = blocks({{0, 0}, {4, 4}, {8, 0}, {0, 8}, {8, 8}});
    for (GridCoord goal : {GridCoord{9, 10}, GridCoord{1, 8}, GridCoord{10, 1}, GridCoord{3, 12}}) {
        auto heap = pathfinder::search(occupancy, {1, 2}, goal, false);
        auto stable = pathfinder::search(occupancy, {1, 2}, goal, true);
        ASSERT_TRUE(heap && stable);
        EXPECT_EQ(heap->size(), stable->size());
        EXPECT_TRUE(unitSteps(*heap) && unitSteps(*stable));
        EXPECT_EQ(heap->front(), (GridCoord{1, 2}));
        EXPECT_EQ(heap->back(), goal);
        // The same input gives the same route.
        EXPECT_EQ(pathfinder::search(occupancy, {1, 2}, goal, false), heap);
    }
}

TEST(EdgeRouting, Directions) {
    const std::tuple<GridCoord, GridCoord, Direction> cases[] = {
        {{0, 0}, {0, 4}, Down},       {{0, 4}, {0, 0}, Up},        {{3, 3}, {3, 3}, Up},
        {{0, 0}, {4, 0}, Right},      {{4, 0}, {0, 0}, Left},      {{0, 0}, {4, 4}, LowerRight},
        {{0, 4}, {4, 0}, UpperRight}, {{4, 0}, {0, 4}, LowerLeft}, {{4, 4}, {0, 0}, UpperLeft},
    };
    for (const auto& [f, t, d] : cases) EXPECT_EQ(determineDirection(f, t), d);
    EXPECT_EQ(gridCoordDirection({4, 8}, Down), (GridCoord{5, 10}));
}

TEST(EdgeRouting, StartAndEndDirections) {
    using Dirs = std::array<Direction, 4>;
    struct Case {
        Direction between;
        bool selfLoop;
        const char* direction;
        Dirs expected;
    };
    const Case cases[] = {
        {Right, true, "LR", {Right, Down, Down, Right}},
        {Right, true, "TD", {Down, Right, Right, Down}},
        {Right, false, "LR", {Right, Left, Right, Left}},
        {Left, false, "LR", {Down, Down, Left, Right}},
        {Left, false, "TD", {Left, Right, Left, Right}},
        {Up, false, "TD", {Right, Right, Up, Down}},
        {Up, false, "LR", {Up, Down, Up, Down}},
        {Up, false, "XY", {Up, Down, Up, Down}},
        {Down, false, "TD", {Down, Up, Down, Up}},
        {LowerRight, false, "LR", {Down, Left, Right, Up}},
        {LowerRight, false, "TD", {Right, Up, Down, Left}},
        {UpperRight, false, "LR", {Up, Left, Right, Down}},
        {UpperRight, false, "TD", {Right, Down, Up, Left}},
        {LowerLeft, false, "LR", {Down, Down, Left, Up}},
        {LowerLeft, false, "td", {Left, Up, Down, Right}},
        {UpperLeft, false, "LR", {Down, Down, Left, Down}},
        {UpperLeft, false, "TD", {Right, Right, Up, Right}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startAndEndDirections(c.between, c.selfLoop, c.direction), c.expected)
            << c.between.x << "," << c.between.y << " " << c.direction;
}

TEST(EdgeRouting, LabelLineChoice) {
    // Three segments along x: columns 0..1, 1..3 and 3..4 of the path below.
    const Path path{{0, 0}, {1, 0}, {3, 0}, {4, 0}};
    struct Case {
        std::map<std::int64_t, std::int64_t> widths;
        std::size_t segment;  // 1-based
    };
    const Case cases[] = {
        {{{0, 1}, {1, 1}, {2, 3}, {3, 1}, {4, 3}}, 3},  // widths 2, 5, 4: the last wide enough
        {{{0, 4}, {1, 1}, {2, 0}, {3, 1}, {4, 1}}, 1},  // 5, 2, 2: only the first
        {{{0, 2}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}, 1},  // 2, 1, 2: the widest, earliest
    };
    for (const Case& c : cases) {
        auto chosen = routing::chooseLabelLine(path, c.widths, "abc");
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->line, (Path{path[c.segment - 1], path[c.segment]}));
    }
    EXPECT_EQ(routing::chooseLabelLine(path, {}, "abc")->middleColumn, 0);
    EXPECT_FALSE(routing::chooseLabelLine(path, {}, ""));
    EXPECT_FALSE(routing::chooseLabelLine({{0, 0}}, {}, "abc"));

    // Through the drawing graph: the middle column takes the label's width.
    AsciiGraph graph;
    graph.columnWidth = {{0, 1}, {1, 1}, {2, 3}, {3, 1}, {4, 3}};
    AsciiEdge edge;
    edge.text = "e\u0301e\u0301";  // two characters of two code points each
    edge.path = {{0, 0}, {0, 4}, {4, 4}};
    determineLabelLine(graph, edge);
    EXPECT_EQ(edge.labelLine, (Path{{0, 4}, {4, 4}}));
    EXPECT_EQ(graph.columnWidth[2], 4);
}

TEST(EdgeRouting, DrawingGraphRoutes) {
    AsciiGraph graph;
    graph.config.graphDirection = "TD";
    AsciiNode a = placedNode("A", 0, {0, 0});
    AsciiNode b = placedNode("B", 1, {0, 4});
    for (const AsciiNode& n : {a, b})
        for (std::int64_t i = 0; i < 3; ++i)
            for (std::int64_t j = 0; j < 3; ++j) graph.grid[gridKey({n.gridCoord->x + i, n.gridCoord->y + j})] = n;
    // Upwards in a TD graph: the right/right route has more corners, so the
    // straight Up/Down one wins.
    AsciiEdge up;
    up.from = b;
    up.to = a;
    determinePath(graph, up);
    EXPECT_EQ(up.startDir, Up);
    EXPECT_EQ(up.endDir, Down);
    EXPECT_EQ(up.path, (Path{{1, 4}, {1, 2}}));
    // A self-loop in a TD graph leaves at the bottom and comes back right.
    AsciiEdge loop;
    loop.from = a;
    loop.to = a;
    determinePath(graph, loop);
    EXPECT_EQ(loop.startDir, Down);
    EXPECT_EQ(loop.endDir, Right);
    EXPECT_EQ(loop.path.front(), (GridCoord{1, 2}));
    EXPECT_EQ(loop.path.back(), (GridCoord{2, 1}));

    // Subgraphs matched by name: when both ends lie in subgraphs of one
    // name, the source's subgraph direction decides. Upwards past a node in
    // the way, "LR" leaves at the top and "TD" on the right.
    AsciiNode low = placedNode("L", 2, {0, 8});
    AsciiNode top = placedNode("T", 3, {0, 0});
    AsciiGraph column;
    column.config.graphDirection = "TD";
    for (GridCoord corner : {GridCoord{0, 0}, GridCoord{0, 4}, GridCoord{0, 8}})
        for (std::int64_t i = 0; i < 3; ++i)
            for (std::int64_t j = 0; j < 3; ++j) column.grid[gridKey({corner.x + i, corner.y + j})] = low;
    AsciiEdge climb;
    climb.from = low;
    climb.to = top;
    for (const char* otherName : {"S", "other"}) {
        column.subgraphs = {AsciiSubgraph{"S", {low}, std::nullopt, {}, 0, 0, 0, 0, "LR"},
                            AsciiSubgraph{otherName, {top}, std::nullopt, {}, 0, 0, 0, 0, "TD"}};
        determinePath(column, climb);
        EXPECT_EQ(climb.startDir, std::string(otherName) == "S" ? Up : Right) << otherName;
    }
    EXPECT_EQ(getNodeSubgraph(column, low), &column.subgraphs[0]);

    // Nested by parent position: the inner one is the innermost.
    AsciiSubgraph outer{"O", {a, b}, std::nullopt, {1}, 0, 0, 0, 0, std::nullopt};
    AsciiSubgraph inner{"I", {b}, 0, {}, 0, 0, 0, 0, std::nullopt};
    graph.subgraphs = {outer, inner};
    EXPECT_EQ(getNodeSubgraph(graph, b), &graph.subgraphs[1]);
    EXPECT_EQ(getNodeSubgraph(graph, a), &graph.subgraphs[0]);
    // A loop of parent positions ends the walk (the outer one stays).
    graph.subgraphs[0].parent = 1;
    graph.subgraphs[1].parent = 1;
    AsciiSubgraph third{"T", {b}, 1, {}, 0, 0, 0, 0, std::nullopt};
    graph.subgraphs.push_back(third);
    EXPECT_EQ(getNodeSubgraph(graph, b), &graph.subgraphs[0]);
}

}  // namespace
}  // namespace dravix::ascii
