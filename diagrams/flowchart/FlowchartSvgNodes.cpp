// Flowchart SVG nodes: the group of one node, its outline by shape name and
// its centred label.
#include "base/NumberText.h"
#include "base/Unicode.h"
#include "base/Xml.h"
#include "diagrams/class_er/SvgText.h"
#include "diagrams/flowchart/FlowchartSvg.h"
#include "diagrams/flowchart/FlowchartSvgText.h"
#include "diagrams/flowchart/NodeSizes.h"

#include <algorithm>
#include <utility>

namespace dravix::renderer {

namespace {

using base::formatDoubleOrZero;

// renderNodeLabel repeats this size as "13.0" in its font-size attribute; keep the two equal.
constexpr double nodeFontSize = 13;
constexpr double nodeLabelShift = nodeFontSize * 0.35;
// One label line takes 16.9, with a baseline shift of 4.55.
constexpr double nodeLabelLineHeight = nodeFontSize * 1.3;

// The result is already escaped for an attribute, the fallback included, so callers insert it as
// it is; escaping again would double the entities.
std::string styleValue(const std::map<std::string, std::string>& style, const char* key, std::string_view fallback) {
    const auto found = style.find(key);
    return base::escapeXmlAttribute(found == style.end() ? fallback : std::string_view(found->second));
}

// Holds attribute text that styleValue has escaped. It is filled by position in the order fill,
// stroke, width, three strings that the compiler cannot tell apart.
struct Paint {
    std::string fill, stroke, width;

    // fill="…" stroke="…" stroke-width="…"
    std::string attributes() const {
        return "fill=\"" + fill + "\" stroke=\"" + stroke + "\" stroke-width=\"" + width + "\"";
    }
};

std::string pointList(std::initializer_list<std::pair<double, double>> points) {
    std::string out;
    for (const auto& [x, y] : points) {
        if (!out.empty()) out += ' ';
        out += formatDoubleOrZero(x) + "," + formatDoubleOrZero(y);
    }
    return out;
}

std::string polygon(std::initializer_list<std::pair<double, double>> points, const Paint& paint) {
    return "<polygon points=\"" + pointList(points) + "\" " + paint.attributes() + " />";
}

// The radius comes as ready text and serves both rx and ry: "0" for square corners, "6" for
// rounded ones, or a formatted number for the stadium.
std::string rect(double x, double y, double w, double h, std::string_view radius, const Paint& paint) {
    const std::string r(radius);
    return "<rect x=\"" + formatDoubleOrZero(x) + "\" y=\"" + formatDoubleOrZero(y) + "\" width=\"" +
           formatDoubleOrZero(w) + "\" height=\"" + formatDoubleOrZero(h) + "\" rx=\"" + r + "\" ry=\"" + r + "\" " +
           paint.attributes() + " />";
}

// The paint is a complete attribute string and not a Paint, because the start and end states use
// fixed paints that ignore the node's inline style.
std::string circle(double cx, double cy, double r, std::string_view paint) {
    return "<circle cx=\"" + formatDoubleOrZero(cx) + "\" cy=\"" + formatDoubleOrZero(cy) + "\" r=\"" +
           formatDoubleOrZero(r) + "\" " + std::string(paint) + " />";
}

// A line has no interior, so only the stroke and its width are taken from the paint.
std::string line(double x1, double y1, double x2, double y2, const Paint& paint) {
    return "<line x1=\"" + formatDoubleOrZero(x1) + "\" y1=\"" + formatDoubleOrZero(y1) + "\" x2=\"" +
           formatDoubleOrZero(x2) + "\" y2=\"" + formatDoubleOrZero(y2) + "\" stroke=\"" + paint.stroke +
           "\" stroke-width=\"" + paint.width + "\" />";
}

// The vertical radius of 7 belongs with the 7 and 14 in the cylinder branch, which keep the caps
// inside the node's box; they have to change together.
std::string ellipse(double cx, double cy, double rx, const Paint& paint) {
    return "<ellipse cx=\"" + formatDoubleOrZero(cx) + "\" cy=\"" + formatDoubleOrZero(cy) + "\" rx=\"" +
           formatDoubleOrZero(rx) + "\" ry=\"7.0\" " + paint.attributes() + " />";
}

// Every line of a multi-line markup moved in by two spaces.
std::string indented(std::string_view markup) {
    // The replacement reaches only lines after a line feed, so the first line gets its two spaces
    // separately.
    return "  " + base::replaceAll(std::string(markup), "\n", "\n  ");
}

}  // namespace

// The radius is half the shorter side less 2, which keeps the disc inside its box: 28 by 28 gives
// 12.
std::string renderStateStart(double x, double y, double w, double h) {
    const double r = 0.5 * std::min(h, w) - 2;
    return circle(x + w * 0.5, h * 0.5 + y, r, "fill=\"var(--_text)\" stroke=\"none\"");
}

// Uses the radius of the start state for an unfilled ring, then a filled dot 4 smaller on the same
// centre: a 28 by 28 box gives 12 and 8.
std::string renderStateEnd(double x, double y, double w, double h) {
    const double cx = x + w * 0.5, cy = h * 0.5 + y, r = 0.5 * std::min(h, w) - 2;
    return circle(cx, cy, r, "fill=\"none\" stroke=\"var(--_text)\" stroke-width=\"1.5\"") + "\n" +
           circle(cx, cy, r - 4, "fill=\"var(--_text)\" stroke=\"none\"");
}

// Shape names are compared exactly, and a name that matches none ends in the square-cornered
// rectangle at the bottom, so every node gets an outline. The inline style can replace fill,
// stroke and stroke width, except for the two state shapes.
std::string renderNodeShape(const SvgNode& node) {
    const Paint paint{styleValue(node.inlineStyle, "fill", "var(--_node-fill)"),
                      styleValue(node.inlineStyle, "stroke", "var(--_node-stroke)"),
                      styleValue(node.inlineStyle, "stroke-width", "0.75")};
    const double x = node.x, y = node.y, w = node.width, h = node.height;
    const std::string& shape = node.shape;
    if (shape == "diamond") {
        const double hw = w * 0.5, hh = h * 0.5, cx = x + hw, cy = y + hh;
        // The corners run top, right, bottom, left and touch the middle of each side of the box:
        // 100 by 60 at the origin gives (50,0), (100,30), (50,60), (0,30).
        return polygon({{cx, cy - hh}, {hw + cx, cy}, {cx, hh + cy}, {cx - hw, cy}}, paint);
    }
    if (shape == "rounded") return rect(x, y, w, h, "6", paint);
    if (shape == "stadium") {
        // Half the height as radius turns the ends into half circles when the box is at least as
        // wide as it is high.
        const std::string r = formatDoubleOrZero(0.5 * h);
        return rect(x, y, w, h, r, paint);
    }
    // The shorter side sets the diameter, so in a box that is not square the circle stays centred
    // and leaves the longer side partly empty.
    if (shape == "circle") return circle(x + w * 0.5, y + h * 0.5, std::min(h, w) * 0.5, paint.attributes());
    if (shape == "subroutine") {
        // The two upright bars stand 8 inside the left and right edges and are drawn after the
        // box, whose fill would otherwise hide them.
        return rect(x, y, w, h, "0", paint) + "\n" + line(x + 8, y, x + 8, y + h, paint) + "\n" +
               line((x + w) - 8, y, (x + w) - 8, y + h, paint);
    }
    if (shape == "doublecircle") {
        const double cx = x + w * 0.5, cy = y + h * 0.5, r = std::min(h, w) * 0.5;
        // The inner circle is 5 smaller and comes second, since the outer one is filled too and
        // would cover it.
        return circle(cx, cy, r, paint.attributes()) + "\n" + circle(cx, cy, r - 5, paint.attributes());
    }
    if (shape == "hexagon") {
        // The slant depends on the height, not the width: a box 100 by 40 has its top edge from 10
        // to 90 and its side points at half height.
        const double i = 0.25 * h;
        return polygon({{x + i, y},
                        {(x + w) - i, y},
                        {x + w, 0.5 * h + y},
                        {(x + w) - i, y + h},
                        {x + i, y + h},
                        {x, 0.5 * h + y}},
                       paint);
    }
    if (shape == "cylinder") {
        // The body without outline, its sides, the bottom ellipse, and the
        // top ellipse last so its fill covers the body's top edge.
        const double rx = 0.5 * w, cx = x + rx, ty = y + 7, bh = h - 14;
        // The body runs between the centres of the two ellipses: a node 60 high has a body 46
        // high, starting 7 down. Only the sides get lines, as a stroked rect would also draw
        // straight edges across both caps.
        return "<rect x=\"" + formatDoubleOrZero(x) + "\" y=\"" + formatDoubleOrZero(ty) + "\" width=\"" +
               formatDoubleOrZero(w) + "\" height=\"" + formatDoubleOrZero(bh) + "\" fill=\"" + paint.fill +
               "\" stroke=\"none\" />\n" + line(x, ty, x, bh + ty, paint) + "\n" +
               line(x + w, ty, x + w, bh + ty, paint) + "\n" + ellipse(cx, (y + h) - 7, rx, paint) + "\n" +
               ellipse(cx, ty, rx, paint);
    }
    if (shape == "asymmetric") {
        // The left side comes to a point at half height, with the two left corners 12 further in.
        return polygon({{x + 12, y}, {x + w, y}, {x + w, y + h}, {x + 12, y + h}, {x, 0.5 * h + y}}, paint);
    }
    if (shape == "trapezoid") {
        const double i = 0.15 * w;
        // The top edge is the short one, inset by 15 percent of the width on each side: 100 wide
        // gives a top from 15 to 85.
        return polygon({{x + i, y}, {(x + w) - i, y}, {x + w, y + h}, {x, y + h}}, paint);
    }
    if (shape == "trapezoid-alt") {
        const double i = 0.15 * w;
        // The same inset applied to the bottom edge, so this is the other trapezoid turned upside
        // down.
        return polygon({{x, y}, {x + w, y}, {(x + w) - i, y + h}, {x + i, y + h}}, paint);
    }
    if (shape == "state-start") return renderStateStart(x, y, w, h);
    if (shape == "state-end") return renderStateEnd(x, y, w, h);
    return rect(x, y, w, h, "0", paint);
}

std::string renderNodeLabel(const SvgNode& node) {
    // The empty result tells renderNode to leave the label line out. Other shapes go on to
    // labelText even when their label is empty.
    if ((node.shape == "state-start" || node.shape == "state-end") && node.label.empty()) return {};
    const auto colour = node.inlineStyle.find("color");
    const std::string fill =
        base::escapeXmlAttribute(colour == node.inlineStyle.end() ? "var(--_text)" : std::string_view(colour->second));
    // Lines are line feeds plus one, so an empty label counts as one line. Two lines give a text
    // height of 33.8, which nodeLabelRoom gets together with the shape and size of the node.
    const auto lines = static_cast<double>(std::count(node.label.begin(), node.label.end(), '\n') + 1);
    const multiline_utils::TextRoom room{
        layout::nodeLabelRoom(node.shape, node.width, node.height, lines * nodeLabelLineHeight), nodeFontSize, 500};
    // The text is anchored at the centre of the node's box for every shape, including those whose
    // outline is not symmetric.
    return svg::labelText(node.label, node.width * 0.5 + node.x, 0.5 * node.height + node.y,
                          "text-anchor=\"middle\" font-size=\"13.0\" font-weight=\"500\" fill=\"" + fill + "\"",
                          nodeLabelShift, nodeLabelLineHeight, room);
}

// data-shape carries the name as given, even where renderNodeShape fell back to the rectangle. The
// outline is written before the label, so its fill lies beneath the text.
std::string renderNode(const SvgNode& node) {
    std::vector<std::string> lines;
    lines.push_back("<g class=\"node\" data-id=\"" + base::escapeXmlAttribute(node.id) + "\" data-label=\"" +
                    base::escapeXmlAttribute(node.label) + "\" data-shape=\"" + base::escapeXmlAttribute(node.shape) +
                    "\">");
    lines.push_back(indented(renderNodeShape(node)));
    const std::string label = renderNodeLabel(node);
    if (!label.empty()) lines.push_back(indented(label));
    lines.emplace_back("</g>");
    return class_er::joinLines(lines);
}

}  // namespace dravix::renderer
