/*
 * Keeps a path as a run of cubic Bezier curves and builds such paths through given points. The
 * interpolator first finds a tangent for each point, a weighted sum of differences between points
 * equally far ahead and behind, then places control points by adding the tangent at a curve's
 * start and subtracting it at its end. Neighbouring curves share the tangent at their joint, so
 * the path has no kink there. Open paths mirror their points into a loop to use the same weights.
 */
#include "layout/core/BezierSpline.h"

#include <algorithm>

#include "layout/core/VazMath.h"

namespace kavel {

void BezierSpline::addAll(const BezierSpline& other, bool atFront) {
    std::vector<BezierCurve> copy = other.curves_;  // other may be this spline
    curves_.insert(atFront ? curves_.begin() : curves_.end(), copy.begin(), copy.end());
}

// For k curves this gives 3k - 1 points, leaving out the path's first start and last end: two
// curves give five.
std::vector<KVector> BezierSpline::innerPoints() const {
    std::vector<KVector> out;
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        out.push_back(curves_[i].fstControlPnt);
        out.push_back(curves_[i].sndControlPnt);
        if (i + 1 < curves_.size()) out.push_back(curves_[i].end);
    }
    return out;
}

// Relies on each curve starting where the one before it ended, which addCurve() does not check.
std::vector<KVector> BezierSpline::basePoints() const {
    std::vector<KVector> out;
    if (curves_.empty()) return out;
    out.push_back(curves_.front().start);
    for (const auto& c : curves_) out.push_back(c.end);
    return out;
}

std::vector<KVector> BezierSpline::sampledPoints(int m) const {
    std::vector<KVector> out;
    if (curves_.empty()) return out;
    out.push_back(curves_.front().start);
    for (const auto& c : curves_) {
        KVector pts[] = {c.start, c.fstControlPnt, c.sndControlPnt, c.end};
        for (const KVector& p : VazMath::approximateBezierSegment(m, pts)) out.push_back(p);
    }
    return out;
}

std::string BezierSpline::description() const {
    std::string out;
    for (const auto& c : curves_) {
        out += c.start.toString() + " -> " + c.fstControlPnt.toString() + " -> " + c.sndControlPnt.toString() + " -> " +
               c.end.toString() + "\n";
    }
    return out;
}

// Row r holds r + 1 weights, nearest neighbours first, so callers index by the number of terms
// minus one. The row count must keep up with maxCoefficientTerms.
const std::vector<std::vector<double>>& CubicSplineInterpolator::tangentCoefficientsA() {
    static const std::vector<std::vector<double>> table = {
        {0.25},
        {0.2677, -0.0667},
        {0.2679, -0.0714, 0.0179},
        {0.2679, -0.0718, 0.0191, -0.0048},
        {0.2679, -0.0718, 0.0192, -0.0051, 0.0013},
        {0.2679, -0.0718, 0.0192, -0.0052, 0.0014, -0.0003},
        {0.2679, -0.0718, 0.0192, -0.0052, 0.0014, -0.0004, 0.0001},
    };
    return table;
}

const std::vector<std::vector<double>>& CubicSplineInterpolator::tangentCoefficientsB() {
    static const std::vector<std::vector<double>> table = {
        {0.3333},
        {0.2727, -0.0909},
        {0.2683, -0.0732, 0.0244},
        {0.268, -0.0719, 0.0196, -0.0065},
        {0.268, -0.0718, 0.0193, -0.0053, 0.0018},
        {0.2679, -0.0718, 0.0192, -0.0052, 0.0014, -0.0005},
        {0.2679, -0.0718, 0.0192, -0.0052, 0.0014, -0.0004, 0.0001},
    };
    return table;
}

BezierSpline CubicSplineInterpolator::interpolateClosed(std::span<const KVector> p) const {
    BezierSpline spline;
    std::size_t n = p.size();
    if (n == 0) return spline;
    // In an even loop the opposite point is equally far ahead and behind and would cancel out, so
    // it is dropped. Five points use two terms of table B, six use two of table A; one or two
    // points use none and keep zero tangents.
    std::size_t b = n % 2 == 1 ? n - 1 : n - 2;
    std::size_t terms = std::min<std::size_t>(b / 2, maxCoefficientTerms);
    // Table A's rows come from even-length cyclic sequences (the open spline's
    // mirrored sequence reads it too), table B's from odd ones.
    const auto& table = n % 2 == 1 ? tangentCoefficientsB() : tangentCoefficientsA();
    std::vector<KVector> t(n);
    if (terms > 0) {
        const std::vector<double>& w = table[terms - 1];
        for (std::size_t d = 0; d < n; ++d) {
            for (std::size_t k = 0; k < terms; ++k) {
                const KVector& ahead = p[(d + k + 1) % n];
                // The added multiple of n keeps the unsigned subtraction above zero: n = 5, d = 0,
                // k = 0 gives 39 % 5 = 4, the last point.
                const KVector& behind = p[(d + n * 8 - k - 1) % n];
                t[d].add((ahead.x - behind.x) * w[k], (ahead.y - behind.y) * w[k]);
            }
        }
    }
    for (std::size_t d = 0; d < n; ++d) {
        std::size_t e = (d + 1) % n;
        spline.addCurve(p[d], p[d].plus(t[d]), p[e].minus(t[e]), p[e]);
    }
    return spline;
}

BezierSpline CubicSplineInterpolator::interpolatePoints(std::span<const KVector> p) const {
    std::size_t n = p.size();
    if (n < 2) return {};
    KVector s = KVector::between(p[0], p[1]).normalize();
    // Along the direction of travel, like every other tangent.
    KVector e = KVector::between(p[n - 2], p[n - 1]).normalize();
    return interpolatePointsWithTangents(p, s, e, false);
}

BezierSpline CubicSplineInterpolator::interpolatePointsWithTangents(std::span<const KVector> p,
                                                                    const KVector& startTangent,
                                                                    const KVector& endTangent, bool scale) const {
    BezierSpline spline;
    std::size_t n = p.size();
    if (n < 2) return spline;
    std::size_t c = n - 1;
    double startFactor = 1, endFactor = 1;
    if (scale) {
        startFactor = p[0].distance(p[1]) * tangentScale;
        endFactor = n == 2 ? startFactor : p[n - 2].distance(p[n - 1]) * tangentScale;
    }
    std::vector<KVector> t(n);
    t[0] = startTangent.times(startFactor);
    t[n - 1] = endTangent.times(endFactor);
    if (n > 2) {
        // The loop runs out along the path and back. Four points give s, p1, p2, e, p2, p1, where
        // s and e are the end points shifted by their fixed tangents; this is how the given
        // tangents influence the inner ones.
        std::vector<KVector> x(2 * c);
        x[0] = p[0].plus(t[0]);
        x[c] = p[n - 1].minus(t[n - 1]);
        for (std::size_t j = 1; j + 1 < n; ++j) {
            x[j] = p[j];
            x[2 * c - j] = p[j];
        }
        // The loop has even length 2c, hence table A with c - 1 terms, at most seven. Three points
        // give c = 2 and the single weight 0.25.
        std::size_t q = std::min<std::size_t>(c, 8) - 1;
        const std::vector<double>& w = tangentCoefficientsA()[q - 1];
        for (std::size_t m = 1; m + 1 < n; ++m) {
            for (std::size_t k = 0; k < q; ++k) {
                std::size_t fwd = m + 1 + k;
                // A negative index may simply change sign, because x[2c - j] equals x[j]: m = 1, k
                // = 1 gives -1 and reads x[1].
                auto back = static_cast<std::size_t>(std::abs(static_cast<long>(m) - 1 - static_cast<long>(k)));
                const KVector& ahead = x[fwd % x.size()];
                const KVector& behind = x[back];
                t[m].add((ahead.x - behind.x) * w[k], (ahead.y - behind.y) * w[k]);
            }
        }
    }
    for (std::size_t i = 0; i < c; ++i) spline.addCurve(p[i], p[i].plus(t[i]), p[i + 1].minus(t[i + 1]), p[i + 1]);
    return spline;
}

}  // namespace kavel
