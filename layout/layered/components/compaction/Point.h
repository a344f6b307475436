// A point of a rectilinear convex hull: where it lies, which staircase of
// the hull produced it and whether it is a convex vertex there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "layout/core/KVector.h"

namespace kavel::layered::components::compaction {

struct Point {
    // The four staircases of the hull: Q1 and Q4 are scanned by increasing
    // x, Q2 and Q3 by decreasing x; Q1 and Q2 keep decreasing y.
    enum class Quadrant { Q1, Q4, Q2, Q3 };

    double x = 0.0;
    double y = 0.0;
    std::optional<Quadrant> quadrant;
    bool convex = true;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}
    Point(double x_, double y_, Quadrant q) : x(x_), y(y_), quadrant(q) {}
    explicit Point(const KVector& v) : x(v.x), y(v.y) {}

    static std::string_view name(Quadrant q);
    static std::optional<Quadrant> quadrantNamed(std::string_view text);
    static bool isUpper(Quadrant q) { return q == Quadrant::Q1 || q == Quadrant::Q2; }
    static bool isLeft(Quadrant q) { return q == Quadrant::Q1 || q == Quadrant::Q4; }
    static bool isBothLeftOrBothRight(Quadrant a, Quadrant b) { return a != b && isLeft(a) == isLeft(b); }
    static bool isOneLeftOneRight(Quadrant a, Quadrant b) { return isLeft(a) && !isLeft(b); }

    // "(1.0, 2.0cxQ1)": "cx" for a convex point, then the quadrant's name.
    std::string toString() const;

    // Equal coordinates make equal points; quadrant and convexity do not count.
    friend bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
};

}  // namespace kavel::layered::components::compaction

template <>
struct std::hash<kavel::layered::components::compaction::Point> {
    std::size_t operator()(const kavel::layered::components::compaction::Point& p) const noexcept {
        auto h = [](double v) { return std::hash<double>{}(v == 0.0 ? 0.0 : v); };
        return h(p.x) * 31 + h(p.y);
    }
};
