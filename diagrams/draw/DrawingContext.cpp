/*
 * Each convenience builds a new path holding a single shape and passes it to the virtual fillPath
 * or strokePath, so the current colours, line settings and transform apply and an implementation
 * has nothing extra to override.
 */
#include "diagrams/draw/DrawingContext.h"

namespace dravix {

void DrawingContext::fillRect(const Rect& rect) {
    Path path;
    path.addRect(rect);
    fillPath(path, FillRule::nonZero);
}

void DrawingContext::strokeRect(const Rect& rect) {
    Path path;
    path.addRect(rect);
    strokePath(path);
}

void DrawingContext::fillEllipse(const Rect& rect) {
    Path path;
    path.addEllipse(rect);
    fillPath(path, FillRule::nonZero);
}

void DrawingContext::strokeEllipse(const Rect& rect) {
    Path path;
    path.addEllipse(rect);
    strokePath(path);
}

void DrawingContext::strokeLine(Point from, Point to) {
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    strokePath(path);
}

}  // namespace dravix
