/*
 * Paints an edge from one list of points in two separate calls, one for the line and one for the
 * markers at its ends. Both take their stroke width from edgeWidth and undo their state changes
 * through saveState and restoreState, so the line's dashes do not reach the markers. Each marker
 * is drawn in axes moved to the end point and turned along the adjoining segment, so the shapes
 * are written for one direction only.
 */
#include "diagrams/draw/EdgeRenderer.h"

#include <cmath>

namespace dravix {

std::vector<double> dashPattern(LineStyle style) {
    switch (style) {
        case LineStyle::dotted:
            return {2, 4};
        case LineStyle::dashed:
            return {8, 4};
        case LineStyle::solid:
        case LineStyle::thick:
            break;
    }
    return {};
}

double widthFactor(LineStyle style) {
    return style == LineStyle::thick ? 2 : 1;
}

double EdgeRenderer::edgeWidth(const EdgeStyle& style) const {
    // A width of the style's own is used as it is, without the factor: a thick edge with width 3
    // stays 3, not 6.
    return style.strokeWidth.value_or(config_.strokeWidthConnector * widthFactor(style.lineStyle));
}

void EdgeRenderer::strokePolyline(const std::vector<Point>& points, const EdgeStyle& style, DrawingContext& context,
                                  const DiagramTheme& theme) const {
    if (points.size() < 2) return;
    context.saveState();
    context.setStrokeColor(theme.edgeColor(style));
    context.setLineWidth(edgeWidth(style));
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
    // The round caps lengthen each dash by half the line width at both ends: at width 1 the dotted
    // lengths 2 and 4 show as marks of 3 with gaps of 3.
    context.setLineDash(0, dashPattern(style.lineStyle));
    Path path;
    path.addLines(points);
    context.strokePath(path);
    context.restoreState();
}

void EdgeRenderer::drawArrowHeads(const std::vector<Point>& points, const EdgeStyle& style, DrawingContext& context,
                                  const DiagramTheme& theme) const {
    if (points.size() < 2) return;
    const double width = edgeWidth(style);
    const Color fallback = theme.arrowColor();
    // A colour that does not parse is treated like a missing one.
    const Color color = style.color ? Color::parseCss(*style.color).value_or(fallback) : fallback;
    const auto place = [&](ArrowHead kind, Point tip, Point from) {
        if (kind == ArrowHead::none) return;
        context.saveState();
        // Moving before turning makes the tip the centre of the rotation. For a segment from (0,
        // 0) to (0, 10) the angle is a quarter turn, and the marker's negative x axis runs back up
        // the edge. Coinciding points give angle 0.
        context.translate(tip.x, tip.y);
        context.rotate(std::atan2(tip.y - from.y, tip.x - from.x));
        context.setFillColor(color);
        context.setStrokeColor(color);
        context.setLineWidth(width);
        drawHead(kind, width, context);
        context.restoreState();
    };
    const std::size_t n = points.size();
    place(style.targetArrow, points[n - 1], points[n - 2]);
    // The neighbour serves as the point come from, so this marker points outward, away from the
    // edge.
    place(style.sourceArrow, points[0], points[1]);
}

void EdgeRenderer::drawHead(ArrowHead kind, double w, DrawingContext& context) const {
    const double W = config_.arrowHeadWidth, H = config_.arrowHeadHeight;
    Path path;
    switch (kind) {
        case ArrowHead::none:
            return;
        case ArrowHead::arrow:
            path.addPolygon({{0, 0}, {-W, -H / 2}, {-W, H / 2}});
            context.setLineJoin(LineJoin::round);
            // Replaces the edge width set by the caller, so the head keeps its size on thick
            // edges; the caller's restoreState undoes it.
            context.setLineWidth(0.75);
            context.fillAndStrokePath(path, FillRule::nonZero);
            return;
        case ArrowHead::open:
            path.addLines({{-W, -H / 2}, {0, 0}, {-W, H / 2}});
            context.strokePath(path);
            return;
        case ArrowHead::circle: {
            const double d = 0.8 * H;
            // Shifted back by the line width: with H = 10 and w = 2 the circle spans x from -10 to
            // -2.
            path.addEllipse({-d - w, -d / 2, d, d});
            context.fillPath(path, FillRule::nonZero);
            return;
        }
        case ArrowHead::cross: {
            const double c = 0.4 * H;
            path.addLines({{-2 * c - w, -c}, {-w, c}});
            path.addLines({{-2 * c - w, c}, {-w, -c}});
            context.strokePath(path);
            return;
        }
        case ArrowHead::diamond:
            path.addPolygon({{0, 0}, {-0.6 * W, -H / 2}, {-1.2 * W, 0}, {-0.6 * W, H / 2}});
            context.fillPath(path, FillRule::nonZero);
            return;
    }
}

}  // namespace dravix
