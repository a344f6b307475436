// Room for comment boxes in their real nodes' margins.
#include "layout/layered/labels/CommentNodeMarginCalculator.h"

#include <algorithm>
#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/LabelProcessorSupport.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

// Grows the margins of nodes that carry comment lists, so that one row of boxes fits above the
// node and one below. process visits every node in the layers; processComments measures each
// recorded row with rowOf, adds its height to the top or bottom margin and then widens left and
// right by what the wider row sticks out. The lists are read from the node's properties, so they
// must have been recorded before this runs.
struct RowExtent {
    double width = 0;
    double height = 0;
};

RowExtent rowOf(const std::vector<LNode*>& boxes, double spacing) {
    RowExtent row;
    for (const LNode* box : boxes) {
        row.width += box->size().x;
        row.height = std::max(row.height, box->size().y);
    }
    // Gaps lie between boxes, so n boxes need n - 1 of them. The signed subtraction, held at 0,
    // keeps an empty list from wrapping to a huge count. Three boxes 20 wide with spacing 5 give
    // 60 + 10 = 70.
    row.width +=
        static_cast<double>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(boxes.size()) - 1)) * spacing;
    return row;
}

}  // namespace

void CommentNodeMarginCalculator::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Node margin calculation", 1);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) processComments(*node);
    }
    monitor.finishTask();
}

void CommentNodeMarginCalculator::processComments(LNode& node) {
    auto top = node.typedValue(InternalProperties::TOP_COMMENTS);
    auto bottom = node.typedValue(InternalProperties::BOTTOM_COMMENTS);
    if (!top && !bottom) return;
    const double commentSpacing = numberOrZero(node, LayeredOptions::SPACING_COMMENT_COMMENT);
    const double nodeSpacing = numberOrZero(node, LayeredOptions::SPACING_COMMENT_NODE);
    LMargin& margin = node.margin();

    double topWidth = 0;
    if (top) {
        const RowExtent row = rowOf(*top, commentSpacing);
        topWidth = row.width;
        margin.top += row.height + nodeSpacing;
    }
    double widest;
    if (bottom) {
        const RowExtent row = rowOf(*bottom, commentSpacing);
        margin.bottom += row.height + nodeSpacing;
        widest = std::max(topWidth, row.width);
    } else {
        widest = topWidth > 0 ? topWidth : 0;
    }
    if (widest > node.size().x) {
        const double overhang = (widest - node.size().x) * 0.5;
        // The row is centred on the node, so each side takes half the excess: a row 100 wide on a
        // node 60 wide needs 20 left and 20 right. The maximum lets the overhang use space the
        // margin already has.
        margin.left = std::max(margin.left, overhang);
        margin.right = std::max(margin.right, overhang);
    }
}

}  // namespace kavel::layered::intermediate
