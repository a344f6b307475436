// Axis-aligned rectangle in layout coordinates (x right, y down). A value;
// the vectors it hands out are copies.
#pragma once

#include <functional>
#include <string>

#include "layout/core/KVector.h"

namespace kavel {

// Right and bottom edges are not stored but derived from position and size, so changing x or y
// moves the whole rectangle and leaves its size alone. Neither the constructor nor the setters
// check for negative sizes.
struct VazRectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    VazRectangle() = default;
    VazRectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    void setRect(double nx, double ny, double w, double h) {
        x = nx;
        y = ny;
        width = w;
        height = h;
    }
    KVector position() const { return {x, y}; }
    void setPosition(const KVector& p) {
        x = p.x;
        y = p.y;
    }
    KVector size() const { return {width, height}; }
    void setSize(const KVector& s) {
        width = s.x;
        height = s.y;
    }
    KVector topRight() const { return {x + width, y}; }
    KVector bottomRight() const { return {x + width, y + height}; }
    KVector bottomLeft() const { return {x, y + height}; }
    KVector center() const { return {x + width * 0.5, y + height * 0.5}; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    void move(const KVector& offset) {
        x += offset.x;
        y += offset.y;
    }
    // Becomes the smallest rectangle covering itself and the other one.
    void enlargeToInclude(const VazRectangle& other);
    // Strict overlap: touching edges or corners do not intersect.
    bool intersects(const VazRectangle& other) const {
        // With x = 0 and width = 10, a rectangle starting at x = 10 fails on 10 > 10. One of zero
        // size lying strictly inside, say at 5, still passes all four tests and counts as
        // overlapping.
        return other.x + other.width > x && x + width > other.x && y + height > other.y && other.y + other.height > y;
    }

    // "Rect[x=0.0,y=0.0,w=10.0,h=2.5]".
    std::string toString() const;

    // Compares exactly, without tolerance, and a NaN field makes a rectangle unequal even to
    // itself. The hash below must cover the same notion of equality.
    friend bool operator==(const VazRectangle& a, const VazRectangle& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

}  // namespace kavel

template <>
struct std::hash<kavel::VazRectangle> {
    std::size_t operator()(const kavel::VazRectangle& r) const noexcept {
        // 0.0 and -0.0 compare equal, so both are hashed as 0.0; otherwise equal rectangles could
        // land in different buckets.
        auto h = [](double v) { return std::hash<double>{}(v == 0.0 ? 0.0 : v); };
        std::size_t seed = h(r.x);
        // Multiplying by 31 between fields makes their order count, so swapping x and y normally
        // changes the hash. The unsigned arithmetic wraps on overflow, which is well defined.
        seed = seed * 31 + h(r.y);
        seed = seed * 31 + h(r.width);
        return seed * 31 + h(r.height);
    }
};
