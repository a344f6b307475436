/*
 * Feeds lists of source lines to the chart parser and checks the orientation, titles, axes, series
 * and value range that result. Lines that fit no statement are skipped without an error, so the
 * tests mix good and bad lines in one chart and look at what remains. The number and category
 * helpers are also called directly for edge cases of their lists. Later statements can overwrite
 * earlier ones, which makes the order of the lines part of several cases.
 */
#include "diagrams/model/XYChartParser.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using Lines = std::vector<std::string>;

TEST(XYChartParser, Headers) {
    // Case is ignored and a hyphenated suffix is accepted, but "horizontal" must be a whole word.
    // Once set, it is not undone by a later plain header.
    const std::pair<Lines, bool> cases[] = {
        {{"xychart-beta horizontal"}, true},
        {{"XYCHART HORIZONTAL"}, true},
        {{"xychart-beta horizontal", "xychart-beta"}, true},
        {{"xychart-beta"}, false},
        {{"xychart-foo horizontal"}, true},
        {{"xychartfoo horizontal"}, false},
        {{"xychart horizontally"}, false},
    };
    for (const auto& [lines, horizontal] : cases) EXPECT_EQ(parseXYChart(lines).horizontal, horizontal) << lines[0];
}

TEST(XYChartParser, TitlesAndAxes) {
    // A title needs quotes, and the first quoted text wins. The last two y-axis lines show that a
    // title alone keeps the earlier range, and that an unquoted title makes the whole line void,
    // so 0 to 100 survives.
    XYChart chart = parseXYChart({"xychart-beta", "title \"Sales\" and more \"x\"", "title no quotes",
                                  "x-axis \"Month\" [jan, \"feb\",, ,mar]", "y-axis \"Revenue\" 0 --> 100",
                                  "y-axis \"Only title\"", "y-axis Unquoted 0 --> 5"});
    EXPECT_EQ(chart.title, "Sales");
    EXPECT_EQ(chart.xAxis.title, "Month");
    // Of the pieces between commas, an empty one is dropped while one holding a blank is kept as
    // an empty category. Quotes stay part of the name.
    EXPECT_EQ(chart.xAxis.categories, (Lines{"jan", "\"feb\"", "", "mar"}));
    EXPECT_EQ(chart.yAxis.title, "Only title");
    EXPECT_EQ(chart.yAxis.range, (XYRange{0, 100}));

    // Ends are stored as written, even when the first is larger. The chained and non-numeric lines
    // change nothing, and the final list adds categories without clearing the range or title.
    XYChart ranges = parseXYChart(
        {"x-axis \"T\" 1.5 --> -2e1", "x-axis 1 --> 2 --> 3", "x-axis a --> 2", "y-axis 100 --> 0", "x-axis [a]"});
    EXPECT_EQ(ranges.xAxis.range, (XYRange{1.5, -20}));
    EXPECT_EQ(ranges.xAxis.title, "T");
    EXPECT_EQ(ranges.xAxis.categories, (Lines{"a"}));
    EXPECT_EQ(ranges.yAxis.range, (XYRange{100, 0}));

    // A "]" before the list is no list; the line may still be a range.
    EXPECT_FALSE(parseXYChartXAxisCategories("x-axis ] 1 --> 2 ["));
    EXPECT_EQ(parseXYChart({"x-axis ] 1 --> 2 ["}).xAxis.range, std::nullopt);
    // A bracket carrying a combining mark is no bracket.
    EXPECT_FALSE(parseXYChartXAxisCategories("x-axis [\xCC\x81 a]"));
}

TEST(XYChartParser, Numbers) {
    using V = std::vector<std::optional<double>>;
    constexpr std::nullopt_t gap = std::nullopt;
    // Every item keeps its place; one that is no number is a gap. Empty
    // pieces are dropped, as between the categories.
    EXPECT_EQ(parseXYChartNumbers("1, 2.5,,-3e2, +4, x, 5"), (V{1, 2.5, -300, 4, gap, 5}));
    // Finite decimal numbers only.
    EXPECT_EQ(parseXYChartNumbers("nan, inf, -Infinity, 0x10, 1e400, .5, 7."), (V{gap, gap, gap, gap, gap, 0.5, 7}));
    // A blank text is one piece that is no number, hence a single gap and not an empty list.
    EXPECT_EQ(parseXYChartNumbers("   "), V{gap});
}

TEST(XYChartParser, Series) {
    // Three of the six lines give a series: empty brackets, a name before the list and a missing
    // space each void the line, while blank brackets give one gap.
    XYChart chart = parseXYChart({"bar [1, x, 3]", "line [4,5]", "bar []", "bar [  ]", "bar Named [1]", "line[1]"});
    ASSERT_EQ(chart.series.size(), 3u);
    EXPECT_EQ(chart.series[0].type, XYSeriesType::bar);
    EXPECT_EQ(chart.series[0].data, (std::vector<std::optional<double>>{1, std::nullopt, 3}));
    EXPECT_EQ(chart.series[1].type, XYSeriesType::line);
    EXPECT_EQ(chart.series[2].data, (std::vector<std::optional<double>>{std::nullopt}));
    EXPECT_EQ(base::fromRawValue<XYSeriesType>("line"), XYSeriesType::line);
    EXPECT_FALSE(base::fromRawValue<XYSeriesType>("Bar"));
}

TEST(XYChartParser, ValueRange) {
    struct Case {
        Lines lines;
        double low, high;
    };
    // A derived range adds a tenth of the span at both ends: 10 and 20 give 9 to 21. A single
    // value counts as span 1, so 5 gives 4.9 to 5.1. For 2 and 20 the sum would be 0.2, yet the
    // low end is 0.
    const Case cases[] = {
        {{"bar [2, 20]"}, 0, 21.8},
        {{"bar [10]", "line [20]"}, 9, 21},
        {{"bar [5]"}, 4.9, 5.1},
        {{"xychart-beta"}, 0, 100},
        {{"bar [  ]"}, -0.1, 0.1},
        {{"bar [-5, -1]"}, -5.4, -0.6},
        // Gaps take no part.
        {{"bar [2, oops, 20]"}, 0, 21.8},
        // Values whose span overflows: the axis is clamped to the limit.
        {{"bar [1e308, 1e308, -1e308]"}, -kXYChartAxisLimit, kXYChartAxisLimit},
        {{"bar [1]", "y-axis -1e308 --> 1.7e308"}, -kXYChartAxisLimit, kXYChartAxisLimit},
    };
    for (const Case& c : cases) {
        XYChart chart = parseXYChart(c.lines);
        // Even a chart without series must have a range; the check also guards the dereferences
        // below.
        ASSERT_TRUE(chart.yAxis.range);
        EXPECT_NEAR(chart.yAxis.range->min, c.low, 1e-12) << c.lines[0];
        EXPECT_NEAR(chart.yAxis.range->max, c.high, 1e-12) << c.lines[0];
    }
    XYChart empty = parseXYChart({});
    EXPECT_FALSE(empty.title);
    EXPECT_FALSE(empty.horizontal);
    EXPECT_EQ(empty.yAxis.range, (XYRange{0, 100}));
}

}  // namespace
}  // namespace dravix
