/*
 * Links a self-loop to the wrappers of both its ports and answers questions about its labels, the
 * inline flag from the edge's own labels and the side from the hyper-loop's block.
 */
#include "layout/layered/selfloops/SelfLoopEdge.h"

#include <memory>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops {

SelfLoopEdge* SelfLoopEdge::create(LEdge* edge, SelfLoopPort* source, SelfLoopPort* target) {
    auto* loop = new SelfLoopEdge(edge, source, target);
    // The source's list takes ownership at once; the lists below only borrow the pointer.
    source->ownedEdges_.emplace_back(loop);
    source->outgoingSLEdges.push_back(loop);
    target->incomingSLEdges.push_back(loop);
    return loop;
}

bool SelfLoopEdge::hasInlineLabels() const {
    for (const LLabel* label : lEdge->labels()) {
        if (label->storedValue<bool>(options::LayeredOptions::EDGE_LABELS_INLINE).value_or(false)) return true;
    }
    return false;
}

PortSide SelfLoopEdge::labelSide() const {
    // The block is shared, so an unlabelled edge still reports a side when another edge of its
    // hyper-loop has labels.
    if (!slHyperLoop || !slHyperLoop->slLabels) return PortSide::UNDEFINED;
    return slHyperLoop->slLabels->side;
}

}  // namespace kavel::layered::intermediate::loops
