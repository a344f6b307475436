/*
 * Checks the numeric side of XY chart axes: which round tick values a range gives, how a tick
 * value is written as text, and which labels and data point count an x axis yields. The tick tests
 * compare exact tables and then probe extreme ranges, where size bounds stand in for exact values.
 * The last test changes one chart step by step, so its expectations depend on the fields set
 * before them.
 */
#include "diagrams/sequence_xy/XYChartTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravix {
namespace {

using Ticks = std::vector<double>;
using Labels = std::vector<std::string>;

TEST(XYChartTicks, NiceTicks) {
    // Ticks are multiples of a step that fall inside the range, so {9, 21} starts at 10 and {0,
    // 21.8} stops at 20. A range without width, or one given backwards such as {7, 3}, yields its
    // first bound alone.
    const std::pair<std::pair<double, double>, Ticks> cases[] = {
        {{0, 100}, {0, 20, 40, 60, 80, 100}},
        {{0, 21.8}, {0, 5, 10, 15, 20}},
        {{9, 21}, {10, 12, 14, 16, 18, 20}},
        {{0, 1}, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {{0.2, 0.9}, {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
        {{-37, 1234}, {0, 200, 400, 600, 800, 1000, 1200}},
        {{5, 5}, {5}},
        {{7, 3}, {7}},
        {{-0.1, 0.1}, {-0.1, -0.05, 0, 0.05, 0.1}},
        {{4.9, 5.1}, {4.9, 4.95, 5, 5.05, 5.1}},
    };
    // Vector equality compares doubles exactly, so plain repeated addition would fail: 0.2 + 0.1
    // gives 0.30000000000000004, not the 0.3 listed.
    for (const auto& [range, ticks] : cases)
        EXPECT_EQ(xyChartNiceTicks(range.first, range.second), ticks) << range.first;
}

TEST(XYChartTicks, NiceTicksAlwaysEnd) {
    // Neighbouring doubles near 1e22: the step vanishes below their spacing.
    const double low = 1e22, high = std::nextafter(low, 2e22);
    EXPECT_LE(xyChartNiceTicks(low, high).size(), 1000u);
    EXPECT_FALSE(xyChartNiceTicks(low, high).empty());
    EXPECT_LE(xyChartNiceTicks(0, 1e300).size(), 1000u);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_LE(xyChartNiceTicks(-inf, inf).size(), 1u);
    EXPECT_LE(xyChartNiceTicks(0, inf).size(), 1u);
    EXPECT_LE(xyChartNiceTicks(nan, 1).size(), 1u);
    for (double tick : xyChartNiceTicks(1e300, 1.6e300)) EXPECT_TRUE(std::isfinite(tick));
}

TEST(XYChartTicks, TickTexts) {
    // Negative zero loses its sign. The double nearest 5.05 lies just below it, so it prints 5.0,
    // as 4.95 does from the other side.
    const std::pair<double, const char*> cases[] = {
        {20, "20"},
        {-5, "-5"},
        {0, "0"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {12.5, "12"},
        {123.456, "123"},
        {-0.05, "-0.1"},
        {0.05, "0.1"},
        {4.95, "5.0"},
        {5.05, "5.0"},
        {1e15, "1000000000000000"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(formatXYChartTickValue(value), text) << value;
}

TEST(XYChartTicks, AxisLabelsAndCount) {
    XYChart chart;
    EXPECT_EQ(xyChartXAxisLabels(chart, 3), (Labels{"1", "2", "3"}));
    EXPECT_EQ(xyChartXAxisLabels(chart, 0), Labels{});
    EXPECT_EQ(xyChartDataPointCount(chart), 1);

    chart.xAxis.range = XYRange{2020, 2024};
    EXPECT_EQ(xyChartXAxisLabels(chart, 5), (Labels{"2020", "2021", "2022", "2023", "2024"}));
    chart.xAxis.range = XYRange{0, 1};
    EXPECT_EQ(xyChartXAxisLabels(chart, 3), (Labels{"0", "0.5", "1"}));
    chart.xAxis.range = XYRange{3, 9};
    EXPECT_EQ(xyChartXAxisLabels(chart, 1), (Labels{"3"}));

    chart.series = {{XYSeriesType::bar, {}}, {XYSeriesType::line, {1, 2, 3, 4}}};
    EXPECT_EQ(xyChartDataPointCount(chart), 4);
    // Categories outrank the range and the series: a request for 7 labels returns three, and the
    // count drops from 4 to 3.
    chart.xAxis.categories = Labels{"a", "b", "c"};
    EXPECT_EQ(xyChartXAxisLabels(chart, 7), (Labels{"a", "b", "c"}));
    EXPECT_EQ(xyChartDataPointCount(chart), 3);
    // An empty list still counts as set, giving 0 rather than the series' 4.
    chart.xAxis.categories = Labels{};
    EXPECT_EQ(xyChartDataPointCount(chart), 0);
}

}  // namespace
}  // namespace dravix
