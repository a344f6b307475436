// The layout module's two-dimensional point and vector. A plain value: an
// element keeps its position and size inside itself and hands out references,
// so "change the vector, move the node" holds without shared heap objects.
// Mutators change the receiver and return it for chaining.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kavel {

struct KVector {
    double x = 0.0;
    double y = 0.0;

    static constexpr double defaultTolerance = 0.05;

    constexpr KVector() = default;
    constexpr KVector(double x_, double y_) : x(x_), y(y_) {}
    // The vector from start to end.
    static KVector between(const KVector& start, const KVector& end) { return {end.x - start.x, end.y - start.y}; }
    // The unit vector of an angle in radians.
    static KVector fromAngle(double angle) { return {std::cos(angle), std::sin(angle)}; }

    static KVector sum(std::span<const KVector> vectors);
    static KVector difference(const KVector& a, const KVector& b) { return {a.x - b.x, a.y - b.y}; }
    static double crossProduct(const KVector& a, const KVector& b) { return a.x * b.y - a.y * b.x; }

    KVector& set(const KVector& o) { return set(o.x, o.y); }
    KVector& set(double nx, double ny) {
        x = nx;
        y = ny;
        return *this;
    }
    KVector& add(const KVector& o) { return add(o.x, o.y); }
    KVector& add(double dx, double dy) {
        x += dx;
        y += dy;
        return *this;
    }
    KVector& sub(const KVector& o) { return sub(o.x, o.y); }
    KVector& sub(double dx, double dy) {
        x -= dx;
        y -= dy;
        return *this;
    }
    KVector& scale(double f) { return scale(f, f); }
    KVector& scale(double fx, double fy) {
        x *= fx;
        y *= fy;
        return *this;
    }
    KVector& negate() {
        x = -x;
        y = -y;
        return *this;
    }
    KVector& normalize();
    KVector& scaleToLength(double length);
    KVector& rotate(double angle);
    KVector& bound(double lowX, double lowY, double highX, double highY);
    KVector& reset() { return set(0.0, 0.0); }

    // Shifts by amount * u - amount / 2 per axis, with u drawn from the given
    // source of uniform doubles in [0, 1): first for x, then for y.
    template <class Uniform>
    void jitter(double amount, Uniform&& nextDouble) {
        x += amount * nextDouble() - amount / 2;
        y += amount * nextDouble() - amount / 2;
    }

    KVector copy() const { return *this; }
    KVector plus(const KVector& o) const { return {x + o.x, y + o.y}; }
    KVector minus(const KVector& o) const { return {x - o.x, y - o.y}; }
    KVector times(double f) const { return {x * f, y * f}; }
    KVector withLength(double length) const { return KVector(*this).scaleToLength(length); }

    double length() const { return std::sqrt(x * x + y * y); }
    double squaredLength() const { return x * x + y * y; }
    double distance(const KVector& o) const {
        double dx = x - o.x, dy = y - o.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    double dotProduct(const KVector& o) const { return x * o.x + y * o.y; }
    double angleTo(const KVector& o) const { return std::acos(dotProduct(o) / (length() * o.length())); }
    // Direction angle in [0, 2 pi): 0 along +x, pi/2 along +y.
    double toRadians() const;
    double toDegrees() const { return toRadians() * 180 / M_PI; }
    bool approximatelyEquals(const KVector& o, double tolerance = defaultTolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
    bool isNaN() const { return std::isnan(x) || std::isnan(y); }
    bool isInfinite() const { return std::isinf(x) || std::isinf(y); }

    // Replaces x and y with the two numbers of the text, "(1.5, -2)" and the
    // like; throws VazError::runtimeError and keeps the vector on failure.
    KVector& parse(std::string_view text);

    // "(1.0,2.5)".
    std::string toString() const;

    friend bool operator==(const KVector& a, const KVector& b) { return a.x == b.x && a.y == b.y; }
};

}  // namespace kavel

template <>
struct std::hash<kavel::KVector> {
    std::size_t operator()(const kavel::KVector& v) const noexcept {
        // -0.0 and 0.0 are equal, so they must hash alike.
        std::size_t hx = std::hash<double>{}(v.x == 0.0 ? 0.0 : v.x);
        std::size_t hy = std::hash<double>{}(v.y == 0.0 ? 0.0 : v.y);
        return hx * 31 + hy;
    }
};
