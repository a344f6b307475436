// The ER-diagram SVG writer: relationship lines, entity boxes with key
// badges, crow's-foot cardinality marks and relationship labels.
#include "diagrams/class_er/ErRenderer.h"

#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "base/Xml.h"
#include "diagrams/class_er/SvgText.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/TextMetrics.h"

#include <cmath>
#include <cstddef>

namespace dravix::er::renderer {

namespace {

using class_er::attribute;
using class_er::joinLines;
using class_er::numberAttribute;

// The same size is written out as "13.0" in renderEntityBox, so the two must change together; this
// value sets the placing of the text, the other its drawn size. labelFontSize and the "11.0" in
// renderRelationshipLabel form a like pair.
constexpr double nameFontSize = 13;
constexpr double labelFontSize = 11;
// A fraction of the font size that moves the baseline down, so that text sits vertically centred
// on its y. The single-line texts below do the same with a dy of 0.35em.
constexpr double baselineShift = 0.35;

std::string lineTo(double x1, double y1, double x2, double y2) {
    return "<line " + numberAttribute("x1", x1) + " " + numberAttribute("y1", y1) + " " + numberAttribute("x2", x2) +
           " " + numberAttribute("y2", y2) + " stroke=\"var(--_line)\" stroke-width=\"1.25\" />";
}

std::string joinedKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += ',';
        out += keys[i];
    }
    return out;
}

// A comment's text for its title: "<br>" breaks become line feeds, written
// as character references so that the row stays one line per element and
// the indentation of the box never enters the title.
std::string commentTitleText(std::string_view comment) {
    // Static, so the pattern is compiled once, on the first call. It accepts the break in either
    // case, with or without a slash and with blanks before it.
    static const base::Regex lineBreak("<br\\s*/?>", base::Regex::CaseInsensitive);
    // The order matters. Breaks are replaced before escaping, which would hide their angle
    // brackets from the pattern, and the character references go in after it, or their ampersands
    // would be escaped too.
    const std::string escaped = base::escapeXml(lineBreak.replaceAll(comment, "\n"));
    return base::replaceAll(escaped, "\n", "&#10;");
}

}  // namespace

std::string renderErSvg(const PositionedErDiagram& diagram, const theme::DiagramColors& colors, std::string_view font,
                        bool transparent) {
    std::vector<std::string> pieces;
    pieces.push_back(theme::svgOpenTag(colors, transparent, diagram.width, diagram.height));
    pieces.push_back(theme::svgStyleBlock(font, true));
    pieces.emplace_back("<defs>");
    pieces.emplace_back("</defs>");
    // SVG paints later elements over earlier ones. Lines come first so that boxes cover them,
    // marks follow so that a box cannot hide them, and labels come last so that their background
    // covers any line beneath.
    for (const auto& relationship : diagram.relationships) pieces.push_back(renderRelationshipLine(relationship));
    for (const auto& entity : diagram.entities) pieces.push_back(renderEntityBox(entity));
    for (const auto& relationship : diagram.relationships) pieces.push_back(renderCardinalityMarks(relationship));
    for (const auto& relationship : diagram.relationships) pieces.push_back(renderRelationshipLabel(relationship));
    pieces.emplace_back("</svg>");
    return joinLines(pieces);
}

std::string renderRelationshipLine(const PositionedErRelationship& relationship) {
    // A relationship that the layout could not route has fewer than two points and draws nothing.
    // renderCardinalityMarks and renderRelationshipLabel make the same test, so no mark or label
    // appears without its line.
    if (relationship.points.size() < 2) return {};
    std::string points;
    for (std::size_t i = 0; i < relationship.points.size(); ++i) {
        if (i > 0) points += ' ';
        points += base::formatDoubleOrZero(relationship.points[i].x) + "," +
                  base::formatDoubleOrZero(relationship.points[i].y);
    }
    std::string attributes = "class=\"er-relationship\" " + attribute("data-entity1", relationship.entity1) + " " +
                             attribute("data-entity2", relationship.entity2) + " " +
                             attribute("data-cardinality1", relationship.cardinality1) + " " +
                             attribute("data-cardinality2", relationship.cardinality2) + " data-identifying=\"" +
                             (relationship.identifying ? "true" : "false") + "\"";
    if (!relationship.label.empty()) attributes += " " + attribute("data-label", relationship.label);
    // An identifying relationship gets a solid line, any other a dashed one of 6 drawn and 4 left
    // open.
    const std::string dash = relationship.identifying ? "" : " stroke-dasharray=\"6 4\"";
    return "<polyline " + attributes + " points=\"" + points +
           "\" fill=\"none\" stroke=\"var(--_line)\" stroke-width=\"1.0\"" + dash + " />";
}

// All positions follow from the corner, the header height and the row height carried by the
// entity, so the box matches the size the layout reserved. The whole box is drawn first and the
// header over it, then the name, the dividing line and the rows.
std::string renderEntityBox(const PositionedErEntity& entity) {
    const double X = entity.x, Y = entity.y, W = entity.width, H = entity.height;
    const double HH = entity.headerHeight, RH = entity.rowHeight;
    const double cx = W * 0.5 + X;
    const double nameY = HH * 0.5 + Y;
    const double line1Y = Y + HH;
    const double right = X + W;

    std::vector<std::string> lines;
    lines.push_back("<g class=\"entity\" " + attribute("data-id", entity.id) + " " +
                    attribute("data-label", entity.label) + ">");
    lines.push_back("  <rect " + numberAttribute("x", X) + " " + numberAttribute("y", Y) + " " +
                    numberAttribute("width", W) + " " + numberAttribute("height", H) +
                    " rx=\"0\" ry=\"0\" fill=\"var(--_node-fill)\" stroke=\"var(--_node-stroke)\" "
                    "stroke-width=\"1.0\" />");
    lines.push_back("  <rect " + numberAttribute("x", X) + " " + numberAttribute("y", Y) + " " +
                    numberAttribute("width", W) + " " + numberAttribute("height", HH) +
                    " rx=\"0\" ry=\"0\" fill=\"var(--_group-hdr)\" stroke=\"var(--_node-stroke)\" "
                    "stroke-width=\"1.0\" />");
    lines.push_back(
        "  " + multiline_utils::renderMultilineText(entity.label,
                                                    "text-anchor=\"middle\" font-size=\"13.0\" font-weight=\"700\" "
                                                    "fill=\"var(--_text)\"",
                                                    cx, nameY, nameFontSize, baselineShift));
    lines.push_back("  <line " + numberAttribute("x1", X) + " " + numberAttribute("y1", line1Y) + " " +
                    numberAttribute("x2", right) + " " + numberAttribute("y2", line1Y) +
                    " stroke=\"var(--_node-stroke)\" stroke-width=\"0.75\" />");
    for (std::size_t i = 0; i < entity.attributes.size(); ++i) {
        // The vertical centre of the row. For a box at y 0 with a header of 34 and rows of 22, the
        // second row lies at 22 + 34 + 11 = 67.
        const double rowY = (static_cast<double>(i) * RH + line1Y) + RH * 0.5;
        const std::string row = renderAttributeRow(entity.attributes[i], X, rowY, W);
        // A row comes back as several lines of markup, so it is split and each line indented by
        // itself.
        for (std::string_view piece : multiline_utils::splitAtLineFeeds(row))
            lines.push_back("  " + std::string(piece));
    }
    // The placeholder is centred in the single row that entityBoxSize keeps for an entity without
    // attributes.
    if (entity.attributes.empty()) {
        const double emptyY = line1Y + RH * 0.5;
        lines.push_back("  <text " + numberAttribute("x", cx) + " " + numberAttribute("y", emptyY) +
                        " text-anchor=\"middle\" dy=\"0.35em\" font-size=\"11.0\" fill=\"var(--_text-faint)\" "
                        "font-style=\"italic\">(no attributes)</text>");
    }
    lines.emplace_back("</g>");
    return joinLines(lines);
}

// Here x is the left edge of the box and rowY the middle of the row. The type is set from the
// left, after the key badge if there is one, and the name ends 8 units before the right edge.
std::string renderAttributeRow(const ErAttribute& attribute, double x, double rowY, double width) {
    std::vector<std::string> lines;
    const bool hasComment = attribute.comment && !attribute.comment->empty();
    // The group opened here gives the row its tooltip. It is closed at the end under the same
    // condition, so the two must stay paired.
    if (hasComment) lines.push_back("<g><title>" + commentTitleText(*attribute.comment) + "</title>");
    double shift = 0;
    if (!attribute.keys.empty()) {
        const std::string keys = joinedKeys(attribute.keys);
        // Size 9 and weight 600 repeat the attributes of the badge text, and the 8 leaves 4 on
        // either side. Keys measuring 12 give a badge of 20 that runs from x + 6 to x + 26; the
        // type then starts at x + 8 + 26 = x + 34.
        const double bw = text_metrics::measureTextWidth(keys, 9, 600) + 8;
        const double bx = 6 + x;
        // The badge is 14 high, so starting 7 above rowY centres it on the row.
        lines.push_back("<rect " + numberAttribute("x", bx) + " " + numberAttribute("y", -7 + rowY) + " " +
                        numberAttribute("width", bw) +
                        " height=\"14\" rx=\"2\" ry=\"2\" fill=\"var(--_key-badge)\" />");
        lines.push_back("<text " + numberAttribute("x", bx + 0.5 * bw) + " " + numberAttribute("y", rowY) +
                        " text-anchor=\"middle\" dy=\"0.35em\" font-size=\"9.0\" font-weight=\"600\" "
                        "fill=\"var(--_text-sec)\">" +
                        base::escapeXml(keys) + "</text>");
        shift = bw + 6;
    }
    lines.push_back("<text " + numberAttribute("x", (8 + x) + shift) + " " + numberAttribute("y", rowY) +
                    " class=\"mono\" dy=\"0.35em\" font-size=\"11.0\" font-weight=\"400\"><tspan "
                    "fill=\"var(--_text-muted)\">" +
                    base::escapeXml(attribute.type) + "</tspan></text>");
    lines.push_back("<text " + numberAttribute("x", (x + width) - 8) + " " + numberAttribute("y", rowY) +
                    " class=\"mono\" text-anchor=\"end\" dy=\"0.35em\" font-size=\"11.0\" font-weight=\"400\"><tspan "
                    "fill=\"var(--_text-sec)\">" +
                    base::escapeXml(attribute.name) + "</tspan></text>");
    if (hasComment) lines.emplace_back("</g>");
    return joinLines(lines);
}

std::string renderCardinalityMarks(const PositionedErRelationship& relationship) {
    const auto& points = relationship.points;
    if (points.size() < 2) return {};
    std::vector<std::string> marks;
    // Each end is paired with the point next to it, which gives the direction in which the line
    // reaches the box. For the far end that is the last but one point. Empty marks are dropped so
    // that they leave no blank lines.
    for (std::string mark : {renderCrowsFoot(relationship.cardinality1, points[0], points[1]),
                             renderCrowsFoot(relationship.cardinality2, points.back(), points[points.size() - 2])})
        if (!mark.empty()) marks.push_back(std::move(mark));
    return joinLines(marks);
}

// Every mark is placed by walking back from the end along the unit vector of the last stretch, so
// one set of formulas serves all four sides and any slope. A cardinality other than the four
// compared below draws nothing.
std::string renderCrowsFoot(std::string_view cardinality, ErPoint end, ErPoint adjacent) {
    const double dx = end.x - adjacent.x;
    const double dy = end.y - adjacent.y;
    const double s = dy * dy + dx * dx;
    // Two equal points have no direction, and dividing by their distance would give coordinates
    // that are not numbers.
    if (s == 0) return {};
    const double length = std::sqrt(s);
    const double ux = dx / length, uy = dy / length;
    // The marks start 4 units back from the end, which keeps them clear of the box outline.
    const double bx = end.x - 4 * ux, by = end.y - 4 * uy;
    const bool bars = cardinality == "one" || cardinality == "zero-one";
    const bool foot = cardinality == "many" || cardinality == "zero-many";
    const bool circle = cardinality == "zero-one" || cardinality == "zero-many";
    std::vector<std::string> lines;
    if (bars) {
        // The bar runs across the line, 6 units to either side. For an end at (100, 50) reached
        // from (60, 50) the direction is (1, 0), so this bar goes from (96, 56) to (96, 44) and
        // the second one stands at x 92.
        lines.push_back(lineTo(bx - 6 * uy, by + 6 * ux, bx + 6 * uy, by - 6 * ux));
        const double b2x = bx - 4 * ux, b2y = by - 4 * uy;
        lines.push_back(lineTo(b2x - 6 * uy, b2y + 6 * ux, b2x + 6 * uy, b2y - 6 * ux));
    }
    if (foot) {
        // The three toes meet 16 units back from the end and spread towards the entity. With the
        // same end at (100, 50) they meet at (84, 50) and reach (96, 57), (96, 50) and (96, 43).
        const double tx = end.x - 16 * ux, ty = end.y - 16 * uy;
        // The normal (-u.y, u.x) scaled by 7 on either side of the base.
        const double nx = 7 * -uy, ny = 7 * ux;
        lines.push_back(lineTo(bx + nx, by + ny, tx, ty));
        lines.push_back(lineTo(bx, by, tx, ty));
        lines.push_back(lineTo(bx - nx, by - ny, tx, ty));
    }
    if (circle) {
        // The circle has radius 4 and touches the mark in front of it. Behind a foot it spans 16
        // to 24 units from the end, starting where the toes meet; behind the bars it spans 8 to
        // 16, starting at the second bar. Its background fill hides the line inside it.
        const double k = foot ? 20 : 12;
        lines.push_back("<circle " + numberAttribute("cx", end.x - k * ux) + " " +
                        numberAttribute("cy", end.y - k * uy) +
                        " r=\"4\" fill=\"var(--bg)\" stroke=\"var(--_line)\" stroke-width=\"1.25\" />");
    }
    return joinLines(lines);
}

std::string renderRelationshipLabel(const PositionedErRelationship& relationship) {
    if (relationship.label.empty() || relationship.points.size() < 2) return {};
    // The position from the layout comes first, and the midpoint of the route serves when there is
    // none.
    const ErPoint m = relationship.labelPosition.value_or(polylineMidpoint(relationship.points));
    const text_metrics::MultilineMetrics metrics =
        text_metrics::measureMultilineText(relationship.label, labelFontSize, 400);
    // Leaves 4 units beside the text and 3 above and below it. The size and weight measured above
    // repeat those of the drawn text, so the background fits.
    const double bw = metrics.width + 8, bh = metrics.height + 6;
    const std::string background = "<rect " + numberAttribute("x", m.x - bw * 0.5) + " " +
                                   numberAttribute("y", m.y - 0.5 * bh) + " " + numberAttribute("width", bw) + " " +
                                   numberAttribute("height", bh) +
                                   " rx=\"2\" ry=\"2\" fill=\"var(--bg)\" stroke=\"var(--_inner-stroke)\" "
                                   "stroke-width=\"0.5\" />";
    return background + "\n" +
           multiline_utils::renderMultilineText(relationship.label,
                                                "text-anchor=\"middle\" font-size=\"11.0\" font-weight=\"400\" "
                                                "fill=\"var(--_text-muted)\"",
                                                m.x, m.y, labelFontSize, baselineShift);
}

// The midpoint is measured along the path and not taken from the middle point of the list, so
// uneven stretches do not pull the label towards one end.
ErPoint polylineMidpoint(const std::vector<ErPoint>& points) {
    if (points.empty()) return {0, 0};
    if (points.size() == 1) return points[0];
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        total += std::sqrt(dy * dy + dx * dx);
    }
    // All points coincide, so any of them is the midpoint.
    if (total == 0) return points[0];
    const double half = total * 0.5;
    double acc = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ErPoint a = points[i - 1], b = points[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double squared = dy * dy + dx * dx;
        const double len = std::sqrt(squared);
        // The first stretch that reaches half the length holds the midpoint. For (0, 0), (30, 0),
        // (30, 10) the total is 40 and the half 20; the first stretch of 30 contains it, t is 20 /
        // 30 and the result is (20, 0).
        if (acc + len >= half) {
            const double t = squared == 0 ? 0 : (half - acc) / len;
            return {a.x + dx * t, a.y + dy * t};
        }
        acc += len;
    }
    // Reached when a coordinate is not a number, since every comparison with such a total is
    // false.
    return points.back();
}

}  // namespace dravix::er::renderer
