// Flowchart and state-diagram bodies of the renderer: group boxes, edge
// lines, arrow heads, node shapes, node labels, edge labels and group titles,
// each pass over its whole list so later passes paint over earlier ones.
#include "diagrams/draw/DiagramRenderer.h"

#include "base/Unicode.h"
#include "diagrams/flowchart/NodeSizes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace dravix {

namespace {

LineStyle lineStyleOf(std::string_view style) {
    const std::string lower = base::toLower(style);
    if (lower == "dotted") return LineStyle::dotted;
    if (lower == "dashed") return LineStyle::dashed;
    if (lower == "thick") return LineStyle::thick;
    return LineStyle::solid;
}

std::vector<Point> pointsOf(const std::vector<PositionedPointPayload>& points) {
    std::vector<Point> out;
    out.reserve(points.size());
    for (const PositionedPointPayload& p : points) out.push_back({p.x, p.y});
    return out;
}

// The edge's style as its line and heads are drawn: line style, width from
// an inline "stroke-width", colour text from an inline "stroke".
EdgeStyle edgeStyleOf(const PositionedEdgePayload& edge, const RenderConfig& config) {
    static const DiagramTheme::InlineStyle none;
    const DiagramTheme::InlineStyle& style = edge.inlineStyle ? *edge.inlineStyle : none;
    EdgeStyle out;
    out.lineStyle = lineStyleOf(edge.style);
    out.sourceArrow = edge.hasArrowStart ? ArrowHead::arrow : ArrowHead::none;
    out.targetArrow = edge.hasArrowEnd ? ArrowHead::arrow : ArrowHead::none;
    if (auto it = style.find("stroke"); it != style.end()) out.color = it->second;
    std::optional<double> width;
    if (auto it = style.find("stroke-width"); it != style.end()) width = parseCssLength(it->second);
    out.strokeWidth = width.value_or(config.strokeWidthConnector * widthFactor(out.lineStyle));
    return out;
}

// Groups and their children, depth first, each group before its children,
// without recursion as deep as the nesting. The visit gets the group and its
// parent (none for a group at the top).
template <class Visit>
void forEachGroup(const std::vector<PositionedGroupPayload>& groups, Visit visit) {
    struct Level {
        const std::vector<PositionedGroupPayload>* list;
        std::size_t index;
        const PositionedGroupPayload* parent;
    };
    std::vector<Level> stack{{&groups, 0, nullptr}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.index >= level.list->size()) {
            stack.pop_back();
            continue;
        }
        const PositionedGroupPayload& group = (*level.list)[level.index++];
        visit(group, level.parent);
        if (!group.children.empty()) stack.push_back({&group.children, 0, &group});
    }
}

// Whether `group` lies in the body of `parent`, clear of its header and of
// its border's stroke (1 wide).
bool insideBody(const PositionedGroupPayload& group, const PositionedGroupPayload* parent) {
    if (!parent) return false;
    return group.x >= parent->x + 1 && group.x + group.width <= parent->x + parent->width - 1 &&
           group.y >= parent->y + parent->headerHeight + 1 && group.y + group.height <= parent->y + parent->height - 1;
}

}  // namespace

std::optional<double> parseCssLength(std::string_view input) {
    std::string trimmed = base::trimWhitespaceAndNewlines(input);
    trimmed = base::replaceAll(base::replaceAll(std::move(trimmed), "px", ""), "pt", "");
    if (trimmed.empty()) return std::nullopt;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

void DiagramRenderer::drawFlowchartContents(DrawingContext& context, const std::vector<PositionedGroupPayload>& groups,
                                            const std::vector<PositionedEdgePayload>& edges,
                                            const std::vector<PositionedNodePayload>& nodes) const {
    drawGroupBoxes(groups, context);

    std::vector<std::pair<std::vector<Point>, EdgeStyle>> strokes;
    strokes.reserve(edges.size());
    for (const PositionedEdgePayload& edge : edges)
        strokes.emplace_back(pointsOf(edge.points), edgeStyleOf(edge, config_));
    for (const auto& [points, style] : strokes) edgeRenderer_.strokePolyline(points, style, context, theme_);
    for (const auto& [points, style] : strokes) edgeRenderer_.drawArrowHeads(points, style, context, theme_);

    for (const PositionedNodePayload& node : nodes) {
        shapeRenderer_.drawNode(node.shape, {node.x, node.y, node.width, node.height}, context, theme_,
                                node.inlineStyle);
    }

    const DiagramFont nodeLabelFont = config_.nodeLabelFont();
    for (const PositionedNodePayload& node : nodes) {
        if (node.label.empty()) continue;
        const Color color = theme_.inlineTextColor(node.inlineStyle);
        const double lines = static_cast<double>(std::count(node.label.begin(), node.label.end(), '\n') + 1);
        const DiagramFont nodeFont = fitFont(node.label, nodeLabelFont,
                                             layout::nodeLabelRoom(node.shape, node.width, node.height,
                                                                   lines * nodeLabelFont.size * labelLineHeightFactor),
                                             context);
        if (node.label.find('\n') != std::string::npos) {
            labelRenderer_.drawMultilineText(node.label, Rect{node.x, node.y, node.width, node.height}.insetBy(4, 2),
                                             nodeFont, color, TextAlignment::center, context);
        } else {
            labelRenderer_.drawText(node.label, {node.x + node.width / 2, node.y + node.height / 2}, nodeFont, color,
                                    TextAlignment::center, context);
        }
    }

    for (const PositionedEdgePayload& edge : edges) {
        if (!edge.label || edge.label->empty() || !edge.labelPosition) continue;
        drawEdgeLabel(*edge.label, context, {edge.labelPosition->x, edge.labelPosition->y});
    }

    drawGroupLabels(groups, context);
}

void DiagramRenderer::drawGroupBoxes(const std::vector<PositionedGroupPayload>& groups, DrawingContext& context) const {
    // The body of a group inside another's body would paint an opaque fill
    // over the same fill of its parent: left out, since a fill costs the
    // box's every pixel and nested boxes, each almost the picture's size,
    // made the cost the picture's size times the nesting's depth.
    const bool opaqueFill = theme_.groupFillColor().alpha >= 1;
    forEachGroup(groups, [&](const PositionedGroupPayload& group, const PositionedGroupPayload* parent) {
        const Rect box{group.x, group.y, group.width, group.height};
        context.saveState();
        context.setFillColor(theme_.groupFillColor());
        if (!opaqueFill || !insideBody(group, parent)) context.fillRect(box);
        context.setFillColor(theme_.groupHeaderColor());
        context.fillRect({group.x, group.y, group.width, group.headerHeight});
        context.setStrokeColor(theme_.nodeStrokeColor());
        context.setLineWidth(1);
        context.strokeRect(box);
        context.strokeLine({group.x, group.y + group.headerHeight},
                           {group.x + group.width, group.y + group.headerHeight});
        context.restoreState();
    });
}

void DiagramRenderer::drawEdgeLabel(std::string_view text, DrawingContext& context, Point position) const {
    // The pill is the box the layout kept for the label (with the default
    // padding), the same on every road, whatever font the text is drawn in:
    // a pill sized from the drawn text outgrew that room and covered the
    // label beside it.
    const double padding = std::max(0.0, config_.edgeLabelPadding);
    const layout::BoxSize pill = layout::edgeLabelSize(text, padding);
    const DiagramFont font = fitFont(text, config_.edgeLabelFont(), layout::edgeLabelTextRoom(pill, padding), context);
    const Rect box{position.x - pill.width / 2, position.y - pill.height / 2, pill.width, pill.height};
    Path path;
    path.addRoundedRect(box, config_.edgeLabelCornerRadius, config_.edgeLabelCornerRadius);
    context.saveState();
    context.setFillColor(theme_.groupFillColor());
    context.fillPath(path, FillRule::nonZero);
    context.setStrokeColor(theme_.innerStrokeColor());
    context.setLineWidth(config_.edgeLabelBorderWidth);
    context.strokePath(path);
    context.restoreState();
    drawAnchoredText(text, position, font, theme_.secondaryTextColor(), TextAlignment::center, context);
}

void DiagramRenderer::drawGroupLabels(const std::vector<PositionedGroupPayload>& groups,
                                      DrawingContext& context) const {
    const Color color = theme_.secondaryTextColor();
    forEachGroup(groups, [&](const PositionedGroupPayload& group, const PositionedGroupPayload*) {
        if (group.label.empty()) return;
        // Every line starts 8 in and keeps 8 from the right side. (Lines
        // centred on the anchor 8 in would reach out of the box's left.)
        const DiagramFont font = fitFont(group.label, config_.groupHeaderFont(), group.width - 16, context);
        const double middle = group.y + group.headerHeight / 2;
        if (group.label.find('\n') == std::string::npos) {
            labelRenderer_.drawText(group.label, {group.x + 8, middle}, font, color, TextAlignment::left, context);
        } else {
            labelRenderer_.drawMultilineText(group.label, {group.x + 8, middle - 500, 1000, 1000}, font, color,
                                             TextAlignment::left, context);
        }
    });
}

}  // namespace dravix
