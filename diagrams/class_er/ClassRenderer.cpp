// The class-diagram SVG writer: markers, relationship lines, boxes with
// their member rows, and relationship labels with cardinalities.
#include "diagrams/class_er/ClassRenderer.h"

#include "base/NumberText.h"
#include "base/Unicode.h"
#include "base/Xml.h"
#include "diagrams/class_er/SvgText.h"
#include "diagrams/model/MultilineUtils.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace dravix::class_::renderer {

namespace {

using base::formatDoubleOrZero;

// This number goes to renderMultilineText, while the size that is drawn stands as "13.0" in the
// attribute text of the name. Keep the two equal.
constexpr double nameFontSize = 13;
// Paired in the same way with the "11.0" in the attributes of the relationship texts.
constexpr double labelFontSize = 11;
// A share of the font size that lowers the baseline so the text looks centred on its y; the
// "0.35em" of member rows and annotations does the same.
constexpr double baselineShift = 0.35;
// Has to equal CLS::memberRowHeight, from which the section heights were computed. With a larger
// value here, long lists would run past their divider or the bottom of the box.
constexpr double memberRowHeight = 20;

using class_er::attribute;
using class_er::joinLines;
using class_er::numberAttribute;

bool hasText(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// Every marker puts its far tip (refX at the right end) on the line's end:
// the class box is written after the lines and would hide a marker that
// reached into it.
std::string markerBlock() {
    // The ids here are the ones markerId returns, so rename them in both places.
    // "auto-start-reverse" turns a marker round at the start of a line, which lets one shape serve
    // both ends. Marker sizes scale with the line's stroke width, and at 1.0 they are drawn as
    // written. The hollow shapes are filled with the background colour so that the line doesn't
    // show through them.
    return "  <marker id=\"cls-inherit\" markerWidth=\"12\" markerHeight=\"10\" refX=\"12\" refY=\"5\" "
           "orient=\"auto-start-reverse\">\n"
           "    <polygon points=\"0 0, 12 5, 0 10\" fill=\"var(--bg)\" stroke=\"var(--_arrow)\" stroke-width=\"1.5\" "
           "/>\n"
           "  </marker>\n"
           "  <marker id=\"cls-composition\" markerWidth=\"12\" markerHeight=\"10\" refX=\"12\" refY=\"5\" "
           "orient=\"auto-start-reverse\">\n"
           "    <polygon points=\"6 0, 12 5, 6 10, 0 5\" fill=\"var(--_arrow)\" stroke=\"var(--_arrow)\" "
           "stroke-width=\"1\" />\n"
           "  </marker>\n"
           "  <marker id=\"cls-aggregation\" markerWidth=\"12\" markerHeight=\"10\" refX=\"12\" refY=\"5\" "
           "orient=\"auto-start-reverse\">\n"
           "    <polygon points=\"6 0, 12 5, 6 10, 0 5\" fill=\"var(--bg)\" stroke=\"var(--_arrow)\" "
           "stroke-width=\"1.5\" />\n"
           "  </marker>\n"
           "  <marker id=\"cls-arrow\" markerWidth=\"8\" markerHeight=\"6\" refX=\"8\" refY=\"3\" "
           "orient=\"auto-start-reverse\">\n"
           "    <polyline points=\"0 0, 8 3, 0 6\" fill=\"none\" stroke=\"var(--_arrow)\" stroke-width=\"1.5\" />\n"
           "  </marker>";
}

// "from" when the relationship says so in any case, else "to".
std::string markerSide(std::string_view markerAt) {
    // An empty or unknown value counts as "to", so the result is one of two fixed words and can go
    // into the attribute and the marker choice alike.
    return base::toLower(markerAt) == "from" ? "from" : "to";
}

// A text element of label lines centred on (x, y): the class name and the
// relationship texts share this form.
std::string labelText(std::string_view text, double x, double y, double fontSize, std::string_view attributes) {
    return multiline_utils::renderMultilineText(text, attributes, x, y, fontSize, baselineShift);
}

// Where a cardinality sits: 14 inward along its end segment, and 10 above a
// mostly horizontal one or 14 to the left of a mostly vertical one.
ClassPoint cardinalityAnchor(ClassPoint end, double dx, double dy) {
    // dx and dy point from the end to its neighbour on the route, away from the box. An end at
    // (100, 50) with its neighbour at (200, 50) gives (114, 40), and with the neighbour at (100,
    // 0) it gives (86, 36). An exact diagonal counts as vertical because the comparison is strict.
    if (std::abs(dx) > std::abs(dy)) return {end.x + (dx > 0 ? 14.0 : -14.0), end.y + -10.0};
    return {end.x + -14.0, end.y + (dy > 0 ? 14.0 : -14.0)};
}

}  // namespace

// SVG paints later elements over earlier ones, so the order of the loops is the stacking order.
// Relationships are walked twice for that reason: their lines go below the boxes and their texts
// above. Empty results are left out so that they add no blank lines.
std::string renderClassSvg(const PositionedClassDiagram& diagram, const theme::DiagramColors& colors,
                           std::string_view font, bool transparent) {
    std::vector<std::string> pieces;
    pieces.push_back(theme::svgOpenTag(colors, transparent, diagram.width, diagram.height));
    pieces.push_back(theme::svgStyleBlock(font, true));
    pieces.emplace_back("<defs>");
    pieces.push_back(markerBlock());
    pieces.emplace_back("</defs>");
    for (const auto& relationship : diagram.relationships) {
        std::string line = renderRelationshipLine(relationship);
        if (!line.empty()) pieces.push_back(std::move(line));
    }
    for (const auto& node : diagram.classes) pieces.push_back(renderClassBox(node));
    for (const auto& relationship : diagram.relationships) {
        std::string labels = renderRelationshipLabels(relationship);
        if (!labels.empty()) pieces.push_back(std::move(labels));
    }
    pieces.emplace_back("</svg>");
    return joinLines(pieces);
}

std::string renderRelationshipLine(const PositionedClassRelationship& relationship) {
    // renderRelationshipLabels makes the same test, so a relationship without a usable route loses
    // its texts together with its line.
    if (relationship.points.size() < 2) return {};
    std::string points;
    for (std::size_t i = 0; i < relationship.points.size(); ++i) {
        if (i > 0) points += ' ';
        points += formatDoubleOrZero(relationship.points[i].x) + "," + formatDoubleOrZero(relationship.points[i].y);
    }
    // The lower-cased type is used for the dash and marker choice only; data-type keeps the
    // spelling of the diagram.
    const std::string kind = base::toLower(relationship.type);
    const std::string side = markerSide(relationship.markerAt);
    std::string attributes = "class=\"class-relationship\" " + attribute("data-from", relationship.from) + " " +
                             attribute("data-to", relationship.to) + " " + attribute("data-type", relationship.type) +
                             " " + attribute("data-marker-at", side);
    if (hasText(relationship.label)) attributes += " " + attribute("data-label", *relationship.label);
    if (hasText(relationship.fromCardinality))
        attributes += " " + attribute("data-from-cardinality", *relationship.fromCardinality);
    if (hasText(relationship.toCardinality))
        attributes += " " + attribute("data-to-cardinality", *relationship.toCardinality);
    // Realization shares its triangle with inheritance, and dependency shares its arrow with
    // association. The dash is what tells the two of each pair apart on screen.
    const std::string dash = kind == "dependency" || kind == "realization" ? " stroke-dasharray=\"6 4\"" : "";
    // A type that markerId doesn't know still gets its line, solid and without a marker.
    return "<polyline " + attributes + " points=\"" + points +
           "\" fill=\"none\" stroke=\"var(--_line)\" stroke-width=\"1.0\"" + dash + markerAttribute(kind, side) + " />";
}

// Coordinates are absolute, with no transform on the group. A box at y 20 with a header of 32 and
// attributes of 48 has its dividers at 52 and 100 and its name centred at 36. The heights must be
// those of classBoxSize, or rows and dividers no longer meet.
std::string renderClassBox(const PositionedClassNode& node) {
    const double X = node.x, Y = node.y, W = node.width, H = node.height;
    const double HH = node.headerHeight, AH = node.attrHeight;
    const double cx = 0.5 * W + X;
    double nameY = 0.5 * HH + Y;
    // With an annotation the header is 48 tall. For a box at y 20 the name then moves from the
    // header's middle at 44 to 50, leaving the space above for the annotation at 32.
    if (node.annotation) nameY += 6;
    const double annotationY = 12 + Y;
    const double rowX = 8 + X;
    const double line1Y = Y + HH;
    const double line2Y = line1Y + AH;
    const double right = W + X;

    std::vector<std::string> lines;
    std::string open =
        "<g class=\"class-node\" " + attribute("data-id", node.id) + " " + attribute("data-label", node.label);
    if (node.annotation) open += " " + attribute("data-annotation", *node.annotation);
    lines.push_back(open + ">");
    lines.push_back("  <rect " + numberAttribute("x", X) + " " + numberAttribute("y", Y) + " " +
                    numberAttribute("width", W) + " " + numberAttribute("height", H) +
                    " rx=\"0\" ry=\"0\" fill=\"var(--_node-fill)\" stroke=\"var(--_node-stroke)\" "
                    "stroke-width=\"1.0\" />");
    // The header is painted over the top of the full box, so it has to follow the first rectangle;
    // the full box supplies the fill of both sections below.
    lines.push_back("  <rect " + numberAttribute("x", X) + " " + numberAttribute("y", Y) + " " +
                    numberAttribute("width", W) + " " + numberAttribute("height", HH) +
                    " rx=\"0\" ry=\"0\" fill=\"var(--_group-hdr)\" stroke=\"var(--_node-stroke)\" "
                    "stroke-width=\"1.0\" />");
    // The angle brackets around the annotation are written as entities because a bare one would
    // break the XML. The annotation's own text is escaped separately, so the entities aren't
    // escaped twice.
    if (node.annotation) {
        lines.push_back("  <text " + numberAttribute("x", cx) + " " + numberAttribute("y", annotationY) +
                        " text-anchor=\"middle\" dy=\"0.35em\" font-size=\"10.0\" font-weight=\"500\" "
                        "font-style=\"italic\" fill=\"var(--_text-muted)\">&lt;&lt;" +
                        base::escapeXml(*node.annotation) + "&gt;&gt;</text>");
    }
    lines.push_back("  " + labelText(node.label, cx, nameY, nameFontSize,
                                     "text-anchor=\"middle\" font-size=\"13.0\" font-weight=\"700\" "
                                     "fill=\"var(--_text)\""));
    auto divider = [&](double y) {
        return "  <line " + numberAttribute("x1", X) + " " + numberAttribute("y1", y) + " " +
               numberAttribute("x2", right) + " " + numberAttribute("y2", y) +
               " stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />";
    };
    lines.push_back(divider(line1Y));
    for (std::size_t i = 0; i < node.attributes.size(); ++i) {
        // The 4 is half the section padding and the 10 half a row, so y is the middle of the row.
        // With the first divider at 52, two attributes sit at 66 and 86. The second row ends at
        // 96, which leaves 4 before the next divider at 100.
        const double y = (static_cast<double>(i) * memberRowHeight + (line1Y + 4)) + 10;
        lines.push_back("  " + renderMember(node.attributes[i], rowX, y));
    }
    lines.push_back(divider(line2Y));
    for (std::size_t i = 0; i < node.methods.size(); ++i) {
        // The same sum, started from the second divider; with no methods only the padding remains
        // below it.
        const double y = (static_cast<double>(i) * memberRowHeight + (line2Y + 4)) + 10;
        lines.push_back("  " + renderMember(node.methods[i], rowX, y));
    }
    lines.emplace_back("</g>");
    return joinLines(lines);
}

// Up to three texts are written, each tested on its own, so a cardinality appears even when there
// is no label. They share one attribute string and therefore one look.
std::string renderRelationshipLabels(const PositionedClassRelationship& relationship) {
    const bool label = hasText(relationship.label);
    const bool fromCardinality = hasText(relationship.fromCardinality);
    const bool toCardinality = hasText(relationship.toCardinality);
    const auto& points = relationship.points;
    if ((!label && !fromCardinality && !toCardinality) || points.size() < 2) return {};
    const std::string_view attributes =
        "font-size=\"11.0\" text-anchor=\"middle\" font-weight=\"400\" fill=\"var(--_text-muted)\"";
    std::vector<std::string> lines;
    if (label) {
        // The layout's label centre is preferred. Without it the point at half the count is taken:
        // index 2 of four points, or the end point when there are just two. The text is then
        // raised by 8 to stand clear of the line.
        const ClassPoint base = relationship.labelPosition.value_or(points[points.size() / 2]);
        lines.push_back(labelText(*relationship.label, base.x, base.y - 8, labelFontSize, attributes));
    }
    if (fromCardinality) {
        const ClassPoint p = points.front();
        // The direction is taken towards the second point, which the size check above guarantees.
        // Only this first segment matters, so later bends don't move the text.
        const ClassPoint anchor = cardinalityAnchor(p, points[1].x - p.x, points[1].y - p.y);
        lines.push_back(labelText(*relationship.fromCardinality, anchor.x, anchor.y, labelFontSize, attributes));
    }
    if (toCardinality) {
        const ClassPoint p = points.back();
        // At the target end the direction runs backwards, from the last point to the one before
        // it, so cardinalityAnchor again sees a vector leading away from the box.
        const ClassPoint before = points[points.size() - 2];
        const ClassPoint anchor = cardinalityAnchor(p, before.x - p.x, before.y - p.y);
        lines.push_back(labelText(*relationship.toCardinality, anchor.x, anchor.y, labelFontSize, attributes));
    }
    return joinLines(lines);
}

// The row is one text element with a coloured span per part, so "+", "id" and "int" read as "+ id:
// int". The blank after the visibility and the colon before the type sit inside spans, and
// memberText counts both in the width.
std::string renderMember(const ClassMember& member, double x, double y) {
    std::string pieces;
    if (!member.visibility.empty())
        pieces += "<tspan fill=\"var(--_text-faint)\">" + base::escapeXml(member.visibility) + " </tspan>";
    const std::string nameText = member.isMethod ? member.name + "(" + member.params.value_or("") + ")" : member.name;
    pieces += "<tspan fill=\"var(--_text-sec)\">" + base::escapeXml(nameText) + "</tspan>";
    // An empty type is treated as absent, so no colon is left hanging at the end of the row.
    if (hasText(member.type)) {
        pieces += "<tspan fill=\"var(--_text-faint)\">: </tspan><tspan fill=\"var(--_text-muted)\">" +
                  base::escapeXml(*member.type) + "</tspan>";
    }
    const std::string italic = member.isAbstract ? " font-style=\"italic\"" : "";
    const std::string underline = member.isStatic ? " text-decoration=\"underline\"" : "";
    // The size written here is the 11 of CLS::memberFontSize, on which the box width rests.
    // Enlarging it here alone would let long rows run over the right edge.
    return "<text " + numberAttribute("x", x) + " " + numberAttribute("y", y) +
           " class=\"mono\" dy=\"0.35em\" font-size=\"11.0\" " + "font-weight=\"400\"" + italic + underline + ">" +
           pieces + "</text>";
}

// The leading space lets the caller append the result directly to the tag, and an unknown kind
// adds nothing. Route points run from source to target, so "from" means the start of the line.
std::string markerAttribute(std::string_view kind, std::string_view side) {
    const std::optional<std::string> id = markerId(kind);
    if (!id) return {};
    const std::string name = side == "from" ? "marker-start" : "marker-end";
    return " " + name + "=\"url(#" + *id + ")\"";
}

// The comparison is exact, so kind has to be lower-cased first, as renderRelationshipLine does. A
// new relationship type needs an entry here and, if its shape is new, a marker with the same id in
// markerBlock.
std::optional<std::string> markerId(std::string_view kind) {
    if (kind == "inheritance" || kind == "realization") return "cls-inherit";
    if (kind == "composition") return "cls-composition";
    if (kind == "aggregation") return "cls-aggregation";
    if (kind == "association" || kind == "dependency") return "cls-arrow";
    return std::nullopt;
}

}  // namespace dravix::class_::renderer
