/*
 * Turns label text into the box sizes a layout reserves, and works back from a finished shape to
 * the width its label may take. The sizing functions measure text with a fixed font size and
 * weight, then add padding, so the boxes are only as good as those measurements. For nodes,
 * nodeSizeForLabel applies before layout and nodeLabelRoom answers the reverse question for a
 * given size. The index functions build lookup maps by id; no state is kept between calls.
 */
#include "diagrams/flowchart/NodeSizes.h"

#include "diagrams/model/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <string_view>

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
    // Returns before the minimum below, so these stay smaller than 60 by 36 whatever their label.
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
            // The diagonal of the padded box is the diameter of the circle around it: text 40 by
            // 40 pads to 80 by 60, diagonal 100, giving 108.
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
    // The minimum comes after the shape's widening and holds for each side separately.
    return {std::max(w, 60.0), std::max(h, 36.0)};
}

BoxSize edgeLabelSize(std::string_view label, double padding) {
    const text_metrics::MultilineMetrics text =
        text_metrics::measureMultilineText(label, edgeLabelFontSize, edgeLabelFontWeight);
    return {text.width + 2 * padding, text.height + padding};
}

double edgeLabelTextRoom(const BoxSize& pill, double padding) {
    // With padding 8, text measured at 50 gets a pill of 66 and a room of 58.
    return pill.width - padding;
}

BoxSize relationLabelSize(std::string_view label) {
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

// The width a node's label may take: the narrowest chord of the shape
// across the band of the label's lines, centred in the node, less 4 on each
// side.
double nodeLabelRoom(std::string_view shape, double w, double h, double textHeight) {
    // The share of the height the text band covers. The clamp keeps the square roots below real,
    // and a zero height counts as fully covered.
    const double t = h > 0 ? std::clamp(textHeight / h, 0.0, 1.0) : 1.0;
    double chord = w;
    if (shape == "diamond" || shape == "rhombus") {
        chord = w * (1 - t);
    } else if (shape == "circle" || shape == "state-choice") {
        chord = w * std::sqrt(1 - t * t);
    } else if (shape == "doublecircle") {
        // Inside the inner ring.
        chord = w * std::sqrt(1 - t * t) - 10;
    } else if (shape == "stadium") {
        const double r = h / 2, d = textHeight / 2;
        // The ends are half circles of radius r, cut at the band's edge: 100 by 40 with text 24
        // high gives 60 + 2 x 16 = 92.
        chord = w - 2 * r + 2 * std::sqrt(std::max(0.0, r * r - d * d));
    } else if (shape == "hexagon") {
        chord = w - 2 * (h * 0.25) * t;
    } else if (shape == "parallelogram" || shape == "parallelogram-alt") {
        chord = w - 0.2 * w * (1 + t);
    } else if (shape == "trapezoid" || shape == "trapezoid-alt") {
        chord = w - 0.15 * w * (1 + t);
    } else if (shape == "asymmetric") {
        chord = w - 2 * 12 * t;
    }
    // Can be negative: a diamond whose text fills its height gives -8.
    return chord - 8;
}

std::unordered_map<std::string, const types::MermaidNode*> indexNodesById(
    const std::vector<std::pair<std::string, types::MermaidNode>>& nodesInOrder) {
    std::unordered_map<std::string, const types::MermaidNode*> map;
    map.reserve(nodesInOrder.size());
    // The map points into the vector's elements, so growing the vector afterwards can leave the
    // pointers dangling.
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
