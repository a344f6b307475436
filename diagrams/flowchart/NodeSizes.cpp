#include "diagrams/flowchart/NodeSizes.h"

#include "diagrams/model/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace dravix::layout {

namespace {

constexpr double nodeFontSize = 13;
constexpr int nodeFontWeight = 500;
constexpr double edgeLabelFontSize = 11;
constexpr int edgeLabelFontWeight = 400;
constexpr double titleFontSize = 12;
constexpr int titleFontWeight = 600;
constexpr double titleWidening = 1.2;

}  // namespace

BoxSize nodeSizeForLabel(std::string_view label, types::NodeShape shape) {
    using types::NodeShape;
    if (shape == NodeShape::stateStart || shape == NodeShape::stateEnd) return {28, 28};
    // Height is lines x (13 x 1.3), the line height of the text block.
    const text_metrics::MultilineMetrics text = text_metrics::measureMultilineText(label, nodeFontSize, nodeFontWeight);
    double w = text.width + 40;
    double h = text.height + 20;
    switch (shape) {
        case NodeShape::diamond:
            w = h = std::max(w, h) + 24;
            break;
        case NodeShape::circle:
            w = h = std::ceil(std::sqrt(w * w + h * h)) + 8;
            break;
        case NodeShape::doublecircle:
            w = h = std::ceil(std::sqrt(w * w + h * h)) + 8 + 12;
            break;
        case NodeShape::hexagon:
        case NodeShape::trapezoid:
        case NodeShape::trapezoidAlt:
            w += 20;
            break;
        case NodeShape::cylinder:
            h += 14;
            break;
        case NodeShape::asymmetric:
            w += 12;
            break;
        default:
            break;
    }
    return {std::max(w, 60.0), std::max(h, 36.0)};
}

BoxSize edgeLabelSize(std::string_view label) {
    const text_metrics::MultilineMetrics text =
        text_metrics::measureMultilineText(label, edgeLabelFontSize, edgeLabelFontWeight);
    return {text.width + 8, text.height + 6};
}

double titleTextWidth(std::string_view title) {
    if (title.empty()) return 0;
    return text_metrics::measureMultilineText(title, titleFontSize, titleFontWeight).width * titleWidening;
}

BoxSize frameSizeForTitle(std::string_view title) {
    return {title.empty() ? 0 : titleTextWidth(title) + 8 + 28, 28 + 16};
}

std::unordered_map<std::string, const types::MermaidNode*> indexNodesById(
    const std::vector<std::pair<std::string, types::MermaidNode>>& nodesInOrder) {
    std::unordered_map<std::string, const types::MermaidNode*> map;
    map.reserve(nodesInOrder.size());
    for (const auto& [id, node] : nodesInOrder) map.insert_or_assign(id, &node);
    return map;
}

std::unordered_map<std::string, std::size_t> indexNodePositions(
    const std::vector<std::pair<std::string, std::size_t>>& positions) {
    std::unordered_map<std::string, std::size_t> map;
    map.reserve(positions.size());
    for (const auto& [id, index] : positions) map.insert_or_assign(id, index);
    return map;
}

std::unordered_map<std::string, const PositionedNodePayload*> indexPositionedNodes(
    const std::vector<PositionedNodePayload>& nodes) {
    std::unordered_map<std::string, const PositionedNodePayload*> map;
    map.reserve(nodes.size());
    for (const PositionedNodePayload& node : nodes) map.insert_or_assign(node.id, &node);
    return map;
}

}  // namespace dravix::layout
