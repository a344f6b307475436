// Lays an XY chart out in absolute coordinates: title, two axes with ticks
// and titles, a plot of 600 x 340 whose margins follow the texts, bars, line
// polylines, grid lines and legend. Vertical charts put the categories along
// the bottom, horizontal ones down the left side.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/XYChart.h"

#include <cstdint>
#include <vector>

namespace dravix {

// The horizontal or the vertical layout, as the chart says.
PositionedXYChart layoutXYChart(const XYChart& chart);
PositionedXYChart layoutVerticalXYChart(const XYChart& chart);
PositionedXYChart layoutHorizontalXYChart(const XYChart& chart);

// The category ticks of the vertical layout, one per x-axis label.
std::vector<XYAxisTick> xyChartCategoryTicks(double plotBottom, double plotLeft, double band, const XYChart& chart);

// One item per series ("Bar 1", "Line 1", ...), the row centred on centreX.
std::vector<XYLegendItem> xyChartLegend(double centreX, double y, const XYChart& chart,
                                        const std::vector<std::int64_t>& colorIndices);

}  // namespace dravix
