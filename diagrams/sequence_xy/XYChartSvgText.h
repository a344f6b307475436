// Number texts, escaping and the drawn hover tooltips of the XY-chart SVG:
// a one-line tooltip over a bar or a single point, and a table of rows over
// several points that share an x position. The style element keeps every
// "xychart-tip" element hidden until the pointer is over its group.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravix {

// The value rounded to one decimal: "120", "12.3"; non-finite values "0".
std::string formatXYChartSvgNumber(double value);

// "&", "<", ">" and the double quote as entities; the apostrophe stays.
// Characters XML cannot carry are dropped, malformed UTF-8 repaired.
std::string escapeXYChartText(std::string_view text);

// Whole values with thousands grouped by "," (1,234), others "%.1f" below
// 10 and "%.0f" above, without grouping.
std::string formatXYChartTooltipValue(double value);

// Background, pointer and text of a one-line tooltip whose pointer ends 12
// units above (cx, ay), kept at least 4 units below the top of the drawing.
std::string xyChartTooltip(std::string_view text, double cx, double ay);

// Rows are (value text, label text) pairs.
using XYChartTooltipRows = std::vector<std::pair<std::string, std::string>>;
std::string xyChartGroupTooltip(std::string_view title, const XYChartTooltipRows& rows, double cx, double ay);

}  // namespace dravix
