/*
 * Checks the step that turns a laid out graph into characters: edges, node boxes, subgraph frames
 * and multi-line labels. An edge is drawn as separate layers for its line, corners, heads, tee and
 * label, and drawGraph then merges such layers in a fixed order and records a role for each cell.
 * Most tests draw one part and read single cells back. The graph tests look at the merged canvas,
 * where the order decides which character wins.
 */
#include "diagrams/textart/Draw.h"
#include "diagrams/textart/Canvas.h"
#include "diagrams/textart/MultilineUtils.h"
#include "tests/diagrams/textart/TextCells.h"

#include <gtest/gtest.h>

namespace dravix::ascii {
namespace {

using testing::rows;
using testing::Rows;
using Path = std::vector<GridCoord>;

// A drawing graph whose grid cells are one character each, so a grid cell
// and its drawing point coincide.
AsciiGraph unitGraph(std::int64_t size, bool useAscii = false) {
    AsciiGraph graph;
    for (std::int64_t i = 0; i < size; ++i) graph.columnWidth[i] = graph.rowHeight[i] = 1;
    // mkCanvas takes the highest index, so this gives size cells a side. The role grid is made to
    // match.
    graph.canvas = mkCanvas(size - 1, size - 1);
    graph.roleCanvas = mkRoleCanvas(size - 1, size - 1);
    graph.config.useAscii = useAscii;
    return graph;
}

AsciiEdge edgeAlong(Path path, std::string text = "", AsciiEdgeStyle style = AsciiEdgeStyle::solid) {
    AsciiEdge edge;
    edge.from.shape = edge.to.shape = "rectangle";
    edge.path = path;
    // The first segment becomes the label line, so a label can be placed without a layout step
    // choosing one. A path of fewer than two points has none.
    edge.labelLine = path.size() >= 2 ? Path{path[0], path[1]} : Path{};
    edge.text = std::move(text);
    edge.style = style;
    return edge;
}

std::string at(const Overlay& overlay, std::int64_t x, std::int64_t y) {
    return overlay.at(x, y);
}

TEST(EdgeDrawing, StraightLinesAndArrowHeads) {
    AsciiGraph graph = unitGraph(12);
    ArrowLayers drawn = drawArrow(graph, edgeAlong({{2, 5}, {9, 5}}));
    // The end points belong to the box borders and are left out of the line: from 2 to 9 it fills
    // 3 to 8, six cells. The head takes the last of these, and the tee goes on the source border
    // at 2.
    for (std::int64_t x = 3; x <= 8; ++x) EXPECT_EQ(at(drawn.lines, x, 5), "─");
    EXPECT_EQ(drawn.lines.cells().size(), 6u);
    EXPECT_EQ(at(drawn.endArrowHead, 8, 5), "►");
    EXPECT_EQ(at(drawn.exitTee, 2, 5), "├");
    EXPECT_TRUE(drawn.startArrowHead.empty());
    EXPECT_TRUE(drawn.label.empty());

    // One cell apart: no line; the arrow head sits on the start point.
    ArrowLayers tight = drawArrow(graph, edgeAlong({{2, 5}, {3, 5}}));
    EXPECT_TRUE(tight.lines.empty());
    EXPECT_EQ(at(tight.endArrowHead, 2, 5), "►");

    // Points that coincide on the canvas draw only the label.
    AsciiGraph squeezed = unitGraph(12);
    // Without width, grid columns 2 and 3 share one drawing column.
    squeezed.columnWidth[2] = squeezed.columnWidth[3] = 0;
    ArrowLayers none = drawArrow(squeezed, edgeAlong({{2, 5}, {3, 5}}, "x"));
    EXPECT_TRUE(none.lines.empty() && none.endArrowHead.empty() && none.exitTee.empty() && none.corners.empty());
    EXPECT_FALSE(none.label.empty());
}

TEST(EdgeDrawing, CornersStylesAndDiagonals) {
    AsciiGraph graph = unitGraph(12);
    // A corner depends on the bend, not on the direction of travel: this path and the next are one
    // bend walked both ways.
    EXPECT_EQ(at(drawCorners(graph, {{0, 0}, {4, 0}, {4, 4}}), 4, 0), "┐");
    EXPECT_EQ(at(drawCorners(graph, {{4, 4}, {4, 0}, {0, 0}}), 4, 0), "┐");
    EXPECT_EQ(at(drawCorners(graph, {{0, 4}, {0, 0}, {4, 0}}), 0, 0), "┌");
    EXPECT_EQ(at(drawCorners(graph, {{0, 0}, {0, 4}, {4, 4}}), 0, 4), "└");
    EXPECT_EQ(at(drawCorners(graph, {{0, 0}, {4, 0}, {0, 0}}), 4, 0), "+");  // a reversal
    EXPECT_TRUE(drawCorners(graph, {{0, 0}, {4, 0}}).empty());

    Overlay overlay = Overlay::blankLike(graph.canvas);
    // The 1 and -1 start the line one cell in and stop it one cell short. It runs sideways first
    // and then down, so the turn is at (3, 0).
    auto cells = drawLine(overlay, {0, 0}, {3, 4}, 1, -1, false, AsciiEdgeStyle::solid);
    EXPECT_EQ(cells, (std::vector<DrawingCoord>{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(at(overlay, 3, 0), "─");
    EXPECT_EQ(at(overlay, 3, 3), "│");
    // The direction is taken from the first cell to the last, (1, 0) to (3, 3), so the head is
    // diagonal although the final step goes straight down. ASCII has no diagonal head and uses the
    // direction passed in.
    EXPECT_EQ(at(drawArrowHead(graph, cells, Down), 3, 3), "◢");
    AsciiGraph ascii = unitGraph(12, true);
    EXPECT_EQ(at(drawArrowHead(ascii, cells, Down), 3, 3), "v");
    EXPECT_EQ(at(drawArrowHead(ascii, cells, Middle), 3, 3), "*");
    // A single cell has no direction of its own, and Middle supplies none, so a dot is drawn.
    EXPECT_EQ(at(drawArrowHead(graph, {{3, 3}}, Middle), 3, 3), "●");

    const std::tuple<AsciiEdgeStyle, bool, const char*, const char*> styles[] = {
        {AsciiEdgeStyle::dotted, false, "┄", "┆"}, {AsciiEdgeStyle::thick, false, "━", "┃"},
        {AsciiEdgeStyle::dotted, true, ".", ":"},  {AsciiEdgeStyle::thick, true, "=", "‖"},
        {AsciiEdgeStyle::solid, true, "-", "|"},
    };
    for (const auto& [style, useAscii, horizontal, vertical] : styles) {
        // A fresh layer per style keeps one style's characters from passing for another's.
        Overlay layer = Overlay::blankLike(graph.canvas);
        drawLine(layer, {0, 2}, {4, 2}, 1, -1, useAscii, style);
        drawLine(layer, {6, 0}, {6, 4}, 1, -1, useAscii, style);
        EXPECT_EQ(at(layer, 2, 2), horizontal);
        EXPECT_EQ(at(layer, 6, 2), vertical);
    }
}

TEST(EdgeDrawing, TeesAndStartArrows) {
    AsciiGraph graph = unitGraph(12);
    AsciiEdge down = edgeAlong({{2, 0}, {2, 6}});
    down.hasArrowStart = true;
    // A start head stands just outside its box, as an end head does, and
    // points into it; the border under it stays whole, with no tee: the
    // line enters there.
    ArrowLayers drawn = drawArrow(graph, down);
    EXPECT_TRUE(drawn.exitTee.empty());
    EXPECT_EQ(at(drawn.startArrowHead, 2, 1), "▲");
    EXPECT_EQ(drawn.startArrowHead.cells().size(), 1u);
    EXPECT_EQ(at(drawn.endArrowHead, 2, 5), "▼");

    AsciiEdge right = edgeAlong({{0, 2}, {6, 2}});
    right.hasArrowStart = true;
    // The two heads are independent: with the end head off its layer stays empty, while the start
    // head is still drawn.
    right.hasArrowEnd = false;
    drawn = drawArrow(graph, right);
    EXPECT_EQ(at(drawn.startArrowHead, 1, 2), "◄");
    EXPECT_TRUE(drawn.endArrowHead.empty());
    // A first segment too short to draw a cell: the head still stands
    // beside the border, on the next point.
    AsciiEdge tight = edgeAlong({{0, 2}, {1, 2}, {1, 6}});
    tight.hasArrowStart = true;
    EXPECT_EQ(at(drawArrow(graph, tight).startArrowHead, 1, 2), "◄");
    EXPECT_EQ(at(drawArrow(unitGraph(12, true), right).startArrowHead, 1, 2), "<");

    AsciiEdge fromState = edgeAlong({{2, 0}, {2, 6}});
    // A tee joins a line to a box border, and this shape gets none.
    fromState.from.shape = "state-start";
    EXPECT_TRUE(drawArrow(graph, fromState).exitTee.empty());
    EXPECT_TRUE(drawArrow(unitGraph(12, true), down).exitTee.empty());
    // The stem of the tee points the way the line leaves: upwards gives "┴", to the left gives
    // "┤".
    EXPECT_EQ(at(drawArrow(graph, edgeAlong({{4, 6}, {4, 0}})).exitTee, 4, 6), "┴");
    EXPECT_EQ(at(drawArrow(graph, edgeAlong({{6, 3}, {0, 3}})).exitTee, 6, 3), "┤");
}

TEST(EdgeDrawing, Labels) {
    AsciiGraph graph = unitGraph(14);
    // A two-line label on a downward vertical segment twelve rows long: a
    // quarter of the way towards the source.
    AsciiEdge edge = edgeAlong({{5, 0}, {5, 12}}, "ab\ncd");
    Overlay label = drawEdgeLabel(graph, edge);
    // Two characters centred on column 5 start at 5 - 2 / 2 = 4.
    EXPECT_EQ(at(label, 4, 3), "a");
    EXPECT_EQ(at(label, 5, 3), "b");
    EXPECT_EQ(at(label, 4, 4), "c");
    EXPECT_TRUE(drawEdgeLabel(graph, edgeAlong({{5, 0}, {5, 12}})).empty());
    // Past the canvas the label layer grows.
    Overlay grown = drawEdgeLabel(graph, edgeAlong({{12, 2}, {13, 2}}, "a long label"));
    // Twelve characters centred on column 12 run from 6 to 17. One spare column after them makes
    // 19, against the canvas's 14.
    EXPECT_EQ(grown.columns(), 19);
    EXPECT_EQ(at(grown, 17, 2), "l");
}

TEST(GraphDrawing, LayersMergeInOrder) {
    for (bool useAscii : {false, true}) {
        AsciiGraph graph = unitGraph(11, useAscii);
        graph.edges = {edgeAlong({{0, 5}, {10, 5}}), edgeAlong({{5, 0}, {5, 10}})};
        graph.edges[1].hasArrowEnd = false;
        drawGraph(graph);
        // Both lines cross here. Box characters join into a cross, whereas in ASCII the later
        // edge's "|" replaces the "-".
        EXPECT_EQ(graph.canvas[5][5], useAscii ? "|" : "┼");
        EXPECT_EQ(graph.roleCanvas[5][5], CharRole::line);
        EXPECT_EQ(graph.roleCanvas[9][5], CharRole::arrow);
        // The source border carries a tee, and so the junction role, in Unicode mode; ASCII draws
        // no tee.
        if (!useAscii) {
            EXPECT_EQ(graph.roleCanvas[0][5], CharRole::junction);
        }
    }
    // Dotted and thick lines do not combine: the later one wins.
    AsciiGraph dotted = unitGraph(11);
    dotted.edges = {edgeAlong({{0, 5}, {10, 5}}), edgeAlong({{5, 0}, {5, 10}}, "", AsciiEdgeStyle::dotted)};
    drawGraph(dotted);
    EXPECT_EQ(dotted.canvas[5][5], "┆");

    // A label replaces the line under it and takes the text role.
    AsciiGraph labelled = unitGraph(11);
    labelled.edges = {edgeAlong({{0, 5}, {10, 5}}, "hi")};
    drawGraph(labelled);
    // "hi" is centred on the midpoint 5 and starts at 4, which puts the "i" here.
    EXPECT_EQ(labelled.canvas[5][5], "i");
    EXPECT_EQ(labelled.roleCanvas[5][5], CharRole::text);
    EXPECT_EQ(labelled.canvas[3][5], "─");
}

TEST(GraphDrawing, NodesKeepTheirLettersAndRoles) {
    AsciiGraph graph = unitGraph(12);
    AsciiNode node;
    node.name = "A";
    node.drawingCoord = DrawingCoord{0, 4};
    node.drawing = mkCanvas(4, 2);
    std::string box[3] = {"┌───┐", "│a-b│", "└───┘"};
    for (std::size_t y = 0; y < 3; ++y) {
        // Each box character takes three bytes in UTF-8, so the row must be split into characters
        // first; indexing the string would tear them apart.
        auto characters = lineCharacters(box[y]);
        for (std::size_t x = 0; x < characters.size(); ++x) node.drawing.edit()[x][y] = characters[x];
    }
    AsciiNode hidden = node;
    hidden.drawingCoord = DrawingCoord{6, 0};
    // A node already marked as drawn is skipped, as is one without a drawing coordinate. That is
    // why column 6 of the top row stays blank at the end.
    hidden.drawn = true;
    AsciiNode unplaced = node;
    unplaced.drawingCoord.reset();
    graph.nodes = {node, hidden, unplaced};
    // A label whose segment runs through the box is drawn off it, beside
    // its own line: the box keeps its letters, its border and their roles.
    graph.edges = {edgeAlong({{8, 0}, {8, 11}}, "xy")};
    // The box covers columns 0 to 4 and rows 4 to 6, so this label line lies inside it, away from
    // the edge's own path at column 8.
    graph.edges[0].labelLine = {{0, 5}, {2, 5}};
    DrawnGeometry drawn;
    drawGraph(graph, &drawn);
    EXPECT_TRUE(graph.nodes[0].drawn);
    EXPECT_EQ(graph.canvas[0][5], "│");
    EXPECT_EQ(graph.canvas[1][5], "a");
    EXPECT_EQ(graph.roleCanvas[1][5], CharRole::text);
    EXPECT_EQ(graph.roleCanvas[2][5], CharRole::border);  // "-" belongs to the border set
    EXPECT_EQ(graph.roleCanvas[3][5], CharRole::text);
    EXPECT_EQ(graph.roleCanvas[0][4], CharRole::border);
    ASSERT_EQ(drawn.labels.size(), 1u);
    EXPECT_TRUE(drawn.labels[0].clear);
    // The recorded origin must agree with the canvas: "x" stands there and "y" in the next column.
    const DrawingCoord at = drawn.labels[0].origins.front();
    EXPECT_EQ(graph.canvas[static_cast<std::size_t>(at.x)][static_cast<std::size_t>(at.y)], "x");
    EXPECT_EQ(graph.canvas[static_cast<std::size_t>(at.x + 1)][static_cast<std::size_t>(at.y)], "y");
    EXPECT_GE(at.x, 5);  // right of the box
    EXPECT_EQ(graph.canvas[6][0], " ");
    EXPECT_FALSE(graph.roleCanvas[6][0]);
}

TEST(GraphDrawing, SubgraphFramesAndTitles) {
    AsciiGraph graph = unitGraph(14);
    AsciiNode member;
    member.name = "n";
    AsciiSubgraph titled{"A", {member}, std::nullopt, {}, 0, 0, 10, 6, std::nullopt};
    // A subgraph without nodes gets neither frame nor title, even though its bounds have an area.
    AsciiSubgraph empty{"Empty", {}, std::nullopt, {}, 0, 8, 10, 13, std::nullopt};
    AsciiSubgraph flat{"Flat", {member}, std::nullopt, {}, 12, 0, 12, 5, std::nullopt};
    graph.subgraphs = {titled, empty, flat};
    drawGraph(graph);
    const Rows drawn = rows(graph.canvas);
    EXPECT_EQ(graph.canvas[0][0], "┌");
    EXPECT_EQ(graph.canvas[10][0], "┐");
    EXPECT_EQ(graph.canvas[10][6], "┘");
    EXPECT_EQ(graph.canvas[0][1], "│");
    // The title is centred between columns 0 and 10, on the row just under the top border.
    EXPECT_EQ(graph.canvas[5][1], "A");
    EXPECT_EQ(graph.roleCanvas[5][1], CharRole::text);
    EXPECT_EQ(graph.roleCanvas[0][0], CharRole::border);
    for (const std::string& row : std::vector<std::string>(drawn.begin() + 7, drawn.end()))
        EXPECT_EQ(row.find_first_not_of(' '), std::string::npos);  // nothing for the empty one
    EXPECT_EQ(graph.canvas[12][0], " ");                           // nor for one without width

    // Long titles are cut at the right border; surplus lines are dropped.
    AsciiSubgraph longTitle{"ABCDEFGHIJKL\n2\n3\n4", {member}, std::nullopt, {}, 0, 0, 10, 3, std::nullopt};
    auto [title, offset] = drawSubgraphLabel(longTitle, graph);
    const Rows titleRows = rows(title);
    EXPECT_EQ(titleRows[1], " ABCDEFGHI ");
    EXPECT_EQ(titleRows[2], "     2     ");
    EXPECT_EQ(titleRows[3], "           ");
    EXPECT_EQ(offset, (DrawingCoord{0, 0}));
}

TEST(GraphDrawing, MultiBox) {
    // The longest line sets the width for each section: 8 characters, 1 of padding on either side
    // and 2 borders make 12. The empty section still gets one blank row.
    EXPECT_EQ(rows(drawMultiBox({{"Hello"}, {}, {"abcdefgh"}}, false, 1)),
              (Rows{"┌──────────┐", "│ Hello    │", "├──────────┤", "│          │", "├──────────┤", "│ abcdefgh │",
                    "└──────────┘"}));
    // With no sections, just the two borders remain, their inner width being the padding.
    EXPECT_EQ(rows(drawMultiBox({}, true, 1)), (Rows{"+--+", "+--+"}));
    // Negative padding counts as 0.
    EXPECT_EQ(drawMultiBox({{"ab"}}, true, -4), drawMultiBox({{"ab"}}, true, 0));
    EXPECT_EQ(rows(drawMultiBox({{"ab"}}, true, 0)), (Rows{"+--+", "|ab|", "+--+"}));
}

TEST(MultilineLabels, SplitMeasureAndPlace) {
    // Empty text is one line, and a trailing newline opens another, so the count is the number of
    // newlines plus one.
    EXPECT_EQ(lineCount(""), 1);
    EXPECT_EQ(lineCount("a\n"), 2);
    EXPECT_EQ(splitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(maxLineWidth("ab\ncdef"), 4);
    EXPECT_EQ(maxLineWidth(""), 0);
    // Width counts characters as seen: "e" with a combining accent is one, like the precomposed
    // "é".
    EXPECT_EQ(maxLineWidth("e\u0301\u00e9"), 2);

    Canvas canvas = mkCanvas(9, 3);
    // The start is the centre minus half the width, rounded down: 5 - 3 / 2 = 4 for three
    // characters and 5 - 4 / 2 = 3 for four.
    drawMultilineTextCentered(canvas, "abc", 5, 2);
    EXPECT_EQ(rows(canvas)[2], "    abc   ");
    canvas = mkCanvas(9, 3);
    drawMultilineTextCentered(canvas, "abcd", 5, 2);
    EXPECT_EQ(rows(canvas)[2], "   abcd   ");
    canvas = mkCanvas(9, 12);
    // The first row is y - (lines - 1) / 2 in whole numbers: two lines start at 10 itself, three
    // start at 9.
    drawMultilineTextCentered(canvas, "a\nb", 1, 10);
    EXPECT_EQ(canvas[1][10], "a");
    EXPECT_EQ(canvas[1][11], "b");
    drawMultilineTextCentered(canvas, "x\ny\nz", 3, 10);
    EXPECT_EQ(canvas[3][9], "x");
    EXPECT_EQ(canvas[3][11], "z");
    canvas = mkCanvas(3, 0);
    // Centring starts the text at 1 - 3 = -2. The two characters left of the canvas are cut, and
    // the canvas grows by the spare column.
    drawMultilineTextCentered(canvas, "abcdef", 1, 0);
    EXPECT_EQ(rows(canvas)[0], "cdef ");
    canvas = mkCanvas(0, 0);
    drawMultilineTextLeft(canvas, "ab\nc", 1, 2);
    EXPECT_EQ(rows(canvas), (Rows{"    ", "    ", " ab ", " c  "}));
    // A negative row draws nothing and leaves row 0 as it was.
    drawMultilineTextLeft(canvas, "zz", 0, -1);
    EXPECT_EQ(rows(canvas)[0], "    ");
}

}  // namespace
}  // namespace dravix::ascii
