// Flowchart SVG edges: the arrow markers, one polyline per edge and one label
// group per labelled edge.
#include "base/NumberText.h"
#include "base/Unicode.h"
#include "base/Xml.h"
#include "diagrams/flowchart/FlowchartSvg.h"
#include "diagrams/flowchart/FlowchartSvgText.h"
#include "diagrams/flowchart/NodeSizes.h"

#include <unicode/uchar.h>

#include <cmath>

namespace dravix::renderer {

namespace {

using base::formatDoubleOrZero;

// renderEdgeLabel repeats this size as "11.0" in its font-size attribute, so both have to change
// together.
constexpr double edgeLabelFontSize = 11;
constexpr double edgeLabelShift = edgeLabelFontSize * 0.35;
// This gives 14.3 for each label line, with a baseline shift of 3.85.
constexpr double edgeLabelLineHeight = edgeLabelFontSize * 1.3;

// The marker pair with the given id suffix ("" or "-K") and paint. The start
// marker is the end marker turned round by its orientation, so both tips lie
// on the line's ends, pointing at the node.
std::string markerPair(std::string_view suffix, std::string_view paint) {
    const std::string s(suffix), p(paint);
    return "  <marker id=\"arrowhead" + s +
           "\" markerWidth=\"8.0\" markerHeight=\"5.0\" refX=\"7.0\" refY=\"2.5\" orient=\"auto\">\n"
           "    <polygon points=\"0 0, 8.0 2.5, 0 5.0\" " +
           p +
           " stroke-width=\"0.75\" stroke-linejoin=\"round\" />\n"
           "  </marker>\n"
           "  <marker id=\"arrowhead-start" +
           s +
           "\" markerWidth=\"8.0\" markerHeight=\"5.0\" refX=\"7.0\" refY=\"2.5\" orient=\"auto-start-reverse\">\n"
           "    <polygon points=\"0 0, 8.0 2.5, 0 5.0\" " +
           p +
           " stroke-width=\"0.75\" stroke-linejoin=\"round\" />\n"
           "  </marker>";
}

// The inline value of `key` when the edge has an inline style holding it.
const std::string* inlineValue(const SvgEdge& edge, const char* key) {
    // A missing style and a missing key both give null. The pointer otherwise leads into the
    // edge's own map, so it is good only as long as the edge is unchanged.
    if (!edge.inlineStyle) return nullptr;
    const auto found = edge.inlineStyle->find(key);
    return found == edge.inlineStyle->end() ? nullptr : &found->second;
}

}  // namespace

std::string renderDefaultArrowMarkers() {
    // The empty suffix gives the ids "arrowhead" and "arrowhead-start", which renderEdge names for
    // an edge without an inline stroke.
    return markerPair("", "fill=\"var(--_arrow)\" stroke=\"var(--_arrow)\"");
}

// The paint uses the escaped colour, the id the raw one, because markerIdSuffix leaves nothing but
// letters, numbers and hexadecimal digits. renderEdge builds its references from the same raw
// value, so both sides have to keep using the same function.
std::string renderColorArrowMarkers(std::string_view color) {
    const std::string escaped = base::escapeXmlAttribute(color);
    return markerPair("-" + markerIdSuffix(color), "fill=\"" + escaped + "\" stroke=\"" + escaped + "\"");
}

std::string markerIdPiece(char32_t scalar) {
    const std::int8_t category = u_charType(static_cast<UChar32>(scalar));
    // The range test relies on ICU numbering its five letter categories, upper case to other
    // letter, in one unbroken run.
    const bool letter = category >= U_UPPERCASE_LETTER && category <= U_OTHER_LETTER;
    const bool number = category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
    if (letter || number) {
        std::u16string unit;
        if (scalar > 0xFFFF) {
            // A scalar above 0xFFFF needs two UTF-16 units. U+1D7D8 less 0x10000 is 0xD7D8; its
            // upper bits, 0x35, give 0xD835 and its lower ten, 0x3D8, give 0xDFD8.
            unit += static_cast<char16_t>(0xD800 + ((scalar - 0x10000) >> 10));
            unit += static_cast<char16_t>(0xDC00 + ((scalar - 0x10000) & 0x3FF));
        } else {
            unit += static_cast<char16_t>(scalar);
        }
        return base::toUtf8(unit);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    std::uint32_t value = static_cast<std::uint32_t>(scalar);
    // Digits come out lowest first and are put in front: "#" is 0x23, so 3 is written, then 2
    // before it. Testing at the end makes the value zero give "0" instead of an empty piece.
    do {
        hex.insert(hex.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return hex;
}

std::vector<std::string> markerIdPieces(std::string_view color) {
    std::vector<std::string> pieces;
    // The loop header has no step, because nextCodePoint moves i past the scalar it reads.
    for (std::size_t i = 0; i < color.size();) pieces.push_back(markerIdPiece(base::nextCodePoint(color, i)));
    return pieces;
}

// Punctuation and spaces turn into their hexadecimal values, so "rgb(1, 2)" becomes
// "rgb2812c20229", which can stand in an id and inside url(#...).
std::string markerIdSuffix(std::string_view color) {
    std::string suffix;
    for (const std::string& piece : markerIdPieces(color)) suffix += piece;
    return suffix;
}

std::string pointsAttribute(const std::vector<SvgPoint>& points) {
    std::string out;
    for (const SvgPoint& point : points) {
        // The separator goes in front of every pair but the first, so the list has no space at
        // either end.
        if (!out.empty()) out += ' ';
        out += formatDoubleOrZero(point.x) + "," + formatDoubleOrZero(point.y);
    }
    return out;
}

std::string renderEdge(const SvgEdge& edge) {
    if (edge.points.size() < 2) return {};
    const std::string* stroke = inlineValue(edge, "stroke");
    const std::string* strokeWidth = inlineValue(edge, "stroke-width");
    // An inline stroke-width wins over the style name and is kept as text, to be escaped below.
    // Without one, "thick" draws at 2 and every other style at 1.
    const std::string width = strokeWidth ? *strokeWidth : formatDoubleOrZero(edge.style == "thick" ? 2.0 : 1.0);
    // This has to equal the suffix of the pair that renderFlowchartSvg wrote for the same stroke,
    // or the url would name a marker that is not in the document.
    const std::string suffix = stroke ? "-" + markerIdSuffix(*stroke) : std::string();
    std::string markers;
    if (edge.hasArrowEnd) markers += " marker-end=\"url(#arrowhead" + suffix + ")\"";
    if (edge.hasArrowStart) markers += " marker-start=\"url(#arrowhead-start" + suffix + ")\"";
    std::string out = "<polyline class=\"edge\" data-from=\"" + base::escapeXmlAttribute(edge.source) +
                      "\" data-to=\"" + base::escapeXmlAttribute(edge.target) + "\" data-style=\"" +
                      base::escapeXmlAttribute(edge.style) + "\" data-arrow-start=\"" +
                      (edge.hasArrowStart ? "true" : "false") + "\" data-arrow-end=\"" +
                      (edge.hasArrowEnd ? "true" : "false") + "\"";
    if (edge.label) out += " data-label=\"" + base::escapeXmlAttribute(*edge.label) + "\"";
    out += " points=\"" + pointsAttribute(edge.points) + "\" fill=\"none\" stroke=\"" +
           base::escapeXmlAttribute(stroke ? std::string_view(*stroke) : "var(--_line)") + "\" stroke-width=\"" +
           base::escapeXmlAttribute(width) + "\"";
    // Only "dotted" gets dashes; a style name not known here is drawn as a solid line and still
    // appears in data-style.
    if (edge.style == "dotted") out += " stroke-dasharray=\"4 4\"";
    return out + markers + " />";
}

// The first pass adds up the length, the second walks along the segments until half of it is used
// up. For (0,0), (10,0), (10,30) the total is 40 and the half 20; the first segment takes 10, and
// the other 10 is a third of the second, which gives (10,10).
SvgPoint polylineMidpoint(const std::vector<SvgPoint>& points) {
    if (points.empty()) return {};
    if (points.size() == 1) return points.front();
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        total += std::sqrt(dx * dx + dy * dy);
    }
    double remaining = total / 2;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        const double squared = dx * dx + dy * dy;
        const double d = std::sqrt(squared);
        if (remaining <= d) {
            // A segment of length zero gets here only with nothing remaining, as when all points
            // coincide; its start is returned and 0/0 avoided.
            const double t = squared == 0 ? 0 : remaining / d;
            return {points[i - 1].x + dx * t, points[i - 1].y + dy * t};
        }
        remaining -= d;
    }
    // Reached when no segment passed the test above, for example because a NaN coordinate makes
    // every comparison false.
    return points.back();
}

std::string renderEdgeLabel(const SvgEdge& edge) {
    // The position chosen by the layout comes first; the midpoint serves only edges that carry
    // none.
    const SvgPoint centre = edge.labelPosition ? *edge.labelPosition : polylineMidpoint(edge.points);
    const std::string label = edge.label.value_or("");
    // The pill the layout kept room for, as the bitmap draws it.
    const layout::BoxSize pill = layout::edgeLabelSize(label);
    const double bw = pill.width, bh = pill.height;
    // A rect is placed by its top left corner, so half the pill is taken off the centre: a pill 40
    // wide centred on x 100 starts at 80.
    const std::string box =
        "<rect x=\"" + formatDoubleOrZero(centre.x - bw * 0.5) + "\" y=\"" + formatDoubleOrZero(centre.y - 0.5 * bh) +
        "\" width=\"" + formatDoubleOrZero(bw) + "\" height=\"" + formatDoubleOrZero(bh) +
        "\" rx=\"2\" ry=\"2\" fill=\"var(--bg)\" stroke=\"var(--_inner-stroke)\" stroke-width=\"1\" />";
    // The text uses the same centre as the pill, with a middle anchor, and its room is derived
    // from the pill's size, so box and text stay matched.
    const std::string text =
        svg::labelText(label, centre.x, centre.y,
                       "text-anchor=\"middle\" font-size=\"11.0\" font-weight=\"400\" fill=\"var(--_text-sec)\"",
                       edgeLabelShift, edgeLabelLineHeight, {layout::edgeLabelTextRoom(pill), edgeLabelFontSize, 400});
    return "<g class=\"edge-label\" data-from=\"" + base::escapeXmlAttribute(edge.source) + "\" data-to=\"" +
           base::escapeXmlAttribute(edge.target) + "\" data-label=\"" + base::escapeXmlAttribute(label) + "\">\n  " +
           box + "\n  " + text + "\n</g>";
}

}  // namespace dravix::renderer
