// XY-chart source lines to the XY-chart model. Never fails: unknown lines
// are skipped and what the source leaves out gets a default.
#pragma once

#include "diagrams/model/XYChart.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix {

// The significant lines, header included.
XYChart parseXYChart(const std::vector<std::string>& lines);

struct XYAxisCategories {
    std::optional<std::string> title;
    std::vector<std::string> categories;
};
// An "x-axis" line with a bracketed list, or none.
std::optional<XYAxisCategories> parseXYChartXAxisCategories(std::string_view line);

struct XYAxisRange {
    std::optional<std::string> title;
    double first = 0;
    double second = 0;
};
// An axis line with two numbers around "-->", or none; keyword is "x-axis"
// or "y-axis".
std::optional<XYAxisRange> parseXYChartAxisRange(std::string_view line, std::string_view keyword);

// The comma-separated values of a list, each at its own place: a piece that
// is no finite decimal number is a gap (no value); empty pieces are dropped,
// as in the category list.
std::vector<std::optional<double>> parseXYChartNumbers(std::string_view text);

// The largest magnitude of a value axis's ends: twice it, and the margins
// around the values, stay finite, so a chart of values near the largest
// doubles gets an axis clamped to it instead of an infinite one.
inline constexpr double kXYChartAxisLimit = 4e307;

}  // namespace dravix
