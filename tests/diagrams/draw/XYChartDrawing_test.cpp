// The XY-chart body: the dot grid, bars, lines and markers, texts and the
// series colours.
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/sequence_xy/XYChartColors.h"
#include "tests/diagrams/draw/Fixtures.h"
#include "tests/diagrams/draw/RecordingContext.h"

#include <gtest/gtest.h>

namespace dravix::testing {
namespace {

const DiagramTheme theme = DiagramTheme::zincLight();

PositionedXYChart plot(double width = 300, double height = 120) {
    PositionedXYChart chart = emptyPositionedXYChart();
    chart.width = 400;
    chart.height = 200;
    chart.plotArea = {50, 20, width, height};
    return chart;
}

RecordingContext drawChart(const PositionedXYChart& chart, const DiagramTheme& t = theme) {
    RecordingContext context;
    DiagramRenderer(t, RenderConfig()).drawXYChartContent(context, chart);
    EXPECT_EQ(context.savedDepth(), 0u);
    return context;
}

// The centres of the grid's dots, from the one path that fills them.
std::vector<Point> dots(const RecordingContext& context) {
    for (const Recorded& op : context.paints()) {
        if (op.state.alpha != 0.3) continue;
        std::vector<Point> centres;
        const std::vector<PathElement>& elements = op.path.elements();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (elements[i].kind == PathElement::Kind::moveTo) {
                centres.push_back({elements[i].points[0].x - 1.5, elements[i].points[0].y});
            }
        }
        return centres;
    }
    return {};
}

XYAxisTick tickAt(double x) {
    return {"", x, 0, 0, 0, 0, 0, "middle"};
}

TEST(XYChartDrawing, DotGridSpacing) {
    // No tick: a sixth of the plot width, from the plot's left edge.
    PositionedXYChart chart = plot(120, 120);
    std::vector<Point> grid = dots(drawChart(chart));
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid[0], (Point{50, 20}));
    EXPECT_EQ(grid[1], (Point{70, 20}));
    EXPECT_EQ(grid.size(), 7u * 7u);

    // Ticks 50 apart: 2.5 rounds up to 3 cells of 16.67, aligned to the
    // first tick and starting at or before the plot's left edge.
    chart.xAxis.ticks = {tickAt(75), tickAt(125)};
    grid = dots(drawChart(chart));
    EXPECT_NEAR(grid[0].x, 75 - 2 * 50.0 / 3, 1e-9);
    EXPECT_NEAR(grid[2].x, 75, 1e-9);
    EXPECT_NEAR(grid[5].x, 125, 1e-9);
    // Ticks 30 apart: 1.5 rounds up to 2 cells of 15.
    chart.xAxis.ticks = {tickAt(80), tickAt(110)};
    grid = dots(drawChart(chart));
    EXPECT_NEAR(grid[1].x - grid[0].x, 15, 1e-9);
    // One tick: the spacing of no tick, aligned to the tick.
    chart.xAxis.ticks = {tickAt(61)};
    grid = dots(drawChart(chart));
    EXPECT_NEAR(grid[0].x, 41, 1e-9);
    EXPECT_NEAR(grid[1].x, 61, 1e-9);
}

TEST(XYChartDrawing, DotGridStaysBounded) {
    // Ticks a hair apart would make the cell vanish; a huge plot would make
    // millions of dots. Both stay under the cap and end.
    PositionedXYChart close = plot();
    close.xAxis.ticks = {tickAt(60), tickAt(60 + 1e-9)};
    EXPECT_LE(dots(drawChart(close)).size(), 10000u);
    EXPECT_LE(dots(drawChart(plot(1e7, 1e7))).size(), 10000u);
    PositionedXYChart same = plot();
    same.xAxis.ticks = {tickAt(60), tickAt(60)};
    EXPECT_LE(dots(drawChart(same)).size(), 10000u);
}

TEST(XYChartDrawing, BarsLinesAndMarkers) {
    PositionedXYChart chart = plot();
    chart.bars = {{60, 20, 6, 100, 0, std::nullopt, 0, 0}, {80, 116, 40, -4, 0, std::nullopt, 0, 1}};
    PositionedLine twelve, thirteen, two, one;
    for (int i = 0; i < 12; ++i) twelve.points.push_back({50.0 + i * 10, 50.0 + (i % 3) * 5, 0, std::nullopt});
    thirteen = twelve;
    thirteen.points.push_back({170, 60, 0, std::nullopt});
    two.points = {{50, 90, 0, std::nullopt}, {100, 95, 0, std::nullopt}};
    one.points = {{60, 60, 0, std::nullopt}};
    // Each line a series of its own, as the layout numbers them.
    thirteen.seriesIndex = 1;
    two.seriesIndex = 2;
    one.seriesIndex = 3;
    PositionedLine none;
    none.seriesIndex = 4;
    chart.lines = {twelve, thirteen, two, one, none};
    const RecordingContext context = drawChart(chart);

    std::vector<Recorded> bars;
    for (const Recorded& op : context.paints()) {
        if (op.kind == Recorded::Kind::fillStroke && op.state.lineWidth == 1.5) bars.push_back(op);
    }
    ASSERT_EQ(bars.size(), 2u);
    // Corner radius min(8, w/2, h/2): 3 for the thin bar; the bar of
    // negative height is normalised, its radius 2.
    EXPECT_EQ(bars[0].devicePoints()[0], (Point{63, 20}));
    EXPECT_EQ(bars[1].devicePoints()[0], (Point{82, 112}));
    EXPECT_EQ(bars[0].state.stroke, theme.accentColor());
    EXPECT_EQ(bars[0].state.fill, blendColors(theme.background, theme.accentColor(), 0.25));

    std::size_t shadows = 0, markers = 0;
    for (const Recorded& op : context.paints()) {
        if (op.state.alpha == 0.12) ++shadows;
        if (op.kind == Recorded::Kind::fill && op.state.fill == theme.background && op.state.alpha == 1) ++markers;
    }
    EXPECT_EQ(shadows, 4u);  // a line without points is skipped
    // Markers for 12 points, 2 points and 1 point; none for 13 (and the
    // chart's background is one more fill in that colour).
    EXPECT_EQ(markers, 12u + 2u + 1u + 1u);

    // A series broken by gaps: its runs of 8 and 6 points count together
    // (no markers), while a lone value between two gaps is marked.
    PositionedLine first, second, lone;
    for (int i = 0; i < 8; ++i) first.points.push_back({50.0 + i * 10, 50, 0, std::nullopt});
    for (int i = 0; i < 6; ++i) second.points.push_back({150.0 + i * 10, 50, 0, std::nullopt});
    lone.points = {{220, 60, 0, std::nullopt}};
    chart.bars.clear();
    chart.lines = {first, second, lone};
    std::size_t brokenMarkers = 0;
    for (const Recorded& op : drawChart(chart).paints())
        if (op.kind == Recorded::Kind::fill && op.state.fill == theme.background && op.state.alpha == 1)
            ++brokenMarkers;
    EXPECT_EQ(brokenMarkers, 1u + 1u);
    // Two points make a straight segment, its shadow 2 below.
    for (const Recorded& op : context.paints()) {
        if (op.state.alpha == 0.12 && op.devicePoints().front() == Point{50, 92}) {
            EXPECT_EQ(op.path.elements()[1].kind, PathElement::Kind::lineTo);
        }
    }
}

TEST(XYChartDrawing, SplineThroughThePointsAndItsGuard) {
    Path path;
    addSplinePath(path, {{0, 0}, {10, 10}, {20, 0}}, 0);
    ASSERT_EQ(path.elements().size(), 3u);
    EXPECT_EQ(path.elements()[1].points[2], (Point{10, 10}));
    EXPECT_EQ(path.elements()[2].points[2], (Point{20, 0}));
    // Three points on one x divide by zero in the spline: straight segments.
    Path vertical;
    addSplinePath(vertical, {{5, 0}, {5, 10}, {5, 20}}, 2);
    EXPECT_TRUE(vertical.isFinite());
    EXPECT_EQ(vertical.elements()[1].points[0], (Point{5, 2 + 10.0 / 3}));
    EXPECT_EQ(vertical.elements()[2].points[2], (Point{5, 22}));
}

// A long line is stroked in pieces (one stroke of it costs seconds); laid end
// to end, the pieces of the line and of its shadow are the whole spline.
TEST(XYChartDrawing, LongLinesAreStrokedInPiecesThatMeet) {
    PositionedXYChart chart = plot();
    PositionedLine line;
    std::vector<Point> points;
    for (int i = 0; i < 300; ++i) {
        points.push_back({50.0 + i, i % 2 ? 20.0 : 140.0});
        line.points.push_back({points.back().x, points.back().y, 0, std::nullopt});
    }
    chart.lines = {line};
    const RecordingContext context = drawChart(chart);
    for (const auto& [width, offset] : {std::pair{2.5, 0.0}, std::pair{5.0, 2.0}}) {
        SCOPED_TRACE(width);
        Path whole;
        addSplinePath(whole, points, offset);
        std::vector<PathElement> joined;
        std::size_t pieces = 0;
        for (const Recorded& op : context.paints()) {
            if (op.kind != Recorded::Kind::stroke || op.state.lineWidth != width) continue;
            const std::vector<PathElement>& elements = op.path.elements();
            ASSERT_FALSE(elements.empty());
            ASSERT_EQ(elements[0].kind, PathElement::Kind::moveTo);
            if (pieces++ > 0) {
                // Each piece starts where the one before ended.
                EXPECT_EQ(elements[0].points[0], joined.back().points[2]);
                joined.insert(joined.end(), elements.begin() + 1, elements.end());
            } else {
                joined = elements;
            }
        }
        EXPECT_GT(pieces, 1u);
        EXPECT_EQ(joined, whole.elements());
    }
}

TEST(XYChartDrawing, TextsAndSeriesColours) {
    PositionedXYChart chart = plot();
    chart.title = PositionedTitle{"Title", 200, 10};
    chart.xAxis.ticks = {{"mid", 100, 150, 100, 155, 100, 165, "middle"},
                         {"end", 0, 0, 0, 0, 100, 175, "end"},
                         {"start", 0, 0, 0, 0, 100, 185, "start"}};
    chart.yAxis.title = AxisTitle{"Up", 20, 80, -90};
    chart.legend = {{"Line 1", 300, 10, XYSeriesType::line, 0, 1}};
    const RecordingContext context = drawChart(chart);
    // Anchors: centred, ending and starting at labelX; glyphs centred on
    // labelY (baseline (ascent - descent) / 2 below it).
    const double width = 3 * 12 * 0.5;
    EXPECT_EQ(context.textNamed("mid").origin, (Point{100 - width / 2, 165 + (9.6 - 2.4) / 2}));
    EXPECT_EQ(context.textNamed("end").origin.x, 100 - width);
    EXPECT_EQ(context.textNamed("start").origin.x, 100);
    EXPECT_EQ(context.textNamed("mid").font, DiagramFont::system(12));
    EXPECT_EQ(context.textNamed("Title").font, DiagramFont::system(16, FontWeight::semibold));
    EXPECT_EQ(context.textNamed("Title").textColor, theme.textColor());
    // A title turned by -90 degrees reads upward, centred on its point.
    const Recorded up = context.textNamed("Up");
    const Point origin = up.state.transform.apply({0, 0});
    EXPECT_TRUE(near(up.state.transform.apply({1, 0}), {origin.x, origin.y - 1}));
    EXPECT_TRUE(near(up.state.transform.apply({0, 0}), {20, 80}));
    // Series 0 is the accent itself; later ones come from the palette.
    const DiagramRenderer renderer(theme, RenderConfig());
    EXPECT_EQ(renderer.seriesColor(0, std::nullopt, std::nullopt), theme.accentColor());
    EXPECT_EQ(renderer.seriesColor(1, "#3b82f6", "#FFFFFF"),
              Color::fromHex(xyChartSeriesColor(1, "#3b82f6", std::string("#FFFFFF"))));
    DiagramTheme broken = theme;
    broken.accent = Color{std::nan(""), 0, 0, 1};
    EXPECT_EQ(DiagramRenderer(broken, RenderConfig()).seriesColor(1, std::nullopt, std::nullopt),
              Color::fromHex(xyChartSeriesColor(1, "#3b82f6", std::nullopt)));
    // The legend's line swatch is 12 long; its label 17 from its start.
    EXPECT_EQ(context.textNamed("Line 1").origin.x, 317);
}

TEST(XYChartDrawing, TransparentThemePaintsNoBackground) {
    const RecordingContext opaque = drawChart(plot());
    const RecordingContext clear = drawChart(plot(), theme.withTransparent(true));
    EXPECT_EQ(opaque.paints().front().state.fill, theme.background);
    EXPECT_EQ(clear.paints().size(), opaque.paints().size() - 1);
}

}  // namespace
}  // namespace dravix::testing
