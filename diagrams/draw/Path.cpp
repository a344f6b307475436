/*
 * Records outlines as a list of elements in drawing order, with the larger shapes built from the
 * basic appends. Each shape starts with its own moveTo and is added after what the path already
 * holds, so one path can carry several subpaths. Rectangles and ellipses standardize their
 * rectangle first, so a negative width or height gives the same outline in the same direction.
 */
#include "diagrams/draw/Path.h"

#include <cmath>

namespace dravix {

namespace {

// Control-point distance of a quarter ellipse drawn as one cubic curve.
constexpr double kappa = 0.5522847498307936;

double clampedRadius(double radius, double side) {
    // The negated comparison also turns NaN into 0. Half the side is the limit at which opposite
    // corners meet: radius 6 on a side of 8 becomes 4.
    if (!(radius > 0)) return 0;
    return std::min(radius, std::abs(side) / 2);
}

}  // namespace

void Path::moveTo(Point p) {
    elements_.push_back({PathElement::Kind::moveTo, {p}});
}

void Path::lineTo(Point p) {
    elements_.push_back({PathElement::Kind::lineTo, {p}});
}

void Path::quadCurveTo(Point control, Point end) {
    elements_.push_back({PathElement::Kind::quadCurveTo, {control, end}});
}

void Path::curveTo(Point control1, Point control2, Point end) {
    elements_.push_back({PathElement::Kind::curveTo, {control1, control2, end}});
}

void Path::closeSubpath() {
    elements_.push_back({PathElement::Kind::closeSubpath, {}});
}

void Path::addRect(const Rect& rect) {
    const Rect r = rect.standardized();
    moveTo({r.x, r.y});
    lineTo({r.maxX(), r.y});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.x, r.maxY()});
    closeSubpath();
}

void Path::addRoundedRect(const Rect& rect, double rx, double ry) {
    const Rect r = rect.standardized();
    rx = clampedRadius(rx, r.width);
    ry = clampedRadius(ry, r.height);
    // With either radius at zero the corner has no curve left, so the plain rectangle is used.
    if (rx == 0 || ry == 0) {
        addRect(r);
        return;
    }
    const double kx = rx * kappa, ky = ry * kappa;
    const double minX = r.x, maxX = r.maxX(), minY = r.y, maxY = r.maxY();
    moveTo({minX + rx, minY});
    lineTo({maxX - rx, minY});
    // With radii 6 on a 100 by 40 box at the origin, this corner runs from (94, 0) to (100, 6)
    // with control points near (97.31, 0) and (100, 2.69).
    curveTo({maxX - rx + kx, minY}, {maxX, minY + ry - ky}, {maxX, minY + ry});
    lineTo({maxX, maxY - ry});
    curveTo({maxX, maxY - ry + ky}, {maxX - rx + kx, maxY}, {maxX - rx, maxY});
    lineTo({minX + rx, maxY});
    curveTo({minX + rx - kx, maxY}, {minX, maxY - ry + ky}, {minX, maxY - ry});
    lineTo({minX, minY + ry});
    curveTo({minX, minY + ry - ky}, {minX + rx - kx, minY}, {minX + rx, minY});
    closeSubpath();
}

void Path::addEllipse(const Rect& rect) {
    const Rect r = rect.standardized();
    const double cx = r.midX(), cy = r.midY(), rx = r.width / 2, ry = r.height / 2;
    const double kx = rx * kappa, ky = ry * kappa;
    // Runs from the rightmost point through the bottom, left and top, y growing downward. That is
    // the direction addRect takes too, so under the nonZero rule an ellipse inside a rectangle in
    // one path cuts no hole.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void Path::addLines(const std::vector<Point>& points) {
    if (points.empty()) return;
    moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i]);
}

void Path::addPolygon(const std::vector<Point>& points) {
    // Without this check the close element would be added to whatever subpath came before.
    if (points.empty()) return;
    addLines(points);
    closeSubpath();
}

Path Path::transformed(const AffineTransform& transform) const {
    Path out = *this;
    for (PathElement& element : out.elements_) {
        const std::size_t used = element.kind == PathElement::Kind::closeSubpath  ? 0
                                 : element.kind == PathElement::Kind::curveTo     ? 3
                                 : element.kind == PathElement::Kind::quadCurveTo ? 2
                                                                                  : 1;
        // Moving the control points along with the end points is exact, since an affine map of a
        // Bézier curve is the curve of the mapped points.
        for (std::size_t i = 0; i < used; ++i) element.points[i] = transform.apply(element.points[i]);
    }
    return out;
}

bool Path::isFinite() const {
    for (const PathElement& element : elements_) {
        // Goes through the stored points whatever the element's kind; unused ones pass because a
        // Point defaults to (0, 0).
        for (const Point& p : element.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        }
    }
    return true;
}

}  // namespace dravix
