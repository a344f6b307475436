/*
 * Checks how label text and shape turn into box sizes, for nodes and for edge labels, and how id
 * lookups treat repeated ids. Expected widths are built from the same text measure the code under
 * test relies on, so the tests pin down the padding and shape rules rather than the font's
 * metrics.
 */
#include "diagrams/flowchart/NodeSizes.h"

#include "diagrams/model/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravix {
namespace {

using layout::BoxSize;
using layout::nodeSizeForLabel;
using types::NodeShape;

// Must use the same 13 and 500 as the node sizing, or each expected width below is off.
double width13(const char* text) {
    return text_metrics::measureTextWidth(text, 13, 500);
}

TEST(NodeSizes, NodeBoxRule) {
    // An empty label is one empty line: the 60 minimum, 16.900000000000002 + 20 high.
    EXPECT_EQ(nodeSizeForLabel("", NodeShape::rectangle), (BoxSize{60, 36.900000000000006}));
    EXPECT_EQ(nodeSizeForLabel("a\nb", NodeShape::rounded).height, 2 * 16.900000000000002 + 20);

    const char* label = "A fairly long label";
    // The label has to measure more than 20, because the table leaves out the 60 minimum: w must
    // exceed it by itself.
    const double w = width13(label) + 40;
    const double h = 16.900000000000002 + 20;
    // A circle has to go round the corners of the text box, so its size starts from the box's
    // diagonal, rounded up before the margin is added.
    const double diagonal = std::ceil(std::sqrt(w * w + h * h));
    // The diamond takes the larger side plus 24, which is w here since the label is wider than one
    // line is high. Both state shapes ignore the label.
    const std::pair<NodeShape, BoxSize> cases[] = {
        {NodeShape::rectangle, {w, h}},
        {NodeShape::stadium, {w, h}},
        {NodeShape::subroutine, {w, h}},
        {NodeShape::diamond, {w + 24, w + 24}},
        {NodeShape::circle, {diagonal + 8, diagonal + 8}},
        {NodeShape::doublecircle, {diagonal + 20, diagonal + 20}},
        {NodeShape::hexagon, {w + 20, h}},
        {NodeShape::trapezoid, {w + 20, h}},
        {NodeShape::trapezoidAlt, {w + 20, h}},
        {NodeShape::cylinder, {w, h + 14}},
        {NodeShape::asymmetric, {w + 12, h}},
        {NodeShape::stateStart, {28, 28}},
        {NodeShape::stateEnd, {28, 28}},
    };
    for (const auto& [shape, expected] : cases) {
        const BoxSize size = nodeSizeForLabel(label, shape);
        // The shape is printed as a number to tell which row failed.
        EXPECT_DOUBLE_EQ(size.width, expected.width) << static_cast<int>(shape);
        EXPECT_DOUBLE_EQ(size.height, expected.height) << static_cast<int>(shape);
    }
    // A tall diamond takes its height for both sides.
    const BoxSize tall = nodeSizeForLabel("x\nx\nx\nx\nx", NodeShape::diamond);
    // Five lines make 84.5, plus 20 is 104.5, which beats the 60 minimum width; with 24 more both
    // sides are 128.5.
    EXPECT_DOUBLE_EQ(tall.width, 5 * 16.900000000000002 + 20 + 24);
    EXPECT_EQ(tall.width, tall.height);
    // Formatting tags are left out of the measure.
    EXPECT_EQ(nodeSizeForLabel("<b>Important</b>", NodeShape::rectangle),
              nodeSizeForLabel("Important", NodeShape::rectangle));
}

TEST(NodeSizes, EdgeLabelBoxRule) {
    // The pill: 8 either side of the text, 4 above and below.
    const BoxSize one = layout::edgeLabelSize("yes");
    EXPECT_DOUBLE_EQ(one.width, text_metrics::measureTextWidth("yes", 11, 400) + 16);
    EXPECT_DOUBLE_EQ(one.height, 14.3 + 8);
    // Only the text height doubles, 28.6, while the 8 of padding is added once.
    EXPECT_DOUBLE_EQ(layout::edgeLabelSize("a\nb").height, 2 * 14.3 + 8);
    EXPECT_EQ(layout::edgeLabelSize("<i>yes</i>"), one);
    EXPECT_DOUBLE_EQ(layout::edgeLabelTextRoom(one), text_metrics::measureTextWidth("yes", 11, 400) + 8);
    // Class and ER relationship labels keep their own room.
    EXPECT_DOUBLE_EQ(layout::relationLabelSize("yes").width, text_metrics::measureTextWidth("yes", 11, 400) + 8);
    // One line of 14.3 plus 6, against 8 for the pill.
    EXPECT_DOUBLE_EQ(layout::relationLabelSize("yes").height, 20.3);
}

TEST(NodeSizes, LaterIdsWin) {
    const std::vector<std::pair<std::string, types::MermaidNode>> pairs = {{"A", {"A", "first", NodeShape::rectangle}},
                                                                           {"B", {"B", "b", NodeShape::rectangle}},
                                                                           {"A", {"A", "second", NodeShape::circle}}};
    const auto byId = layout::indexNodesById(pairs);
    EXPECT_EQ(byId.at("A")->label, "second");
    EXPECT_EQ(layout::indexNodePositions({{"A", 0}, {"B", 1}, {"A", 2}}).at("A"), 2u);
    std::vector<PositionedNodePayload> nodes(2);
    // Both nodes share one id, so x alone shows which of them the index returned.
    nodes[0].id = nodes[1].id = "N";
    nodes[1].x = 5;
    EXPECT_EQ(layout::indexPositionedNodes(nodes).at("N")->x, 5);
}

}  // namespace
}  // namespace dravix
