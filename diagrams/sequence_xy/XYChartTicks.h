// The scale and the texts of an XY chart: value-axis ticks, tick texts, the
// labels of the x positions and their number. Shared by the SVG and text-art
// charts so both show the same scale.
#pragma once

#include "diagrams/model/XYChart.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dravix {

// Ticks at the multiples of a 1-2-5 step from the first at or above min to
// max (plus a thousandth of a step), ascending. Ends for every pair of
// bounds: it stops when the value no longer grows, and after 1,000 ticks.
std::vector<double> xyChartNiceTicks(double min, double max);

// Whole values as integers ("20"), others with one decimal below 10 ("2.5")
// and none above ("12").
std::string formatXYChartTickValue(double value);

// The texts of a rising list of values (ticks, or the labels of an x range)
// as formatXYChartTickValue writes them, unless two neighbours would read
// alike ("0.9 0.9 1"): then all with the fewest decimals that tell every
// neighbour apart ("0.85 0.90 0.95 1.00").
std::vector<std::string> xyChartTickTexts(const std::vector<double>& values);

// The categories when there are any (whatever their number), else count
// labels spread over the x range, else "1" to count.
std::vector<std::string> xyChartXAxisLabels(const XYChart& chart, std::int64_t count);

// The number of categories, else the length of the first series with values,
// else 1.
std::int64_t xyChartDataPointCount(const XYChart& chart);

// printf-style fixed notation ("%.1f" for 1 digit) without the C locale,
// and scientific notation ("%.0e") from 10^21 on; a non-finite value is
// written "0".
std::string formatXYChartFixed(double value, int digits);

}  // namespace dravix
