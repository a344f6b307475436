/*
 * Keeps the labels of a hyper-loop as one block whose size grows with each label appended. The
 * direction and spacing read at construction decide the stacking and the gaps. Position, side and
 * alignment have to be set before the labels are placed, since placing only reads them.
 */
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"

#include <algorithm>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"

namespace kavel::layered::intermediate::loops {

using options::LayeredOptions;

SelfHyperLoopLabels::SelfHyperLoopLabels(const SelfHyperLoop& loop) {
    const LNode& node = *loop.slHolder->lNode;
    // A node without a graph keeps the default direction, RIGHT.
    if (const LGraph* graph = node.getGraph()) {
        layoutDirection = graph->storedValue<Direction>(LayeredOptions::DIRECTION).value_or(Direction::RIGHT);
    }
    labelLabelSpacing = LGraphUtil::getIndividualOrInherited(node, LayeredOptions::SPACING_LABEL_LABEL);
}

void SelfHyperLoopLabels::appendLabels(const std::vector<LLabel*>& labels) {
    for (LLabel* label : labels) {
        lLabels.push_back(label);
        const KVector& labelSize = label->size();
        if (isStacked()) {
            size.x = std::max(size.x, labelSize.x);
            size.y += labelSize.y;
            // The label is already in the list, so the first one adds no gap. Heights 10 and 20
            // with spacing 5 give 10, then 35.
            if (lLabels.size() > 1) size.y += labelLabelSpacing;
        } else {
            size.x += labelSize.x;
            size.y = std::max(size.y, labelSize.y);
            if (lLabels.size() > 1) size.x += labelLabelSpacing;
        }
    }
}

void SelfHyperLoopLabels::positionLabels(const KVector& offset) {
    if (isStacked()) {
        double y = position.y;
        for (LLabel* label : lLabels) {
            const KVector& labelSize = label->size();
            double x;
            // This test comes first, so a block on the east side is left-aligned even when its
            // alignment is RIGHT.
            if (alignment == Alignment::LEFT || side == PortSide::EAST) {
                x = position.x;
            } else if (alignment == Alignment::RIGHT || side == PortSide::WEST) {
                x = position.x + size.x - labelSize.x;
            } else {
                // Centred: a label 40 wide in a block 60 wide starts 10 in from the block's left.
                x = position.x + (size.x - labelSize.x) / 2;
            }
            label->position().set(x + offset.x, y + offset.y);
            y += labelSize.y + labelLabelSpacing;
        }
    } else {
        double x = position.x;
        for (LLabel* label : lLabels) {
            const KVector& labelSize = label->size();
            // On the north side labels share the block's bottom edge: a label 12 high in a block
            // 20 high starts 8 down. Elsewhere they share the top edge.
            double y = side == PortSide::NORTH ? position.y + size.y - labelSize.y : position.y;
            label->position().set(x + offset.x, y + offset.y);
            x += labelSize.x + labelLabelSpacing;
        }
    }
}

}  // namespace kavel::layered::intermediate::loops
