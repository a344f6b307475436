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

// A natural cubic spline through the points, as cubic Bezier segments. A
// horizontal chart runs its categories down the side: with `alongY` the
// spline is fitted along y (x as a function of y), so that it passes its
// points in order instead of looping where the values fall back.
std::string xyChartSmoothLinePath(const std::vector<LinePoint>& points, bool alongY = false);

// One cubic Bezier segment: two control points and the end point.
struct XYChartCurve {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    bool operator==(const XYChartCurve&) const = default;
};
// The segments of the natural cubic spline through three or more points
// (none for fewer). Where the spline has no solution (three points sharing
// an x) or a value is not a number, each segment is the straight line.
// `alongY` as for xyChartSmoothLinePath.
std::vector<XYChartCurve> xyChartSplineCurves(const std::vector<LinePoint>& points, bool alongY = false);

struct XYChartGridDot {
    double x = 0, y = 0;
    bool operator==(const XYChartGridDot&) const = default;
};
// The centres of the dot grid that stands in for axis and grid lines: on
// the ticks and about every 20 units between them, never closer than 10,
// at most 10,000 dots (cells widen by a whole factor to stay under it).
std::vector<XYChartGridDot> xyChartGridDots(const PositionedXYChart& chart);

// ` data-label="…"` for a present label, else nothing.
std::string xyChartDataLabelAttribute(const std::optional<std::string>& label);

// ` transform="rotate(r,x,y)"`.
std::string xyChartRotateAttribute(double rotate, double x, double y);

}  // namespace dravix
