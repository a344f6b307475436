// Class-diagram body of the renderer: relationship lines with their end
// markers, class boxes with header, annotation, name and member rows, then
// relationship labels and cardinalities over everything.
#include "diagrams/draw/DiagramRenderer.h"

#include "diagrams/model/TextMetrics.h"

#include <cmath>

namespace dravix {

namespace {

// Dashes of 6 with gaps of 4, used for the lines of dependencies and realizations.
const std::vector<double> classDash{6, 4};

// Keeps order and count, so an index into the result matches the same index in the relationship's
// points.
std::vector<Point> pointsOf(const std::vector<ClassPoint>& points) {
    std::vector<Point> out;
    out.reserve(points.size());
    for (const ClassPoint& p : points) out.push_back({p.x, p.y});
    return out;
}

// Where a cardinality sits relative to its end point, d pointing from the
// end into the line.
Point cardinalityOffset(Point d) {
    // A mostly horizontal line gets its text 14 along the line and 10 above it: d = (50, 10) gives
    // (14, -10). Otherwise the text goes 14 to the left and 14 along the line. Ties, and a d of
    // zero length, take the second branch.
    if (std::abs(d.x) > std::abs(d.y)) return d.x > 0 ? Point{14, -10} : Point{-14, -10};
    return d.y > 0 ? Point{-14, 14} : Point{-14, -14};
}

}  // namespace

void DiagramRenderer::drawClassDiagramContents(DrawingContext& context, const std::vector<PositionedClassNode>& classes,
                                               const std::vector<PositionedClassRelationship>& relationships) const {
    for (const PositionedClassRelationship& relationship : relationships) {
        // A line and the direction of its marker both need two points; the label pass further down
        // skips the same relationships.
        if (relationship.points.size() < 2) continue;
        const std::vector<Point> points = pointsOf(relationship.points);
        // The state is restored before the marker is drawn, so the dash pattern does not carry
        // over to the marker's outline.
        context.saveState();
        context.setStrokeColor(theme_.lineColor());
        context.setLineWidth(config_.strokeWidthConnector);
        if (relationship.type == "dependency" || relationship.type == "realization") {
            context.setLineDash(0, classDash);
        }
        Path path;
        path.addLines(points);
        context.strokePath(path);
        context.restoreState();
        drawClassMarker(relationship, points, context);
    }

    const DiagramFont nameFont = DiagramFont::system(config_.fontSizeNodeLabel, FontWeight::bold);
    const DiagramFont annotationFont = DiagramFont::system(10, FontWeight::medium, true);
    for (const PositionedClassNode& node : classes) {
        const double x = node.x, y = node.y, w = node.width, hh = node.headerHeight;
        context.saveState();
        context.setFillColor(theme_.nodeFillColor());
        context.fillRect({x, y, w, node.height});
        context.setLineWidth(config_.strokeWidthOuterBox);
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.strokeRect({x, y, w, node.height});
        context.setFillColor(theme_.groupHeaderColor());
        // The header is painted over the top of the finished box and covers part of its outline
        // there, which is why the header gets a stroke of its own afterwards.
        context.fillRect({x, y, w, hh});
        context.strokeRect({x, y, w, hh});
        context.restoreState();

        // The name sits in the middle of the header and moves down by 6 when an annotation takes
        // the line above. With a header height of 40 that is y + 20 without an annotation and y +
        // 26 with one.
        double nameY = y + hh / 2;
        const double room = w - 2 * config_.classBoxPadX;
        if (node.annotation && !node.annotation->empty()) {
            const std::string annotation = "<<" + *node.annotation + ">>";
            drawAnchoredText(annotation, {x + w / 2, y + 12}, fitFont(annotation, annotationFont, room, context),
                             theme_.mutedTextColor(), TextAlignment::center, context);
            nameY += 6;
        }
        if (!node.label.empty()) {
            drawAnchoredText(node.label, {x + w / 2, nameY}, fitFont(node.label, nameFont, room, context),
                             theme_.textColor(), TextAlignment::center, context);
        }

        context.saveState();
        context.setLineWidth(config_.strokeWidthInnerBox);
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.strokeLine({x, y + hh}, {x + w, y + hh});
        // The second divider marks the end of the attribute section, and the method rows start
        // from the same height. Both dividers are drawn even when a section has no rows.
        context.strokeLine({x, y + hh + node.attrHeight}, {x + w, y + hh + node.attrHeight});
        context.restoreState();

        const double rowHeight = config_.classMemberRowHeight;
        for (std::size_t i = 0; i < node.attributes.size(); ++i) {
            // The y passed is the centre of the row: 4 of padding below the divider, the rows
            // before it, then half a row. With a row height of 20 the centres lie 14, 34 and 54
            // below the divider.
            drawClassMember(node.attributes[i], context, config_, x + config_.classBoxPadX,
                            y + hh + 4 + static_cast<double>(i) * rowHeight + rowHeight / 2);
        }
        for (std::size_t i = 0; i < node.methods.size(); ++i) {
            drawClassMember(node.methods[i], context, config_, x + config_.classBoxPadX,
                            y + hh + node.attrHeight + 4 + static_cast<double>(i) * rowHeight + rowHeight / 2);
        }
    }

    for (const PositionedClassRelationship& relationship : relationships) {
        const std::size_t n = relationship.points.size();
        if (n < 2) continue;
        if (!relationship.label && !relationship.fromCardinality && !relationship.toCardinality) continue;
        const DiagramFont font = config_.edgeLabelFont();
        const std::vector<Point> p = pointsOf(relationship.points);
        if (relationship.label && !relationship.label->empty()) {
            // Without a position from the layout the label uses the point at index n / 2. That is
            // the middle one of three points, but the last one when there are only two.
            const Point anchor = relationship.labelPosition
                                     ? Point{relationship.labelPosition->x, relationship.labelPosition->y}
                                     : p[n / 2];
            // The layout kept the label's table width for it.
            const double room = text_metrics::measureMultilineText(*relationship.label, 11, 400).width + 8;
            drawAnchoredText(*relationship.label, {anchor.x, anchor.y - 8},
                             fitFont(*relationship.label, font, room, context), theme_.mutedTextColor(),
                             TextAlignment::center, context);
        }
        if (relationship.fromCardinality && !relationship.fromCardinality->empty()) {
            // The difference runs from the end into the line, as cardinalityOffset expects. The
            // other end mirrors this by subtracting the last point from the one before it.
            const Point offset = cardinalityOffset({p[1].x - p[0].x, p[1].y - p[0].y});
            drawAnchoredText(*relationship.fromCardinality, {p[0].x + offset.x, p[0].y + offset.y}, font,
                             theme_.mutedTextColor(), TextAlignment::center, context);
        }
        if (relationship.toCardinality && !relationship.toCardinality->empty()) {
            const Point offset = cardinalityOffset({p[n - 2].x - p[n - 1].x, p[n - 2].y - p[n - 1].y});
            drawAnchoredText(*relationship.toCardinality, {p[n - 1].x + offset.x, p[n - 1].y + offset.y}, font,
                             theme_.mutedTextColor(), TextAlignment::center, context);
        }
    }
}

void DiagramRenderer::drawClassMarker(const PositionedClassRelationship& relationship, const std::vector<Point>& points,
                                      DrawingContext& context) const {
    if (points.size() < 2) return;
    // Any markerAt other than "from" puts the marker at the last point.
    const bool atFrom = relationship.markerAt == "from";
    const Point end = atFrom ? points[0] : points.back();
    const Point before = atFrom ? points[1] : points[points.size() - 2];
    context.saveState();
    context.translate(end.x, end.y);
    // After this the end point is the origin and the positive x axis runs in the direction in
    // which the line arrives. Each shape below can thus be written once, with its tip at (0, 0)
    // and its body at negative x. For a line coming straight down the angle is 90 degrees, and the
    // corner (-12, 5) lands 12 above the end point and 5 to its left.
    context.rotate(std::atan2(end.y - before.y, end.x - before.x));
    context.setStrokeColor(theme_.arrowColor());
    Path path;
    const std::string& type = relationship.type;
    if (type == "inheritance" || type == "realization") {
        path.addPolygon({{0, 0}, {-12, -5}, {-12, 5}});
        // Filled with the theme's background colour, so the triangle reads as hollow on top of the
        // line that runs to its tip.
        context.setFillColor(theme_.background);
        context.setLineWidth(1.5);
        context.fillAndStrokePath(path, FillRule::nonZero);
    } else if (type == "composition" || type == "aggregation") {
        path.addPolygon({{0, 0}, {-6, -5}, {-12, 0}, {-6, 5}});
        // Both types share the diamond; composition fills it with the arrow colour, and
        // aggregation uses the background colour with a thicker outline.
        const bool filled = type == "composition";
        context.setFillColor(filled ? theme_.arrowColor() : theme_.background);
        context.setLineWidth(filled ? 1 : 1.5);
        context.fillAndStrokePath(path, FillRule::nonZero);
    } else {
        // Every remaining type, known or not, ends in an open arrowhead. It is only stroked, so it
        // needs no fill colour.
        path.addLines({{-8, -3}, {0, 0}, {-8, 3}});
        context.setLineWidth(1.5);
        context.strokePath(path);
    }
    context.restoreState();
}

void DiagramRenderer::drawClassMember(const ClassMember& member, DrawingContext& context, const RenderConfig& config,
                                      double x, double y) const {
    const double s = config.classMemberFontSize;
    // Abstract members are set in italics. The same font serves every piece of the row.
    const DiagramFont font = DiagramFont::monospaced(s, member.isAbstract);
    if (!member.visibility.empty()) {
        drawAnchoredText(member.visibility + " ", {x, y}, font, theme_.faintTextColor(), TextAlignment::left, context);
        // x is a by-value parameter used as a running pen position: each piece moves it on by an
        // estimated width, with no measuring through the context. A member such as "+ size(): int"
        // is drawn as "+ ", "size()", ": " and "int", each in the colour of its role.
        x += estimateMonospaceWidth(member.visibility + " ", s);
    }
    // A method without parameters still gets its parentheses, as in "size()".
    const std::string name = member.isMethod ? member.name + "(" + member.params.value_or("") + ")" : member.name;
    if (!name.empty()) {
        drawAnchoredText(name, {x, y}, font, theme_.secondaryTextColor(), TextAlignment::left, context);
    }
    // The underline has to be drawn before the type block, because x still marks the start of the
    // name here. It spans the name alone, not the visibility sign or the type.
    if (member.isStatic) {
        context.saveState();
        context.setLineWidth(1);
        context.setStrokeColor(theme_.secondaryTextColor());
        context.strokeLine({x, y + 6}, {x + estimateMonospaceWidth(name, s), y + 6});
        context.restoreState();
    }
    if (member.type && !member.type->empty()) {
        x += estimateMonospaceWidth(name, s);
        drawAnchoredText(": ", {x, y}, font, theme_.faintTextColor(), TextAlignment::left, context);
        x += estimateMonospaceWidth(": ", s);
        drawAnchoredText(*member.type, {x, y}, font, theme_.mutedTextColor(), TextAlignment::left, context);
    }
}

}  // namespace dravix
