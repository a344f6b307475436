// The rectilinear (orthogonally convex) hull of a point set: a closed
// staircase polygon through the maximal points of the set in the four
// quadrant directions, with the inner staircase corners between them. The
// hull can be cut into axis-parallel rectangles that cover it.
//
// The cut reads the hull's top and bottom between consecutive x values from
// the four staircases at once. (Sweeping the hull's points with a running
// top and bottom goes wrong where a staircase has several points at one x:
// the bounds left behind belong to the wrong side of that x, and an
// L-shaped outline loses a leg.)
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "layout/core/VazRectangle.h"
#include "layout/layered/components/compaction/Point.h"

namespace kavel::layered::components::compaction {

class RectilinearConvexHull {
public:
    using PointOrder = std::function<bool(const Point&, const Point&)>;

    // Keeps the points of one staircase: those whose y beats every y kept
    // before them in the scan.
    class MaximalElementsEventHandler {
    public:
        MaximalElementsEventHandler(Point::Quadrant quadrant, double maximalY,
                                    std::function<bool(double, double)> compareFn)
            : quadrant(quadrant), maximalY(maximalY), compareFn(std::move(compareFn)) {}
        void handle(const Point& point);

        Point::Quadrant quadrant;
        std::vector<Point> points;
        double maximalY;
        std::function<bool(double, double)> compareFn;
    };

    // The hull of the points (their quadrant and convexity are ignored).
    static RectilinearConvexHull of(const std::vector<Point>& points);
    // Rectangles covering the hull: one per stretch of x over which the
    // hull's top and bottom stay the same, left to right.
    std::vector<VazRectangle> splitIntoRectangles() const;

    // Smaller x first, at equal x smaller y first.
    static bool rightLowFirstComparator(const Point& a, const Point& b);
    static bool rightHighFirstComparator(const Point& a, const Point& b) { return rightLowFirstComparator(a, b); }
    // Larger x first, at equal x smaller y first.
    static bool leftLowFirstComparator(const Point& a, const Point& b);
    static bool leftHighFirstComparator(const Point& a, const Point& b) { return leftLowFirstComparator(a, b); }
    // Left to right; at one x, the staircases in the order they close there.
    static bool rightSpecialOrderComparator(const Point& p, const Point& q);
    // Puts (b.x, a.y) between every two consecutive points a and b.
    static void addConcaveCorners(std::vector<Point>& points, Point::Quadrant quadrant);

    // The hull vertices in boundary order.
    std::vector<Point> hull;
    // The point with the largest (smallest) x or y, and the one it displaced.
    std::optional<Point> xMax1, xMax2, xMin1, xMin2, yMax1, yMax2, yMin1, yMin2;
};

}  // namespace kavel::layered::components::compaction
