/*
 * Picks an outline rule by the node's shape name and applies it to one end of a route. clipEdgeEnd
 * derives the box's centre and half extents and passes on the end point p and, for diamonds and
 * hexagons, its neighbour q, which gives the direction of approach. A helper that finds no usable
 * point answers with no value, and the route then comes back as it was.
 */
#include "diagrams/flowchart/EdgeEndClipping.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dravix::layout {

namespace {

using Point = PositionedPointPayload;

// Slides p along its line from the centre until it is r away: an offset of (60, 80) has length
// 100, so r = 30 gives (18, 24). A p at the centre has no direction and gives nothing.
std::optional<Point> intersectCircle(Point p, Point c, double hw, double hh) {
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    const double d = std::hypot(dx, dy);
    if (d <= 0.001) return std::nullopt;
    const double r = std::min(hw, hh);
    return Point{c.x + dx * (r / d), c.y + dy * (r / d)};
}

std::optional<Point> intersectEllipse(Point p, Point c, double hw, double hh) {
    const double ux = p.x - c.x;
    const double uy = p.y - c.y;
    if (std::abs(ux) <= 0.001 && std::abs(uy) <= 0.001) return std::nullopt;
    // k tells how many times farther out than the ellipse p lies, so dividing by it lands on the
    // outline: with hw 40 and hh 20 the box corner at offset (40, 20) has k = 1.414 and moves to
    // about (28.3, 14.1).
    const double k = std::sqrt((ux / hw) * (ux / hw) + (uy / hh) * (uy / hh));
    if (!(k > 0.001)) return std::nullopt;
    return Point{c.x + ux / k, c.y + uy / k};
}

std::optional<Point> intersectHexagon(Point p, Point q, Point c, double hw, double hh) {
    // With hw 40, k is 10 and the flat top runs from -30 to 30 around the centre.
    const double k = hw * 0.25;
    return intersectPolygon({{c.x - hw, c.y},
                             {c.x - hw + k, c.y - hh},
                             {c.x + hw - k, c.y - hh},
                             {c.x + hw, c.y},
                             {c.x + hw - k, c.y + hh},
                             {c.x - hw + k, c.y + hh}},
                            p, q);
}

}  // namespace

std::optional<Point> intersectDiamond(Point p, Point q, Point c, double hw, double hh) {
    const Point left{c.x - hw, c.y};
    const Point top{c.x, c.y - hh};
    const Point right{c.x + hw, c.y};
    const Point bottom{c.x, c.y + hh};
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    if (std::abs(dy) > std::abs(dx)) {
        // Mostly vertical: dy > 0 arrives from above and meets an upper side.
        Point a, b;
        if (dy > 0) {
            a = p.x <= c.x ? left : top;
            b = p.x <= c.x ? top : right;
        } else {
            a = p.x > c.x ? right : bottom;
            b = p.x > c.x ? bottom : left;
        }
        if (!(std::abs(b.x - a.x) > 0.001)) return std::nullopt;
        // With c (50, 50), hw 50, hh 30 and p (25, 20) reached from above, the side runs from (0,
        // 50) to (50, 20), t is 0.5 and the end becomes (25, 35). A t outside 0 to 1 means p lies
        // past a corner.
        const double t = (p.x - a.x) / (b.x - a.x);
        if (!(t >= 0 && t <= 1)) return std::nullopt;
        return Point{p.x, a.y + t * (b.y - a.y)};
    }
    // Mostly horizontal, ties included: dx > 0 arrives from the left.
    Point a, b;
    if (dx > 0) {
        a = p.y > c.y ? left : top;
        b = p.y > c.y ? bottom : left;
    } else {
        a = p.y > c.y ? right : top;
        b = p.y > c.y ? bottom : right;
    }
    if (!(std::abs(b.y - a.y) > 0.001)) return std::nullopt;
    const double t = (p.y - a.y) / (b.y - a.y);
    if (!(t >= 0 && t <= 1)) return std::nullopt;
    return Point{a.x + t * (b.x - a.x), p.y};
}

std::optional<Point> intersectPolygon(const std::vector<Point>& vertices, Point p, Point q) {
    if (vertices.size() < 3) return std::nullopt;
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    std::optional<double> best;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Point a = vertices[i];
        const Point b = vertices[(i + 1) % vertices.size()];
        const double ex = b.x - a.x;
        const double ey = b.y - a.y;
        const double den = dx * ey - dy * ex;
        if (!(std::abs(den) > 0.0001)) continue;
        const double ax = a.x - q.x;
        const double ay = a.y - q.y;
        // Solves q + s*d = a + u*e by cross products. s may exceed 1, as the outline can lie
        // beyond p, inside the box; the least positive s is the side met first.
        const double s = (ax * ey - ay * ex) / den;
        const double u = (ax * dy - ay * dx) / den;
        if (s > 0 && u >= 0 && u <= 1 && (!best || s < *best)) best = s;
    }
    if (!best) return std::nullopt;
    return Point{q.x + *best * dx, q.y + *best * dy};
}

std::vector<Point> clipEdgeEnd(const std::vector<Point>& polyline, const PositionedNodePayload& node, bool atStart) {
    if (polyline.size() < 2) return polyline;
    const std::string& shape = node.shape;
    if (shape == "rectangle" || shape == "rounded" || shape == "stadium" || shape == "subroutine") return polyline;
    const std::size_t end = atStart ? 0 : polyline.size() - 1;
    const Point p = polyline[end];
    const Point q = polyline[atStart ? 1 : polyline.size() - 2];
    const double hw = node.width * 0.5;
    const double hh = node.height * 0.5;
    const Point c{node.x + hw, node.y + hh};
    std::optional<Point> clipped;
    if (shape == "diamond") {
        clipped = intersectDiamond(p, q, c, hw, hh);
    } else if (shape == "circle" || shape == "doublecircle") {
        clipped = intersectCircle(p, c, hw, hh);
    } else if (shape == "hexagon") {
        clipped = intersectHexagon(p, q, c, hw, hh);
    } else {
        // Shape names not listed above are clipped here as well.
        clipped = intersectEllipse(p, c, hw, hh);
    }
    if (!clipped) return polyline;
    std::vector<Point> out = polyline;
    out[end] = *clipped;
    return out;
}

}  // namespace dravix::layout
