/*
 * Tests how edges sharing a node are grouped into bundles, routed through one junction and drawn
 * as a tree. Sources are parsed and laid out into a drawing graph, on which analysis finds the
 * bundles, processing gives them a junction, a trunk and branches, and drawing puts characters on
 * the canvas. The order matters, since each step reads what the one before left on the graph and
 * its edges. The BundleDrawing tests skip layout and hand small paths straight to the drawing
 * functions, so each expected character can be worked out by hand.
 */
#include "diagrams/textart/EdgeBundling.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/Index.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using testing::TextCells;
using Path = std::vector<GridCoord>;

// The drawing graph of a source, laid out as the pipeline lays it out.
AsciiGraph laidOut(std::string_view source, bool useAscii = false) {
    const auto parsed = index::parseMermaidWithDirection(source);
    AsciiConfig config;
    config.useAscii = useAscii;
    // Only two layouts exist here: RL is laid out as LR, and every other direction as TD.
    config.graphDirection = parsed.direction == "LR" || parsed.direction == "RL" ? "LR" : "TD";
    auto flow = index::buildFlowGraph(parsed, config);
    // Mapping must come before the drawing graph is made, because the tests read grid coordinates
    // from the nodes of that graph.
    grid::createMapping(*flow);
    return index::makeDrawGraph(*flow);
}

// Keeps order and duplicates, so two parallel edges from A give A twice.
std::vector<std::string> names(const std::vector<AsciiNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& node : nodes) out.push_back(node.name);
    return out;
}

std::string drawBundled(std::string_view source, bool useAscii = false) {
    AsciiGraph graph = laidOut(source, useAscii);
    // The analysis returns the bundles, but processBundles takes only the graph, so they have to
    // be stored on it first.
    graph.bundles = analyzeEdgeBundles(graph);
    processBundles(graph);
    return canvasToString(drawGraph(graph));
}

TEST(EdgeBundling, Detection) {
    // The same two edges are left alone in LR and bundled in TD, so direction alone decides here.
    AsciiGraph lr = laidOut("graph LR\nA --> C\nB --> C");
    EXPECT_TRUE(analyzeEdgeBundles(lr).empty());
    for (const auto& edge : lr.edges) EXPECT_FALSE(edge.bundle);

    AsciiGraph td = laidOut("graph TD\nA --> C\nB --> C");
    const auto bundles = analyzeEdgeBundles(td);
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_EQ(bundles[0].type, "fan-in");
    EXPECT_EQ(bundles[0].sharedNode.name, "C");
    EXPECT_EQ(names(bundles[0].otherNodes), (std::vector<std::string>{"A", "B"}));
    // Detection only groups. The direction is still the Middle placeholder and the junction point
    // is unset until processBundles runs.
    EXPECT_EQ(bundles[0].junctionDir, Middle);
    EXPECT_FALSE(bundles[0].junctionPoint);
    for (const auto& edge : td.edges) {
        ASSERT_TRUE(edge.bundle);
        EXPECT_EQ(edge.bundle->sharedNode.name, "C");
    }

    struct Case {
        const char* body;
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;  // type, other nodes
    };
    // A label on one edge, differing line styles, or sources of which just one is in a subgraph
    // prevent a bundle. An edge joins one bundle at most: in the third case A --> B goes to the
    // fan-in, and A --> C, now single, cannot form a fan-out.
    const Case cases[] = {
        {"A --> C\nB -->|yes| C", {}},
        {"A --> C\nB -.-> C", {}},
        {"A --> B\nA --> C\nD --> B", {{"fan-in", {"A", "D"}}}},  // fan-in first, A --> C is left alone
        {"A --> B\nA --> B", {{"fan-in", {"A", "A"}}}},
        {"A --> B\nA --> C", {{"fan-out", {"B", "C"}}}},
        {"C --> C\nA --> C\nB --> C", {{"fan-in", {"A", "B"}}}},  // never the self-loop
        {"subgraph s\nA\nend\nA --> C\nB --> C", {}},
        {"subgraph s\nA --> C\nB --> C\nend", {{"fan-in", {"A", "B"}}}},
        {"A --> B\nB --> C\nD --> E\nD --> F\nG --> C", {{"fan-in", {"B", "G"}}, {"fan-out", {"E", "F"}}}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh graph, because the analysis marks the edges it is given.
        AsciiGraph graph = laidOut(std::string("graph TD\n") + c.body);
        const auto found = analyzeEdgeBundles(graph);
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        for (const auto& b : found) got.emplace_back(b.type, names(b.otherNodes));
        EXPECT_EQ(got, c.expected) << c.body;
    }
}

TEST(EdgeBundling, JunctionsAndRoutes) {
    EdgeBundle bundle;
    bundle.type = "fan-in";
    bundle.sharedNode.gridCoord = GridCoord{4, 8};
    AsciiGraph graph;
    // A node fills a 3x3 block, here columns 4 to 6 and rows 8 to 10. The junction lies just
    // outside the middle of the side the trunk uses: row 7 above for a fan-in, row 11 below for a
    // fan-out. In LR the same rule gives column 3 on the left and column 7 on the right, both in
    // row 9.
    EXPECT_EQ(calculateJunctionPoint(graph, bundle), (GridCoord{5, 7}));
    bundle.type = "fan-out";
    EXPECT_EQ(calculateJunctionPoint(graph, bundle), (GridCoord{5, 11}));
    graph.config.graphDirection = "LR";
    EXPECT_EQ(calculateJunctionPoint(graph, bundle), (GridCoord{7, 9}));
    bundle.type = "fan-in";
    EXPECT_EQ(calculateJunctionPoint(graph, bundle), (GridCoord{3, 9}));

    // A shared node at (4, 8) with its block occupied: the trunk is the one
    // step into the block's top middle; each branch leaves its source's
    // bottom middle.
    AsciiGraph routed;
    auto node = [&](const char* name, GridCoord at) {
        AsciiNode n;
        n.name = name;
        n.gridCoord = at;
        // All nine cells are filled, so that the path search meets the whole block as occupied and
        // not just its corner.
        for (std::int64_t dx = 0; dx < 3; ++dx)
            for (std::int64_t dy = 0; dy < 3; ++dy) routed.grid[gridKey({at.x + dx, at.y + dy})] = n;
        return n;
    };
    const AsciiNode a = node("A", {0, 0});
    const AsciiNode b = node("B", {8, 0});
    const AsciiNode c = node("C", {4, 8});
    for (const AsciiNode* from : {&a, &b}) {
        AsciiEdge edge;
        edge.from = *from;
        edge.to = c;
        routed.edges.push_back(edge);
    }
    routed.bundles = analyzeEdgeBundles(routed);
    processBundles(routed);
    ASSERT_EQ(routed.bundles.size(), 1u);
    const EdgeBundle& done = routed.bundles[0];
    EXPECT_EQ(done.junctionPoint, (GridCoord{5, 7}));
    EXPECT_EQ(done.sharedPath, (Path{{5, 7}, {5, 8}}));
    EXPECT_EQ(done.junctionDir, Up);
    EXPECT_EQ(done.sharedNodeDir, Down);
    for (std::size_t k = 0; k < 2; ++k) {
        const AsciiEdge& edge = routed.edges[k];
        ASSERT_TRUE(edge.pathToJunction);
        const Path& branch = *edge.pathToJunction;
        // Bottom middle is one column right of and two rows below the block's corner: (1, 2) for A
        // and (9, 2) for B.
        EXPECT_EQ(branch.front(), (GridCoord{edge.from.gridCoord->x + 1, edge.from.gridCoord->y + 2}));
        EXPECT_EQ(branch.back(), (GridCoord{5, 7}));
        EXPECT_EQ(edge.path.back(), (GridCoord{5, 8}));
        // The full path is the branch followed by the trunk with the junction counted once, so a
        // trunk of two cells adds only one.
        EXPECT_EQ(edge.path.size(), branch.size() + 1);
        EXPECT_EQ(edge.startDir, Down);
        EXPECT_EQ(edge.endDir, Up);
        // Every member carries the whole routed bundle.
        ASSERT_TRUE(edge.bundle);
        // This holds only if an edge's bundle reflects the state after both branches were routed;
        // one taken after the first would lack the second's path.
        EXPECT_EQ(edge.bundle->edges.size(), 2u);
        for (const auto& member : edge.bundle->edges) EXPECT_TRUE(member.pathToJunction);
        // The bundle holds its edges by value, so their paths have to be kept equal to those of
        // the graph's own edges.
        EXPECT_EQ(done.edges[k].path, edge.path);
    }
}

// A fan-in into a node of row 0 has its junction in row -1, which no branch
// can reach: the finder gives up and each branch is the two-cell list.
TEST(EdgeBundling, UnreachableJunctionEndsTheSearch) {
    AsciiGraph graph = laidOut("graph TD\nA --> B\nB --> A\nC --> A");
    graph.bundles = analyzeEdgeBundles(graph);
    // A --> B stays out, being the only edge into B and the only one out of A.
    ASSERT_EQ(graph.bundles.size(), 1u);
    processBundles(graph);
    const EdgeBundle& bundle = graph.bundles[0];
    const GridCoord a = *bundle.sharedNode.gridCoord;
    // The row of -1 expected below depends on A standing in row 0, so the test stops here if the
    // layout places it elsewhere.
    ASSERT_EQ(a.y, 0);
    EXPECT_EQ(bundle.sharedPath, (Path{{a.x + 1, -1}, {a.x + 1, 0}}));
    for (const auto& edge : bundle.edges) {
        ASSERT_TRUE(edge.pathToJunction);
        EXPECT_EQ(edge.pathToJunction->size(), 2u);
        EXPECT_EQ(edge.pathToJunction->back(), (GridCoord{a.x + 1, -1}));
    }
    drawGraph(graph);  // draws without trouble
}

TEST(EdgeBundling, DrawnAsTrees) {
    const TextCells fan(
        drawBundled("graph TD\nA[Start] --> B[One]\nA --> C[Two]\nA --> D[Three]\n"
                    "B --> E[End]\nC --> E\nD --> E"));
    // Fan-out: one trunk down from Start, one junction, one head per edge.
    const std::int64_t split = fan.find("├────────────┬────────────┐");
    ASSERT_GT(split, 0);
    EXPECT_EQ(fan.at(4, split - 1), "│");
    // The junction line starts at column 4 with twelve dashes between its marks, which puts the
    // heads at columns 4, 17 and 30. A span of 31 ends exactly on the last one.
    EXPECT_EQ(fan.span(0, split + 2, 31), "    ▼            ▼            ▼");
    // Fan-in: tees on the sources, one junction, one head above End.
    const std::int64_t join = fan.find("├────────────┴────────────┘");
    ASSERT_GT(join, split);
    EXPECT_TRUE(fan.row(join - 3).starts_with("└───┬───┘     └──┬──┘     └───┬───┘"));
    EXPECT_EQ(fan.at(4, join + 2), "▼");
    EXPECT_EQ(fan.find("▼"), split + 2);
    // The start of 8 is a byte offset. After four spaces the three-byte head at column 4 ends at
    // byte 6, so the search finds only a second head.
    EXPECT_EQ(fan.row(join + 2).find("▼", 8), std::string::npos);

    const std::string ascii = drawBundled("graph TD\nA --> B\nA --> C\nA --> D\nB --> E\nC --> E\nD --> E", true);
    for (const char* unicode : {"├", "┬", "┴", "┘", "┐", "▼", "─"}) EXPECT_EQ(ascii.find(unicode), std::string::npos);
    EXPECT_NE(ascii.find("  +---------+---------+"), std::string::npos);

    // A fan-out edge without an arrow head gets none.
    const std::string open = drawBundled("graph TD\nA --- B\nA --- C");
    EXPECT_EQ(open.find("▼"), std::string::npos);
    // Shows that the tree was still drawn, so the lack of heads above does not come from a lack of
    // edges.
    EXPECT_NE(open.find("├"), std::string::npos);
    // A fan-in gets its one head whatever its edges say.
    EXPECT_GT(TextCells(drawBundled("graph TD\nA --- C\nB --- C")).find("▼"), 0);
}

// A drawing graph whose grid cells are one character each.
AsciiGraph unitGraph(std::int64_t size, bool useAscii = false) {
    AsciiGraph graph;
    // With every column and row one character wide, grid cell (5, 5) is also canvas cell (5, 5),
    // and paths can be compared with the drawing directly.
    for (std::int64_t i = 0; i < size; ++i) graph.columnWidth[i] = graph.rowHeight[i] = 1;
    graph.canvas = mkCanvas(size - 1, size - 1);
    graph.config.useAscii = useAscii;
    return graph;
}

// Sets the path alone. A test that needs an exit tee must fill in the source node and start
// direction itself.
AsciiEdge branch(Path path) {
    AsciiEdge edge;
    edge.pathToJunction = std::move(path);
    return edge;
}

TEST(BundleDrawing, JunctionCharacters) {
    const AsciiGraph graph = unitGraph(12);
    EdgeBundle bundle;
    bundle.type = "fan-in";
    bundle.junctionPoint = GridCoord{5, 5};
    // The trunk leaves downwards and so gives every case a lower arm. Each branch adds the arm on
    // the side it comes from: left and right with the trunk make ┬, left alone makes ┐. Fewer than
    // two different arms fall back to ┼.
    bundle.sharedPath = {{5, 5}, {5, 8}};
    const AsciiEdge fromLeft = branch({{2, 5}, {5, 5}});
    const AsciiEdge fromAbove = branch({{5, 2}, {5, 5}});
    const AsciiEdge fromRight = branch({{8, 5}, {5, 5}});
    const AsciiEdge fromBelow = branch({{5, 9}, {5, 5}});
    const AsciiEdge diagonal = branch({{2, 2}, {5, 5}});
    struct Case {
        std::vector<AsciiEdge> branches;
        const char* expected;
    };
    const Case cases[] = {
        {{fromLeft, fromAbove, fromRight}, "┼"},
        {{fromLeft, fromRight}, "┬"},
        {{fromLeft}, "┐"},
        {{fromAbove}, "│"},
        {{fromBelow}, "┼"},  // trunk and branch the same way: a single arm
        {{diagonal}, "┼"},   // a diagonal neighbour adds no arm
        {{}, "┼"},
    };
    for (const Case& c : cases) {
        bundle.edges = c.branches;
        EXPECT_EQ(drawBundleJunction(graph, bundle).at(5, 5), c.expected) << c.expected;
    }
    bundle.edges = {fromLeft, fromRight};
    EXPECT_EQ(drawBundleJunction(unitGraph(12, true), bundle).at(5, 5), "+");
    bundle.junctionPoint.reset();
    EXPECT_TRUE(drawBundleJunction(graph, bundle).empty());

    // Fan-out: the junction end is the branch's first point.
    EdgeBundle out;
    out.type = "fan-out";
    out.junctionPoint = GridCoord{5, 5};
    // This trunk arrives from above and gives an upper arm; the branches going left and down
    // complete ┤.
    out.sharedPath = {{5, 2}, {5, 5}};
    out.edges = {branch({{5, 5}, {2, 5}}), branch({{5, 5}, {5, 8}})};
    EXPECT_EQ(drawBundleJunction(graph, out).at(5, 5), "┤");
}

TEST(BundleDrawing, BranchesTrunksAndHeads) {
    AsciiGraph graph = unitGraph(14);
    AsciiNode source;
    source.shape = "rectangle";
    source.gridCoord = GridCoord{1, 1};
    source.drawingCoord = DrawingCoord{1, 1};
    // Copying keeps the shape, and both coordinates are then replaced, since the copy would
    // otherwise stand on the source.
    AsciiNode shared = source;
    shared.gridCoord = GridCoord{5, 9};
    shared.drawingCoord = DrawingCoord{5, 9};
    EXPECT_EQ(nodeAttachmentPoint(graph, source, Down), (DrawingCoord{2, 3}));
    EXPECT_EQ(nodeAttachmentPoint(graph, AsciiNode{}, Down), (DrawingCoord{0, 0}));

    EdgeBundle bundle;
    bundle.type = "fan-in";
    bundle.sharedNode = shared;
    bundle.junctionPoint = GridCoord{6, 8};
    bundle.sharedPath = {{6, 8}, {6, 9}};
    // Down column 2, then right along row 8 to the junction, so there is exactly one corner, at
    // (2, 8).
    AsciiEdge edge = branch({{2, 3}, {2, 8}, {6, 8}});
    edge.from = source;
    edge.startDir = Down;
    edge.endDir = Up;
    bundle.edges = {edge};

    const ArrowLayers drawn = drawBundleEdge(graph, edge, bundle);
    EXPECT_EQ(drawn.exitTee.at(2, 3), "┬");  // on the source's attachment point
    EXPECT_EQ(drawn.lines.at(2, 5), "│");
    EXPECT_EQ(drawn.corners.at(2, 8), "└");
    EXPECT_EQ(drawn.lines.at(4, 8), "─");
    // A fan-in branch stops at the junction. The head belongs to the trunk and is drawn once by
    // drawFanInArrowHead.
    EXPECT_TRUE(drawn.endArrowHead.empty());
    EXPECT_TRUE(drawn.label.empty());
    EXPECT_TRUE(drawBundleEdge(unitGraph(14, true), edge, bundle).exitTee.empty());
    // A path of one point has no segment, so nothing is drawn.
    const ArrowLayers point = drawBundleEdge(graph, branch({{4, 4}}), bundle);
    EXPECT_TRUE(point.lines.empty() && point.corners.empty() && point.exitTee.empty());

    // TD: one row above the top attachment point; LR: one column left of
    // the left one. The character follows the trunk's last step.
    EXPECT_EQ(drawFanInArrowHead(graph, bundle).at(6, 8), "▼");
    bundle.sharedPath = {{3, 8}, {6, 8}};
    EXPECT_EQ(drawFanInArrowHead(graph, bundle).at(6, 8), "►");
    // A diagonal last step matches no single direction and gives ▼ in both layouts. Switching to
    // LR below therefore moves the head, to the left of the attachment point (5, 10), without
    // changing its character.
    bundle.sharedPath = {{3, 6}, {6, 8}};
    EXPECT_EQ(drawFanInArrowHead(graph, bundle).at(6, 8), "▼");
    graph.config.graphDirection = "LR";
    EXPECT_EQ(drawFanInArrowHead(graph, bundle).at(4, 10), "▼");
    bundle.sharedPath = {{6, 8}};
    EXPECT_TRUE(drawFanInArrowHead(graph, bundle).empty());

    AsciiEdge toShared = branch({{6, 2}, {6, 8}});
    toShared.to = shared;
    // The graph was left in LR by the checks above; TD is needed for a head above the top side, at
    // (6, 8).
    graph.config.graphDirection = "TD";
    EXPECT_EQ(drawFanOutArrowHead(graph, toShared).at(6, 8), "▼");
    EXPECT_TRUE(drawFanOutArrowHead(graph, branch({{6, 2}})).empty());

    bundle.sharedPath = {{6, 8}, {6, 9}};
    const TrunkLayers trunk = drawBundleTrunk(graph, bundle);
    // The trunk is one straight step down, so it has no turn to draw.
    EXPECT_TRUE(trunk.corners.empty());
}

}  // namespace
}  // namespace dravix::ascii
