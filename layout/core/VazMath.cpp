/*
 * Supplies the number and plane geometry helpers of the layout code; apart from constants built on
 * first use, the functions keep no state. Bezier work takes two paths. Sampling cuts a spline into
 * segments and evaluates each with bezierPointAt, while the nearest-point search turns its
 * question into a degree-five polynomial in Bezier form and isolates the roots by repeated
 * halving. Two segment tests live side by side and are not interchangeable: crosses leaves out end
 * points and parallel segments, whereas segmentIntersection accepts ends and handles collinear
 * segments.
 */
#include "layout/core/VazMath.h"

#include <cmath>
#include <limits>

namespace kavel {

// The table stops at 20! = 2432902008176640000, the last factorial that fits a signed 64-bit
// integer. Callers must check that the index is at most 20.
const std::array<std::int64_t, 21>& VazMath::factorialTable() {
    static const std::array<std::int64_t, 21> table = [] {
        std::array<std::int64_t, 21> t{};
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * static_cast<std::int64_t>(i);
        return t;
    }();
    return table;
}

double VazMath::flatnessEpsilon() {
    static const double epsilon = std::ldexp(1.0, -65);
    return epsilon;
}

// Entry [j][i] is C(2,j) * C(3,i) / C(5,i+j), the weight that arises when a quadratic and a cubic
// in Bezier form are multiplied into a quintic. For j = 1, i = 2 that is 2 * 3 / 10 = 0.6.
const std::array<std::array<double, 4>, 3>& VazMath::nearestPointZ() {
    static const std::array<std::array<double, 4>, 3> z = {{
        {1.0, 0.6, 0.3, 0.1},
        {0.4, 0.6, 0.6, 0.4},
        {0.1, 0.3, 0.6, 1.0},
    }};
    return z;
}

std::int64_t VazMath::factl(std::int64_t n) {
    if (n < 0 || n > 20) return 0;
    return factorialTable()[static_cast<std::size_t>(n)];
}

double VazMath::factd(std::int64_t n) {
    if (n < 0) return 0.0;
    if (n <= 20) return static_cast<double>(factorialTable()[static_cast<std::size_t>(n)]);
    double m = static_cast<double>(n);
    // Stirling's formula, n^n * sqrt(2 * pi * n) / e^n, so results above 20 are approximate: at 21
    // the value is about 0.4 percent too low.
    return std::pow(m, m) * std::sqrt(6.283185307179586 * m) / std::pow(2.718281828459045, m);
}

std::int64_t VazMath::binomiall(std::int64_t n, std::int64_t k) {
    if (n < 0 || k < 0 || k > n) return 0;
    if (k == 0 || k == n) return 1;
    const auto& table = factorialTable();
    if (n <= 20) {
        return table[static_cast<std::size_t>(n)] /
               (table[static_cast<std::size_t>(k)] * table[static_cast<std::size_t>(n - k)]);
    }
    // Multiplicative form: every partial product is itself a binomial, so the
    // division is exact; linear in k instead of Pascal's exponential recursion.
    std::int64_t kk = std::min(k, n - k);
    // The product is formed before the division and can pass 64 bits. With the result held to 63
    // bits after each step and a 63-bit factor, it still fits 128 bits.
    __int128 result = 1;
    for (std::int64_t i = 1; i <= kk; ++i) {
        // After step i the result is C(n - kk + i, i). For n = 21, k = 2 it goes 1, 20, then 20 *
        // 21 / 2 = 210.
        result = result * (n - kk + i) / i;
        // The partial results only grow with i, so once one is past the limit the final one is
        // too, and stopping early with the largest value is right.
        if (result > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(result);
}

double VazMath::binomiald(std::int64_t n, std::int64_t k) {
    if (n < 0 || k < 0 || k > n) return 0.0;
    if (k == 0 || k == n) return 1.0;
    // Exact factorials are used up to n = 20; beyond that the quotient carries the error of factd
    // and need not be a whole number.
    return factd(n) / (factd(k) * factd(n - k));
}

namespace {
template <class T>
T integerPow(T base, std::int64_t exponent) {
    T result = 1;
    // The magnitude as unsigned keeps the most negative exponent defined.
    std::uint64_t m = exponent < 0 ? 0 - static_cast<std::uint64_t>(exponent) : static_cast<std::uint64_t>(exponent);
    // Square and multiply, so the steps grow with the bit length of the exponent. For 3^5: result
    // 3, base 9, base 81, result 243. An exponent of zero skips the loop and gives 1 even for base
    // 0, which bezierPointAt needs at t = 0 and t = 1.
    while (m > 0) {
        if (m & 1) {
            result = result * base;
            m -= 1;
        } else {
            base = base * base;
            m /= 2;
        }
    }
    return exponent < 0 ? T(1) / result : result;
}
}  // namespace

double VazMath::pow(double base, std::int64_t exponent) {
    return integerPow(base, exponent);
}
float VazMath::pow(float base, std::int64_t exponent) {
    return integerPow(base, exponent);
}

std::int64_t VazMath::maxi(std::span<const std::int64_t> values) {
    // The starting value is also the answer for an empty list: the smallest integer here, the
    // largest in mini.
    std::int64_t m = std::numeric_limits<std::int64_t>::min();
    for (auto v : values) m = std::max(m, v);
    return m;
}

std::int64_t VazMath::mini(std::span<const std::int64_t> values) {
    std::int64_t m = std::numeric_limits<std::int64_t>::max();
    for (auto v : values) m = std::min(m, v);
    return m;
}

std::int64_t VazMath::averagei(std::span<const std::int64_t> values) {
    if (values.empty()) return 0;
    std::int64_t sum = 0;
    for (auto v : values) sum += v;
    // Integer division drops the fraction toward zero: -3 and -4 average to -3. The sum itself
    // must fit 64 bits.
    return sum / static_cast<std::int64_t>(values.size());
}

namespace {
template <class T>
T extreme(std::span<const T> values, bool maximum) {
    // The start is the negated maximum because numeric_limits::min() of a floating type is the
    // smallest positive normal number. An empty list returns this start, and NaN entries are
    // passed over since comparisons with them are false.
    T m = maximum ? -std::numeric_limits<T>::max() : std::numeric_limits<T>::max();
    for (T v : values) {
        if (maximum ? v > m : v < m) m = v;
    }
    return m;
}
}  // namespace

float VazMath::maxf(std::span<const float> values) {
    return extreme(values, true);
}
float VazMath::minf(std::span<const float> values) {
    return extreme(values, false);
}
double VazMath::maxd(std::span<const double> values) {
    return extreme(values, true);
}
double VazMath::mind(std::span<const double> values) {
    return extreme(values, false);
}

float VazMath::averagef(std::span<const float> values) {
    float sum = 0;
    for (float v : values) sum += v;
    // An empty list divides 0 by 0 and gives NaN, unlike averagei, which returns 0; averaged
    // behaves the same way.
    return sum / static_cast<float>(values.size());
}

double VazMath::averaged(std::span<const double> values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

KVector& VazMath::clipVector(KVector& v, double width, double height) {
    double hw = width * 0.5, hh = height * 0.5;
    double sx = std::fabs(v.x) > hw ? hw / std::fabs(v.x) : 1;
    double sy = std::fabs(v.y) > hh ? hh / std::fabs(v.y) : 1;
    return v.scale(std::min(sx, sy));
}

bool VazMath::contains(const VazRectangle& r, const KVector& p) {
    // The comparisons are strict, so a point on the border is outside.
    return r.x < p.x && p.x < r.x + r.width && r.y < p.y && p.y < r.y + r.height;
}

bool VazMath::contains(const VazRectangle& r, const KVector& p1, const KVector& p2) {
    // A rectangle is convex, so two inner end points mean that the whole segment is inside.
    return contains(r, p1) && contains(r, p2);
}

bool VazMath::contains(const VazRectangle& r, const KVectorChain& chain) {
    if (chain.count() < 2) return false;
    for (std::size_t i = 0; i + 1 < chain.count(); ++i) {
        if (!contains(r, chain[i], chain[i + 1])) return false;
    }
    // The chain is treated as a closed polygon, hence the extra segment from the last point to the
    // first. Fewer than two points count as not contained.
    return contains(r, chain[chain.count() - 1], chain[0]);
}

namespace {
// The crossing test on raw numbers: segment p (start, direction d1) against
// segment q (start, direction d2).
bool crosses(double p1x, double p1y, double d1x, double d1y, double q1x, double q1y, double d2x, double d2y) {
    constexpr double tol = VazMath::intersectionTolerance;
    constexpr double upper = 1 - VazMath::intersectionTolerance;
    double wx = p1x - q1x, wy = p1y - q1y;
    double det = d1y * d2x - d1x * d2y;
    // Parallel segments end here, including collinear ones that overlap. The determinant is not
    // normalised, so very short segments can fall below the tolerance as well.
    if (std::fabs(det) < tol) return false;
    // Solves p1 + t * d1 = q1 + s * d2. For (0,0)-(2,2) against (0,2)-(2,0) the determinant is 8
    // and t and s are both 4 / 8 = 0.5, a crossing.
    double t = (wx * d2y - d2x * wy) / det;
    double s = (d1y * wx - d1x * wy) / det;
    // Both parameters must lie clearly between 0 and 1, so segments that merely touch at an end do
    // not cross.
    return tol < t && t < upper && tol < s && s < upper;
}
}  // namespace

bool VazMath::intersects(const KVector& p1, const KVector& p2, const KVector& q1, const KVector& q2) {
    return crosses(p1.x, p1.y, p2.x - p1.x, p2.y - p1.y, q1.x, q1.y, q2.x - q1.x, q2.y - q1.y);
}

bool VazMath::intersects(const VazRectangle& r, const KVector& p1, const KVector& p2) {
    // A segment lying wholly inside meets no side and is not an intersection; callers that want it
    // use contains.
    if (contains(r, p1, p2)) return false;
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Sides in order: top, right, bottom, left, each as the first segment.
    if (crosses(x0, y0, x1 - x0, y0 - y0, p1.x, p1.y, dx, dy)) return true;
    if (crosses(x1, y0, x1 - x1, y1 - y0, p1.x, p1.y, dx, dy)) return true;
    if (crosses(x1, y1, x0 - x1, y1 - y1, p1.x, p1.y, dx, dy)) return true;
    return crosses(x0, y1, x0 - x0, y0 - y1, p1.x, p1.y, dx, dy);
}

bool VazMath::intersects(const VazRectangle& r, const KVectorChain& chain) {
    if (chain.count() < 2) return false;
    for (std::size_t i = 0; i + 1 < chain.count(); ++i) {
        if (intersects(r, chain[i], chain[i + 1])) return true;
    }
    return intersects(r, chain[chain.count() - 1], chain[0]);
}

double VazMath::shortestDistance(const VazRectangle& r1, const VazRectangle& r2) {
    constexpr double tol = intersectionTolerance;
    // The gap between the rectangles along one axis, negative where their extents overlap. At most
    // one of the two differences can be positive when widths are not negative.
    double gx = std::max(r1.x - (r2.x + r2.width), r2.x - (r1.x + r1.width));
    double gy = std::max(r1.y - (r2.y + r2.height), r2.y - (r1.y + r1.height));
    bool apartX = gx >= tol, apartY = gy >= tol;
    // Apart on just one axis, the rectangles face each other and the gap on that axis is the
    // distance.
    if (apartX != apartY) return std::max(gx, gy);
    // Apart on both axes, this is the distance between the nearest corners: gaps 3 and 4 give 5.
    // Overlap on both axes gives the same root with a minus sign, so gaps of -3 and -4 give -5.
    double d = std::sqrt(gx * gx + gy * gy);
    return gx > tol ? d : -d;
}

// The segments run from p to p + r and from q to q + s: r and s are offsets, not end points.
std::optional<KVector> VazMath::segmentIntersection(const KVector& p, const KVector& r, const KVector& q,
                                                    const KVector& s) {
    double rs = r.x * s.y - r.y * s.x;
    double wx = q.x - p.x, wy = q.y - p.y;
    double wr = wx * r.y - wy * r.x;
    if (rs != 0) {
        double t = (wx * s.y - wy * s.x) / rs;
        double u = wr / rs;
        // End points count, so segments that touch do intersect here.
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return KVector(p.x + r.x * t, p.y + r.y * t);
        return std::nullopt;
    }
    // Parallel, with q off the line through p: no common point. What follows handles collinear
    // segments.
    if (wr != 0) return std::nullopt;
    // A collinear point lies on the second segment if it is within half its length of its
    // midpoint. Only the two ends of the first segment are tried, the nearer first: for p = (0,0),
    // r = (4,0), q = (3,0), s = (4,0) the midpoint is (5,0) and the answer is (4,0).
    KVector m(q.x + s.x * 0.5, q.y + s.y * 0.5);
    double h = 0.5 * std::sqrt(s.x * s.x + s.y * s.y);
    double dA = p.distance(m);
    KVector end = p.plus(r);
    double dB = end.distance(m);
    if (dA < dB && dA <= h) return p;
    if (dB <= h) return end;
    return std::nullopt;
}

double VazMath::directionalDistance(const KVector& a1, const KVector& a2, const KVector& b1, const KVector& b2,
                                    const KVector& direction) {
    KVector back = direction.times(-1);
    // First contact can happen at an end of either segment, so b's ends are sent toward a and a's
    // ends toward b along the reversed direction. Each pass looks no farther than the direction
    // vector's length; the largest double means neither found a contact.
    return std::min(oneWayDirectionalDistance(a1, a2, b1, b2, direction),
                    oneWayDirectionalDistance(b1, b2, a1, a2, back));
}

double VazMath::oneWayDirectionalDistance(const KVector& a1, const KVector& a2, const KVector& b1, const KVector& b2,
                                          const KVector& v) {
    KVector a = a2.minus(a1);
    // Tests whether b, moved by the whole of v, cuts through the inner part of a. In that case
    // hits at a's ends are accepted too.
    std::optional<KVector> g = segmentIntersection(a1, a, b1.plus(v), b2.minus(b1));
    bool crossesInside = g && !g->approximatelyEquals(a1) && !g->approximatelyEquals(a2);
    double result = std::numeric_limits<double>::max();
    auto acceptable = [&](const KVector& h) {
        bool nearA1 = h.approximatelyEquals(a1), nearA2 = h.approximatelyEquals(a2);
        // Otherwise a hit at just one end of a is a mere graze and is refused. When both ends
        // match the hit, a is practically a point and the hit counts.
        return crossesInside || (nearA1 && nearA2) || (!nearA1 && !nearA2);
    };
    std::optional<KVector> h1 = segmentIntersection(a1, a, b1, v);
    bool h1SetAside = false;
    if (h1) {
        if (acceptable(*h1)) {
            result = std::min(h1->distance(b1), result);
        } else {
            h1SetAside = true;
        }
    }
    std::optional<KVector> h2 = segmentIntersection(a1, a, b2, v);
    // If b1's hit was set aside, a hit of b2 counts even at an end of a, because both ends of b
    // then reach a.
    if (h2 && (h1SetAside || acceptable(*h2))) result = std::min(h2->distance(b2), result);
    return result;
}

KVector VazMath::bezierPointAt(std::span<const KVector> controlPoints, double t) {
    // With no control points n is -1, the loop does not run and the result is (0, 0).
    auto n = static_cast<std::int64_t>(controlPoints.size()) - 1;
    double x = 0, y = 0;
    for (std::int64_t i = 0; i <= n; ++i) {
        double c = binomiald(n, i);
        double a = pow(1 - t, n - i);
        double b = pow(t, i);
        // Sums the Bernstein form C(n,i) * t^i * (1-t)^(n-i) times the point. With three points at
        // t = 0.5 the weights are 0.25, 0.5 and 0.25.
        x += (b * (c * a)) * controlPoints[static_cast<std::size_t>(i)].x;
        y += (b * (c * a)) * controlPoints[static_cast<std::size_t>(i)].y;
    }
    return {x, y};
}

std::vector<KVector> VazMath::approximateBezierSegment(int n, std::span<const KVector> controlPoints) {
    std::vector<KVector> out;
    if (n <= 0) return out;
    out.reserve(static_cast<std::size_t>(n));
    double t = 0;
    for (int i = 0; i < n; ++i) {
        // The parameter starts at 1/n, so the start point is left out and the curve's end comes
        // last. Joined segments therefore do not repeat their shared point.
        t += 1.0 / n;
        out.push_back(bezierPointAt(controlPoints, t));
    }
    return out;
}

std::vector<KVector> VazMath::approximateBezierSegment(std::span<const KVector> controlPoints) {
    return approximateBezierSegment(static_cast<int>(controlPoints.size()) + 1, controlPoints);
}

KVectorChain VazMath::approximateBezierSpline(const KVectorChain& q) {
    KVectorChain result;
    if (q.empty()) return result;
    std::size_t m = q.count();
    result.add(q[0]);
    KVector prev = q[0];
    std::size_t i = 1;
    while (i < m) {
        std::size_t r = m - i;
        // The points after the first are taken in threes, each three forming a cubic with the
        // previous end. Two left over make a quadratic and one a straight line. Six points give 1
        // + 5 + 4 = 10 points in the result.
        if (r == 1) {
            result.add(q[i]);
            i += 1;
        } else if (r == 2) {
            KVector pts[] = {prev, q[i], q[i + 1]};
            result.addAll(approximateBezierSegment(4, pts));
            i += 2;
        } else {
            KVector pts[] = {prev, q[i], q[i + 1], q[i + 2]};
            result.addAll(approximateBezierSegment(5, pts));
            prev = q[i + 2];
            i += 3;
        }
    }
    return result;
}

double VazMath::distanceFromBezierSegment(const KVector& start, const KVector& c1, const KVector& c2,
                                          const KVector& end, const KVector& needle) {
    const KVector v[] = {start, c1, c2, end};
    // The distance to the needle can only be extreme inside the curve where the offset to the
    // needle is perpendicular to the tangent. This form is that dot product as a polynomial, so
    // its roots are the parameters to try; the ends are compared separately because they need not
    // be roots.
    std::array<KVector, 6> w = convertToBezierForm(v, needle);
    std::array<double, 6> roots{};
    int k = findRoots(w, quinticDegree, roots, 0);
    double best = needle.distance(start);
    double bestT = 0;
    for (int i = 0; i < k; ++i) {
        KVector p = deCasteljau(v, cubicDegree, roots[static_cast<std::size_t>(i)]);
        double d = needle.distance(p);
        if (d < best) {
            best = d;
            bestT = roots[static_cast<std::size_t>(i)];
        }
    }
    if (needle.distance(end) < best) bestT = 1;
    KVector p = deCasteljau(v, cubicDegree, bestT);
    return std::sqrt(p.distance(needle));
}

std::array<KVector, 6> VazMath::convertToBezierForm(std::span<const KVector> v, const KVector& p) {
    KVector c[4], d[3];
    for (int i = 0; i < 4; ++i) c[i] = v[static_cast<std::size_t>(i)].minus(p);
    for (int i = 0; i < 3; ++i)
        d[i] = v[static_cast<std::size_t>(i + 1)].minus(v[static_cast<std::size_t>(i)]).scale(3);
    double cd[3][4];
    for (int j = 0; j < 3; ++j) {
        // Dot products of the derivative's control points with the curve's control points, taken
        // relative to p.
        for (int i = 0; i < 4; ++i) cd[j][i] = d[j].x * c[i].x + d[j].y * c[i].y;
    }
    // Evenly spaced x values make x equal to the curve parameter, so the x of a root can be used
    // directly as t.
    static constexpr double xs[6] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    std::array<KVector, 6> w;
    for (int k = 0; k < 6; ++k) w[static_cast<std::size_t>(k)] = {xs[k], 0.0};
    const auto& z = nearestPointZ();
    for (int k = 0; k <= 5; ++k) {
        // These bounds keep i within 0 to 3 and j = k - i within 0 to 2. For k = 4, i runs from 2
        // to 3 and the sum is 0.6 * cd[2][2] + 0.4 * cd[1][3].
        int lb = std::max(0, k - 2), ub = std::min(k, 3);
        for (int i = lb; i <= ub; ++i) {
            int j = k - i;
            w[static_cast<std::size_t>(i + j)].y +=
                cd[j][i] * z[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
        }
    }
    return w;
}

// The count is an upper bound for the roots in the interval, since a Bezier curve crosses the axis
// no more often than its control polygon. Zero counts as positive.
int VazMath::crossingCount(std::span<const KVector> w, int degree) {
    int count = 0;
    int sign = w[0].y < 0 ? -1 : 1;
    for (int i = 1; i <= degree; ++i) {
        int s = w[static_cast<std::size_t>(i)].y < 0 ? -1 : 1;
        if (s != sign) ++count;
        sign = s;
    }
    return count;
}

int VazMath::findRoots(std::span<const KVector> w, int degree, std::span<double> roots, int depth) {
    // Subdivision is bounded by maxRecursionDepth, so the recursion is too.
    int changes = crossingCount(w, degree);
    if (changes == 0) return 0;
    // Several sign changes that never separate (a multiple root) would split
    // forever: far past the depth limit the interval counts as one root.
    if (changes > 1 && depth >= 2 * maxRecursionDepth) {
        roots[0] = (w[0].x + w[static_cast<std::size_t>(degree)].x) / 2;
        return 1;
    }
    if (changes == 1) {
        if (depth >= maxRecursionDepth) {
            roots[0] = (w[0].x + w[5].x) / 2;
            return 1;
        }
        // One sign change means a single crossing, so once the polygon is flat enough its chord
        // stands in for the curve.
        if (controlPolygonFlatEnough(w, degree)) {
            roots[0] = computeXIntercept(w, degree);
            return 1;
        }
    }
    std::array<KVector, 6> left, right;
    // Both halves keep the x values of the original interval, so roots found deeper down need no
    // rescaling. The left half is searched first, which leaves the roots in ascending order.
    deCasteljau(w, degree, 0.5, left.data(), right.data());
    std::array<double, 6> leftRoots{}, rightRoots{};
    int lc = findRoots(left, degree, leftRoots, depth + 1);
    int rc = findRoots(right, degree, rightRoots, depth + 1);
    int out = 0;
    for (int i = 0; i < lc && out < static_cast<int>(roots.size()); ++i)
        roots[static_cast<std::size_t>(out++)] = leftRoots[static_cast<std::size_t>(i)];
    for (int i = 0; i < rc && out < static_cast<int>(roots.size()); ++i)
        roots[static_cast<std::size_t>(out++)] = rightRoots[static_cast<std::size_t>(i)];
    return lc + rc;
}

bool VazMath::controlPolygonFlatEnough(std::span<const KVector> w, int degree) {
    auto D = static_cast<std::size_t>(degree);
    // Coefficients of the line a*x + b*y + c = 0 through the first and last control points.
    double a = w[0].y - w[D].y;
    double b = w[D].x - w[0].x;
    double c = w[0].x * w[D].y - w[D].x * w[0].y;
    double s = a * a + b * b;
    double above = 0, below = 0;
    for (std::size_t i = 1; i < D; ++i) {
        double e = a * w[i].x + b * w[i].y + c;
        // Squared distance from that line with the sign of the side put back, so that the extremes
        // on the two sides can be tracked apart.
        double dist = e > 0 ? e * e / s : (e < 0 ? -(e * e) / s : 0);
        if (dist > above) above = dist;
        if (dist < below) below = dist;
    }
    // Shifts the line by each extreme and finds where it meets the x axis; half the width between
    // the two spots is the error. The division needs a to be nonzero, which holds because
    // findRoots calls this only when the end points have different signs.
    double det = 0 * b - a;
    double i1 = (c + above - b * 0) * (1 / det);
    double i2 = (c + below - b * 0) * (1 / det);
    double error = (std::max(i1, i2) - std::min(i1, i2)) * 0.5;
    return error < flatnessEpsilon();
}

double VazMath::computeXIntercept(std::span<const KVector> w, int degree) {
    auto D = static_cast<std::size_t>(degree);
    double dx = w[D].x - w[0].x, dy = w[D].y - w[0].y;
    // Where the chord meets the x axis. From (0, 1) to (1, -3), dx is 1 and dy is -4, giving 1 *
    // 0.25 = 0.25. As in the flatness test, the end points must differ in y.
    return (dx * w[0].y - dy * w[0].x) * (-1 / dy);
}

// Row i of the triangle holds the points after i rounds of interpolation, and the last single
// point is the curve at t. The fixed array limits the degree to 5. The input is copied before
// anything is written, so left or right may overlap it.
KVector VazMath::deCasteljau(std::span<const KVector> v, int degree, double t, KVector* left, KVector* right) {
    KVector tri[6][6];
    for (int j = 0; j <= degree; ++j) tri[0][j] = v[static_cast<std::size_t>(j)];
    for (int i = 1; i <= degree; ++i) {
        for (int j = 0; j <= degree - i; ++j) {
            tri[i][j] = {(1 - t) * tri[i - 1][j].x + t * tri[i - 1][j + 1].x,
                         (1 - t) * tri[i - 1][j].y + t * tri[i - 1][j + 1].y};
        }
    }
    if (left) {
        for (int j = 0; j <= degree; ++j) left[j] = tri[j][0];
    }
    if (right) {
        // The left half is the triangle's first column and the right half its diagonal edge; both
        // include the point at t, as left[degree] and right[0].
        for (int j = 0; j <= degree; ++j) right[j] = tri[degree - j][j];
    }
    return tri[degree][0];
}

}  // namespace kavel
