// The flowchart and state-diagram body: pass order, edge styles from the
// model and inline styles, labels and group titles.
#include "diagrams/draw/DiagramRenderer.h"
#include "diagrams/flowchart/NodeSizes.h"

#include "tests/diagrams/draw/Fixtures.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

namespace dravix::testing {
namespace {

// Expected colours below are read from this same object that the renderers receive, so the checks
// hold whatever values the theme gives.
const DiagramTheme theme = DiagramTheme::zincLight();

// Draws the three lists directly, without the fit transform or the background of a full draw.
// Recorded points therefore equal the model's coordinates, and the first paint belongs to the
// content itself.
RecordingContext drawContents(const FlowchartContent& c) {
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig()).drawFlowchartContents(context, c.groups, c.edges, c.nodes);
    // Each test that draws through this helper also checks that saves and restores balance. It has
    // to be an EXPECT, because the ASSERT macros return void and cannot stand in a function with a
    // result.
    EXPECT_EQ(context.savedDepth(), 0u);
    return context;
}

// Builds a level edge from (0, 0) to (100, 0). With an empty map the optional inline style stays
// unset, rather than being set to an empty map.
PositionedEdgePayload edgeWith(std::string style, std::map<std::string, std::string> inlineStyle = {}) {
    PositionedEdgePayload e;
    e.points = {{0, 0}, {100, 0}};
    e.style = std::move(style);
    if (!inlineStyle.empty()) e.inlineStyle = std::move(inlineStyle);
    return e;
}

// Gives the first paint of a drawing that holds one edge and nothing else. That is the line, since
// arrow heads follow it; at() throws if nothing was painted.
Recorded lineOf(const PositionedEdgePayload& edge) {
    FlowchartContent c;
    c.edges = {edge};
    return drawContents(c).paints().at(0);
}

TEST(FlowchartDrawing, PassesPaintInOrder) {
    const PositionedGraph graph = sampleFlowchart();
    RecordingContext context;
    DiagramRenderer(theme, RenderConfig()).drawFlowchart(graph, context, {0, 0, graph.width, graph.height});
    const std::vector<Recorded>& ops = context.operations();
    // A search without a match gives ops.size(), which is less than no index, so a missing item
    // fails where it stands on the left of EXPECT_LT. Lines, arrows and node fills stand on the
    // left once each; the text list covers the labels.
    const auto firstIndex = [&](auto predicate) {
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (predicate(ops[i])) return i;
        }
        return ops.size();
    };
    const auto lastIndex = [&](auto predicate) {
        std::size_t last = ops.size();
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (predicate(ops[i])) last = i;
        }
        return last;
    };
    // The inner lambda copies the view because it outlives the parameter of the outer one.
    const auto isText = [&](std::string_view text) { return [=](const Recorded& op) { return op.text == text; }; };
    // Passes are told apart by graphics state and kind of operation: header colour for groups,
    // round-capped strokes for edge lines, fill-and-stroke for arrow heads, node colour for nodes.
    const std::size_t groupBox =
        firstIndex([&](const Recorded& op) { return op.state.fill == theme.groupHeaderColor(); });
    const std::size_t firstArrow = firstIndex([](const Recorded& op) { return op.kind == Recorded::Kind::fillStroke; });
    const std::size_t lastLine = lastIndex(
        [](const Recorded& op) { return op.state.cap == LineCap::round && op.kind == Recorded::Kind::stroke; });
    const std::size_t firstNode =
        firstIndex([&](const Recorded& op) { return op.state.fill == theme.nodeFillColor(); });
    const std::size_t lastArrow = lastIndex([](const Recorded& op) { return op.kind == Recorded::Kind::fillStroke; });
    EXPECT_LT(groupBox, lastLine);
    EXPECT_LT(lastLine, firstArrow);
    EXPECT_LT(lastArrow, firstNode);
    const std::vector<std::string> texts = context.textStrings();
    // Node labels, then edge labels, then group titles, outer before inner.
    EXPECT_EQ(texts, (std::vector<std::string>{"Start", "Valid input?", "Ask again", "API", "Orders DB", "Cache",
                                               "Done", "Audit", "log", "no", "yes", "query", "cached",
                                               "Backend services", "Storage"}));
    // The last node shape comes before the first node label, so shapes and labels are two separate
    // passes and no shape can cover a label.
    EXPECT_LT(lastIndex([&](const Recorded& op) { return op.state.fill == theme.nodeFillColor(); }),
              firstIndex(isText("Start")));
}

TEST(FlowchartDrawing, EdgeStylesFromTheModelAndInlineStyles) {
    // Style names match in any letter case, but only as whole names: "dash" is unknown and gives
    // an undashed line.
    EXPECT_EQ(lineOf(edgeWith("DOTTED")).state.dash, (std::vector<double>{2, 4}));
    EXPECT_EQ(lineOf(edgeWith("Dashed")).state.dash, (std::vector<double>{8, 4}));
    EXPECT_TRUE(lineOf(edgeWith("dash")).state.dash.empty());
    EXPECT_EQ(lineOf(edgeWith("thick")).state.lineWidth, 2);
    // Spaces around the number and a px or pt unit are dropped without conversion, so "2pt" is 2.
    // Text that is not one finite, positive number falls back to 1, the width of a solid line.
    const std::pair<const char*, double> widths[] = {
        {" 2.5px ", 2.5}, {"2pt", 2}, {"3", 3}, {"wide", 1}, {"", 1}, {"-4px", 1}, {"inf", 1}, {"2px 3px", 1},
    };
    for (const auto& [text, width] : widths) {
        EXPECT_EQ(lineOf(edgeWith("solid", {{"stroke-width", text}})).state.lineWidth, width) << text;
    }
    // The inline width wins over the style's own: "thick" alone gives 2, here 3.
    EXPECT_EQ(lineOf(edgeWith("thick", {{"stroke-width", "3px"}})).state.lineWidth, 3);
    // Hex values and colour names both work; an unknown name leaves the theme's line colour.
    EXPECT_EQ(lineOf(edgeWith("solid", {{"stroke", "#0000ff"}})).state.stroke, (Color{0, 0, 1, 1}));
    EXPECT_EQ(lineOf(edgeWith("solid", {{"stroke", "blue"}})).state.stroke, (Color{0, 0, 1, 1}));
    EXPECT_EQ(lineOf(edgeWith("solid", {{"stroke", "bluish"}})).state.stroke, theme.lineColor());
}

TEST(FlowchartDrawing, ArrowHeadsTargetFirstInTheInlineColour) {
    FlowchartContent c;
    c.edges = {edgeWith("solid", {{"stroke", "#ff0000"}})};
    c.edges[0].hasArrowStart = true;
    const std::vector<Recorded> paints = drawContents(c).paints();
    // The line, the head at the target and the head at the source. The end arrow is on by default,
    // as only the start is switched on here. ASSERT stops the test before the indexing below could
    // run past the end.
    ASSERT_EQ(paints.size(), 3u);
    // The head's path begins at its tip, which lies on the edge's end point.
    EXPECT_EQ(paints[1].devicePoints().front(), (Point{100, 0}));
    EXPECT_EQ(paints[2].devicePoints().front(), (Point{0, 0}));
    EXPECT_EQ(paints[1].state.fill, (Color{1, 0, 0, 1}));

    c.edges[0].inlineStyle.reset();
    // With both heads off, the line is the only paint left.
    c.edges[0].hasArrowStart = c.edges[0].hasArrowEnd = false;
    EXPECT_EQ(drawContents(c).paints().size(), 1u);
}

TEST(FlowchartDrawing, Labels) {
    FlowchartContent c;
    c.nodes = {{"n", "top\nbottom", "rectangle", 0, 0, 120, 60, {{"color", "#00ff00"}}}};
    PositionedEdgePayload labelled = edgeWith("solid");
    labelled.label = "go";
    // Placed well away from the line, whose middle is (50, 0), so that a label put at the middle
    // of the edge would fail.
    labelled.labelPosition = PositionedPointPayload{100, 50};
    // An empty text and a missing position each suppress the label together with its box.
    PositionedEdgePayload emptyLabel = labelled;
    emptyLabel.label = "";
    PositionedEdgePayload noPosition = labelled;
    noPosition.labelPosition.reset();
    c.edges = {labelled, emptyLabel, noPosition};
    const RecordingContext context = drawContents(c);

    // Two lines 16.9 apart, the block centred on the node's centre.
    const Recorded top = context.textNamed("top"), bottom = context.textNamed("bottom");
    // The node's centre is at y 30 and two slots take 33.8, so the block starts at 13.1 and the
    // second line at 30.
    EXPECT_NEAR(top.box.y, 30 - 16.9, 1e-9);
    EXPECT_NEAR(bottom.box.y, 30, 1e-9);
    EXPECT_EQ(top.textColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(top.font, RenderConfig().nodeLabelFont());

    // One edge label box: the layout's label box, centred.
    const Recorded go = context.textNamed("go");
    EXPECT_EQ(context.textStrings(), (std::vector<std::string>{"top", "bottom", "go"}));
    const layout::BoxSize pill = layout::edgeLabelSize("go");
    std::vector<Recorded> boxes;
    // There are no groups here, so this fill colour can only be the label box. Asking for a plain
    // fill leaves out an outline stroked while the same fill colour is set.
    for (const Recorded& op : context.paints()) {
        if (op.state.fill == theme.groupFillColor() && op.kind == Recorded::Kind::fill) boxes.push_back(op);
    }
    ASSERT_EQ(boxes.size(), 1u);
    // The limits start beyond any coordinate used, so the first point replaces all four. Taking
    // extremes makes the check independent of where the path starts.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Point& p : boxes[0].devicePoints()) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(maxX - minX, pill.width, 1e-9);
    EXPECT_NEAR(maxY - minY, pill.height, 1e-9);
    EXPECT_NEAR((minX + maxX) / 2, 100, 1e-9);
    EXPECT_NEAR((minY + maxY) / 2, 50, 1e-9);
    EXPECT_EQ(go.textColor, theme.secondaryTextColor());
}

TEST(FlowchartDrawing, NestedGroupsPaintOverTheirParents) {
    FlowchartContent c;
    // The empty label keeps this node out of the list of texts.
    c.nodes = {{"n", "", "rectangle", 0, 0, 1, 1, {}}};
    PositionedGroupPayload inner{"i", "inner", 10, 30, 60, 40, 20, {}};
    // Must be added before outer is built, since outer takes a copy of inner.
    inner.children.push_back({"d", "deepest", 15, 55, 20, 10, 4, {}});
    PositionedGroupPayload outer{"o", "outer", 0, 0, 100, 100, 24, {inner}};
    PositionedGroupPayload sibling{"s", "sibling", 120, 0, 70, 50, 20, {}};
    c.groups = {outer, sibling};
    const RecordingContext context = drawContents(c);
    // Titles go depth first: a group, then its descendants, then its next sibling.
    EXPECT_EQ(context.textStrings(), (std::vector<std::string>{"outer", "inner", "deepest", "sibling"}));
    // Each group's header comes before its children's; a body is filled
    // only where its parent's body does not already hold that opaque fill
    // (nested bodies would each cost the whole box), so a group reaching
    // into its parent's header or border is filled.
    const auto fillsIn = [](const RecordingContext& drawn, const Color& color) {
        std::vector<Point> at;
        for (const Recorded& op : drawn.paints())
            if (op.kind == Recorded::Kind::fill && op.state.fill == color) at.push_back(op.devicePoints().front());
        return at;
    };
    EXPECT_EQ(fillsIn(context, theme.groupHeaderColor()), (std::vector<Point>{{0, 0}, {10, 30}, {15, 55}, {120, 0}}));
    EXPECT_EQ(fillsIn(context, theme.groupFillColor()), (std::vector<Point>{{0, 0}, {120, 0}}));
    // The outer header ends at y 24 and the box at x 100. The first rectangle starts inside the
    // header at 20, the second touches the left border at 0.5, and the third ends on the right
    // border at 10 + 90.
    for (const Rect& astray : {Rect{10, 20, 60, 40}, Rect{0.5, 30, 60, 40}, Rect{10, 30, 90, 40}}) {
        FlowchartContent overlapping = c;
        overlapping.groups = {
            {"o", "outer", 0, 0, 100, 100, 24, {{"i", "", astray.x, astray.y, astray.width, astray.height, 20, {}}}}};
        EXPECT_EQ(fillsIn(drawContents(overlapping), theme.groupFillColor()),
                  (std::vector<Point>{{0, 0}, {astray.x, astray.y}}));
    }
    // Over a translucent fill every body counts.
    DiagramTheme clear = theme;
    clear.background.alpha = 0.5;
    RecordingContext translucent;
    DiagramRenderer(clear, RenderConfig()).drawFlowchartContents(translucent, c.groups, c.edges, c.nodes);
    // Outer, inner, deepest and sibling each fill their body.
    EXPECT_EQ(fillsIn(translucent, clear.groupFillColor()).size(), 4u);
    // A title starts 8 right of its group and is centred in the header.
    const Recorded title = context.textNamed("sibling");
    // The group starts at x 120, so the title is at 128; its header is 20 high from y 0, which
    // puts the middle at 10.
    EXPECT_EQ(title.box.x, 128);
    EXPECT_EQ(title.box.y + title.box.height / 2, 10);
    EXPECT_EQ(title.font, RenderConfig().groupHeaderFont());
}

}  // namespace
}  // namespace dravix::testing
