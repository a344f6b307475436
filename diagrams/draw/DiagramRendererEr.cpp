// ER-diagram body of the renderer: relationship lines (dashed unless
// identifying), entity boxes with key badges, types and names, crow's-foot
// marks at both ends, and relationship labels on pills.
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/model/TextMetrics.h"

#include <cmath>

namespace dravix {

namespace {

// Drawn and skipped lengths, 6 on and 4 off, for relationships whose identifying flag is false.
const std::vector<double> erDash{6, 4};

// Keeps the count and order of the input, so indexes checked against the relationship's own points
// also hold for the converted list.
std::vector<Point> pointsOf(const std::vector<ErPoint>& points) {
    std::vector<Point> out;
    out.reserve(points.size());
    for (const ErPoint& p : points) out.push_back({p.x, p.y});
    return out;
}

// These operators treat a Point as a vector. They sit in the unnamed namespace, so only this
// file's geometry sees them.
Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, double k) {
    return {a.x * k, a.y * k};
}

}  // namespace

// Finds the point halfway along the line by distance, not by number of points: one pass sums the
// segment lengths, a second walks to half of the sum and interpolates. For (0,0), (10,0), (10,30)
// the total is 40 and half is 20; the first segment covers 10, so t on the second is (20 - 10) /
// 30 and the result is (10,10).
Point polylineMidpoint(const std::vector<Point>& points) {
    if (points.empty()) return {0, 0};
    if (points.size() == 1) return points[0];
    double total = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        total += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    }
    // Written as a negation so that a NaN total is caught along with zero, the total when all
    // points coincide. Neither gives a usable distance to walk.
    if (!(total > 0)) return points[0];
    const double half = total / 2;
    double walked = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (half <= walked + length) {
            const double t = length > 0 ? (half - walked) / length : 0;
            return a + (b - a) * t;
        }
        walked += length;
    }
    return points.back();
}

// Paints in four passes: lines, entity boxes, end marks, labels. The order matters: boxes cover
// line parts that run under them, the marks come after the boxes so a fill can't hide them, and
// the label pills lie on top of everything.
void DiagramRenderer::drawErDiagramContents(DrawingContext& context, const std::vector<PositionedErEntity>& entities,
                                            const std::vector<PositionedErRelationship>& relationships) const {
    for (const PositionedErRelationship& relationship : relationships) {
        if (relationship.points.size() < 2) continue;
        context.saveState();
        context.setStrokeColor(theme_.lineColor());
        context.setLineWidth(config_.strokeWidthConnector);
        // The dash is set inside the saved state, so it ends with restoreState and the next
        // relationship starts solid again.
        if (!relationship.identifying) context.setLineDash(0, erDash);
        Path path;
        path.addLines(pointsOf(relationship.points));
        context.strokePath(path);
        context.restoreState();
    }

    const DiagramFont nameFont = DiagramFont::system(config_.fontSizeNodeLabel, FontWeight::bold);
    const DiagramFont attributeFont = DiagramFont::monospaced(config_.erAttrFontSize);
    const DiagramFont emptyFont = DiagramFont::system(config_.erAttrFontSize, FontWeight::regular, true);
    // The size 9 must agree with the one passed to measureTextWidth for the badge below, or the
    // keys would no longer match their badge.
    const DiagramFont keyFont = DiagramFont::system(9, FontWeight::semibold);
    for (const PositionedErEntity& entity : entities) {
        const double x = entity.x, y = entity.y, w = entity.width, hh = entity.headerHeight, rh = entity.rowHeight;
        context.saveState();
        context.setFillColor(theme_.nodeFillColor());
        context.fillRect({x, y, w, entity.height});
        context.setLineWidth(config_.strokeWidthOuterBox);
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.strokeRect({x, y, w, entity.height});
        // The header goes over the body's fill and the top of its border, which is why its own
        // outline is stroked again afterwards.
        context.setFillColor(theme_.groupHeaderColor());
        context.fillRect({x, y, w, hh});
        context.strokeRect({x, y, w, hh});
        context.setLineWidth(config_.strokeWidthInnerBox);
        context.strokeLine({x, y + hh}, {x + w, y + hh});
        context.restoreState();
        if (!entity.label.empty()) {
            drawAnchoredText(entity.label, {x + w / 2, y + hh / 2}, fitFont(entity.label, nameFont, w - 16, context),
                             theme_.textColor(), TextAlignment::center, context);
        }
        // An entity without attributes shows a placeholder centred where its first row would be,
        // and the continue skips the row loop.
        if (entity.attributes.empty()) {
            drawAnchoredText("(no attributes)", {x + w / 2, y + hh + rh / 2}, emptyFont, theme_.faintTextColor(),
                             TextAlignment::center, context);
            continue;
        }
        for (std::size_t i = 0; i < entity.attributes.size(); ++i) {
            const ErAttribute& attribute = entity.attributes[i];
            // Middle of row i, counted from below the header. With y 100, header 28 and rows of
            // 20, row 0 is centred at 138 and row 2 at 178.
            const double ry = y + hh + static_cast<double>(i) * rh + rh / 2;
            double typeOffset = 0;
            if (!attribute.keys.empty()) {
                std::string keys;
                // Joins the keys with commas and no spaces; the first one gets no separator.
                for (std::size_t k = 0; k < attribute.keys.size(); ++k) keys += (k ? "," : "") + attribute.keys[k];
                const double kw = text_metrics::measureTextWidth(keys, 9, 600);
                Path badge;
                badge.addRoundedRect({x + 6, ry - 7, kw + 8, 14}, 2, 2);
                context.saveState();
                context.setFillColor(theme_.keyBadgeColor());
                context.fillPath(badge, FillRule::nonZero);
                context.restoreState();
                // A list holding one empty key still paints its badge but has no text to draw.
                if (!keys.empty()) {
                    drawAnchoredText(keys, {x + 6 + (kw + 8) / 2, ry}, keyFont, theme_.secondaryTextColor(),
                                     TextAlignment::center, context);
                }
                // Moves the type past the badge. With kw 20 the badge spans x + 6 to x + 34 and
                // the type starts at x + 42, leaving a gap of 8; without keys it starts at x + 8.
                typeOffset = kw + 14;
            }
            if (!attribute.type.empty()) {
                drawAnchoredText(attribute.type, {x + 8 + typeOffset, ry}, attributeFont, theme_.mutedTextColor(),
                                 TextAlignment::left, context);
            }
            if (!attribute.name.empty()) {
                drawAnchoredText(attribute.name, {x + w - 8, ry}, attributeFont, theme_.secondaryTextColor(),
                                 TextAlignment::right, context);
            }
        }
    }

    for (const PositionedErRelationship& relationship : relationships) {
        const std::size_t n = relationship.points.size();
        if (n < 2) continue;
        const std::vector<Point> p = pointsOf(relationship.points);
        // Each end is passed with its neighbour on the line, so the mark follows the direction of
        // that end's own segment. With two points the calls just swap them.
        drawCrowsFoot(relationship.cardinality1, context, p[0], p[1]);
        drawCrowsFoot(relationship.cardinality2, context, p[n - 1], p[n - 2]);
    }

    const DiagramFont labelFont = config_.edgeLabelFont();
    for (const PositionedErRelationship& relationship : relationships) {
        if (relationship.label.empty()) continue;
        // A position from the layout wins. The fallback also copes with fewer than two points,
        // since this loop, unlike those for lines and marks, doesn't skip such relationships.
        const Point m = relationship.labelPosition ? Point{relationship.labelPosition->x, relationship.labelPosition->y}
                                                   : polylineMidpoint(pointsOf(relationship.points));
        const double tw = text_metrics::measureTextWidth(relationship.label, config_.fontSizeEdgeLabel, 400);
        const double pillHeight = config_.fontSizeEdgeLabel + 6;
        Path pill;
        pill.addRoundedRect({m.x - (tw + 8) / 2, m.y - pillHeight / 2, tw + 8, pillHeight}, 2, 2);
        context.saveState();
        context.setFillColor(theme_.background);
        context.fillPath(pill, FillRule::nonZero);
        context.setStrokeColor(theme_.innerStrokeColor());
        context.setLineWidth(0.5);
        context.strokePath(pill);
        context.restoreState();
        // The text may use tw + 4 of the pill's tw + 8, which keeps 2 free on each side.
        drawAnchoredText(relationship.label, m, fitFont(relationship.label, labelFont, tw + 4, context),
                         theme_.mutedTextColor(), TextAlignment::center, context);
    }
}

// Draws the mark for one end of a line, where p is the end and q the point before it. Marks are
// measured back from p towards q, and a cardinality outside the four known words draws nothing.
void DiagramRenderer::drawCrowsFoot(std::string_view cardinality, DrawingContext& context, Point p, Point q) const {
    const bool one = cardinality == "one", zeroOne = cardinality == "zero-one";
    const bool many = cardinality == "many", zeroMany = cardinality == "zero-many";
    if (!one && !zeroOne && !many && !zeroMany) return;
    const Point d = p - q;
    const double lengthSquared = d.x * d.x + d.y * d.y;
    // Coinciding points, NaN or an overflowing square give no direction, and the division below
    // would spread that into every coordinate.
    if (!(lengthSquared > 0) || !std::isfinite(lengthSquared)) return;
    // u is the unit vector towards p and n is perpendicular to it. For p (100,50) and q (60,50), u
    // is (1,0), n is (0,1) and b is (96,50); the bars then stand at x 96 and 92, each from y 44 to
    // 56.
    const Point u = d * (1 / std::sqrt(lengthSquared));
    const Point n{-u.y, u.x};
    const Point b = p - u * 4;
    context.saveState();
    context.setStrokeColor(theme_.lineColor());
    context.setLineWidth(config_.strokeWidthConnector + 0.25);
    if (one || zeroOne) {
        context.strokeLine(b + n * 6, b - n * 6);
        const Point b8 = p - u * 8;
        context.strokeLine(b8 + n * 6, b8 - n * 6);
    } else {
        // The three prongs start 7 apart near p and meet at f, 16 back along the line.
        const Point f = p - u * 16;
        context.strokeLine(b + n * 7, f);
        context.strokeLine(b, f);
        context.strokeLine(b - n * 7, f);
    }
    if (zeroOne || zeroMany) {
        // The circle has radius 4 and just touches the mark beside it: at 20 back it reaches the
        // prongs' meeting point at 16, at 12 back it reaches the second bar at 8. Its background
        // fill hides the line inside the ring.
        const Point c = p - u * (zeroMany ? 20 : 12);
        context.setFillColor(theme_.background);
        Path circle;
        circle.addEllipse({c.x - 4, c.y - 4, 8, 8});
        context.fillAndStrokePath(circle, FillRule::nonZero);
    }
    context.restoreState();
}

}  // namespace dravix
