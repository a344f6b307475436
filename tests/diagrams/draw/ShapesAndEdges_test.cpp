// Node outlines, pseudostates, edge strokes and arrow heads, checked on the
// recorded operations.
#include "diagrams/draw/ArrowRenderer.h"
#include "diagrams/draw/EdgeRenderer.h"
#include "diagrams/draw/NodeShapeRenderer.h"

#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dravix::testing {
namespace {

// Collects the ends of the straight parts of an outline, in drawing order. Curves and the closing
// of a subpath add nothing, so a closed outline doesn't repeat its first point, and the cylinder's
// arcs leave just the four corners between them.
std::vector<Point> corners(const Path& path) {
    std::vector<Point> out;
    for (const PathElement& e : path.elements()) {
        if (e.kind == PathElement::Kind::moveTo || e.kind == PathElement::Kind::lineTo) out.push_back(e.points[0]);
    }
    return out;
}

// The bounds of a path's points and curve ends.
Rect bounds(const Path& path) {
    // The start values lie far outside any drawing, so the first point replaces all four. A path
    // without points would come out with a negative width and height.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const PathElement& e : path.elements()) {
        // A closing element brings no new point to read; it returns to one already counted.
        if (e.kind == PathElement::Kind::closeSubpath) continue;
        // For a curve, points[2] is its end, and the control points before it are left out because
        // they can lie outside the shape. The result is exact only where the curves end at the
        // extremes of the shape, as the ellipses checked here do.
        const Point p = e.kind == PathElement::Kind::curveTo ? e.points[2] : e.points[0];
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Every call builds the palette anew, so a drawing and the colour it is compared with come from
// equal themes.
DiagramTheme theme() {
    return DiagramTheme::zincLight();
}

TEST(NodeShapes, OutlinesByName) {
    const NodeShapeRenderer shapes{RenderConfig()};
    const Rect r{0, 0, 100, 40};
    // corners() compares the points in order, so these checks also fix where each outline starts
    // and that it runs clockwise on screen.
    EXPECT_EQ(corners(shapes.shapePath("hexagon", r)),
              (std::vector<Point>{{10, 0}, {90, 0}, {100, 20}, {90, 40}, {10, 40}, {0, 20}}));
    EXPECT_EQ(corners(shapes.shapePath("diamond", r)), (std::vector<Point>{{50, 0}, {100, 20}, {50, 40}, {0, 20}}));
    // y grows downward: the trapezoid is narrow at the top.
    EXPECT_EQ(corners(shapes.shapePath("trapezoid", r)), (std::vector<Point>{{15, 0}, {85, 0}, {100, 40}, {0, 40}}));
    // The notch side is slanted: the body starts 12 in from the left, and its point reaches the
    // left edge at half height, 20.
    EXPECT_EQ(corners(shapes.shapePath("asymmetric", r)),
              (std::vector<Point>{{12, 0}, {100, 0}, {100, 40}, {12, 40}, {0, 20}}));
    // Both long sides lean the same way, 20 across the full height, with the top edge starting at
    // the left.
    EXPECT_EQ(corners(shapes.shapePath("parallelogram-alt", r)),
              (std::vector<Point>{{0, 0}, {80, 0}, {100, 40}, {20, 40}}));
    // The caps are 14 high, so the straight sides stop half a cap, 7, short of each end: from 7 to
    // 60 - 7 = 53.
    EXPECT_EQ(corners(shapes.shapePath("cylinder", {0, 0, 80, 60})),
              (std::vector<Point>{{0, 7}, {80, 7}, {80, 53}, {0, 53}}));
    // Names are exact: "Circle" is no circle but the rectangle.
    EXPECT_EQ(corners(shapes.shapePath("Circle", r)), (std::vector<Point>{{0, 0}, {100, 0}, {100, 40}, {0, 40}}));
    // The stadium's straight top runs between two half circles of radius 20.
    const std::vector<Point> stadium = corners(shapes.shapePath("stadium", r));
    // Half the height of 40 gives the radius 20, which leaves the straight part from 20 to 100 -
    // 20 = 80.
    EXPECT_EQ(stadium[0], (Point{20, 0}));
    EXPECT_EQ(stadium[1], (Point{80, 0}));
    // The circle fills its rectangle even when the sides differ: in 100 by 40 it becomes an
    // ellipse.
    EXPECT_EQ(bounds(shapes.shapePath("circle", r)), r);
}

TEST(NodeShapes, PseudostatesAndDecorations) {
    const NodeShapeRenderer shapes{RenderConfig()};
    RecordingContext context;
    // The dot follows the shorter side and keeps 2 clear of it: 20 / 2 - 2 gives the radius 8, and
    // around the centre (15, 10) that spans 7 to 23 across and 2 to 18 down.
    shapes.drawNode("state-start", {0, 0, 30, 20}, context, theme(), {});
    ASSERT_EQ(context.paints().size(), 1u);
    EXPECT_EQ(context.paints()[0].kind, Recorded::Kind::fill);
    EXPECT_EQ(bounds(context.paints()[0].path), (Rect{7, 2, 16, 16}));
    EXPECT_EQ(context.paints()[0].state.fill, theme().foreground);

    RecordingContext end;
    // The ring comes first, with radius 28 / 2 - 2 = 12, then the dot, 4 smaller at radius 8, so
    // its box starts at 14 - 8 = 6.
    shapes.drawNode("state-end", {0, 0, 28, 28}, end, theme(), {});
    ASSERT_EQ(end.paints().size(), 2u);
    EXPECT_EQ(end.paints()[0].kind, Recorded::Kind::stroke);
    EXPECT_EQ(end.paints()[0].state.lineWidth, 1.5);
    EXPECT_EQ(bounds(end.paints()[0].path), (Rect{2, 2, 24, 24}));
    EXPECT_EQ(bounds(end.paints()[1].path), (Rect{6, 6, 16, 16}));

    // Too small for a circle: nothing, rather than a negative radius.
    RecordingContext tiny;
    // By the same sums the start dot would have radius 1.5 - 2, below zero. The end state still
    // has a ring of 5 - 2 = 3, but its dot would be 3 - 4.
    shapes.drawNode("state-start", {0, 0, 3, 3}, tiny, theme(), {});
    shapes.drawNode("state-end", {0, 0, 10, 10}, tiny, theme(), {});
    EXPECT_EQ(tiny.paints().size(), 1u);  // the end ring, without its dot
    EXPECT_EQ(tiny.savedDepth(), 0u);

    RecordingContext cylinder;
    // The last argument holds the node's own style, which here replaces the theme's fill but
    // leaves the stroke to the theme.
    shapes.drawNode("cylinder", {0, 0, 80, 60}, cylinder, theme(), {{"fill", "#ff0000"}});
    const std::vector<Recorded> ops = cylinder.paints();
    ASSERT_EQ(ops.size(), 8u);  // body fill and stroke, two sides, two ellipses filled and stroked
    EXPECT_EQ(ops[0].state.fill, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ops[1].state.stroke, theme().nodeStrokeColor());
    EXPECT_EQ(ops[1].state.lineWidth, 0.75);
    // The bottom ellipse is painted before the top one, and both after the body, so the caps cover
    // the ends of the sides. The top one has to take the node's own fill too, or the lid would
    // differ from the body.
    EXPECT_EQ(bounds(ops[4].path), (Rect{0, 46, 80, 14}));
    EXPECT_EQ(bounds(ops[6].path), (Rect{0, 0, 80, 14}));
    EXPECT_EQ(ops[6].state.fill, (Color{1, 0, 0, 1}));

    RecordingContext subroutine;
    shapes.drawNode("subroutine", {0, 0, 100, 40}, subroutine, theme(), {});
    const std::vector<Recorded> lines = subroutine.paints();
    ASSERT_EQ(lines.size(), 4u);
    // The inner bars stand 8 in from each side, at 8 and 100 - 8 = 92, and run the full height.
    EXPECT_EQ(corners(lines[2].path), (std::vector<Point>{{8, 0}, {8, 40}}));
    EXPECT_EQ(corners(lines[3].path), (std::vector<Point>{{92, 0}, {92, 40}}));
}

TEST(EdgeStrokes, LineStylesAndWidths) {
    const EdgeRenderer edges{RenderConfig()};
    const std::vector<Point> points{{0, 0}, {100, 0}, {100, 50}};
    // Each call draws into a fresh context, so the first paint is the stroke of that call. The
    // outer style is changed step by step instead, and every check below builds on the settings
    // made before it.
    const auto stroke = [&](EdgeStyle style) {
        RecordingContext context;
        edges.strokePolyline(points, style, context, theme());
        EXPECT_EQ(context.savedDepth(), 0u);
        return context.paints().at(0);
    };
    EdgeStyle style;
    style.lineStyle = LineStyle::dotted;
    Recorded dotted = stroke(style);
    EXPECT_EQ(dotted.state.dash, (std::vector<double>{2, 4}));
    EXPECT_EQ(dotted.state.lineWidth, 1);
    EXPECT_EQ(dotted.state.cap, LineCap::round);
    EXPECT_EQ(dotted.state.join, LineJoin::round);
    EXPECT_EQ(corners(dotted.path), points);  // one path through the bends
    style.lineStyle = LineStyle::thick;
    EXPECT_EQ(stroke(style).state.lineWidth, 2);
    EXPECT_TRUE(stroke(style).state.dash.empty());
    // A width given on the edge wins over the 2 that a thick line has by itself; the line style is
    // still thick here.
    style.strokeWidth = 3;
    EXPECT_EQ(stroke(style).state.lineWidth, 3);
    style.color = "#00ff00";
    EXPECT_EQ(stroke(style).state.stroke, (Color{0, 1, 0, 1}));
    style.color = "green";
    EXPECT_EQ(stroke(style).state.stroke, (Color{0, 128 / 255.0, 0, 1}));
    // A name that can't be read as a colour falls back to the theme's line colour instead of
    // keeping the last good one.
    style.color = "greenish";
    EXPECT_EQ(stroke(style).state.stroke, theme().lineColor());

    RecordingContext single;
    // One point has no direction and no length. The check looks at operations() rather than
    // paints(), so nothing else may be recorded either.
    edges.strokePolyline({{1, 1}}, style, single, theme());
    edges.drawArrowHeads({{1, 1}}, style, single, theme());
    EXPECT_TRUE(single.operations().empty());
}

TEST(EdgeStrokes, ArrowHeadsPointAlongTheirSegments) {
    const EdgeRenderer edges{RenderConfig()};
    EdgeStyle style;
    style.sourceArrow = ArrowHead::arrow;
    style.targetArrow = ArrowHead::arrow;
    RecordingContext context;
    // Each head takes its direction from the segment it touches, so the bend in between must not
    // matter: the target follows the downward segment, the source the horizontal one.
    edges.drawArrowHeads({{0, 0}, {100, 0}, {100, 50}}, style, context, theme());
    const std::vector<Recorded> heads = context.paints();
    ASSERT_EQ(heads.size(), 2u);
    // The target first: tip at the last point, pointing down.
    EXPECT_EQ(heads[0].kind, Recorded::Kind::fillStroke);
    // The head is 8 long and 5 wide: from the tip at y 50 its base lies at 42, with corners 2.5 to
    // either side of x 100.
    EXPECT_TRUE(nearPoints(heads[0].devicePoints(), {{100, 50}, {102.5, 42}, {97.5, 42}}));
    EXPECT_EQ(heads[0].state.lineWidth, 0.75);
    EXPECT_EQ(heads[0].state.fill, theme().arrowColor());
    // Then the source: tip at the first point, pointing toward -x.
    EXPECT_TRUE(nearPoints(heads[1].devicePoints(), {{0, 0}, {8, 2.5}, {8, -2.5}}));

    // A circle head stands back from the tip by the line width.
    style.targetArrow = ArrowHead::circle;
    style.sourceArrow = ArrowHead::none;
    style.strokeWidth = 2;
    RecordingContext circle;
    edges.drawArrowHeads({{0, 0}, {100, 0}}, style, circle, theme());
    ASSERT_EQ(circle.paints().size(), 1u);
    EXPECT_EQ(circle.paints()[0].kind, Recorded::Kind::fill);
    // The box ends at 98, which is the tip at 100 less the line width of 2. With radius 2 the
    // centre is at 96.
    EXPECT_TRUE(near(bounds(circle.paints()[0].devicePath()), Rect{94, -2, 4, 4}));

    // A zero-length last segment points along +x.
    style.targetArrow = ArrowHead::open;
    RecordingContext still;
    // The tip is at (5, 5) and the base 8 behind it at x -3. The stroke width is still 2 from the
    // circle above, and the head keeps its size of 8 by 5.
    edges.drawArrowHeads({{5, 5}, {5, 5}}, style, still, theme());
    EXPECT_TRUE(nearPoints(still.paints()[0].devicePoints(), {{-3, 2.5}, {5, 5}, {-3, 7.5}}));
}

TEST(EdgeStrokes, ArrowPaths) {
    // Called directly, arrowPath takes the tip, an angle in radians and a size. At angle 0 the
    // arrow's body extends toward -x, as long and as wide as the size: 10 back and 5 to each side.
    // The diamond below is longer, 14 for the same size, and 7 wide.
    EXPECT_TRUE(nearPoints(corners(ArrowRenderer::arrowPath(ArrowHead::arrow, {50, 50}, 0, 10)),
                           {{50, 50}, {40, 45}, {40, 55}}));
    EXPECT_TRUE(ArrowRenderer::arrowPath(ArrowHead::none, {50, 50}, 1, 10).isEmpty());
    // A quarter turn points the diamond down.
    EXPECT_TRUE(nearPoints(corners(ArrowRenderer::arrowPath(ArrowHead::diamond, {0, 0}, std::numbers::pi / 2, 10)),
                           {{0, 0}, {3.5, -7}, {0, -14}, {-3.5, -7}}));
}

}  // namespace
}  // namespace dravix::testing
