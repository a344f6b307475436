// XY-chart body of the renderer: background, dot grid, rounded bars, smooth
// lines with a soft shadow and point markers, tick labels, axis titles, the
// chart title and the legend. The chart is drawn in its own y-down
// coordinates; every text is one line centred on its anchor's y.
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/sequence_xy/XYChartColors.h"
#include "diagrams/sequence_xy/XYChartRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace dravix {

namespace {

constexpr double dotDiameter = 3;
constexpr double dotAlpha = 0.3;
// Upper limit only: roundedBar lowers it for bars too narrow or too short to hold it.
constexpr double barCornerRadius = 8;
constexpr double barStroke = 1.5;
constexpr double lineWidth = 2.5;
constexpr double shadowWidth = 5;
constexpr double shadowAlpha = 0.12;
constexpr double shadowOffset = 2;
// Compared with the point count of a whole series, summed over its polylines: 12 points still get
// markers, 13 do not.
constexpr std::size_t mostMarkedPoints = 12;
// Cairo's cost for one stroke grows much faster than its length when the
// line folds over itself (a long series zig-zags within a few pixels), so a
// long line is stroked in pieces of this many curves. The spline is smooth
// where two pieces meet, so their ends lie flush.
constexpr std::size_t curvesPerStroke = 64;
constexpr double swatchLength = 12;
// Measured from the swatch's left edge, so a 12 wide swatch leaves a gap of 5 before the label.
constexpr double legendLabelOffset = 17;
// Share of the series colour in a bar's fill; the other three quarters are background.
constexpr double fillBlend = 0.25;

enum class Anchor { start, middle, end };

// Matches the exact lower-case words; other text, the empty string included, counts as middle.
Anchor anchorOf(std::string_view textAnchor) {
    if (textAnchor == "start") return Anchor::start;
    if (textAnchor == "end") return Anchor::end;
    return Anchor::middle;
}

// The spline through `points`, moved down by `offset`, as paths of at most
// curvesPerStroke curves each, one after the other.
std::vector<Path> splinePieces(const std::vector<Point>& points, double offset, bool alongY) {
    std::vector<Path> pieces;
    // Up to two points make no curve worth splitting, so addSplinePath fills the one piece:
    // nothing for no points, a bare move for one, a straight segment for two.
    if (points.size() <= 2) {
        addSplinePath(pieces.emplace_back(), points, offset, alongY);
        return pieces;
    }
    std::vector<LinePoint> spline;
    spline.reserve(points.size());
    // The offset goes in before the curves are computed, so the control points move down with the
    // end points.
    for (const Point& p : points) spline.push_back({p.x, p.y + offset, 0, std::nullopt});
    const std::vector<XYChartCurve> curves = xyChartSplineCurves(spline, alongY);
    // A curve holds its two control points and its end but not its start, so the end of the
    // previous one is carried along to open the next piece.
    Point start{points[0].x, points[0].y + offset};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // Also true at i = 0, which creates the first piece before pieces.back() is used. 150
        // curves become pieces of 64, 64 and 22.
        if (i % curvesPerStroke == 0) pieces.emplace_back().moveTo(start);
        const XYChartCurve& c = curves[i];
        pieces.back().curveTo({c.x1, c.y1}, {c.x2, c.y2}, {c.x, c.y});
        start = {c.x, c.y};
    }
    return pieces;
}

// One line of text, its left edge placed by the anchor and its glyph box
// centred vertically on y.
void drawLine(DrawingContext& context, std::string_view text, const DiagramFont& font, const Color& color, Point anchor,
              Anchor placement) {
    if (text.empty()) return;
    const TextLineMetrics metrics = context.measureTextLine(text, font);
    // For a text 40 wide anchored at x = 100, the left edge is 100 for start, 60 for end and 80
    // for middle.
    const double left = placement == Anchor::start ? anchor.x
                        : placement == Anchor::end ? anchor.x - metrics.width
                                                   : anchor.x - metrics.width / 2;
    context.saveState();
    // The y passed here is the baseline. With ascent 10 and descent 2 it lies 4 below the anchor,
    // so the box reaches from 6 above the anchor to 6 below it.
    context.drawTextLine(text, font, color, {left, anchor.y + (metrics.ascent - metrics.descent) / 2});
    context.restoreState();
}

Path roundedBar(const Rect& rect, double radius) {
    const Rect r = rect.standardized();
    // The radius may not exceed half of either side, or opposite corners would overlap: a bar 6
    // wide and 40 tall gets 3 instead of 8, and a bar of no height gets 0.
    const double corner = std::max(0.0, std::min({radius, r.width / 2, r.height / 2}));
    Path path;
    path.addRoundedRect(r, corner, corner);
    return path;
}

}  // namespace

// Linear mix per channel, where t is the share of `other`: base 1.0 and other 0.2 at t = 0.25 give
// 0.8. The result is opaque whatever the alpha of the inputs.
Color blendColors(const Color& base, const Color& other, double t) {
    return {other.red * t + base.red * (1 - t), other.green * t + base.green * (1 - t),
            other.blue * t + base.blue * (1 - t), 1};
}

// Adds the whole line to `path` as one subpath, without the splitting done in splinePieces. No
// points leave the path untouched, one point adds only a move, and two are joined by a straight
// segment.
void addSplinePath(Path& path, const std::vector<Point>& points, double offset, bool alongY) {
    if (points.empty()) return;
    path.moveTo({points[0].x, points[0].y + offset});
    if (points.size() == 1) return;
    if (points.size() == 2) {
        path.lineTo({points[1].x, points[1].y + offset});
        return;
    }
    std::vector<LinePoint> spline;
    spline.reserve(points.size());
    for (const Point& p : points) spline.push_back({p.x, p.y + offset, 0, std::nullopt});
    for (const XYChartCurve& c : xyChartSplineCurves(spline, alongY))
        path.curveTo({c.x1, c.y1}, {c.x2, c.y2}, {c.x, c.y});
}

// Index 0 is the accent itself, with no detour through hex text. Other indexes are derived from
// the accent's hex form; the caller passes both hex texts in so that they are not rebuilt for each
// series.
Color DiagramRenderer::seriesColor(std::int64_t index, const std::optional<std::string>& accentHex,
                                   const std::optional<std::string>& backgroundHex) const {
    const Color accent = theme_.accentColor();
    if (index == 0) return accent;
    // The base is the caller's text, else the theme accent as hex, else the chart's default accent
    // when the accent has no hex form.
    const std::string base =
        accentHex ? *accentHex : colorHexString(accent).value_or(std::string(xyChartDefaultAccent));
    return Color::fromHex(xyChartSeriesColor(index, base, backgroundHex));
}

// Paints from back to front: background, dots, bars, lines, tick labels, axis titles, chart title,
// legend. Changing the order changes what covers what. Each block with its own stroke, alpha or
// transform saves and restores the state, so nothing carries over to the next.
void DiagramRenderer::drawXYChartContent(DrawingContext& context, const PositionedXYChart& chart) const {
    const Color background = theme_.background;
    const std::optional<std::string> accentHex = colorHexString(theme_.accentColor());
    const std::optional<std::string> backgroundHex = colorHexString(background);
    const auto colorOf = [&](std::int64_t index) { return seriesColor(index, accentHex, backgroundHex); };
    const DiagramFont tickFont = DiagramFont::system(12);
    const DiagramFont axisTitleFont = DiagramFont::system(15, FontWeight::medium);
    const DiagramFont titleFont = DiagramFont::system(16, FontWeight::semibold);

    context.saveState();
    // Transparency skips only this fill. The background colour still goes into the bar fills and
    // the point markers below, which stay solid.
    if (!theme_.transparent) {
        context.setFillColor(background);
        context.fillRect({0, 0, chart.width, chart.height});
    }

    context.saveState();
    context.setFillColor(theme_.mutedTextColor());
    context.setAlpha(dotAlpha);
    // All dots go into one path and are filled once, so the alpha applies to the set as a whole
    // and touching dots do not darken each other.
    Path dots;
    for (const XYChartGridDot& dot : xyChartGridDots(chart)) {
        dots.addEllipse({dot.x - dotDiameter / 2, dot.y - dotDiameter / 2, dotDiameter, dotDiameter});
    }
    context.fillPath(dots, FillRule::nonZero);
    context.restoreState();

    for (const PositionedBar& bar : chart.bars) {
        const Color color = colorOf(bar.colorIndex);
        context.saveState();
        // The pale fill is an opaque mix rather than a low alpha, so the grid dots already drawn
        // do not show through the bar.
        context.setFillColor(blendColors(background, color, fillBlend));
        context.setStrokeColor(color);
        context.setLineWidth(barStroke);
        context.fillAndStrokePath(roundedBar({bar.x, bar.y, bar.width, bar.height}, barCornerRadius),
                                  FillRule::nonZero);
        context.restoreState();
    }

    // A series broken by gaps is several polylines; its points are marked
    // when the whole series is short, and a value between two gaps always.
    std::map<std::int64_t, std::size_t> seriesPoints;
    // Totals need their own pass, since marking a polyline depends on those that come later.
    // Polylines of 8 and 5 points in one series make 13, so neither is marked.
    for (const PositionedLine& line : chart.lines) seriesPoints[line.seriesIndex] += line.points.size();
    for (const PositionedLine& line : chart.lines) {
        if (line.points.empty()) continue;
        // The path of a single point is a bare move with no segment to stroke, so its marker is
        // what makes the value visible.
        const bool marked = seriesPoints[line.seriesIndex] <= mostMarkedPoints || line.points.size() == 1;
        const Color color = colorOf(line.colorIndex);
        std::vector<Point> points;
        points.reserve(line.points.size());
        for (const LinePoint& p : line.points) points.push_back({p.x, p.y});

        context.saveState();
        context.setStrokeColor(color);
        context.setLineWidth(shadowWidth);
        // The line cap is left alone for the shadow: round caps would overlap where two pieces
        // meet and show as darker spots at this alpha.
        context.setAlpha(shadowAlpha);
        for (const Path& piece : splinePieces(points, shadowOffset, chart.horizontal)) context.strokePath(piece);
        context.restoreState();

        context.saveState();
        context.setStrokeColor(color);
        context.setLineWidth(lineWidth);
        context.setLineCap(LineCap::round);
        context.setLineJoin(LineJoin::round);
        for (const Path& piece : splinePieces(points, 0, chart.horizontal)) context.strokePath(piece);
        if (marked) {
            for (const Point& p : points) {
                // Three discs on one centre, largest first: a series-coloured ring from radius 5
                // to 3, a background gap from 3 to 2, and a series-coloured dot of radius 2. Each
                // covers the middle of the one before.
                context.setFillColor(color);
                context.fillEllipse({p.x - 5, p.y - 5, 10, 10});
                context.setFillColor(background);
                context.fillEllipse({p.x - 3, p.y - 3, 6, 6});
                context.setFillColor(color);
                context.fillEllipse({p.x - 2, p.y - 2, 4, 4});
            }
        }
        context.restoreState();
    }

    for (const PositionedXYAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        for (const XYAxisTick& tick : axis->ticks) {
            drawLine(context, tick.label, tickFont, theme_.mutedTextColor(), {tick.labelX, tick.labelY},
                     anchorOf(tick.textAnchor));
        }
    }
    // A second pass over the axes, so that both titles are drawn after the tick labels of both.
    for (const PositionedXYAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        if (!axis->title) continue;
        const AxisTitle& title = *axis->title;
        if (!title.rotate) {
            drawLine(context, title.text, axisTitleFont, theme_.textColor(), {title.x, title.y}, Anchor::middle);
            continue;
        }
        context.saveState();
        // The origin moves to the anchor before the turn, so the text is drawn at {0, 0} and
        // rotates about its own centre. In the other order the anchor itself would swing around
        // the chart's origin.
        context.translate(title.x, title.y);
        // The angle is stored in degrees and passed on in radians: -90 becomes about -1.571.
        context.rotate(*title.rotate * std::numbers::pi / 180);
        drawLine(context, title.text, axisTitleFont, theme_.textColor(), {0, 0}, Anchor::middle);
        context.restoreState();
    }
    if (chart.title) {
        drawLine(context, chart.title->text, titleFont, theme_.textColor(), {chart.title->x, chart.title->y},
                 Anchor::middle);
    }

    for (const XYLegendItem& item : chart.legend) {
        const Color color = colorOf(item.colorIndex);
        context.saveState();
        context.setStrokeColor(color);
        if (item.type == XYSeriesType::line) {
            context.setLineWidth(lineWidth);
            context.setLineCap(LineCap::round);
            context.strokeLine({item.x, item.y}, {item.x + swatchLength, item.y});
        } else {
            Path swatch;
            // Spans 5 above to 5 below item.y, so the box is centred on the same y as its label.
            // Its width of 12 is written out here and has to follow swatchLength if that changes.
            swatch.addRoundedRect({item.x, item.y - 5, 12, 10}, 2, 2);
            context.setFillColor(blendColors(background, color, fillBlend));
            context.setLineWidth(barStroke);
            context.fillAndStrokePath(swatch, FillRule::nonZero);
        }
        context.restoreState();
        drawLine(context, item.label, tickFont, theme_.mutedTextColor(), {item.x + legendLabelOffset, item.y},
                 Anchor::start);
    }
    context.restoreState();
}

}  // namespace dravix
