/*
 * Checks how flowchart nodes get their grid cells, how rows and columns are sized, and how cells
 * turn into character positions, subgraph frames and node boxes. The helpers build an input graph
 * by hand, convert it and run grid::createMapping, so the placement tests compare finished cells
 * by node name. Several other tests fill an AsciiGraph themselves and call single layout steps on
 * it. A node covers three by three cells and its neighbour starts four cells on, which leaves one
 * row or column between them as the gap.
 */
#include "diagrams/textart/Grid.h"
#include "diagrams/textart/Canvas.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii::converter {
namespace {

using Placement = std::map<std::string, GridCoord>;

// Shorthand for a subgraph in the test tables: only the node ids are required, while the direction
// and nested groups may be left out. It holds a vector of its own type, which std::vector allows
// while the element type is still incomplete.
struct Group {
    Group(std::vector<std::string> nodes, std::optional<std::string> direction = std::nullopt,
          std::vector<Group> children = {})
        : nodes(std::move(nodes)), direction(std::move(direction)), children(std::move(children)) {}
    std::vector<std::string> nodes;
    std::optional<std::string> direction;
    std::vector<Group> children;
};

// Children are converted first because the input object takes them ready made. A nested group adds
// an apostrophe to its parent's name (S0 holds S0'), so two children of one parent would share a
// name; the tests pick frames by index.
SubgraphInputRef toInput(const Group& g, const std::string& name) {
    std::vector<SubgraphInputRef> children;
    for (const Group& c : g.children) children.push_back(toInput(c, name + "'"));
    return std::make_shared<MermaidSubgraphInput>(name, g.nodes, children, g.direction);
}

// Returns the graph after the whole mapping, so cells, sizes, paths and frames can all be read
// from it. Groups are named S0, S1 and so on by position, and an empty label makes a node show its
// id.
std::shared_ptr<AsciiGraph> laidOut(const std::vector<std::string>& nodes,
                                    const std::vector<std::pair<std::string, std::string>>& edges,
                                    const std::string& direction, const std::vector<Group>& groups = {},
                                    const std::string& label = "") {
    MermaidGraphInput input;
    // The order of the ids matters: it decides which nodes become roots and how roots line up.
    for (const auto& id : nodes) input.nodes.push_back({id, {label.empty() ? id : label, "rectangle"}});
    for (const auto& [from, to] : edges) input.edges.push_back({from, to, std::nullopt, "solid", false, true});
    for (std::size_t i = 0; i < groups.size(); ++i)
        input.subgraphs.push_back(toInput(groups[i], "S" + std::to_string(i)));
    AsciiConfig config;
    config.graphDirection = direction;
    auto graph = convertToAsciiGraph(input, config);
    grid::createMapping(*graph);
    return graph;
}

Placement placement(const AsciiGraph& graph) {
    Placement out;
    for (const auto& node : graph.nodes) {
        EXPECT_TRUE(node->gridCoord) << node->name;
        // EXPECT_TRUE does not leave the function, so the condition is tested again: a node
        // without a cell stays out of the map, no empty optional is read, and the comparison with
        // the expected map fails too.
        if (node->gridCoord) out[node->name] = *node->gridCoord;
    }
    return out;
}

TEST(GridLayout, Placement) {
    using Edges = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        std::vector<std::string> nodes;
        Edges edges;
        const char* direction;
        // A group with its own direction lays out its members that way: A and B in an LR group of
        // a TD graph stand side by side at {0, 0} and {4, 0}.
        std::vector<Group> groups;
        Placement expected;
    };
    // Coordinates are {x, y}. In TD a child goes four rows below its parent and siblings spread
    // four columns apart: in "tree TD" B and C get {0, 4} and {4, 4}, and D gets {0, 8}. LR swaps
    // the axes. A node is a root when none listed before it points to it, so in "root by order" C
    // gets {4, 0} although B leads to it. A subgraph node entered from outside waits for its
    // parent instead, as B does in "entered root".
    const Case cases[] = {
        {"single", {"A"}, {}, "LR", {}, {{"A", {0, 0}}}},
        {"tree TD",
         {"A", "B", "C", "D"},
         {{"A", "B"}, {"A", "C"}, {"B", "D"}},
         "TD",
         {},
         {{"A", {0, 0}}, {"B", {0, 4}}, {"C", {4, 4}}, {"D", {0, 8}}}},
        {"tree LR",
         {"A", "B", "C", "D"},
         {{"A", "B"}, {"A", "C"}, {"B", "D"}},
         "LR",
         {},
         {{"A", {0, 0}}, {"B", {4, 0}}, {"C", {4, 4}}, {"D", {8, 0}}}},
        {"two roots TD", {"A", "B"}, {}, "TD", {}, {{"A", {0, 0}}, {"B", {4, 0}}}},
        {"two roots LR", {"A", "B"}, {}, "LR", {}, {{"A", {0, 0}}, {"B", {0, 4}}}},
        {"cycle", {"A", "B"}, {{"A", "B"}, {"B", "A"}}, "TD", {}, {{"A", {0, 0}}, {"B", {0, 4}}}},
        {"later parent", {"B", "A"}, {{"A", "B"}}, "TD", {}, {{"B", {0, 0}}, {"A", {4, 0}}}},
        {"root by order",
         {"A", "C", "B"},
         {{"A", "B"}, {"B", "C"}},
         "TD",
         {},
         {{"A", {0, 0}}, {"C", {4, 0}}, {"B", {0, 4}}}},
        {"entered root",
         {"B", "A", "C"},
         {{"A", "B"}, {"B", "C"}},
         "TD",
         {{{"B"}}},
         {{"A", {0, 0}}, {"B", {0, 4}}, {"C", {0, 8}}}},
        {"self loop", {"A"}, {{"A", "A"}}, "TD", {}, {{"A", {0, 0}}}},
        {"double edge", {"A", "B"}, {{"A", "B"}, {"A", "B"}}, "TD", {}, {{"A", {0, 0}}, {"B", {0, 4}}}},
        {"across the flow", {"A", "B"}, {{"A", "B"}}, "TD", {{{"A", "B"}, "LR"}}, {{"A", {0, 0}}, {"B", {4, 0}}}},
        {"entered from outside", {"X", "Y"}, {{"Y", "X"}}, "TD", {{{"X"}}}, {{"Y", {0, 0}}, {"X", {0, 4}}}},
        {"separated LR",
         {"X", "Y", "Z"},
         {{"Y", "Z"}},
         "LR",
         {{{"Y", "Z"}}},
         {{"X", {0, 0}}, {"Y", {4, 0}}, {"Z", {8, 0}}}},
        // Placed by the flow, Z would stand under X, and the subgraph's
        // frame round Y and Z would enclose X: the subgraph's members are
        // gathered into a column of their own.
        {"not separated TD",
         {"X", "Y", "Z"},
         {{"Y", "Z"}},
         "TD",
         {{{"Y", "Z"}}},
         {{"X", {0, 0}}, {"Y", {4, 0}}, {"Z", {4, 4}}}},
        // Every root inside a subgraph and entered from outside: nothing is
        // placed by the passes; the first node becomes a root of its own.
        {"unreached", {"B", "A"}, {{"A", "B"}, {"B", "A"}}, "TD", {{{"B"}}}, {{"B", {0, 0}}, {"A", {0, 4}}}},
    };
    for (const Case& c : cases) {
        auto graph = laidOut(c.nodes, c.edges, c.direction, c.groups);
        EXPECT_EQ(placement(*graph), c.expected) << c.name;
    }
}

// The node "side" is a second child of n30 and so shares level 31 with n31: 31 * 4 = 124 along the
// flow. The edge to n31 comes first and takes cross position 0, which leaves 4 for "side".
TEST(GridLayout, LongChainsKeepTheirLevels) {
    std::vector<std::string> nodes;
    std::vector<std::pair<std::string, std::string>> edges;
    for (int i = 0; i < 40; ++i) {
        nodes.push_back("n" + std::to_string(i));
        if (i > 0) edges.emplace_back(nodes[i - 1], nodes[i]);
    }
    nodes.push_back("side");
    edges.emplace_back("n30", "side");
    for (const char* direction : {"TD", "LR"}) {
        auto graph = laidOut(nodes, edges, direction);
        const Placement placed = placement(*graph);
        const bool lr = std::string(direction) == "LR";
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(placed.at(nodes[i]), (lr ? GridCoord{4 * i, 0} : GridCoord{0, 4 * i})) << direction << i;
        EXPECT_EQ(placed.at("side"), (lr ? GridCoord{124, 4} : GridCoord{4, 124}));
    }
}

TEST(GridLayout, TakenCellsMoveAlongTheCrossAxis) {
    AsciiConfig config;
    config.graphDirection = "TD";
    AsciiGraph graph({}, {}, {}, config);
    auto a = std::make_shared<AsciiNode>("A", "A", "rectangle", 0);
    auto b = std::make_shared<AsciiNode>("B", "B", "rectangle", 1);
    EXPECT_EQ(grid::reserveSpotInGrid(graph, a, {0, 0}, std::nullopt), (GridCoord{0, 0}));
    // The wanted cell belongs to A, so B moves four cells across the flow, which is along x in TD.
    EXPECT_EQ(grid::reserveSpotInGrid(graph, b, {0, 0}, std::nullopt), (GridCoord{4, 0}));
    // Two nodes of nine cells make 18 entries. Keys read "x,y", and the block that starts at {4,
    // 0} ends at {6, 2}.
    EXPECT_EQ(graph.grid.size(), 18u);
    EXPECT_EQ(graph.grid.at("6,2"), b);
    // A direction passed in takes the place of the graph's own: under LR the cross axis is y, so B
    // slides down to {0, 4}.
    EXPECT_EQ(grid::reserveSpotInGrid(graph, b, {0, 0}, "LR"), (GridCoord{0, 4}));
}

TEST(GridLayout, WorkedExample) {
    MermaidGraphInput input;
    input.nodes = {{"A", {"Start", "rectangle"}}, {"B", {"End", "rectangle"}}};
    input.edges = {{"A", "B", std::nullopt, "solid", false, true}};
    auto example = convertToAsciiGraph(input, AsciiConfig{});
    grid::createMapping(*example);
    // Column 1 fits the widest label with one blank on either side: "Start" needs 5 + 2 = 7 and
    // "End" only 5. Columns 0 and 2 are the borders.
    EXPECT_EQ(example->columnWidth, (std::map<std::int64_t, std::int64_t>{{0, 1}, {1, 7}, {2, 1}}));
    // Rows 0 to 2 are the first box, row 3 is the gap for the edge, and rows 4 to 6 are the second
    // box. The second box therefore starts at 1 + 3 + 1 + 5 = 10.
    EXPECT_EQ(example->rowHeight,
              (std::map<std::int64_t, std::int64_t>{{0, 1}, {1, 3}, {2, 1}, {3, 5}, {4, 1}, {5, 3}, {6, 1}}));
    EXPECT_EQ(example->nodes[0]->drawingCoord, (DrawingCoord{0, 0}));
    EXPECT_EQ(example->nodes[1]->drawingCoord, (DrawingCoord{0, 10}));
    // The canvas size is given as the largest indices: 9 columns and 15 rows yield 8 and 14. The
    // role canvas is indexed by column first.
    EXPECT_EQ(getCanvasSize(example->canvas), std::make_pair(std::int64_t{8}, std::int64_t{14}));
    // The edge runs from the middle of A's bottom border to the middle of B's top border.
    EXPECT_EQ(example->edges[0]->path, (std::vector<GridCoord>{{1, 2}, {1, 4}}));
    EXPECT_EQ(example->roleCanvas.size(), 9u);
    EXPECT_EQ(example->roleCanvas[0].size(), 15u);

    // The same pair inside a subgraph: a frame two columns and four rows
    // out, then everything shifted into view.
    MermaidGraphInput grouped = input;
    grouped.subgraphs = {toInput(Group({"A", "B"}), "S")};
    auto framed = convertToAsciiGraph(grouped, AsciiConfig{});
    grid::createMapping(*framed);
    const AsciiSubgraph& s = *framed->subgraphs[0];
    // The boxes span 0 to 8 and 0 to 14, so the frame is first -2 to 10 and -4 to 16. Adding the
    // offsets 2 and 4 brings it to 0, 0, 12, 20.
    EXPECT_EQ(std::make_tuple(s.minX, s.minY, s.maxX, s.maxY), std::make_tuple(0, 0, 12, 20));
    EXPECT_EQ(framed->offsetX, 2);
    EXPECT_EQ(framed->offsetY, 4);
    EXPECT_EQ(framed->nodes[0]->drawingCoord, (DrawingCoord{2, 4}));
    EXPECT_EQ(framed->nodes[1]->drawingCoord, (DrawingCoord{2, 14}));
}

TEST(GridLayout, Sizing) {
    AsciiConfig config;
    AsciiGraph graph({}, {}, {}, config);
    EXPECT_EQ(grid::gridToDrawingCoord(graph, {0, 0}), (DrawingCoord{0, 0}));
    graph.columnWidth = {{0, 1}, {1, 7}};
    // A cell maps to the sizes before it plus half its own, rounded down: 1 + 7 / 2 = 4.
    EXPECT_EQ(grid::gridToDrawingCoord(graph, {1, 0}), (DrawingCoord{4, 0}));
    // A path only supplies sizes that are still missing: column 5 and row 0 get 2, while column 1
    // keeps its 7.
    grid::increaseGridSizeForPath(graph, {{1, 0}, {5, 0}});
    EXPECT_EQ(graph.columnWidth[1], 7);
    EXPECT_EQ(graph.columnWidth[5], 2);
    EXPECT_EQ(graph.rowHeight[0], 2);
    graph.columnWidth[5] = 9;
    grid::increaseGridSizeForPath(graph, {{5, 0}});
    EXPECT_EQ(graph.columnWidth[5], 9);

    auto node = std::make_shared<AsciiNode>("A", "Hi", "rectangle", 0);
    node->gridCoord = GridCoord{4, 4};
    graph.nodes = {node};
    grid::setColumnWidth(graph, *node);
    // Column 3 and row 3 are the gaps in front of the box at {4, 4}; sizing a node sets them as
    // well.
    EXPECT_EQ(graph.columnWidth[3], 5);
    EXPECT_EQ(graph.rowHeight[3], 5);
    // Down stands for the bottom middle of the three by three block, an offset of {1, 2}.
    EXPECT_EQ(grid::gridToDrawingCoord(graph, {4, 4}, Down), grid::gridToDrawingCoord(graph, {5, 6}));
}

TEST(GridLayout, SubgraphTopEntryGetsRoomForTheTitle) {
    // Y outside enters X at the top of its subgraph; Z follows X inside.
    auto entered = laidOut({"Y", "X", "Z"}, {{"Y", "X"}, {"X", "Z"}}, "TD", {{{"X", "Z"}}});
    // Row 3 is the gap above X and row 7 the gap above Z. The edge from Y crosses the frame's top,
    // so its gap grows from 5 to 9; the edge from X to Z stays inside and keeps 5.
    EXPECT_EQ(entered->rowHeight.at(3), 9);
    EXPECT_EQ(entered->rowHeight.at(7), 5);
    auto inside = laidOut({"X", "Z"}, {{"X", "Z"}}, "TD", {{{"X", "Z"}}});
    EXPECT_EQ(inside->rowHeight.at(3), 5);
}

TEST(GridLayout, Frames) {
    // Nested: the inner frame lies inside the outer one.
    auto nested = laidOut({"A", "B"}, {{"A", "B"}}, "TD", {{{"A"}, std::nullopt, {{{"B"}}}}});
    ASSERT_EQ(nested->subgraphs.size(), 2u);
    const AsciiSubgraph& outer = *nested->subgraphs[0];
    const AsciiSubgraph& inner = *nested->subgraphs[1];
    // The outer frame must leave at least two cells at the left, right and bottom, and four at the
    // top.
    EXPECT_LE(outer.minX, inner.minX - 2);
    EXPECT_LE(outer.minY, inner.minY - 4);
    EXPECT_GE(outer.maxX, inner.maxX + 2);
    EXPECT_GE(outer.maxY, inner.maxY + 2);
    EXPECT_GE(outer.minX, 0);
    EXPECT_GE(outer.minY, 0);

    // Separation moves only the lower frame's top edge.
    AsciiGraph graph({}, {}, {}, AsciiConfig{});
    auto a = std::make_shared<AsciiSubgraph>("A", nullptr, std::nullopt);
    auto b = std::make_shared<AsciiSubgraph>("B", nullptr, std::nullopt);
    a->nodes = b->nodes = {std::make_shared<AsciiNode>("n", "n", "rectangle", 0)};
    std::tie(a->minX, a->minY, a->maxX, a->maxY) = std::make_tuple(0, 0, 12, 6);
    std::tie(b->minX, b->minY, b->maxX, b->maxY) = std::make_tuple(0, 6, 12, 16);
    graph.subgraphs = {a, b};
    grid::separateOverlappingSubgraphs(graph);
    EXPECT_EQ(std::make_tuple(a->minX, a->minY, a->maxX, a->maxY), std::make_tuple(0, 0, 12, 6));
    // The top moves to two rows below the other frame's bottom, 6 + 2 = 8, and the bottom stays at
    // 16, so the frame loses height.
    EXPECT_EQ(std::make_tuple(b->minX, b->minY, b->maxX, b->maxY), std::make_tuple(0, 8, 12, 16));

    // Shift into view.
    std::tie(a->minX, a->minY) = std::make_tuple(-2, 0);
    std::tie(b->minX, b->minY) = std::make_tuple(0, -4);
    a->nodes[0]->drawingCoord = DrawingCoord{1, 1};
    graph.nodes = {a->nodes[0]};
    // The smallest edges are -2 and -4, so the shift is 2 and 4. The node belongs to both
    // subgraphs but must move only once, from {1, 1} to {3, 5}.
    grid::offsetDrawingForSubgraphs(graph);
    EXPECT_EQ(graph.offsetX, 2);
    EXPECT_EQ(graph.offsetY, 4);
    EXPECT_EQ(a->minX, 0);
    EXPECT_EQ(b->minY, 0);
    EXPECT_EQ(a->nodes[0]->drawingCoord, (DrawingCoord{3, 5}));
}

TEST(GridLayout, SubgraphWithoutBoxesHasNoFrame) {
    AsciiGraph graph({}, {}, {}, AsciiConfig{});
    auto s = std::make_shared<AsciiSubgraph>("S", nullptr, std::nullopt);
    s->nodes = {std::make_shared<AsciiNode>("n", "n", "rectangle", 0)};
    graph.subgraphs = {s};
    grid::calculateSubgraphBoundingBoxes(graph);
    grid::offsetDrawingForSubgraphs(graph);
    // The node has no drawn box to measure, so the frame keeps its zeros and causes no shift.
    EXPECT_EQ(std::make_tuple(s->minX, s->minY, s->maxX, s->maxY), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(graph.offsetX, 0);
}

TEST(GridLayout, NodeBoxes) {
    using testing::rows;
    using testing::Rows;
    AsciiGraph graph({}, {}, {}, AsciiConfig{});
    graph.columnWidth = {{0, 1}, {1, 7}, {2, 1}};
    graph.rowHeight = {{0, 1}, {1, 3}, {2, 1}};
    AsciiNode node("A", "Start", "rectangle", 0);
    // Without a grid cell there are no sizes to look up, and the result is a single blank
    // character.
    EXPECT_EQ(grid::drawNodeBox(node, graph), mkCanvas(0, 0));
    node.gridCoord = GridCoord{0, 0};
    EXPECT_EQ(rows(grid::drawNodeBox(node, graph)),
              (Rows{"┌───────┐", "│       │", "│ Start │", "│       │", "└───────┘"}));
    node.displayLabel = "Four";
    // Seven inner columns less four characters leave three blanks; the odd one goes to the left.
    EXPECT_EQ(rows(grid::drawNodeBox(node, graph))[2], "│  Four │");
    node.displayLabel = "A\nB";
    EXPECT_EQ(rows(grid::drawNodeBox(node, graph)),
              (Rows{"┌───────┐", "│       │", "│   A   │", "│   B   │", "└───────┘"}));
    node.displayLabel = "much too long";
    // A label wider than the box overwrites the borders and is cut evenly: 13 characters in 9
    // columns lose two at each end.
    EXPECT_EQ(rows(grid::drawNodeBox(node, graph))[2], "ch too lo");
    node.displayLabel = "";
    node.shape = "state-end";
    graph.config.useAscii = true;
    EXPECT_EQ(rows(grid::drawNodeBox(node, graph)),
              (Rows{"#=======#", "‖       ‖", "‖       ‖", "‖       ‖", "#=======#"}));
    node.shape = "rounded";
    graph.config.useAscii = false;
    EXPECT_EQ(rows(grid::drawNodeBox(node, graph))[0], "╭───────╮");
    // Sizes below one come only from negative settings: a blank box.
    graph.columnWidth = {{0, -3}, {1, 1}};
    // The widths add up to less than one column, yet one column of five rows remains.
    EXPECT_EQ(grid::drawNodeBox(node, graph), mkCanvas(0, 4));
}

}  // namespace
}  // namespace dravix::ascii::converter
