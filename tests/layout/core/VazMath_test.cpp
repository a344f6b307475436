/*
 * Pins the results of the numeric, geometric and spline helpers, mainly at their limits: overflow,
 * empty input, NaN, touching shapes and degenerate curves. The math helpers are called on literal
 * values, and the spline tests either add curves by hand or let an interpolator compute them from
 * points and tangents. The tests share only one constant, but clipVector and addAll change their
 * objects, so the lines after them depend on that change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout/kavel.h"

namespace kavel {
namespace {

// Largest finite double. It serves as the result when there is nothing to measure: negated for the
// maximum of an empty list, positive when a directional distance finds no hit.
constexpr double DMAX = std::numeric_limits<double>::max();

TEST(VazMathTest, FactorialsAndBinomials) {
    // 20! is about 2.4e18 and still fits in 64 signed bits, but 21! is about 5.1e19 and does not.
    // Out of range gives 0, as negative input does.
    EXPECT_EQ(VazMath::factl(21), 0);
    EXPECT_EQ(VazMath::factl(-1), 0);
    EXPECT_EQ(VazMath::factl(20), 2432902008176640000);
    EXPECT_EQ(VazMath::factd(-1), 0.0);
    EXPECT_NEAR(VazMath::factd(21), 5.0889e19, 0.0001e19);
    // Callers of the double version must expect infinity and even NaN for large arguments, not
    // just big finite numbers.
    EXPECT_TRUE(std::isinf(VazMath::factd(143)));
    EXPECT_TRUE(std::isnan(VazMath::factd(710)));
    EXPECT_EQ(VazMath::binomiall(5, 7), 0);
    EXPECT_EQ(VazMath::binomiald(-1, 0), 0.0);
    EXPECT_EQ(VazMath::binomiall(6, 2), 15);
    // factl(21) is 0, so a formula built on factorials of n would fail from here on.
    EXPECT_EQ(VazMath::binomiall(21, 1), 21);
    // Large n stays fast and exact.
    EXPECT_EQ(VazMath::binomiall(60, 30), 118264581564861424);
    EXPECT_EQ(VazMath::binomiall(1000000000, 2), 499999999500000000);
}

TEST(VazMathTest, PowersExtremesAndClamps) {
    EXPECT_EQ(VazMath::pow(2.0, -2), 0.25);
    EXPECT_EQ(VazMath::pow(NAN, 0), 1.0);
    EXPECT_TRUE(std::isinf(VazMath::pow(0.0, -1)));
    EXPECT_EQ(VazMath::pow(3.0f, 3), 27.0f);
    // An empty list returns the value that any element would replace: the lowest integer for a
    // maximum, the highest for a minimum.
    EXPECT_EQ(VazMath::maxi({}), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(VazMath::mini({}), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(VazMath::maxd({}), -DMAX);
    const double negInf[] = {-INFINITY};
    // The result never drops below -DMAX, so negative infinity is not reported as such.
    EXPECT_EQ(VazMath::maxd(negInf), -DMAX);
    const double withNaN[] = {NAN, 2};
    // NaN loses every comparison, so it is passed over even in first place.
    EXPECT_EQ(VazMath::maxd(withNaN), 2.0);
    EXPECT_TRUE(std::isnan(VazMath::averaged({})));
    EXPECT_TRUE(std::isnan(VazMath::averagef({})));
    const std::int64_t a[] = {7, 8}, b[] = {-7, -8};
    // The mean 7.5 is cut to 7 and -7.5 to -7, toward zero in both cases.
    EXPECT_EQ(VazMath::averagei(a), 7);
    EXPECT_EQ(VazMath::averagei(b), -7);
    // The range is crossed, with lower limit 10 above upper limit 0, which std::clamp leaves
    // undefined. The lower limit is tested first: 5 is below it and gives 10, while 20 passes it
    // and is cut to 0.
    EXPECT_EQ(VazMath::clamp(5, 10, 0), 10);
    EXPECT_EQ(VazMath::clamp(20, 10, 0), 0);
    EXPECT_EQ(VazMath::signum(-0.0), 0);
    EXPECT_EQ(VazMath::signum(NAN), 0);
}

TEST(VazMathTest, ClippingAndContainment) {
    KVector v(4, 8);
    // The limits are half the given size, 2 each way from the origin. (4, 8) is scaled by min(2/4,
    // 2/8) = 0.25 to (1, 2), in place, and the same object is returned.
    EXPECT_EQ(&VazMath::clipVector(v, 4, 4), &v);
    EXPECT_EQ(v, KVector(1, 2));
    KVector inside(1, 1);
    EXPECT_EQ(VazMath::clipVector(inside, 4, 4), KVector(1, 1));
    VazRectangle r(0, 0, 10, 10);
    EXPECT_FALSE(VazMath::contains(r, KVector(0, 5)));
    EXPECT_TRUE(VazMath::contains(r, KVector(5, 5)));
    // A chain of one point does not count as contained, though the same point on its own does.
    EXPECT_FALSE(VazMath::contains(r, KVectorChain{{5, 5}}));
}

TEST(VazMathTest, SegmentsAndRectangles) {
    EXPECT_TRUE(VazMath::intersects(KVector(0, 0), KVector(2, 0), KVector(1, -1), KVector(1, 1)));
    // Touching at an end point is not a crossing, and neither is the overlap of collinear segments
    // below.
    EXPECT_FALSE(VazMath::intersects(KVector(0, 0), KVector(2, 0), KVector(1, 0), KVector(1, 1)));
    EXPECT_FALSE(VazMath::intersects(KVector(0, 0), KVector(2, 0), KVector(1, 0), KVector(3, 0)));
    VazRectangle r(0, 0, 10, 10);
    // Only crossing the border counts, so a segment wholly inside does not intersect. One that
    // runs along an edge does not either.
    EXPECT_FALSE(VazMath::intersects(r, KVector(5, 5), KVector(6, 6)));
    EXPECT_TRUE(VazMath::intersects(r, KVector(5, 5), KVector(15, 5)));
    EXPECT_FALSE(VazMath::intersects(r, KVector(-5, 0), KVector(15, 0)));
    // Neither listed segment reaches the rectangle. The hit comes from the closing segment from
    // (5, 20) back to (12, 5), which passes the right side at about y = 9.3.
    EXPECT_TRUE(VazMath::intersects(r, KVectorChain{{12, 5}, {12, 20}, {5, 20}}));
    // The gaps are 3 and 4, so the distance is 5. For overlapping rectangles the result is
    // negative, built from the overlaps: 5 by 5 gives -sqrt(50), and mere contact with overlaps 0
    // and 5 gives -5.
    EXPECT_EQ(VazMath::shortestDistance(r, VazRectangle(13, 14, 5, 5)), 5.0);
    EXPECT_EQ(VazMath::shortestDistance(r, VazRectangle(13, 5, 5, 5)), 3.0);
    EXPECT_DOUBLE_EQ(VazMath::shortestDistance(r, VazRectangle(5, 5, 10, 10)), -std::sqrt(50.0));
    EXPECT_EQ(VazMath::shortestDistance(r, VazRectangle(10, 0, 5, 5)), -5.0);
    // The second and fourth arguments are directions, not end points: (2, -1) plus (0, 1) ends at
    // (2, 0). Read as end points, the lines would meet at (1, 0).
    EXPECT_EQ(VazMath::segmentIntersection({0, 0}, {2, 0}, {2, -1}, {0, 1}), KVector(2, 0));
    EXPECT_EQ(VazMath::segmentIntersection({0, 0}, {2, 0}, {1, 0}, {4, 0}), KVector(2, 0));
    EXPECT_EQ(VazMath::segmentIntersection({0, 0}, {2, 0}, {5, 0}, {1, 0}), std::nullopt);
    // Moving the segment at y = 5 by (0, -10) meets the other after 5 units. The result is a
    // length, not a share of the vector, and the opposite vector never hits.
    EXPECT_EQ(VazMath::directionalDistance({0, 0}, {10, 0}, {2, 5}, {4, 5}, {0, -10}), 5.0);
    EXPECT_EQ(VazMath::directionalDistance({0, 0}, {10, 0}, {2, 5}, {4, 5}, {0, 10}), DMAX);
}

TEST(VazMathTest, Bezier) {
    const KVector p[] = {{0, 0}, {10, 0}};
    EXPECT_TRUE(VazMath::approximateBezierSegment(0, p).empty());
    EXPECT_EQ(VazMath::approximateBezierSpline(KVectorChain{{1, 1}}), (KVectorChain{{1, 1}}));
    KVectorChain spline = VazMath::approximateBezierSpline(KVectorChain{{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    ASSERT_EQ(spline.count(), 6u);
    EXPECT_TRUE(spline[5].approximatelyEquals(KVector(3, 0), 1e-9));
    // Straight cubic along x; a needle 4 above it reads sqrt(4).
    KVector s(0, 0), c1(1, 0), c2(2, 0), e(3, 0);
    EXPECT_NEAR(VazMath::distanceFromBezierSegment(s, c1, c2, e, KVector(1.5, 4)), 2.0, 1e-6);
    EXPECT_EQ(VazMath::distanceFromBezierSegment(s, c1, c2, e, s), 0.0);
    EXPECT_EQ(VazMath::bezierPointAt(p, 0.5), KVector(5, 0));
}

TEST(BezierSplineTest, PointsAndText) {
    BezierSpline empty;
    EXPECT_EQ(empty.startPoint(), KVector(0, 0));
    EXPECT_TRUE(empty.innerPoints().empty());
    EXPECT_TRUE(empty.sampledPoints(3).empty());
    EXPECT_EQ(empty.description(), "");
    BezierSpline two;
    KVector a(0, 0), b(1, 0), c(2, 0), d(3, 0), e(4, 0), f(5, 0), g(6, 0);
    two.addCurve(a, b, c, d);
    two.addCurve(d, e, f, g);
    // The joint d ends one curve and starts the next but is listed once. The outer ends a and g
    // are left out.
    EXPECT_EQ(two.innerPoints(), (std::vector<KVector>{b, c, d, e, f}));
    EXPECT_EQ(two.basePoints(), (std::vector<KVector>{a, d, g}));
    EXPECT_EQ(two.sampledPoints(2).size(), 5u);
    EXPECT_EQ(two.description(),
              "(0.0,0.0) -> (1.0,0.0) -> (2.0,0.0) -> (3.0,0.0)\n(3.0,0.0) -> (4.0,0.0) -> (5.0,0.0) -> (6.0,0.0)\n");
    BezierSpline front;
    front.addCurve(g, g, g, g);
    front.addAll(two, true);
    EXPECT_EQ(front.curveList().front().start, a);
    // The spline is added to itself, so addAll must not walk the list while it grows. The three
    // curves become six.
    front.addAll(front, false);
    EXPECT_EQ(front.curveList().size(), 6u);
}

TEST(BezierSplineTest, Interpolation) {
    CubicSplineInterpolator interp;
    const KVector two[] = {{0, 0}, {4, 0}};
    BezierSpline s = interp.interpolatePointsWithTangents(two, {1, 0}, {1, 0}, true);
    ASSERT_EQ(s.curveList().size(), 1u);
    // The control points are start plus tangent, (1, 0), and end minus tangent, (3, 0).
    EXPECT_EQ(s.curveList()[0].fstControlPnt, KVector(1, 0));
    EXPECT_EQ(s.curveList()[0].sndControlPnt, KVector(3, 0));
    const KVector three[] = {{0, 0}, {1, 1}, {2, 0}};
    BezierSpline t = interp.interpolatePointsWithTangents(three, {1, 0}, {1, 0}, false);
    // Interior tangent: 0.25 * ((P2 - T2) - (P0 + T0)) = 0.25 * ((1, 0) - (1, 0)) = 0.
    EXPECT_EQ(t.curveList()[0].sndControlPnt, KVector(1, 1));
    const KVector square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    BezierSpline closed = interp.interpolateClosed(square);
    ASSERT_EQ(closed.curveList().size(), 4u);
    EXPECT_EQ(closed.curveList().back().end, square[0]);
    std::vector<double> angles;
    for (const auto& curve : closed.curveList()) {
        angles.push_back(KVector::between(curve.start, curve.fstControlPnt).toRadians());
    }
    // std::unique compares neighbours only, hence the sort. It returns the end when no two angles
    // are equal, so every curve leaves its start in a different direction.
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(std::unique(angles.begin(), angles.end()), angles.end());
    EXPECT_TRUE(interp.interpolateClosed({}).curveList().empty());
}

}  // namespace
}  // namespace kavel
