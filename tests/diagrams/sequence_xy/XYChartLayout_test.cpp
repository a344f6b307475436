/*
 * Turns chart source into positions and compares them with coordinates worked out by hand. Source
 * text goes through line preparation and the parser to the layout, whose bars, ticks, lines, grid
 * and legend are then read back; one case builds its chart directly to reach a state without a
 * value range. The numbers rest on a plot of 600 by 340, with the category side split into equal
 * bands and values scaled along the other. Many comparisons of doubles are exact.
 */
#include "diagrams/sequence_xy/XYChartLayout.h"

#include "diagrams/model/MermaidParser.h"
#include "diagrams/model/TextMetrics.h"
#include "diagrams/model/XYChartParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dravix {
namespace {

XYChart parse(std::string_view body) {
    return parseXYChart(MermaidParser::prepareLines(body));
}

// A bar's box alone, without value, label or series, so that a whole chart's geometry compares in
// one assertion; the defaulted equality is exact.
struct Rect {
    double x, y, width, height;
    bool operator==(const Rect&) const = default;
};
// googletest finds this by argument lookup and prints coordinates on a failure instead of the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

std::vector<Rect> bars(const PositionedXYChart& chart) {
    std::vector<Rect> out;
    for (const PositionedBar& bar : chart.bars) out.push_back({bar.x, bar.y, bar.width, bar.height});
    return out;
}

constexpr std::string_view threeBars = "xychart-beta\nx-axis [a, b, c]\nbar [10, 20, 30]";

TEST(XYChartLayout, VerticalChart) {
    // Three categories split 600 into bands of 200, centred at 198, 398 and 598. The value scale
    // runs from 0 to 32, so the bar of 10 is 10 / 32 * 340 = 106.25 high and starts at 362 -
    // 106.25 = 255.75.
    const PositionedXYChart chart = layoutXYChart(parse(threeBars));
    EXPECT_FALSE(chart.horizontal);
    EXPECT_EQ(chart.plotArea, (XYPlotArea{98, 22, 600, 340}));
    EXPECT_EQ(chart.width, 720);
    EXPECT_EQ(chart.height, 422);
    ASSERT_EQ(chart.yAxis.ticks.size(), 7u);
    EXPECT_EQ(chart.yAxis.ticks[1],
              (XYAxisTick{"5", 98, 362 - 5.0 / 32 * 340, 94, 362 - 5.0 / 32 * 340, 80, 362 - 5.0 / 32 * 340, "end"}));
    EXPECT_EQ(chart.xAxis.ticks[0], (XYAxisTick{"a", 198, 362, 198, 366, 198, 380, "middle"}));
    EXPECT_EQ(chart.gridLines.size(), 7u);
    EXPECT_EQ(chart.gridLines[0], (XYGridLine{98, 362, 698, 362}));
    EXPECT_EQ(bars(chart),
              (std::vector<Rect>{{178, 255.75, 40, 106.25}, {378, 149.5, 40, 212.5}, {578, 43.25, 40, 318.75}}));
    EXPECT_EQ(chart.bars[2].label, "c");
    EXPECT_EQ(chart.bars[2].value, 30);
    EXPECT_TRUE(chart.legend.empty());
    EXPECT_EQ(chart.xAxis.line, (AxisLine{98, 362, 698, 362}));
    EXPECT_EQ(chart.yAxis.line, (AxisLine{98, 22, 98, 362}));
}

TEST(XYChartLayout, HorizontalChart) {
    const PositionedXYChart chart = layoutXYChart(parse("xychart-beta horizontal\nx-axis [a, b, c]\nbar [10, 20, 30]"));
    EXPECT_TRUE(chart.horizontal);
    EXPECT_EQ(chart.plotArea.x, 80);
    EXPECT_EQ(chart.width, 702);
    EXPECT_EQ(chart.height, 422);
    // Values now run along the 600 side, so 10 reaches 10 / 32 * 600 = 187.5, while the 340 side
    // is split into bands. The offsets below stay separate terms because the match is exact, and
    // folding 22 - 20 into 2 can change the last bit.
    const double band = 340.0 / 3;
    EXPECT_EQ(bars(chart), (std::vector<Rect>{{80, 0.5 * band + 22 - 20, 187.5, 40},
                                              {80, 1.5 * band + 22 - 20, 375, 40},
                                              {80, 2.5 * band + 22 - 20, 562.5, 40}}));
    // The axes trade roles: the x axis holds the value ticks and the y axis the categories.
    EXPECT_EQ(chart.xAxis.ticks[0].x, 80);
    EXPECT_EQ(chart.xAxis.ticks[1].x, 173.75);
    EXPECT_EQ(chart.xAxis.ticks[1].label, "5");
    EXPECT_EQ(chart.yAxis.ticks[0],
              (XYAxisTick{"a", 80, 0.5 * band + 22, 76, 0.5 * band + 22, 62, 0.5 * band + 22, "end"}));
    EXPECT_EQ(chart.gridLines[1], (XYGridLine{173.75, 22, 173.75, 362}));
}

TEST(XYChartLayout, TitlesSeriesAndLegend) {
    const PositionedXYChart titled =
        layoutXYChart(parse("xychart-beta\ntitle \"T\"\nx-axis [a, b, c]\nbar [10, 20, 30]"));
    EXPECT_EQ(titled.plotArea.y, 74);
    EXPECT_EQ(titled.title, (PositionedTitle{"T", 360, 40}));

    const XYChart twoSeries = parse("xychart-beta\ntitle \"T\"\nx-axis [a, b, c]\nbar [10, 20, 30]\nline [5, 6, 7]");
    const PositionedXYChart two = layoutXYChart(twoSeries);
    // With a second series a legend row appears and pushes the plot down by another 24, from 74 to
    // 98.
    EXPECT_EQ(two.plotArea.y, 98);
    ASSERT_EQ(two.legend.size(), 2u);
    EXPECT_EQ(two.legend[0].label, "Bar 1");
    EXPECT_EQ(two.legend[1].label, "Line 1");
    // Colours are numbered across all series, while seriesIndex counts within one type, so the
    // first line has colour 1 and series 0.
    EXPECT_EQ(two.legend[1].colorIndex, 1);
    EXPECT_EQ(two.legend[1].seriesIndex, 0);
    EXPECT_EQ(two.legend[0].y, 76);
    EXPECT_EQ(two.bars[0].seriesIndex, 0);
    EXPECT_EQ(two.bars[0].colorIndex, 0);
    ASSERT_EQ(two.lines.size(), 1u);
    EXPECT_EQ(two.lines[0].seriesIndex, 0);
    EXPECT_EQ(two.lines[0].colorIndex, 1);
    EXPECT_EQ(two.lines[0].points[1].x, 398);
    EXPECT_EQ(two.lines[0].points[1].label, "b");

    const std::vector<XYLegendItem> legend = xyChartLegend(360, 34, twoSeries, {0, 1});
    // An item is its text plus 17, a swatch of 12 and a gap of 5. The row, with 14 between items,
    // is centred on the x passed in.
    const auto width = [](const XYLegendItem& item) {
        return text_metrics::measureTextWidth(item.label, 12, 400) + 17;
    };
    EXPECT_DOUBLE_EQ(legend[0].x, 360 - (width(legend[0]) + 14 + width(legend[1])) / 2);
    EXPECT_DOUBLE_EQ(legend[1].x, legend[0].x + width(legend[0]) + 14);

    // Two bar series share a band side by side; eight get thinner bars.
    const PositionedXYChart pair = layoutXYChart(parse(std::string(threeBars) + "\nbar [1, 2, 3]"));
    // Two bars of 40 fill 158 to 238 around the centre 198. Bars are listed series by series, so
    // index 3 is the second series at the first category.
    EXPECT_EQ(pair.bars[0].x, 158);
    EXPECT_EQ(pair.bars[3].x, 198);
    EXPECT_EQ(pair.bars[3].seriesIndex, 1);
    std::string eight(threeBars);
    for (int i = 0; i < 7; ++i) eight += "\nbar [1, 2, 3]";
    // Eight bars at the full 40 would need 320 in a band of 200; at 20 each they take 160.
    EXPECT_EQ(layoutXYChart(parse(eight)).bars[0].width, 20);

    // An axis title on the left moves the plot; under it, raises the margin.
    EXPECT_EQ(layoutXYChart(parse(std::string(threeBars) + "\ny-axis \"Units\"")).plotArea.x, 128);
    const PositionedXYChart under =
        layoutXYChart(parse("xychart-beta horizontal\nx-axis [a]\ny-axis \"Units\"\nbar [1]"));
    EXPECT_EQ(under.height, under.plotArea.y + 340 + 90);
    ASSERT_TRUE(under.xAxis.title);
    EXPECT_EQ(under.xAxis.title->rotate, std::nullopt);
    // The category title belongs to the left axis once the chart is horizontal, turned by -90 and
    // centred on the plot's height at 22 + 170.
    const PositionedXYChart left = layoutXYChart(parse("xychart-beta horizontal\nx-axis \"Kind\" [a]\nbar [1]"));
    ASSERT_TRUE(left.yAxis.title);
    EXPECT_EQ(*left.yAxis.title, (AxisTitle{"Kind", 26, 22 + 170, -90.0}));
}

TEST(XYChartLayout, BarsStayInsideThePlot) {
    // Negative values grow down from zero.
    const PositionedXYChart mixed = layoutXYChart(parse("xychart-beta\nx-axis [a, b]\ny-axis -10 --> 10\nbar [5, -5]"));
    // Zero lies halfway, at 22 + 170 = 192. Five of the 20 units make 85, so 5 spans 107 to 192
    // and -5 spans 192 to 277.
    EXPECT_EQ(bars(mixed), (std::vector<Rect>{{228, 107, 40, 85}, {528, 192, 40, 85}}));

    // A scale wholly below zero: bars grow from its top, not from an unseen 0.
    const PositionedXYChart below = layoutXYChart(parse("xychart-beta\nx-axis [a]\ny-axis -50 --> -10\nbar [-30]"));
    // -30 is halfway between -50 and -10, so the bar hangs from the top edge at 22 for 170.
    EXPECT_EQ(bars(below), (std::vector<Rect>{{378, 22, 40, 170}}));
    const PositionedXYChart belowH =
        layoutXYChart(parse("xychart-beta horizontal\nx-axis [a]\ny-axis -50 --> -10\nbar [-30]"));
    EXPECT_EQ(belowH.bars[0].x, 80 + 300);
    EXPECT_EQ(belowH.bars[0].x + belowH.bars[0].width, 680);

    // Values beyond the scale are cut at the plot's edges.
    const PositionedXYChart beyond = layoutXYChart(parse("xychart-beta\nx-axis [a, b]\ny-axis 10 --> 20\nbar [5, 40]"));
    EXPECT_EQ(beyond.bars[0].height, 0);
    EXPECT_EQ(beyond.bars[0].y, 362);
    EXPECT_EQ(beyond.bars[1].y, 22);
    EXPECT_EQ(beyond.bars[1].height, 340);
    // Only the box is cut; the bar keeps the value it was given.
    EXPECT_EQ(beyond.bars[0].value, 5);
    const PositionedXYChart beyondH =
        layoutXYChart(parse("xychart-beta horizontal\nx-axis [a, b]\ny-axis 10 --> 20\nbar [5, 40]"));
    EXPECT_EQ(beyondH.bars[0].width, 0);
    EXPECT_EQ(beyondH.bars[1].x + beyondH.bars[1].width, beyondH.plotArea.x + 600);
}

// A value that is no number leaves its category empty; every other value
// stays at its own category, and a line breaks at the gap.
TEST(XYChartLayout, GapsKeepEveryValueAtItsCategory) {
    for (const char* header : {"xychart-beta", "xychart-beta horizontal"}) {
        SCOPED_TRACE(header);
        const PositionedXYChart chart = layoutXYChart(
            parse(std::string(header) + "\nx-axis [a, b, c, d, e]\nbar [1, oops, 3, 4, 5]\nline [1, 2, x, 4, 5]"));
        std::vector<std::pair<std::string, double>> drawn;
        for (const PositionedBar& bar : chart.bars) drawn.emplace_back(bar.label.value_or(""), bar.value);
        EXPECT_EQ(drawn, (std::vector<std::pair<std::string, double>>{{"a", 1}, {"c", 3}, {"d", 4}, {"e", 5}}));
        // Each bar sits on its category's tick.
        const std::vector<XYAxisTick>& ticks = chart.horizontal ? chart.yAxis.ticks : chart.xAxis.ticks;
        for (const PositionedBar& bar : chart.bars) {
            const auto tick =
                std::find_if(ticks.begin(), ticks.end(), [&](const XYAxisTick& t) { return t.label == bar.label; });
            ASSERT_NE(tick, ticks.end());
            if (chart.horizontal)
                EXPECT_NEAR(bar.y + bar.height / 2, tick->y, 1e-9);
            else
                EXPECT_NEAR(bar.x + bar.width / 2, tick->x, 1e-9);
        }
        // The gap at c splits one series into a-b and d-e, and both pieces keep the same series
        // index.
        ASSERT_EQ(chart.lines.size(), 2u);
        EXPECT_EQ(chart.lines[0].points.size(), 2u);
        EXPECT_EQ(chart.lines[1].points.size(), 2u);
        EXPECT_EQ(chart.lines[1].points[0].label, "d");
        EXPECT_EQ(chart.lines[0].seriesIndex, chart.lines[1].seriesIndex);
    }
}

// Values whose range overflows a double: an axis clamped to the limit, and
// bars and ticks drawn at finite places, instead of an empty chart.
TEST(XYChartLayout, RangesThatOverflowAreClamped) {
    for (const char* header : {"xychart-beta", "xychart-beta horizontal"}) {
        SCOPED_TRACE(header);
        // 1e308 - (-1e308) is 2e308, above the largest double of about 1.8e308, so a plain
        // subtraction would give infinity and leave no usable scale.
        const PositionedXYChart chart =
            layoutXYChart(parse(std::string(header) + "\nx-axis [a, b, c]\nbar [1e308, 1e308, -1e308]"));
        ASSERT_EQ(chart.bars.size(), 3u);
        for (const PositionedBar& bar : chart.bars) {
            EXPECT_TRUE(std::isfinite(bar.x) && std::isfinite(bar.y));
            EXPECT_GT(chart.horizontal ? bar.width : bar.height, 100);
        }
        const std::vector<XYAxisTick>& ticks = chart.horizontal ? chart.xAxis.ticks : chart.yAxis.ticks;
        EXPECT_GE(ticks.size(), 2u);
        for (const XYAxisTick& tick : ticks) {
            EXPECT_TRUE(std::isfinite(tick.x) && std::isfinite(tick.y));
            EXPECT_LE(tick.label.size(), 8u) << tick.label;  // "-4e+307", not 308 digits
        }
    }
}

TEST(XYChartLayout, DegenerateCharts) {
    // More values than labels: the extra ones are dropped.
    EXPECT_EQ(layoutXYChart(parse("xychart-beta\nx-axis [a, b]\nbar [1, 2, 3]\nline [1, 2, 3]")).bars.size(), 2u);

    // Without categories there is no band to draw in, so bars vanish, but the line series stays as
    // an entry without points.
    const PositionedXYChart noCategories =
        layoutXYChart(parse("xychart-beta\nx-axis []\ny-axis 0 --> 10\nbar [1, 2]\nline [3]"));
    EXPECT_TRUE(noCategories.xAxis.ticks.empty());
    EXPECT_TRUE(noCategories.bars.empty());
    ASSERT_EQ(noCategories.lines.size(), 1u);
    EXPECT_TRUE(noCategories.lines[0].points.empty());
    const PositionedXYChart noCategoriesH =
        layoutXYChart(parse("xychart-beta horizontal\nx-axis []\ny-axis 0 --> 10\nbar [1, 2]"));
    EXPECT_TRUE(noCategoriesH.yAxis.ticks.empty());

    const PositionedXYChart noSeries = layoutXYChart(parse("xychart-beta\ny-axis 0 --> 10"));
    EXPECT_FALSE(noSeries.yAxis.ticks.empty());
    EXPECT_FALSE(noSeries.gridLines.empty());
    EXPECT_TRUE(noSeries.bars.empty() && noSeries.lines.empty() && noSeries.legend.empty());

    // Built by hand so that the value axis has no range. The layout then returns the empty chart,
    // which is not horizontal even though the input asked for it.
    XYChart noRange;
    noRange.horizontal = true;
    noRange.series.push_back({XYSeriesType::bar, {1}});
    EXPECT_EQ(layoutXYChart(noRange), emptyPositionedXYChart());
    EXPECT_FALSE(layoutHorizontalXYChart(noRange).horizontal);

    // A range written downwards: one tick, a mirrored scale.
    const PositionedXYChart down = layoutXYChart(parse("xychart-beta\nx-axis [a, b]\ny-axis 100 --> 0\nline [100, 0]"));
    ASSERT_EQ(down.yAxis.ticks.size(), 1u);
    EXPECT_EQ(down.yAxis.ticks[0].label, "100");
    // 100 sits at the bottom and 0 at the top, since the scale maps the first bound to the lower
    // edge.
    EXPECT_EQ(down.yAxis.ticks[0].y, 362);
    EXPECT_EQ(down.lines[0].points[0].y, 362);
    EXPECT_EQ(down.lines[0].points[1].y, 22);
}

}  // namespace
}  // namespace dravix
