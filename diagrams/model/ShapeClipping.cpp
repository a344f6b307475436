/*
 * Trims one end of an edge route to a diamond's slanted sides. The clipper passes the end point
 * and its neighbour to the intersection routine, which picks a side from the direction of travel,
 * then interpolates along it. No state is kept between calls.
 */
#include "diagrams/model/ShapeClipping.h"

#include <cmath>

namespace dravix::shape_clipping {

std::vector<types::Point> clipEdgeEndpoint(const std::vector<types::Point>& route, const types::PositionedNode& node,
                                           bool atStart) {
    if (route.size() < 2 || node.shape != types::NodeShape::diamond) return route;
    std::vector<types::Point> out = route;
    // The end point goes first and its neighbour second at either end, so the direction computed
    // from them runs towards the node.
    if (atStart)
        out.front() = intersectDiamond(node, route[0], route[1]);
    else
        out.back() = intersectDiamond(node, route[route.size() - 1], route[route.size() - 2]);
    return out;
}

types::Point intersectDiamond(const types::PositionedNode& node, types::Point p, types::Point q) {
    const double x = node.x, y = node.y, w = node.width, h = node.height;
    const double cx = x + w / 2, cy = y + h / 2, right = x + w, bottom = y + h;
    const double dx = p.x - q.x, dy = p.y - q.y;
    constexpr double degenerate = 0.001;
    // The extent test rejects a half-width or half-height near zero, where t may be infinite or
    // NaN; a t outside 0 to 1 means p lies beyond that side. Both cases yield the facing corner.
    auto accepted = [](double extent, double t) { return std::abs(extent) >= degenerate && t >= 0 && t <= 1; };

    if (std::abs(dy) > std::abs(dx)) {
        if (dy > 0) {
            const types::Point fallback{cx, y};
            if (p.x <= cx) {
                // With a box at (0,0) sized 100 by 60 and p.x = 25, t is 0.5 and the result is
                // (25, 15).
                double t = (p.x - x) / (cx - x);
                return accepted(cx - x, t) ? types::Point{p.x, cy + t * (y - cy)} : fallback;
            }
            double t = (p.x - cx) / (right - cx);
            return accepted(right - cx, t) ? types::Point{p.x, y + t * (cy - y)} : fallback;
        }
        const types::Point fallback{cx, bottom};
        if (p.x <= cx) {
            double t = (p.x - cx) / (x - cx);
            return accepted(x - cx, t) ? types::Point{p.x, bottom + t * (cy - bottom)} : fallback;
        }
        double t = (p.x - right) / (cx - right);
        return accepted(cx - right, t) ? types::Point{p.x, cy + t * (bottom - cy)} : fallback;
    }
    if (dx > 0) {
        const types::Point fallback{x, cy};
        if (p.y <= cy) {
            double t = (p.y - y) / (cy - y);
            return accepted(cy - y, t) ? types::Point{cx + t * (x - cx), p.y} : fallback;
        }
        double t = (p.y - cy) / (bottom - cy);
        return accepted(bottom - cy, t) ? types::Point{x + t * (cx - x), p.y} : fallback;
    }
    // Coinciding p and q also end up here, since both differences are zero.
    const types::Point fallback{right, cy};
    if (p.y <= cy) {
        double t = (p.y - y) / (cy - y);
        return accepted(cy - y, t) ? types::Point{cx + t * (right - cx), p.y} : fallback;
    }
    double t = (p.y - cy) / (bottom - cy);
    return accepted(bottom - cy, t) ? types::Point{right + t * (cx - right), p.y} : fallback;
}

}  // namespace dravix::shape_clipping
