// The layout module's numeric and plane-geometry toolbox: factorials and
// binomials, integer powers, list extremes, segment and rectangle tests,
// Bezier evaluation and the nearest-point distance to a cubic curve.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/VazRectangle.h"

namespace kavel {

class VazMath {
public:
    // Deleting the constructor rules out instances, so the members, all of them static, are
    // reached as VazMath::name.
    VazMath() = delete;

    static constexpr int cubicDegree = 3;
    // Five is three plus two: the distance from a point to a cubic has its extremes where the
    // offset to the curve, dotted with the curve's derivative, is zero, and that product of a
    // cubic and a quadratic has degree 5.
    static constexpr int quinticDegree = 5;
    static constexpr int maxRecursionDepth = 64;
    static constexpr double intersectionTolerance = 1e-5;
    // The 21 slots are enough for 0! to 20!. 20! = 2432902008176640000 is the last factorial that
    // fits a signed 64-bit integer; 21! would overflow.
    static const std::array<std::int64_t, 21>& factorialTable();
    static double flatnessEpsilon();
    static const std::array<std::array<double, 4>, 3>& nearestPointZ();

    static std::int64_t factl(std::int64_t n);
    static double factd(std::int64_t n);
    // Exact; outside the 64-bit range the result saturates at the largest value.
    static std::int64_t binomiall(std::int64_t n, std::int64_t k);
    static double binomiald(std::int64_t n, std::int64_t k);
    static double pow(double base, std::int64_t exponent);
    // With both overloads present, the base must already be a double or a float. An int base such
    // as pow(2, 3) converts equally well to either, so the call is ambiguous and does not compile.
    static float pow(float base, std::int64_t exponent);

    static std::int64_t maxi(std::span<const std::int64_t> values);
    static std::int64_t mini(std::span<const std::int64_t> values);
    static std::int64_t averagei(std::span<const std::int64_t> values);
    static float maxf(std::span<const float> values);
    static float minf(std::span<const float> values);
    static float averagef(std::span<const float> values);
    static double maxd(std::span<const double> values);
    static double mind(std::span<const double> values);
    static double averaged(std::span<const double> values);
    // The lower bound is tested first, so it wins when the bounds are crossed: clamp(5, 10, 0)
    // gives 10. A NaN value fails both comparisons and comes back unchanged. T is deduced from all
    // three arguments, so mixing int and double needs an explicit T.
    template <class T>
    static T clamp(T value, T lower, T upper) {
        if (value <= lower) return lower;
        if (value >= upper) return upper;
        return value;
    }
    // Negative zero and NaN both give 0, because neither comparison holds for them.
    static int signum(double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

    // Scales v in place into the box of that size centred on the origin.
    static KVector& clipVector(KVector& v, double width, double height);
    static bool contains(const VazRectangle& r, const KVector& p);
    static bool contains(const VazRectangle& r, const KVector& p1, const KVector& p2);
    static bool contains(const VazRectangle& r, const KVectorChain& chain);
    static bool intersects(const KVector& p1, const KVector& p2, const KVector& q1, const KVector& q2);
    static bool intersects(const VazRectangle& r, const KVector& p1, const KVector& p2);
    static bool intersects(const VazRectangle& r, const KVectorChain& chain);
    static double shortestDistance(const VazRectangle& r1, const VazRectangle& r2);
    // Segments p..p+r and q..q+s.
    static std::optional<KVector> segmentIntersection(const KVector& p, const KVector& r, const KVector& q,
                                                      const KVector& s);
    static double directionalDistance(const KVector& a1, const KVector& a2, const KVector& b1, const KVector& b2,
                                      const KVector& direction);
    static double oneWayDirectionalDistance(const KVector& a1, const KVector& a2, const KVector& b1, const KVector& b2,
                                            const KVector& direction);

    static KVector bezierPointAt(std::span<const KVector> controlPoints, double t);
    static std::vector<KVector> approximateBezierSegment(int n, std::span<const KVector> controlPoints);
    static std::vector<KVector> approximateBezierSegment(std::span<const KVector> controlPoints);
    static KVectorChain approximateBezierSpline(const KVectorChain& controlPoints);
    static double distanceFromBezierSegment(const KVector& start, const KVector& c1, const KVector& c2,
                                            const KVector& end, const KVector& needle);
    // Six points are the control polygon of one curve of quinticDegree, since a Bezier curve of
    // degree n has n + 1 control points.
    static std::array<KVector, 6> convertToBezierForm(std::span<const KVector> v, const KVector& p);
    // The roots go into storage owned by the caller. A polynomial of degree 5 has at most five
    // real roots, which bounds the room needed for a quintic.
    static int findRoots(std::span<const KVector> w, int degree, std::span<double> roots, int depth);
    static int crossingCount(std::span<const KVector> w, int degree);
    static bool controlPolygonFlatEnough(std::span<const KVector> w, int degree);
    static double computeXIntercept(std::span<const KVector> w, int degree);
    // Both output pointers default to null, so a caller that wants just the point on the curve can
    // leave them out.
    static KVector deCasteljau(std::span<const KVector> v, int degree, double t, KVector* left = nullptr,
                               KVector* right = nullptr);
};

}  // namespace kavel
