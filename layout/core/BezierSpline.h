// Curved paths as sequences of cubic Bezier curves, and the interpolator that
// builds such splines through given points. Points are values here.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "layout/core/KVector.h"

namespace kavel {

class BezierSpline {
public:
    struct BezierCurve {
        KVector start;
        KVector fstControlPnt;
        KVector sndControlPnt;
        KVector end;
        std::vector<KVector> points() const { return {start, fstControlPnt, sndControlPnt, end}; }
    };

    void addCurve(const KVector& start, const KVector& c1, const KVector& c2, const KVector& end) {
        curves_.push_back({start, c1, c2, end});
    }
    void addCurve(const BezierCurve& curve) { curves_.push_back(curve); }
    // Inserts the other spline's curves before (atFront) or after these.
    void addAll(const BezierSpline& other, bool atFront);
    KVector startPoint() const { return curves_.empty() ? KVector() : curves_.front().start; }
    KVector endPoint() const { return curves_.empty() ? KVector() : curves_.back().end; }
    std::vector<KVector> innerPoints() const;
    std::vector<KVector> basePoints() const;
    // m samples per curve after the first start point.
    std::vector<KVector> sampledPoints(int m) const;
    std::vector<BezierCurve>& curveList() { return curves_; }
    const std::vector<BezierCurve>& curveList() const { return curves_; }
    std::vector<BezierCurve>& curves() { return curves_; }
    // One line per curve: "(x,y) -> (x,y) -> (x,y) -> (x,y)\n".
    std::string description() const;

private:
    std::vector<BezierCurve> curves_;
};

class ISplineInterpolator {
public:
    virtual ~ISplineInterpolator() = default;
    virtual BezierSpline interpolatePoints(std::span<const KVector> points) const = 0;
    virtual BezierSpline interpolatePointsWithTangents(std::span<const KVector> points, const KVector& startTangent,
                                                       const KVector& endTangent, bool scale) const = 0;
};

class CubicSplineInterpolator : public ISplineInterpolator {
public:
    static constexpr int maxCoefficientTerms = 7;
    static constexpr double tangentScale = 0.25;
    static const std::vector<std::vector<double>>& tangentCoefficientsA();
    static const std::vector<std::vector<double>>& tangentCoefficientsB();

    // A closed loop through at least three points (empty for none).
    BezierSpline interpolateClosed(std::span<const KVector> points) const;
    BezierSpline interpolatePoints(std::span<const KVector> points) const override;
    BezierSpline interpolatePointsWithTangents(std::span<const KVector> points, const KVector& startTangent,
                                               const KVector& endTangent, bool scale) const override;
};

}  // namespace kavel
