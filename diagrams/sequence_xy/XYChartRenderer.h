// A laid-out XY chart as one SVG document: a dot grid in place of axis
// lines, rounded bars, smooth lines, tick labels, titles and legend; with the
// interactive flag also hover groups whose tooltips show in CSS only.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/Theme.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix {

std::string renderXYChartSvg(const PositionedXYChart& chart, const theme::DiagramColors& colors,
                             std::string_view fontFamily, bool transparent, bool interactive);

// Path data of a bar with rounded corners (a plain rectangle when the radius
// comes to nothing); the two forms start at different corners.
std::string horizontalBarPath(double x, double y, double width, double height, double radius);
std::string verticalBarPath(double x, double y, double width, double height, double radius);

// A natural cubic spline through the points, as cubic Bezier segments.
std::string xyChartSmoothLinePath(const std::vector<LinePoint>& points);
// The smooth line of a horizontal chart, whose categories run down the
// side: the spline is fitted along the category axis (x as a function of
// y), so it passes its points in order instead of looping where the values
// fall back.
std::string xyChartSmoothLinePathAlongY(const std::vector<LinePoint>& points);

// ` data-label="…"` for a present label, else nothing.
std::string xyChartDataLabelAttribute(const std::optional<std::string>& label);

// ` transform="rotate(r,x,y)"`.
std::string xyChartRotateAttribute(double rotate, double x, double y);

}  // namespace dravix
