// The rectilinear convex hull of point sets and its cut into rectangles:
// the rectangles cover every point and stay inside the points' box.
#include "layout/layered/components/compaction/RectilinearConvexHull.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layered/driver/Random.h"

namespace kavel::layered::components::compaction {
namespace {

using Q = Point::Quadrant;

// The texts are joined without a separator, so one string comparison checks coordinates, convexity
// mark, quadrant and order together.
std::string text(const std::vector<Point>& points) {
    std::string out;
    for (const Point& p : points) out += p.toString();
    return out;
}

// Borders count as inside. The points tested are corners that lie on rectangle edges, so a
// half-open test would reject those on the right and far sides. An empty list covers nothing.
bool covered(const Point& p, const std::vector<VazRectangle>& rects) {
    for (const VazRectangle& r : rects) {
        if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) return true;
    }
    return false;
}

TEST(RectilinearConvexHullTest, SmallSets) {
    RectilinearConvexHull empty = RectilinearConvexHull::of({});
    EXPECT_TRUE(empty.hull.empty());
    // The extreme points can be unset and test false for an empty set, so they must not be
    // dereferenced before the set is known to hold a point.
    EXPECT_FALSE(empty.xMin1);
    EXPECT_TRUE(empty.splitIntoRectangles().empty());

    // One point: four convex copies, one per staircase.
    RectilinearConvexHull single = RectilinearConvexHull::of({Point(1, 2)});
    EXPECT_EQ(text(single.hull), "(1.0, 2.0cxQ1)(1.0, 2.0cxQ2)(1.0, 2.0cxQ3)(1.0, 2.0cxQ4)");

    // The upper-left staircase of (0, 10) and (5, 0) turns at (5, 10).
    RectilinearConvexHull two = RectilinearConvexHull::of({Point(0, 10), Point(5, 0)});
    std::vector<Point> q1;
    // The hull keeps all four staircases in one list, so the quadrant picks out a single one. In
    // the expected text the turn at (5, 10) has no cx mark, because it is not one of the input
    // points.
    for (const Point& p : two.hull) {
        if (p.quadrant == Q::Q1) q1.push_back(p);
    }
    EXPECT_EQ(text(q1), "(0.0, 10.0cxQ1)(5.0, 10.0Q1)(5.0, 0.0cxQ1)");
}

TEST(RectilinearConvexHullTest, TheCutOfABoxOrAnLFollowsItsOutline) {
    RectilinearConvexHull box = RectilinearConvexHull::of({Point(10, 20), Point(40, 20), Point(10, 50), Point(40, 50)});
    EXPECT_EQ(box.splitIntoRectangles(), std::vector<VazRectangle>{VazRectangle(10, 20, 30, 30)});

    // A tall box and a wide one sharing the bottom-left corner: both legs.
    RectilinearConvexHull l = RectilinearConvexHull::of(
        {Point(0, 0), Point(10, 0), Point(0, 40), Point(10, 40), Point(0, 30), Point(50, 30), Point(50, 40)});
    // The first rectangle takes the full height at x 0 to 10. What is left of the wide box starts
    // at x = 10, so it is 50 - 10 = 40 wide and 40 - 30 = 10 high. The comparison also fixes the
    // order, left before right.
    EXPECT_EQ(l.splitIntoRectangles(),
              (std::vector<VazRectangle>{VazRectangle(0, 0, 10, 40), VazRectangle(10, 30, 40, 10)}));
}

TEST(RectilinearConvexHullTest, TheCutCoversEveryPoint) {
    // An L of two boxes, then random clouds of box corners.
    std::vector<std::vector<Point>> sets = {{Point(0, 0), Point(10, 0), Point(0, 40), Point(10, 40), Point(0, 30),
                                             Point(50, 30), Point(0, 40), Point(50, 40)}};
    Random random(7);
    for (int s = 0; s < 20; ++s) {
        std::vector<Point> points;
        for (int i = 0; i < 12; ++i) {
            // Each draw is a statement of its own, which fixes the order of the draws. As
            // arguments of one call they could be evaluated in any order, and the clouds would
            // differ between compilers.
            double x = random.nextBelow(100);
            double y = random.nextBelow(100);
            // The added 1 keeps a box from collapsing to a line when the draw is 0.
            double w = 1 + random.nextBelow(20);
            double h = 1 + random.nextBelow(20);
            for (Point p : {Point(x, y), Point(x + w, y), Point(x, y + h), Point(x + w, y + h)}) points.push_back(p);
        }
        sets.push_back(points);
    }
    for (const auto& points : sets) {
        RectilinearConvexHull hull = RectilinearConvexHull::of(points);
        std::vector<VazRectangle> rects = hull.splitIntoRectangles();
        for (const Point& p : points) EXPECT_TRUE(covered(p, rects)) << p.toString();
        for (const VazRectangle& r : rects) {
            // Coverage alone would also accept one oversized rectangle, so each one is held to the
            // extreme points too. Dereferencing them is valid here because no set is empty: the
            // first has 8 points, the others 12 * 4 = 48.
            EXPECT_GE(r.x, hull.xMin1->x);
            EXPECT_LE(r.x + r.width, hull.xMax1->x);
            EXPECT_GE(r.y, hull.yMin1->y);
            EXPECT_LE(r.y + r.height, hull.yMax1->y);
        }
    }
}

TEST(RectilinearConvexHullTest, TheCutVisitsPointsOfOneXInStaircaseOrder) {
    Point q4(5, 0, Q::Q4);
    Point q2(5, 0, Q::Q2);
    // Both argument orders are checked, since a sort needs a comparator that is true for at most
    // one of them.
    EXPECT_TRUE(RectilinearConvexHull::rightSpecialOrderComparator(q2, q4));
    EXPECT_FALSE(RectilinearConvexHull::rightSpecialOrderComparator(q4, q2));
    Point convexQ1(5, 9, Q::Q1);
    Point cornerQ4(5, 0, Q::Q4);
    cornerQ4.convex = false;
    EXPECT_TRUE(RectilinearConvexHull::rightSpecialOrderComparator(convexQ1, cornerQ4));
}

}  // namespace
}  // namespace kavel::layered::components::compaction
