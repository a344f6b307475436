/*
 * Turns shape names into outlines and paints one node from them. drawNode handles the start and
 * end pseudostates itself, as circles in the theme's foreground colour that ignore the inline
 * style. Other shapes are filled and stroked along shapePath's outline and then handed to
 * drawShapeDecorations, which must come last because the fill would cover its strokes. The methods
 * share nothing but the shape name, so a name has to be spelled the same in each; a misspelled one
 * ends up as a plain rectangle.
 */
#include "diagrams/draw/NodeShapeRenderer.h"

#include <algorithm>

namespace dravix {

namespace {

Path polygon(std::initializer_list<Point> points) {
    Path path;
    path.addPolygon(std::vector<Point>(points));
    return path;
}

Path circleAround(const Rect& rect, double radius) {
    Path path;
    path.addEllipse({rect.midX() - radius, rect.midY() - radius, 2 * radius, 2 * radius});
    return path;
}

double pseudostateRadius(const Rect& rect) {
    // Half the shorter side less a margin of 2: a 20 by 30 rectangle gives 8. A shorter side of 4
    // or less gives zero or a negative number, which callers have to handle.
    return std::min(rect.width, rect.height) / 2 - 2;
}

}  // namespace

Path hexagonPath(const Rect& rect) {
    // The depth follows the height, not the width: a 100 by 40 box has its top edge from x 10 to
    // 90. The width must be at least half the height, or the two top corners change order.
    const double d = rect.height * 0.25;
    return polygon({{rect.minX() + d, rect.minY()},
                    {rect.maxX() - d, rect.minY()},
                    {rect.maxX(), rect.midY()},
                    {rect.maxX() - d, rect.maxY()},
                    {rect.minX() + d, rect.maxY()},
                    {rect.minX(), rect.midY()}});
}

Path NodeShapeRenderer::asymmetricPath(const Rect& rect) const {
    const double i = config_.asymmetricIndent;
    return polygon({{rect.minX() + i, rect.minY()},
                    {rect.maxX(), rect.minY()},
                    {rect.maxX(), rect.maxY()},
                    {rect.minX() + i, rect.maxY()},
                    {rect.minX(), rect.midY()}});
}

Path NodeShapeRenderer::shapePath(std::string_view shape, const Rect& rect) const {
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    const double w = rect.width, h = rect.height;
    Path path;
    if (shape == "rounded" || shape == "state-note") {
        path.addRoundedRect(rect, 6, 6);
    } else if (shape == "stadium") {
        // addRoundedRect limits the horizontal radius to half the width, so a box taller than wide
        // gets elliptical ends: 30 by 40 has radii 15 and 20.
        path.addRoundedRect(rect, h / 2, h / 2);
    } else if (shape == "circle" || shape == "doublecircle" || shape == "state-choice") {
        path.addEllipse(rect);
    } else if (shape == "state-start" || shape == "state-end") {
        // Without the lower bound a negative radius would not vanish: addEllipse standardizes its
        // rectangle, so -2 would come out as a circle of radius 2.
        return circleAround(rect, std::max(0.0, pseudostateRadius(rect)));
    } else if (shape == "diamond" || shape == "rhombus") {
        return polygon({{rect.midX(), minY}, {maxX, rect.midY()}, {rect.midX(), maxY}, {minX, rect.midY()}});
    } else if (shape == "hexagon") {
        return hexagonPath(rect);
    } else if (shape == "parallelogram") {
        // The slant is a share of the width: a box 100 wide has its top edge from x 20 to 100 and
        // its bottom edge from 0 to 80.
        const double k = w * 0.2;
        return polygon({{minX + k, minY}, {maxX, minY}, {maxX - k, maxY}, {minX, maxY}});
    } else if (shape == "parallelogram-alt") {
        const double k = w * 0.2;
        return polygon({{minX, minY}, {maxX - k, minY}, {maxX, maxY}, {minX + k, maxY}});
    } else if (shape == "trapezoid") {
        const double k = w * 0.15;
        return polygon({{minX + k, minY}, {maxX - k, minY}, {maxX, maxY}, {minX, maxY}});
    } else if (shape == "trapezoid-alt") {
        const double k = w * 0.15;
        return polygon({{minX, minY}, {maxX, minY}, {maxX - k, maxY}, {minX + k, maxY}});
    } else if (shape == "cylinder") {
        const double r = config_.cylinderEllipseRadius;
        // Only the body between the centre lines of the two end ellipses, which
        // drawShapeDecorations adds. With radius 8 and height 60 the body is 44 high and starts 8
        // below the top.
        path.addRect({minX, minY + r, w, h - 2 * r});
    } else if (shape == "asymmetric") {
        return asymmetricPath(rect);
    } else if (shape == "class-box") {
        path.addRoundedRect(rect, 4, 4);
    } else {
        // "rectangle", "entity", "invisible", "subroutine", "state-fork" and
        // every name not listed.
        path.addRect(rect);
    }
    return path;
}

void NodeShapeRenderer::drawNode(std::string_view shape, const Rect& rect, DrawingContext& context,
                                 const DiagramTheme& theme, const DiagramTheme::InlineStyle& style) const {
    context.saveState();
    const double r = pseudostateRadius(rect);
    if (shape == "state-start") {
        // Pseudostates too small for a circle draw nothing.
        if (r > 0) {
            context.setFillColor(theme.foreground);
            context.fillPath(circleAround(rect, r), FillRule::nonZero);
        }
    } else if (shape == "state-end") {
        if (r > 0) {
            context.setStrokeColor(theme.foreground);
            context.setFillColor(theme.foreground);
            context.setLineWidth(2 * config_.strokeWidthInnerBox);
            context.strokePath(circleAround(rect, r));
            // The disc lies 4 inside the centre line of the ring: a 20 by 20 rectangle has a ring
            // of radius 8 around a disc of radius 4. When r is 4 or less only the ring is drawn.
            if (r - 4 > 0) context.fillPath(circleAround(rect, r - 4), FillRule::nonZero);
        }
    } else {
        context.setFillColor(theme.inlineFillColor(style));
        context.setStrokeColor(theme.inlineStrokeColor(style));
        context.setLineWidth(config_.strokeWidthInnerBox);
        const Path outline = shapePath(shape, rect);
        context.fillPath(outline, FillRule::nonZero);
        // Stroked after the fill, which would otherwise cover the inner half of the line.
        context.strokePath(outline);
        drawShapeDecorations(shape, context, theme, style, rect);
    }
    context.restoreState();
}

void NodeShapeRenderer::drawShapeDecorations(std::string_view shape, DrawingContext& context, const DiagramTheme& theme,
                                             const DiagramTheme::InlineStyle& style, const Rect& rect) const {
    if (shape != "subroutine" && shape != "doublecircle" && shape != "cylinder") return;
    // Sets and restores its own state, so it can also be called without drawNode.
    context.saveState();
    context.setLineWidth(config_.strokeWidthInnerBox);
    context.setStrokeColor(theme.inlineStrokeColor(style));
    const double minX = rect.minX(), maxX = rect.maxX(), minY = rect.minY(), maxY = rect.maxY();
    if (shape == "subroutine") {
        const double inset = config_.subroutineInset;
        context.strokeLine({minX + inset, minY}, {minX + inset, maxY});
        context.strokeLine({maxX - inset, minY}, {maxX - inset, maxY});
    } else if (shape == "doublecircle") {
        const double gap = config_.doubleCircleGap;
        context.strokeEllipse(rect.insetBy(gap, gap));
    } else {
        const double r = config_.cylinderEllipseRadius;
        context.strokeLine({minX, minY + r}, {minX, maxY - r});
        context.strokeLine({maxX, minY + r}, {maxX, maxY - r});
        context.setFillColor(theme.inlineFillColor(style));
        // The fills cover the body's horizontal edges, which run through the middle of each
        // ellipse, as long as the fill colour is opaque. The top ellipse comes last and so lies
        // over the bottom one where they overlap, at heights below four radii.
        for (const Rect& ellipse : {Rect{minX, maxY - 2 * r, rect.width, 2 * r}, Rect{minX, minY, rect.width, 2 * r}}) {
            Path path;
            path.addEllipse(ellipse);
            context.fillPath(path, FillRule::nonZero);
            context.strokePath(path);
        }
    }
    context.restoreState();
}

}  // namespace dravix
