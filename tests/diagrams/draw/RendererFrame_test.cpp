// The renderer's frame: dispatch by kind, the fit-and-centre transform, the
// background, bracketing of the graphics state, and input it must refuse.
#include "diagrams/draw/DiagramRenderer.h"

#include "tests/diagrams/draw/Fixtures.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <limits>

namespace dravix::testing {
namespace {

// Flowcharts and state diagrams are both built from FlowchartContent, so the alternative is chosen
// by index. The node has no label, so its shape is all there is to draw.
PositionedGraph oneNode(double width, double height, DiagramType type = DiagramType::flowchart) {
    FlowchartContent c;
    c.nodes.push_back({"a", "", "rectangle", 0, 0, 10, 10, {}});
    return graphOf(type, width, height,
                   type == DiagramType::stateDiagram ? PositionedContent(std::in_place_index<1>, c)
                                                     : PositionedContent(std::in_place_index<0>, c));
}

DiagramRenderer renderer(bool transparent = false) {
    return DiagramRenderer(DiagramTheme::zincLight().withTransparent(transparent), RenderConfig());
}

// The transform the diagram's body was drawn with: that of its last paint.
AffineTransform bodyTransform(const RecordingContext& context) {
    // The background is painted first and unscaled, so the last paint belongs to the body as long
    // as the body drew something. At least one paint is required.
    return context.paints().back().state.transform;
}

TEST(RendererFrame, FitsAndCentres) {
    RecordingContext context;
    renderer().draw(oneNode(400, 200), context, {10, 20, 800, 800});
    // The smaller ratio wins: 800 / 400 = 2 against 800 / 200 = 4. The drawing is then 800 x 400,
    // and half of the spare 400 added to y 20 gives 220.
    EXPECT_EQ(bodyTransform(context), (AffineTransform{2, 0, 0, 2, 10, 220}));
    // The background fills the whole target, unscaled.
    const Recorded background = context.paints().front();
    EXPECT_EQ(background.devicePoints(), (std::vector<Point>{{10, 20}, {810, 20}, {810, 820}, {10, 820}}));
    EXPECT_EQ(background.state.fill, DiagramTheme::zincLight().background);
    EXPECT_EQ(context.savedDepth(), 0u);
    // Colours, widths and transform are all back at their initial values, not just the stack
    // depth.
    EXPECT_EQ(context.state(), GraphicsState{});

    RecordingContext shrink;
    renderer().draw(oneNode(400, 200), shrink, {0, 0, 200, 200});
    // The scale is 0.5, so the drawing is 200 x 100 and sits 50 down.
    EXPECT_EQ(bodyTransform(shrink), (AffineTransform{0.5, 0, 0, 0.5, 0, 50}));

    // A size of 0 x 0 is fitted as 1 x 1.
    RecordingContext zero;
    renderer().draw(oneNode(0, 0), zero, {0, 0, 50, 30});
    // The scale is min(50, 30) = 30, which leaves 20 spare across, 10 on each side.
    EXPECT_EQ(bodyTransform(zero), (AffineTransform{30, 0, 0, 30, 10, 0}));
}

TEST(RendererFrame, DispatchFollowsTheDiagramType) {
    RecordingContext flow, state;
    renderer().draw(oneNode(10, 10), flow, {0, 0, 10, 10});
    renderer().draw(oneNode(10, 10, DiagramType::stateDiagram), state, {0, 0, 10, 10});
    EXPECT_EQ(flow.operations().size(), state.operations().size());
    // More than the background was painted, so the equal counts above do not come from two empty
    // bodies.
    EXPECT_GT(flow.paints().size(), 1u);

    // The type says class diagram, the content is a flowchart: background only.
    PositionedGraph mismatch = oneNode(10, 10);
    // Only the type changes; the content keeps its flowchart alternative.
    mismatch.diagram.type = DiagramType::classDiagram;
    RecordingContext background;
    renderer().draw(mismatch, background, {0, 0, 10, 10});
    EXPECT_EQ(background.operations().size(), 1u);

    // An entry called directly with another kind touches nothing at all.
    RecordingContext none;
    renderer().drawErDiagram(sequenceFromSource("sequenceDiagram\nA->>B: hi"), none, {0, 0, 10, 10});
    renderer().drawFlowchart(graphOf(DiagramType::flowchart, 10, 10, emptyContent(DiagramType::flowchart)), none,
                             {0, 0, 10, 10});
    EXPECT_TRUE(none.operations().empty());
    // Not even a save took place, so the content is checked before the state is touched.
    EXPECT_EQ(none.deepestSave(), 0u);

    // A transparent theme paints no background.
    RecordingContext clear;
    renderer(true).draw(oneNode(10, 10), clear, {0, 0, 10, 10});
    // The one paint fewer is the background.
    EXPECT_EQ(clear.paints().size(), flow.paints().size() - 1);
}

TEST(RendererFrame, XYChartIsFittedByItsOwnSize) {
    // The graph says 999 x 999 but the chart 100 x 50. The expected scale of 2 and the offset of
    // 50 follow from the chart's size; the graph's would shrink the drawing.
    PositionedXYChart chart = emptyPositionedXYChart();
    chart.width = 100;
    chart.height = 50;
    RecordingContext context;
    renderer().drawXYChart(graphOf(DiagramType::xyChart, 999, 999, chart), context, {0, 0, 200, 200});
    EXPECT_EQ(context.paints().front().state.transform, (AffineTransform{2, 0, 0, 2, 0, 50}));
}

TEST(RendererFrame, NoAreaOrNoNumberDrawsNothing) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // No width, no height, a negative width, an origin that is no number, and an infinite width.
    const Rect targets[] = {{0, 0, 0, 100}, {0, 0, 100, 0}, {0, 0, -5, 100}, {nan, 0, 100, 100}, {0, 0, inf, 100}};
    for (const Rect& target : targets) {
        RecordingContext context;
        renderer().draw(oneNode(400, 200), context, target);
        EXPECT_TRUE(context.operations().empty());
    }
    for (double size : {nan, inf}) {
        RecordingContext context;
        // Here the target is good and the diagram's own width is bad. The body's entry is called
        // directly, so the empty list speaks for the body alone.
        renderer().drawFlowchart(oneNode(size, 200), context, {0, 0, 100, 100});
        EXPECT_TRUE(context.operations().empty());
    }
}

TEST(RendererFrame, CairoContextStaysUsableOnBadInput) {
    // A real cairo context is needed because it keeps its first error and ignores drawing from
    // then on, which the recording context does not imitate.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cairo = cairo_create(surface);
    const double nan = std::nan("");
    const DiagramRenderer r = renderer();
    r.draw(oneNode(400, 200), cairo, {0, 0, 0, 0});
    r.draw(oneNode(nan, 200), cairo, {0, 0, 64, 64});
    // Positions that are no numbers reach the shapes, the edges and the text.
    FlowchartContent c;
    c.nodes.push_back({"a", "label", "rounded", nan, 0, 10, 10, {}});
    c.nodes.push_back({"b", "x", "state-end", 0, 0, nan, 10, {}});
    PositionedEdgePayload e;
    e.points = {{0, 0}, {nan, 5}};
    e.label = "edge";
    e.labelPosition = PositionedPointPayload{nan, nan};
    c.edges.push_back(e);
    r.draw(graphOf(DiagramType::flowchart, 50, 50, PositionedContent(std::in_place_index<0>, c)), cairo,
           {0, 0, 64, 64});
    PositionedSequenceActor actor{"a", "A", "actor", 10, 0, 40, nan};
    r.draw(graphOf(DiagramType::sequenceDiagram, 50, 50, SequenceContent{{actor}, {}, {}, {}, {}, {}}), cairo,
           {0, 0, 64, 64});
    // As cairo's error status sticks, this one check covers all the draws above.
    EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    // A new context starts with the identity matrix, so scale 1 and offset 0 show that the
    // renderer's transform was undone.
    EXPECT_EQ(matrix.xx, 1);
    EXPECT_EQ(matrix.x0, 0);
    // The context holds its own reference to the surface, so each create call needs its matching
    // destroy.
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

TEST(RendererFrame, ACopiedConfigChangedLaterLeavesTheRendererAlone) {
    RenderConfig config;
    const DiagramRenderer r(DiagramTheme::zincLight(), config);
    config.strokeWidthInnerBox = 5;
    EXPECT_EQ(r.config().strokeWidthInnerBox, 0.75);
    // The shape renderer inside must also keep the value from construction, not follow the
    // caller's object.
    EXPECT_EQ(r.shapeRenderer().config().strokeWidthInnerBox, 0.75);
}

}  // namespace
}  // namespace dravix::testing
