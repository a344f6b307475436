/*
 * Computes where the axes, ticks, grid lines, bars, lines and legend of an XY chart go.
 * layoutXYChart picks an orientation, and both orientations start from commonFrame, which settles
 * the scale, the margins and a plot of fixed size before any value is placed. forEachValue then
 * walks the series for both, calling back into lambdas that turn each value into a bar or a point.
 * In the result xAxis is the bottom axis and yAxis the left one, so a horizontal chart has its
 * values on xAxis and its categories on yAxis.
 */
#include "diagrams/sequence_xy/XYChartLayout.h"

#include "base/NumberText.h"
#include "diagrams/model/DiagramLimits.h"
#include "diagrams/model/TextMetrics.h"
#include "diagrams/model/XYChartParser.h"
#include "diagrams/sequence_xy/XYChartTicks.h"

#include <algorithm>
#include <optional>
#include <string>

namespace dravix {

namespace {

// The plot keeps this size whatever the data; wide labels and titles enlarge the chart around it.
constexpr double plotWidth = 600;
constexpr double plotHeight = 340;
constexpr double tickLength = 4;
// Measured from the axis line, not from the end of the tick, so it must stay larger than
// tickLength.
constexpr double tickLabelGap = 18;
constexpr double maxBarThickness = 40;
constexpr double legendGap = 14;
constexpr double legendMarker = 12;
constexpr double legendMarkerGap = 5;

// What both orientations share: the scale, the texts, the plot rectangle and
// the chart's outer size.
struct Frame {
    double vMin = 0;
    double vMax = 0;
    // The divisor of every value position, never 0.
    double safeSpan = 1;
    // For a scale of 30 to 80 this is 30, for -20 to 80 it is 0, and for -50 to -10 it is -10, the
    // end nearest to zero.
    double base = 0;  // the value bars grow from, always within the scale
    std::vector<double> valueTicks;
    std::int64_t count = 0;  // x positions
    std::vector<std::string> labels;
    double top = 0;
    double plotX = 0;
    double plotRight = 0;
    double plotBottom = 0;
    // Filled in two stages: commonFrame sets size, titles, axis lines and legend, and the layout
    // function adds ticks, grid, bars and lines.
    PositionedXYChart chart;
};

std::optional<Frame> commonFrame(const XYChart& chart, bool horizontal) {
    limits::check(chart);
    // Without a value range there is no scale to place anything on; the callers answer this with
    // the empty chart.
    if (!chart.yAxis.range) return std::nullopt;
    Frame f;
    // A range given by a caller, like one parsed, stays within the limit
    // whose span is finite.
    f.vMin = std::clamp(chart.yAxis.range->min, -kXYChartAxisLimit, kXYChartAxisLimit);
    f.vMax = std::clamp(chart.yAxis.range->max, -kXYChartAxisLimit, kXYChartAxisLimit);
    const double span = f.vMax - f.vMin;
    // A range of a single value has no span; counting it as 1 puts that value at the start of the
    // scale instead of dividing by zero.
    f.safeSpan = span == 0 ? 1 : span;
    // Bars grow from the bottom of a scale above zero, else from zero; a base
    // outside the scale would draw bars beyond the plot, so it is kept inside.
    f.base = std::clamp(f.vMin >= 0 ? f.vMin : 0.0, std::min(f.vMin, f.vMax), std::max(f.vMin, f.vMax));
    f.valueTicks = xyChartNiceTicks(f.vMin, f.vMax);
    f.count = xyChartDataPointCount(chart);
    f.labels = xyChartXAxisLabels(chart, f.count);
    const std::size_t seriesCount = chart.series.size();

    // The chart's x title belongs to the categories and its y title to the values, so the two
    // trade sides when the chart is horizontal.
    const std::optional<std::string>& bottomTitle = horizontal ? chart.yAxis.title : chart.xAxis.title;
    const std::optional<std::string>& leftTitle = horizontal ? chart.xAxis.title : chart.yAxis.title;

    // Several series need a legend row, which takes 24 more under a title and 34 more without one.
    // The legend's own y, 76 or 34 below, has to stay above the top chosen here.
    if (chart.title) {
        f.top = seriesCount > 1 ? 98 : 74;
    } else {
        f.top = seriesCount > 1 ? 56 : 22;
    }
    // The left labels are the categories in a horizontal chart and the tick texts in a vertical
    // one. The widest sets the margin, but never below this minimum.
    double labelArea = horizontal ? 40 : 58;
    if (horizontal) {
        for (const std::string& label : f.labels) {
            labelArea = std::max(labelArea, text_metrics::measureTextWidth(label, 14, 400));
        }
    } else {
        for (const std::string& text : xyChartTickTexts(f.valueTicks)) {
            labelArea = std::max(labelArea, text_metrics::measureTextWidth(text, 14, 400));
        }
    }
    // Labels on the left end 18 (tickLabelGap) before the axis, so the widest begins at 22, or at
    // 52 when a title stands beside it. A vertical chart with short tick texts and no left title
    // has its plot at 58 + 22 + 18 = 98 and a total width of 720.
    f.plotX = labelArea + 22 + 18 + (leftTitle ? 30 : 0);
    f.plotRight = f.plotX + plotWidth;
    f.plotBottom = f.top + plotHeight;
    const double bottomMargin = bottomTitle ? 90 : 60;

    PositionedXYChart& out = f.chart;
    out.width = f.plotRight + 22;
    out.height = f.plotBottom + bottomMargin;
    out.horizontal = horizontal;
    // The chart's title is centred on the whole width, but the bottom axis title on the plot,
    // which lies further right when the left margin is wide.
    if (chart.title) out.title = PositionedTitle{*chart.title, out.width * 0.5, 40};
    if (bottomTitle) out.xAxis.title = AxisTitle{*bottomTitle, f.plotX + plotWidth / 2, out.height - 22, std::nullopt};
    out.xAxis.line = AxisLine{f.plotX, f.plotBottom, f.plotRight, f.plotBottom};
    if (leftTitle) out.yAxis.title = AxisTitle{*leftTitle, 26, f.top + plotHeight / 2, -90.0};
    out.yAxis.line = AxisLine{f.plotX, f.top, f.plotX, f.plotBottom};
    out.plotArea = XYPlotArea{f.plotX, f.top, plotWidth, plotHeight};
    // A single series gets no legend. The indices are simply the positions of the series, the same
    // number that bars and lines carry as their last field.
    if (seriesCount > 1) {
        std::vector<std::int64_t> indices(seriesCount);
        for (std::size_t i = 0; i < seriesCount; ++i) indices[i] = static_cast<std::int64_t>(i);
        out.legend = xyChartLegend(out.width * 0.5, chart.title ? 76 : 34, chart, indices);
    }
    return f;
}

struct BarGeometry {
    double thickness = 0;
    double half = 0;  // half the width of one position's group of bars
};

BarGeometry barGeometry(const XYChart& chart, double band) {
    const auto k = static_cast<double>(std::count_if(
        chart.series.begin(), chart.series.end(), [](const XYChartSeries& s) { return s.type == XYSeriesType::bar; }));
    // A chart of lines alone has no bars to size, and the division by k below needs at least one.
    if (k == 0) return {};
    // The bars of one position share 80 percent of its band, each at most 40 thick. Five positions
    // over 600 give a band of 120; two bar series could take 48 each, are held to 40, and make a
    // group of 80 with a half of 40.
    const double thickness = std::min(band * 0.8 / k, maxBarThickness);
    const double group = k == 1 ? thickness : k * thickness;
    return {thickness, group * 0.5};
}

// Calls bar(series position, bar ordinal, i, value) and point(i, value) for
// every drawn value, series by series, each value at its own category; a gap
// (no value) gets no bar and breaks the line, whose next value starts a new
// polyline through startLine. Lines without values still get their (empty)
// polyline.
template <typename Bar, typename StartLine, typename Point>
void forEachValue(const XYChart& chart, std::size_t labelCount, Bar bar, StartLine startLine, Point point) {
    // Bars and lines are numbered apart, so a line series between two bar series leaves no empty
    // slot in the group of bars.
    std::int64_t barOrdinal = 0, lineOrdinal = 0;
    for (std::size_t p = 0; p < chart.series.size(); ++p) {
        const XYChartSeries& series = chart.series[p];
        // Values beyond the last label are dropped, since the callbacks look up the label by the
        // same index.
        const std::size_t count = std::min(series.data.size(), labelCount);
        if (series.type == XYSeriesType::bar) {
            for (std::size_t i = 0; i < count; ++i)
                if (series.data[i]) bar(p, barOrdinal, i, *series.data[i]);
            ++barOrdinal;
        } else {
            // Called before any value is seen, so point always has a polyline to add to.
            startLine(p, lineOrdinal);
            bool broken = false, started = false;
            for (std::size_t i = 0; i < count; ++i) {
                if (!series.data[i]) {
                    // A gap before the first value starts nothing new. The data gap, 3, gap, gap,
                    // 5 gives two polylines, one holding 3 and one holding 5, and a gap at the end
                    // adds none.
                    broken = started;
                    continue;
                }
                if (broken) startLine(p, lineOrdinal);
                broken = false;
                started = true;
                point(i, *series.data[i]);
            }
            ++lineOrdinal;
        }
    }
}

double bandFor(std::int64_t count, double length) {
    // No x positions: nothing is placed in the band, but keep it finite.
    return count > 0 ? length / static_cast<double>(count) : length;
}

}  // namespace

std::vector<XYLegendItem> xyChartLegend(double centreX, double y, const XYChart& chart,
                                        const std::vector<std::int64_t>& colorIndices) {
    // Works in two passes: the row is centred, so the widths of all items have to be known before
    // the first x can be set.
    std::vector<XYLegendItem> items;
    std::vector<double> widths;
    std::int64_t barOrdinal = 0, lineOrdinal = 0;
    for (std::size_t p = 0; p < chart.series.size(); ++p) {
        const bool isBar = chart.series[p].type == XYSeriesType::bar;
        const std::int64_t ordinal = isBar ? barOrdinal++ : lineOrdinal++;
        std::string label = (isBar ? "Bar " : "Line ") + base::formatInteger(ordinal + 1);
        widths.push_back(text_metrics::measureTextWidth(label, 12, 400) + legendMarker + legendMarkerGap);
        // A list of indices shorter than the series falls back to the position of the series.
        const std::int64_t colorIndex = p < colorIndices.size() ? colorIndices[p] : static_cast<std::int64_t>(p);
        items.push_back({std::move(label), 0, y, chart.series[p].type, ordinal, colorIndex});
    }
    double total = 0;
    for (double width : widths) total += width;
    // There is one gap fewer than items; the check for an empty list keeps the unsigned size from
    // wrapping.
    if (!items.empty()) total += static_cast<double>(items.size() - 1) * legendGap;
    // Items 50 and 60 wide make 50 + 60 + 14 = 124, so the row starts 62 left of the centre.
    double x = centreX + total * -0.5;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].x = x;
        x = x + widths[i] + legendGap;
    }
    return items;
}

std::vector<XYAxisTick> xyChartCategoryTicks(double plotBottom, double plotLeft, double band, const XYChart& chart) {
    std::vector<XYAxisTick> ticks;
    const std::vector<std::string> labels = xyChartXAxisLabels(chart, xyChartDataPointCount(chart));
    ticks.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The half puts the tick in the middle of its band: with a band of 120 the first is at
        // plotLeft + 60 and the second at plotLeft + 180.
        const double cx = (static_cast<double>(i) + 0.5) * band + plotLeft;
        ticks.push_back(
            {labels[i], cx, plotBottom, cx, plotBottom + tickLength, cx, plotBottom + tickLabelGap, "middle"});
    }
    return ticks;
}

PositionedXYChart layoutVerticalXYChart(const XYChart& chart) {
    std::optional<Frame> frame = commonFrame(chart, false);
    if (!frame) return emptyPositionedXYChart();
    Frame& f = *frame;
    // Refers into the frame, so ticks, bars and lines are added to the chart that commonFrame
    // began.
    PositionedXYChart& out = f.chart;
    const double band = bandFor(f.count, plotWidth);
    out.xAxis.ticks = xyChartCategoryTicks(f.plotBottom, f.plotX, band, chart);
    auto valueY = [&](double v) {
        // Clamped as the scale is, so that a position stays finite.
        v = std::clamp(v, -kXYChartAxisLimit, kXYChartAxisLimit);
        // SVG's y grows downward, so larger values move up from the plot's bottom. On a scale of 0
        // to 100 the value 25 lies 340 * 0.25 = 85 above it.
        return f.plotBottom + ((v - f.vMin) / f.safeSpan) * -plotHeight;
    };
    const std::vector<std::string> tickTexts = xyChartTickTexts(f.valueTicks);
    // tickTexts is read by the same index, so it has to hold one text for each tick.
    for (std::size_t t = 0; t < f.valueTicks.size(); ++t) {
        const double tick = f.valueTicks[t];
        const double y = f.plotBottom - ((tick - f.vMin) / f.safeSpan) * plotHeight;
        out.yAxis.ticks.push_back(
            {tickTexts[t], f.plotX, y, f.plotX - tickLength, y, f.plotX - tickLabelGap, y, "end"});
        out.gridLines.push_back({f.plotX, y, f.plotRight, y});
    }
    const BarGeometry geometry = barGeometry(chart, band);
    const double baseY = valueY(f.base);
    // Points into out.lines and is set anew after each push_back, since growing the vector may
    // move its elements. No line may be added without renewing it.
    PositionedLine* line = nullptr;
    forEachValue(
        chart, f.labels.size(),
        [&](std::size_t p, std::int64_t ordinal, std::size_t i, double v) {
            const double y = valueY(v);
            // Clipped to the plot: a value beyond the scale ends at its edge.
            const double top = std::clamp(std::min(y, baseY), f.top, f.plotBottom);
            const double bottom = std::clamp(std::max(y, baseY), f.top, f.plotBottom);
            // From the middle of the band back by half the group, then one thickness for each
            // earlier bar series. With a band of 120 and two bars of 40, the first starts at 20
            // and the second at 60.
            const double x = (static_cast<double>(i) + 0.5) * band + f.plotX - geometry.half +
                             static_cast<double>(ordinal) * geometry.thickness;
            // The bar keeps its unclipped value v along with the clipped rectangle, so the number
            // stays true to the data.
            out.bars.push_back({x, top, geometry.thickness, std::max(0.0, bottom - top), v, f.labels[i], ordinal,
                                static_cast<std::int64_t>(p)});
        },
        [&](std::size_t p, std::int64_t ordinal) {
            out.lines.push_back({{}, ordinal, static_cast<std::int64_t>(p)});
            line = &out.lines.back();
        },
        [&](std::size_t i, double v) {
            // Points are not clipped to the plot as bars are; moving a point to the edge would
            // change the slope of the segments that meet in it.
            line->points.push_back({(static_cast<double>(i) + 0.5) * band + f.plotX, valueY(v), v, f.labels[i]});
        });
    out.horizontal = false;
    // `out` is a reference, so without the move the whole chart would be copied. The frame is
    // local and not used afterwards.
    return std::move(out);
}

PositionedXYChart layoutHorizontalXYChart(const XYChart& chart) {
    std::optional<Frame> frame = commonFrame(chart, true);
    if (!frame) return emptyPositionedXYChart();
    Frame& f = *frame;
    PositionedXYChart& out = f.chart;
    // Positions are stacked down the plot here, so the band divides its height and not its width.
    const double band = bandFor(f.count, plotHeight);
    auto valueX = [&](double v) {
        v = std::clamp(v, -kXYChartAxisLimit, kXYChartAxisLimit);
        // Values grow to the right from the plot's left side: 25 on a scale of 0 to 100 lies 600 *
        // 0.25 = 150 into it.
        return ((v - f.vMin) / f.safeSpan) * plotWidth + f.plotX;
    };
    const std::vector<std::string> tickTexts = xyChartTickTexts(f.valueTicks);
    for (std::size_t t = 0; t < f.valueTicks.size(); ++t) {
        const double tick = f.valueTicks[t];
        const double x = valueX(tick);
        // The value ticks go to the bottom axis here, and each grid line runs from the plot's top
        // to its bottom.
        out.xAxis.ticks.push_back(
            {tickTexts[t], x, f.plotBottom, x, f.plotBottom + tickLength, x, f.plotBottom + tickLabelGap, "middle"});
        out.gridLines.push_back({x, f.top, x, f.plotBottom});
    }
    out.yAxis.ticks.reserve(f.labels.size());
    for (std::size_t i = 0; i < f.labels.size(); ++i) {
        // Counted from the plot's top, so the first category is the topmost one.
        const double cy = (static_cast<double>(i) + 0.5) * band + f.top;
        out.yAxis.ticks.push_back(
            {f.labels[i], f.plotX, cy, f.plotX - tickLength, cy, f.plotX - tickLabelGap, cy, "end"});
    }
    const BarGeometry geometry = barGeometry(chart, band);
    const double baseX = valueX(f.base);
    PositionedLine* line = nullptr;
    forEachValue(
        chart, f.labels.size(),
        [&](std::size_t p, std::int64_t ordinal, std::size_t i, double v) {
            const double x = valueX(v <= f.vMin ? f.vMin : v);
            const double left = std::clamp(std::min(x, baseX), f.plotX, f.plotRight);
            const double right = std::clamp(std::max(x, baseX), f.plotX, f.plotRight);
            // Within a group the first bar series is the topmost, and each later one follows a
            // thickness lower.
            const double y = (static_cast<double>(i) + 0.5) * band + f.top - geometry.half +
                             static_cast<double>(ordinal) * geometry.thickness;
            // The extent of the value is now the bar's width and the thickness its height, the
            // reverse of the vertical layout.
            out.bars.push_back({left, y, std::max(0.0, right - left), geometry.thickness, v, f.labels[i], ordinal,
                                static_cast<std::int64_t>(p)});
        },
        [&](std::size_t p, std::int64_t ordinal) {
            out.lines.push_back({{}, ordinal, static_cast<std::int64_t>(p)});
            line = &out.lines.back();
        },
        [&](std::size_t i, double v) {
            line->points.push_back({valueX(v), band * (static_cast<double>(i) + 0.5) + f.top, v, f.labels[i]});
        });
    out.horizontal = true;
    return std::move(out);
}

PositionedXYChart layoutXYChart(const XYChart& chart) {
    return chart.horizontal ? layoutHorizontalXYChart(chart) : layoutVerticalXYChart(chart);
}

}  // namespace dravix
