/*
 * Builds each head with its tip at the origin and its body toward negative x, then moves the
 * finished outline into place with one transform.
 */
#include "diagrams/draw/ArrowRenderer.h"

namespace dravix {

Path ArrowRenderer::arrowPath(ArrowHead kind, Point point, double angle, double size) {
    const double s = size;
    Path path;
    switch (kind) {
        case ArrowHead::none:
            return path;
        case ArrowHead::arrow:
            path.addPolygon({{0, 0}, {-s, -s / 2}, {-s, s / 2}});
            break;
        case ArrowHead::open:
            path.addLines({{-s, -s / 2}, {0, 0}, {-s, s / 2}});
            break;
        case ArrowHead::circle:
            path.addEllipse({-0.6 * s, -0.3 * s, 0.6 * s, 0.6 * s});
            break;
        case ArrowHead::cross: {
            const double c = 0.4 * s;
            // For size 10, c is 4: the strokes run between x -8 and 0 and cross at (-4, 0).
            path.addLines({{-2 * c, -c}, {0, c}});
            path.addLines({{-2 * c, c}, {0, -c}});
            break;
        }
        case ArrowHead::diamond: {
            const double v = 0.7 * s;
            path.addPolygon({{0, 0}, {-v, -v / 2}, {-2 * v, 0}, {-v, v / 2}});
            break;
        }
    }
    // The rotation applies first, while the tip is still at the origin, so turning never shifts
    // the tip.
    return path.transformed(AffineTransform::translation(point.x, point.y).after(AffineTransform::rotation(angle)));
}

}  // namespace dravix
