/*
 * Builds the rectilinear convex hull of a point set and cuts it into rectangles. of() sweeps the
 * points four times, twice from each side, keeps those that set a new y extreme, puts a concave
 * corner between neighbours and joins the four staircases into one outline. splitIntoRectangles()
 * needs only the convex points of that outline and slices the hull vertically at their distinct x
 * values. Smaller y counts as upper throughout.
 */
#include "layout/layered/components/compaction/RectilinearConvexHull.h"

#include <algorithm>
#include <cstddef>

#include "layout/layered/components/compaction/Scanline.h"

namespace kavel::layered::components::compaction {

namespace {

using Quadrant = Point::Quadrant;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::vector<Point> staircase(const std::vector<Point>& input, Quadrant quadrant,
                             const RectilinearConvexHull::PointOrder& order, bool upper) {
    // Starting from the infinity on the losing side makes the first point with a finite y count as
    // an extreme.
    RectilinearConvexHull::MaximalElementsEventHandler handler(
        quadrant, upper ? kInfinity : -kInfinity,
        upper ? std::function<bool(double, double)>([](double y, double max) { return y < max; })
              : std::function<bool(double, double)>([](double y, double max) { return y > max; }));
    std::vector<Point> points = input;
    Scanline<Point>::execute(points, order, [&handler](const Point& p) { handler.handle(p); });
    RectilinearConvexHull::addConcaveCorners(handler.points, quadrant);
    return std::move(handler.points);
}

}  // namespace

void RectilinearConvexHull::MaximalElementsEventHandler::handle(const Point& point) {
    // maximalY holds the extreme reached so far, which is the smallest y on an upper staircase.
    // The comparison is strict, so a point that merely equals it adds no step.
    if (!compareFn(point.y, maximalY)) return;
    points.emplace_back(point.x, point.y, quadrant);
    maximalY = point.y;
}

bool RectilinearConvexHull::rightLowFirstComparator(const Point& a, const Point& b) {
    if (a.x != b.x) return a.x < b.x;
    // Within a column the smallest y comes first, so an upper staircase takes at most that one
    // point, while a lower one also steps through the larger y values after it.
    return a.y < b.y;
}

bool RectilinearConvexHull::leftLowFirstComparator(const Point& a, const Point& b) {
    if (a.x != b.x) return a.x > b.x;
    return a.y < b.y;
}

bool RectilinearConvexHull::rightSpecialOrderComparator(const Point& p, const Point& q) {
    if (p.x != q.x) return p.x < q.x;
    // Without both quadrants, points at the same x count as equivalent.
    if (!p.quadrant || !q.quadrant) return false;
    const Quadrant a = *p.quadrant;
    const Quadrant b = *q.quadrant;
    if ((a == b || Point::isBothLeftOrBothRight(a, b)) && p.convex != q.convex) {
        // Left staircases close on a corner after their convex points, right
        // ones on a convex point after their corners.
        return Point::isLeft(a) ? p.convex : !p.convex;
    }
    // Names sort as Q1, Q2, Q3, Q4, which differs from the order of the enumerators.
    return Point::name(a) < Point::name(b);
}

void RectilinearConvexHull::addConcaveCorners(std::vector<Point>& points, Quadrant quadrant) {
    if (points.size() < 2) return;
    std::vector<Point> withCorners;
    withCorners.reserve(points.size() * 2 - 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            // The corner takes the x of the new point and the y of the previous one: between (0,
            // 5) and (3, 1) on Q1 it is (3, 5).
            Point corner(points[i].x, points[i - 1].y, quadrant);
            corner.convex = false;
            withCorners.push_back(corner);
        }
        withCorners.push_back(points[i]);
    }
    points = std::move(withCorners);
}

RectilinearConvexHull RectilinearConvexHull::of(const std::vector<Point>& input) {
    RectilinearConvexHull result;
    if (input.empty()) return result;

    std::vector<Point> points;
    points.reserve(input.size());
    // Only coordinates are copied, so quadrants and convexity of the input have no influence.
    for (const Point& p : input) points.emplace_back(p.x, p.y);

    const Point& first = points.front();
    result.xMax1 = result.xMin1 = result.yMax1 = result.yMin1 = first;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& p = points[i];
        // A tie also displaces: x values 5, 9, 9 leave the last 9 in xMax1 and the earlier 9 in
        // xMax2. A second extreme stays unset if no later point reaches the first one.
        auto displace = [&p](std::optional<Point>& best, std::optional<Point>& second) {
            second = best;
            best = p;
        };
        if (p.x >= result.xMax1->x) displace(result.xMax1, result.xMax2);
        if (p.x <= result.xMin1->x) displace(result.xMin1, result.xMin2);
        if (p.y >= result.yMax1->y) displace(result.yMax1, result.yMax2);
        if (p.y <= result.yMin1->y) displace(result.yMin1, result.yMin2);
    }

    std::vector<Point> q1 = staircase(points, Quadrant::Q1, &rightLowFirstComparator, true);
    std::vector<Point> q4 = staircase(points, Quadrant::Q4, &rightLowFirstComparator, false);
    std::vector<Point> q2 = staircase(points, Quadrant::Q2, &leftLowFirstComparator, true);
    std::vector<Point> q3 = staircase(points, Quadrant::Q3, &leftLowFirstComparator, false);

    // Q1 runs from the left to the top, Q2 reversed from the top to the right, Q3 from the right
    // to the bottom and Q4 reversed back to the left. Neighbouring staircases can share an end
    // point, so points may repeat; a single input point yields four entries.
    result.hull = std::move(q1);
    result.hull.insert(result.hull.end(), q2.rbegin(), q2.rend());
    result.hull.insert(result.hull.end(), q3.begin(), q3.end());
    result.hull.insert(result.hull.end(), q4.rbegin(), q4.rend());
    return result;
}

std::vector<VazRectangle> RectilinearConvexHull::splitIntoRectangles() const {
    std::vector<Point> points;
    for (const Point& p : hull) {
        // Corners can be skipped, as their coordinates are borrowed from convex points.
        if (p.convex) points.push_back(p);
    }
    if (points.empty()) return {};
    std::stable_sort(points.begin(), points.end(), &rightLowFirstComparator);

    // Per distinct x (ascending): the smallest and largest y of the points
    // at or left of it, and of the points at or right of it. The staircases
    // are exactly where these change.
    std::vector<double> xs, atTop, atBottom;
    for (const Point& p : points) {
        if (xs.empty() || p.x != xs.back()) {
            xs.push_back(p.x);
            atTop.push_back(p.y);
            atBottom.push_back(p.y);
        }
        atTop.back() = std::min(atTop.back(), p.y);
        atBottom.back() = std::max(atBottom.back(), p.y);
    }
    const std::size_t n = xs.size();
    std::vector<double> leftTop = atTop, leftBottom = atBottom, rightTop = atTop, rightBottom = atBottom;
    for (std::size_t k = 1; k < n; ++k) {
        leftTop[k] = std::min(leftTop[k], leftTop[k - 1]);
        leftBottom[k] = std::max(leftBottom[k], leftBottom[k - 1]);
    }
    // The decrement inside the condition starts the walk at n - 2 and lets the unsigned index stop
    // after 0; with n equal to 1 the body never runs.
    for (std::size_t k = n - 1; k-- > 0;) {
        rightTop[k] = std::min(rightTop[k], rightTop[k + 1]);
        rightBottom[k] = std::max(rightBottom[k], rightBottom[k + 1]);
    }

    std::vector<VazRectangle> rects;
    // A single column has no slab between two x values, so it becomes a rectangle of zero width.
    if (n == 1) {
        rects.emplace_back(xs[0], leftTop[0], 0.0, leftBottom[0] - leftTop[0]);
        return rects;
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // A slab belongs to the hull where the y range of the points to its left meets that of the
        // points to its right. The points (0, 4), (0, 6), (2, 0), (2, 10), (8, 0), (8, 10) give a
        // 2 by 2 rectangle at (0, 4) and a 6 by 10 one at (2, 0).
        const double top = std::max(leftTop[k], rightTop[k + 1]);
        const double bottom = std::min(leftBottom[k], rightBottom[k + 1]);
        // The hull of scattered points can pinch off between them.
        if (!(top <= bottom)) continue;
        if (!rects.empty()) {
            VazRectangle& last = rects.back();
            // Slabs with the same y range are merged if they touch. After a skipped slab the
            // previous right edge falls short of xs[k], so nothing is joined across the gap.
            if (last.x + last.width == xs[k] && last.y == top && last.y + last.height == bottom) {
                last.width = xs[k + 1] - last.x;
                continue;
            }
        }
        rects.emplace_back(xs[k], top, xs[k + 1] - xs[k], bottom - top);
    }
    return rects;
}

}  // namespace kavel::layered::components::compaction
