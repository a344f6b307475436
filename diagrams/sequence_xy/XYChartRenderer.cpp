/*
 * Turns a positioned chart into SVG text, appended in painting order: grid dots, bars, lines,
 * labels, titles, legend and, last, hover groups, so later elements lie on top. renderXYChartSvg
 * drives the rest: xyChartGridDots derives the dot grid from the ticks, the bar path functions
 * outline the bars, and xyChartSmoothLinePath turns the segments of xyChartSplineCurves into path
 * data. Series colours are not written on the elements, which carry class names whose rules come
 * from xyChartStyleBlock. The chart must stay unchanged during the call, because the point groups
 * hold pointers into it.
 */
#include "diagrams/sequence_xy/XYChartRenderer.h"

#include "base/NumberText.h"
#include "diagrams/sequence_xy/XYChartStyle.h"
#include "diagrams/sequence_xy/XYChartSvgText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace dravix {

namespace {

using base::formatDoubleOrZero;
using base::formatInteger;

constexpr double barRadius = 8;
// Target distance between dots. The real one is a whole part or a whole multiple of the tick
// interval, so it varies around this.
constexpr double gridSpacing = 20;
constexpr double smallestGridCell = 10;
constexpr double maxGridDots = 10000;
// Compared with the points of a whole series, so one series of 13 points turns the plain dots off
// for all of them.
constexpr std::size_t maxDotsForPlainLines = 12;

std::string f(double value) {
    return formatXYChartSvgNumber(value);
}

std::string fPoint(double x, double y) {
    return f(x) + "," + f(y);
}

std::string dataAttributes(double value, const std::optional<std::string>& label) {
    return " data-value=\"" + formatDoubleOrZero(value) + "\"" + xyChartDataLabelAttribute(label);
}

// The second class selects the rules that xyChartStyleBlock writes for this index, so both places
// must spell the name alike.
std::string colorClass(std::string_view base, std::int64_t colorIndex) {
    return std::string(base) + " xychart-color-" + formatInteger(colorIndex);
}

// One direction of the dot grid: the cell size and the first position.
struct GridAxis {
    double cell = 0;
    double start = 0;
};

// Takes the distance of the first two ticks as the spacing of the whole axis; fabs is needed
// because positions may fall from tick to tick. Fewer than two ticks leave no interval, so a sixth
// of the plot serves: a width of 600 gives 100.
double gridStep(const std::vector<double>& ticks, double length) {
    double step = ticks.size() >= 2 ? std::fabs(ticks[1] - ticks[0]) : length / 6;
    // An infinite, NaN or enormous tick distance cannot set the cell size, so the plot's own
    // length decides.
    if (!std::isfinite(step) || !(step < 1e15)) step = length / 6;
    return step;
}

// Splits a tick interval into whole parts near 20: a step of 50 gives round(2.5) = 3 parts of
// about 16.7. The max keeps a short step from dividing by zero: at 5, round(0.25) is 0, the cell
// stays 5, and the branch below widens it to 5 * 4 = 20.
double gridCell(double step) {
    const double cell = step / std::max(1.0, std::round(step / gridSpacing));
    // Ticks closer than a dot's spacing would fill the plot with dots: take
    // every k-th tick interval instead, so dots stay on the ticks.
    if (cell > 0 && cell < smallestGridCell) return step * std::ceil(gridSpacing / step);
    return cell;
}

// Walks from a tick in whole cells to the last grid position at or before the plot's edge, which
// keeps the dots in step with the ticks. Origin 100, plot start 70 and cell 20 go back ceil(1.5) =
// 2 cells, to 60.
double gridStart(double origin, double plotStart, double cell) {
    return origin - cell * std::ceil((origin - plotStart) / cell);
}

// A point together with the indices of its line. The pointer borrows from the chart's own vectors
// and owns nothing.
struct ChartPoint {
    const LinePoint* point = nullptr;
    std::int64_t seriesIndex = 0;
    std::int64_t colorIndex = 0;
};

std::string dot(const ChartPoint& p) {
    return "<circle cx=\"" + f(p.point->x) + "\" cy=\"" + f(p.point->y) + "\" r=\"5.0\" class=\"" +
           colorClass("xychart-dot", p.colorIndex) + "\"" + dataAttributes(p.point->value, p.point->label) + "/>";
}

// Returns unescaped text: the caller escapes it for the title element and hands the plain form to
// xyChartTooltip.
std::string tooltipText(double value, const std::optional<std::string>& label) {
    const std::string v = formatXYChartTooltipValue(value);
    return label ? *label + ": " + v : v;
}

// Escapes the content but inserts the attributes as given, so a caller must escape any free text
// it puts into them, as the tick loop does with textAnchor.
std::string textElement(std::string_view attributes, std::string_view content) {
    return "<text" + std::string(attributes) + ">" + escapeXYChartText(content) + "</text>";
}

std::string xy(double x, double y) {
    return " x=\"" + formatDoubleOrZero(x) + "\" y=\"" + formatDoubleOrZero(y) + "\"";
}

}  // namespace

// Absent and empty differ here: an empty label still writes the attribute.
std::string xyChartDataLabelAttribute(const std::optional<std::string>& label) {
    return label ? " data-label=\"" + escapeXYChartText(*label) + "\"" : std::string();
}

// Callers pass the text's own position as the centre, so the text turns in place rather than
// swinging around the SVG origin.
std::string xyChartRotateAttribute(double rotate, double x, double y) {
    return " transform=\"rotate(" + formatDoubleOrZero(rotate) + "," + formatDoubleOrZero(x) + "," +
           formatDoubleOrZero(y) + ")\"";
}

namespace {

// Relative moves trace three sides from the top left corner, and the closing Z draws the left one.
std::string plainRectangle(double x, double y, double width, double height) {
    return "M" + fPoint(x, y) + " h" + f(width) + " v" + f(height) + " h" + f(-width) + " Z";
}

}  // namespace

// Each corner is a quadratic curve whose control point is the square corner itself. The path
// starts on the top edge just after the left corner and runs clockwise back to that point.
std::string horizontalBarPath(double x, double y, double width, double height, double radius) {
    // Half of each side caps the radius, so neighbouring corners cannot overlap: a bar 10 wide and
    // 40 high gets 5 instead of 8.
    const double rr = std::min({radius, width / 2, height / 2});
    // Catches a zero or negative width, height or radius, which leaves no room for corners.
    if (!(rr > 0)) return plainRectangle(x, y, width, height);
    const double x2 = x + width, y2 = y + height;
    return "M" + fPoint(x + rr, y) + " L" + fPoint(x2 - rr, y) + " Q" + fPoint(x2, y) + " " + fPoint(x2, y + rr) +
           " L" + fPoint(x2, y2 - rr) + " Q" + fPoint(x2, y2) + " " + fPoint(x2 - rr, y2) + " L" + fPoint(x + rr, y2) +
           " Q" + fPoint(x, y2) + " " + fPoint(x, y2 - rr) + " L" + fPoint(x, y + rr) + " Q" + fPoint(x, y) + " " +
           fPoint(x + rr, y) + " Z";
}

// The same outline as horizontalBarPath, but starting on the left edge below the top corner, so
// that Z draws the left side.
std::string verticalBarPath(double x, double y, double width, double height, double radius) {
    const double rr = std::min({radius, width / 2, height / 2});
    if (!(rr > 0)) return plainRectangle(x, y, width, height);
    const double x2 = x + width, y2 = y + height;
    return "M" + fPoint(x, y + rr) + " Q" + fPoint(x, y) + " " + fPoint(x + rr, y) + " L" + fPoint(x2 - rr, y) + " Q" +
           fPoint(x2, y) + " " + fPoint(x2, y + rr) + " L" + fPoint(x2, y2 - rr) + " Q" + fPoint(x2, y2) + " " +
           fPoint(x2 - rr, y2) + " L" + fPoint(x + rr, y2) + " Q" + fPoint(x, y2) + " " + fPoint(x, y2 - rr) + " Z";
}

// Tick positions give each axis a cell size, the cap may widen it, and only then is the start
// computed, since it depends on the final cell. Dots come out row by row from the top.
std::vector<XYChartGridDot> xyChartGridDots(const PositionedXYChart& chart) {
    const XYPlotArea& plot = chart.plotArea;
    std::vector<double> xs, ys;
    for (const XYAxisTick& tick : chart.xAxis.ticks) xs.push_back(tick.x);
    if (chart.horizontal) {
        for (const XYAxisTick& tick : chart.yAxis.ticks) ys.push_back(tick.y);
    } else {
        for (const XYGridLine& line : chart.gridLines) ys.push_back(line.y1);
    }
    GridAxis gx{gridCell(gridStep(xs, plot.width)), 0};
    GridAxis gy{gridCell(gridStep(ys, plot.height)), 0};
    const double originX = xs.empty() ? plot.x : xs[0];
    const double originY = ys.empty() ? plot.y : ys[0];
    // Half a unit of slack keeps a dot on the far edge from being lost to rounding in the repeated
    // additions.
    const double right = plot.x + plot.width + 0.5;
    const double bottom = plot.y + plot.height + 0.5;

    // A huge plot area must not become millions of dots: widen the cells by a
    // whole factor until the count stays under the cap.
    const double columns = std::floor((right - plot.x) / gx.cell) + 1;
    const double rows = std::floor((bottom - plot.y) / gy.cell) + 1;
    // Widening both axes cuts the count by about the square of the factor: 200 by 100 dots give
    // ceil(sqrt(2)) = 2, which leaves about 100 by 50.
    if (columns * rows > maxGridDots) {
        const double factor = std::ceil(std::sqrt(columns * rows / maxGridDots));
        gx.cell *= factor;
        gy.cell *= factor;
    }
    gx.start = gridStart(originX, plot.x, gx.cell);
    gy.start = gridStart(originY, plot.y, gy.cell);

    std::vector<XYChartGridDot> dots;
    // The start can lie before the plot and so add a row or column to the estimate above, which is
    // why the loops check the cap again.
    for (double y = gy.start; y <= bottom && dots.size() < maxGridDots; y += gy.cell) {
        for (double x = gx.start; x <= right && dots.size() < maxGridDots; x += gx.cell) dots.push_back({x, y});
        // Beside a very large y the cell can vanish in rounding. Without this stop, a y that no
        // longer grows would repeat its row, or loop forever if the row adds no dots.
        if (!(y + gy.cell > y)) break;
    }
    return dots;
}

// Computes segment widths h and slopes m, solves a tridiagonal system for the curvature terms c in
// a forward and a backward pass, and derives the slopes b at the points. Points are used in the
// given order, not sorted, so widths may be negative.
std::vector<XYChartCurve> xyChartSplineCurves(const std::vector<LinePoint>& points, bool alongY) {
    if (alongY) {
        // The same spline with the axes swapped, its points swapped back.
        std::vector<LinePoint> swapped = points;
        for (LinePoint& point : swapped) std::swap(point.x, point.y);
        std::vector<XYChartCurve> curves = xyChartSplineCurves(swapped, false);
        for (XYChartCurve& c : curves) {
            std::swap(c.x1, c.y1);
            std::swap(c.x2, c.y2);
            std::swap(c.x, c.y);
        }
        return curves;
    }
    const std::vector<LinePoint>& p = points;
    const std::size_t n = p.size();
    // Must come before the vectors below: with no points, n - 1 would wrap to a huge size, and the
    // first elimination row needs two segments.
    if (n < 3) return {};
    std::vector<double> h(n - 1), m(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = p[i + 1].x - p[i].x;
        // Neighbours at the same x have no slope; 0 lets the fit go on, and the finite check below
        // decides whether it succeeded.
        m[i] = h[i] == 0 ? 0 : (p[i + 1].y - p[i].y) / h[i];
    }
    // c stays 0 at both ends, which is the natural end condition: no curvature at the first and
    // last point.
    std::vector<double> mu(n, 0.0), z(n, 0.0), c(n, 0.0), b(n, 0.0);
    // The first row of the elimination is written out, because c[0] is 0 and drops out of it.
    mu[1] = h[1] / (2 * (h[0] + h[1]));
    z[1] = 3 * (m[1] - m[0]) / (2 * (h[0] + h[1]));
    for (std::size_t i = 2; i + 1 < n; ++i) {
        const double l = 2 * (h[i - 1] + h[i]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l;
        z[i] = (3 * (m[i] - m[i - 1]) - h[i - 1] * z[i - 1]) / l;
    }
    // Stopping at 1 leaves c[0] at 0 and keeps the unsigned index from wrapping.
    for (std::size_t i = n - 2; i >= 1; --i) c[i] = z[i] - mu[i] * c[i + 1];
    for (std::size_t i = 0; i + 1 < n; ++i) b[i] = m[i] - h[i] * (2 * c[i] + c[i + 1]) / 3;
    // The last point starts no segment, so its slope is taken at the end of the segment before it.
    b[n - 1] = m[n - 2] + h[n - 2] * c[n - 2] / 3;

    std::vector<XYChartCurve> curves;
    curves.reserve(n - 1);
    bool finite = true;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Control points sit a third of the width from each end, along the slope there. Points
        // (0,0), (3,3), (6,0) give c[1] = -0.5 and slopes 1.5, 0 and -1.5, so the first curve has
        // the controls (1,1.5) and (2,3).
        const double t = h[i] / 3;
        const XYChartCurve curve{p[i].x + t, p[i].y + b[i] * t, p[i + 1].x - t, p[i + 1].y - b[i + 1] * t,
                                 p[i + 1].x, p[i + 1].y};
        finite = finite && std::isfinite(curve.x1) && std::isfinite(curve.y1) && std::isfinite(curve.x2) &&
                 std::isfinite(curve.y2);
        curves.push_back(curve);
    }
    // One bad value drops the whole fit, so a line does not mix fitted and straight segments.
    if (finite) return curves;
    // The elimination divided by zero: straight segments instead.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
        // Controls at one and two thirds of the way make the Bezier curve trace a straight line.
        curves[i] = {p[i].x + dx / 3,     p[i].y + dy / 3, p[i].x + 2 * dx / 3,
                     p[i].y + 2 * dy / 3, p[i + 1].x,      p[i + 1].y};
    }
    return curves;
}

// The spline needs three points, so shorter lines are settled first. A lone point yields just a
// move, which paints nothing; renderXYChartSvg shows it as a dot.
std::string xyChartSmoothLinePath(const std::vector<LinePoint>& p, bool alongY) {
    const std::size_t n = p.size();
    if (n == 0) return {};
    std::string out = "M" + fPoint(p[0].x, p[0].y);
    if (n == 1) return out;
    if (n == 2) return out + " L" + fPoint(p[1].x, p[1].y);
    out.reserve(out.size() + n * 40);
    for (const XYChartCurve& curve : xyChartSplineCurves(p, alongY)) {
        out += " C" + fPoint(curve.x1, curve.y1) + " " + fPoint(curve.x2, curve.y2) + " " + fPoint(curve.x, curve.y);
    }
    return out;
}

// The two modes differ in where the dots go: a static chart writes them right after the lines, an
// interactive one inside the hover groups at the end.
std::string renderXYChartSvg(const PositionedXYChart& chart, const theme::DiagramColors& requestedColors,
                             std::string_view fontFamily, bool transparent, bool interactive) {
    const theme::DiagramColors colors = theme::sanitizedColors(requestedColors);

    std::int64_t largestColor = 0;
    for (const PositionedBar& bar : chart.bars) largestColor = std::max(largestColor, bar.colorIndex);
    for (const PositionedLine& line : chart.lines) largestColor = std::max(largestColor, line.colorIndex);
    std::string open = theme::svgOpenTag(colors, transparent, chart.width, chart.height);
    // Overwrites the first five characters, so the tag must begin with "<svg " including the
    // space. The attribute holds the highest index drawn, not a count: indices 0 and 2 give 2, and
    // a chart without series gives 0.
    open.replace(0, 5, "<svg data-xychart-colors=\"" + formatInteger(largestColor) + "\" ");

    std::size_t points = 0;
    for (const PositionedLine& line : chart.lines) points += line.points.size();
    const std::size_t items = chart.bars.size() + points + chart.xAxis.ticks.size() + chart.yAxis.ticks.size();
    std::string out;
    // An estimate that spares regrowth; a wrong guess affects speed, not the result.
    out.reserve(16384 + items * 200);
    out += open;
    out += "\n" + theme::svgStyleBlock(fontFamily, false);
    out += "\n" + xyChartStyleBlock(chart, interactive, colors.accent, colors.bg);
    for (const XYChartGridDot& dot : xyChartGridDots(chart)) {
        out += "\n<circle cx=\"" + f(dot.x) + "\" cy=\"" + f(dot.y) + "\" r=\"1.5\" class=\"xychart-grid\"/>";
    }

    for (const PositionedBar& bar : chart.bars) {
        const std::string d = chart.horizontal ? horizontalBarPath(bar.x, bar.y, bar.width, bar.height, barRadius)
                                               : verticalBarPath(bar.x, bar.y, bar.width, bar.height, barRadius);
        out += "\n<path d=\"" + d + "\" class=\"" + colorClass("xychart-bar", bar.colorIndex) + "\"" +
               dataAttributes(bar.value, bar.label) + "/>";
    }
    for (const PositionedLine& line : chart.lines) {
        if (line.points.empty()) continue;
        // The path can be long: append it in place rather than through
        // temporaries of its size.
        const std::string d = xyChartSmoothLinePath(line.points, chart.horizontal);
        out += "\n<path d=\"";
        out += d;
        // The shadow is the same path two units lower, written first so that it lies under the
        // line.
        out += "\" class=\"" + colorClass("xychart-line-shadow", line.colorIndex) + "\" transform=\"translate(0,2)\"/>";
        out += "\n<path d=\"";
        out += d;
        out += "\" class=\"" + colorClass("xychart-line", line.colorIndex) + "\"/>";
    }

    // Points sharing an x position (as written) form one group; groups come in
    // the order their first point appears, so one chart gives one document.
    // A series broken by gaps is several polylines; the dots follow the
    // points of the whole series.
    std::map<std::int64_t, std::size_t> seriesPoints;
    // Polylines of 5 and 8 points in one series count as 13, which is above the limit of 12.
    for (const PositionedLine& line : chart.lines) seriesPoints[line.seriesIndex] += line.points.size();
    std::size_t mostPoints = 0;
    for (const auto& [series, count] : seriesPoints) mostPoints = std::max(mostPoints, count);
    const bool showDots = !chart.lines.empty() && mostPoints >= 1 && mostPoints <= maxDotsForPlainLines;
    std::vector<std::vector<ChartPoint>> groups;
    // Interactive charts need the groups even with too many points for plain dots, because each
    // group becomes a hover target.
    if (interactive || showDots) {
        std::unordered_map<std::string, std::size_t> groupOf;
        for (const PositionedLine& line : chart.lines) {
            for (const LinePoint& point : line.points) {
                // groups.size() is the index a new group is about to get; a known key keeps its
                // old one. The hash map is not iterated, so its order cannot reach the output.
                auto [it, inserted] = groupOf.try_emplace(f(point.x), groups.size());
                if (inserted) groups.emplace_back();
                groups[it->second].push_back({&point, line.seriesIndex, line.colorIndex});
            }
        }
    }
    // Without showDots the groups are empty here, so the first loop writes nothing and just the
    // lone points get dots.
    if (!interactive) {
        for (const auto& group : groups) {
            for (const ChartPoint& point : group) out += "\n" + dot(point);
        }
        // A value between two gaps is no line: without its dot it would not
        // show at all.
        if (!showDots) {
            for (const PositionedLine& line : chart.lines)
                if (line.points.size() == 1)
                    out += "\n" + dot({&line.points.front(), line.seriesIndex, line.colorIndex});
        }
    }

    // The dy of 0.35em lowers the baseline so that the text looks centred on its y position.
    const std::string labelAttributes = " font-size=\"12.0\" font-weight=\"400\" dy=\"0.35em\" class=\"xychart-label\"";
    for (const PositionedXYAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        for (const XYAxisTick& tick : axis->ticks) {
            out += "\n" + textElement(xy(tick.labelX, tick.labelY) + " text-anchor=\"" +
                                          escapeXYChartText(tick.textAnchor) + "\"" + labelAttributes,
                                      tick.label);
        }
    }
    for (const PositionedXYAxis* axis : {&chart.xAxis, &chart.yAxis}) {
        if (!axis->title) continue;
        const AxisTitle& title = *axis->title;
        std::string attributes = xy(title.x, title.y) + " text-anchor=\"middle\"";
        if (title.rotate) attributes += xyChartRotateAttribute(*title.rotate, title.x, title.y);
        attributes += " font-size=\"" + formatDoubleOrZero(15) +
                      "\" font-weight=\"500\" dy=\"0.35em\" class=\"xychart-axis-title\"";
        out += "\n" + textElement(attributes, title.text);
    }
    if (chart.title) {
        out += "\n" + textElement(xy(chart.title->x, chart.title->y) +
                                      " text-anchor=\"middle\" font-size=\"18.0\" font-weight=\"600\" dy=\"0.35em\" "
                                      "class=\"xychart-title\"",
                                  chart.title->text);
    }
    for (const XYLegendItem& item : chart.legend) {
        // The sample is 12 wide and centred on item.y, and the text starts 5 after it: an item at
        // 100 has its text at 117.
        if (item.type == XYSeriesType::line) {
            out += "\n<line x1=\"" + formatDoubleOrZero(item.x) + "\" y1=\"" + formatDoubleOrZero(item.y) + "\" x2=\"" +
                   formatDoubleOrZero(item.x + 12) + "\" y2=\"" + formatDoubleOrZero(item.y) +
                   "\" stroke-width=\"2.5\" stroke-linecap=\"round\" class=\"" +
                   colorClass("xychart-legend-line", item.colorIndex) + "\"/>";
        } else {
            // Sharing the bar class gives the swatch the fill and outline of the bars with that
            // index.
            out += "\n<rect" + xy(item.x, item.y - 5) + " width=\"12.0\" height=\"10.0\" rx=\"2\" class=\"" +
                   colorClass("xychart-bar", item.colorIndex) + "\"/>";
        }
        out += "\n" + textElement(xy((item.x + 12) + 5, item.y) +
                                      " text-anchor=\"start\" font-size=\"12.0\" font-weight=\"400\" dy=\"0.35em\" "
                                      "class=\"xychart-legend-text\"",
                                  item.label);
    }

    // Dot groups follow bar groups, so a dot lying over a bar gets the hover first. The stylesheet
    // reveals a tip inside a hovered group, so each tip must stay within its g element.
    if (interactive) {
        for (const PositionedBar& bar : chart.bars) {
            const std::string tip = tooltipText(bar.value, bar.label);
            // A transparent fill still catches the pointer, which a fill of none would not.
            out += "\n<g class=\"xychart-bar-group\"><rect x=\"" + f(bar.x) + "\" y=\"" + f(bar.y) + "\" width=\"" +
                   f(bar.width) + "\" height=\"" + f(bar.height) + "\" fill=\"transparent\"/><title>" +
                   escapeXYChartText(tip) + "</title>" + xyChartTooltip(tip, bar.x + bar.width * 0.5, bar.y) + "</g>";
        }
        for (const auto& group : groups) {
            out += "\n<g class=\"xychart-dot-group\">";
            const LinePoint& first = *group.front().point;
            if (group.size() == 1) {
                const std::string tip = tooltipText(first.value, first.label);
                if (showDots) {
                    out += "<circle cx=\"" + f(first.x) + "\" cy=\"" + f(first.y) + "\" r=\"" + formatDoubleOrZero(15) +
                           "\" fill=\"transparent\" class=\"xychart-hit\"/>";
                }
                out += dot(group.front()) + "<title>" + escapeXYChartText(tip) + "</title>" +
                       xyChartTooltip(tip, first.x, first.y - 5);
            } else {
                // The hit area spans all points of the group with 15 to spare on each side: y from
                // 100 to 160 gives a rectangle that starts at 85 and is 90 high.
                double minY = first.y, maxY = first.y;
                XYChartTooltipRows rows;
                std::string joined;
                for (const ChartPoint& p : group) {
                    minY = std::min(minY, p.point->y);
                    maxY = std::max(maxY, p.point->y);
                    std::string value = formatXYChartTooltipValue(p.point->value);
                    // The value is moved into the rows next, so it must be joined first.
                    joined += (joined.empty() ? "" : " \u00B7 ") + value;
                    rows.emplace_back(std::move(value), "Line " + formatInteger(p.seriesIndex + 1));
                }
                // The group goes by the first point's label; those of the other points do not
                // reach the title or the tooltip.
                const std::string title = first.label ? *first.label + ": " + joined : joined;
                out += "<rect x=\"" + f(first.x - 15) + "\" y=\"" + f(minY - 15) + "\" width=\"30\" height=\"" +
                       f(maxY - minY + 30) + "\" fill=\"transparent\" class=\"xychart-hit\"/>";
                for (const ChartPoint& p : group) out += dot(p);
                out += "<title>" + escapeXYChartText(title) + "</title>" +
                       xyChartGroupTooltip(first.label.value_or(""), rows, first.x, minY - 5);
            }
            out += "</g>";
        }
    }
    return out + "\n</svg>";
}

}  // namespace dravix
