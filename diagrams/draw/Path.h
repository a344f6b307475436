// A drawing path as a value: the elements of one or more subpaths in user
// coordinates, with builders for the rectangles, rounded rectangles, ellipses
// and polylines the diagrams are made of.
#pragma once

#include "diagrams/draw/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace dravix {

struct PathElement {
    enum class Kind : std::uint8_t { moveTo, lineTo, quadCurveTo, curveTo, closeSubpath };
    Kind kind = Kind::moveTo;
    // moveTo and lineTo use points[0]; quadCurveTo the control and the end;
    // curveTo two controls and the end.
    std::array<Point, 3> points{};
    bool operator==(const PathElement&) const = default;
};

class Path {
public:
    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void closeSubpath();

    // A closed rectangle, starting at its top-left corner.
    void addRect(const Rect& rect);
    // A closed rectangle with corners of radii rx and ry, each clamped to
    // [0, half the side]: a radius that is negative or not a number counts
    // as 0.
    void addRoundedRect(const Rect& rect, double rx, double ry);
    // The closed ellipse inscribed in the rectangle, as four cubic curves.
    void addEllipse(const Rect& rect);
    // One open subpath through the points; nothing for an empty list.
    void addLines(const std::vector<Point>& points);
    // A closed polygon through the points.
    void addPolygon(const std::vector<Point>& points);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<PathElement>& elements() const { return elements_; }
    // Every point of the path through the transform.
    Path transformed(const AffineTransform& transform) const;
    // True when every coordinate is a finite number.
    bool isFinite() const;

    bool operator==(const Path&) const = default;

private:
    std::vector<PathElement> elements_;
};

}  // namespace dravix
