/*
 * Keeps an edge and the edge lists of its two end nodes in step, both when the builder hands it to
 * the graph and when it is turned round.
 */
#include "layout/layered/networksimplex/NEdge.h"

#include <utility>

#include "base/NumberText.h"
#include "layout/layered/networksimplex/NGraph.h"
#include "layout/layered/networksimplex/NNode.h"

namespace kavel::layered::networksimplex {

NNode* NEdge::otherEnd(NNode* node) const {
    if (!source || !target) return node;
    if (node == source) return target;
    if (node == target) return source;
    return node;
}

NEdge& NEdge::reverse() {
    NNode* oldSource = source;
    NNode* oldTarget = target;
    source = oldTarget;
    target = oldSource;
    // With an end missing only the pointers swap, and no node's list is touched.
    if (!oldSource || !oldTarget) return *this;
    oldSource->outgoingEdges.remove(this);
    oldSource->incomingEdges.append(this);
    oldTarget->incomingEdges.remove(this);
    oldTarget->outgoingEdges.append(this);
    return *this;
}

std::string NEdge::description() const {
    return "NEdge[id=" + base::formatInteger(id) + " w=" + base::formatDouble(weight) +
           " d=" + base::formatInteger(delta) + "]";
}

NEdge* NEdge::NEdgeBuilder::create(NGraph& graph) {
    // The edge moves into the graph's store first, because the nodes' lists must hold its final
    // address and not that of the builder's own member.
    NEdge* edge = graph.adopt(std::move(edge_));
    if (edge->source && edge->target && edge->source != edge->target) {
        edge->source->outgoingEdges.append(edge);
        edge->target->incomingEdges.append(edge);
    }
    return edge;
}

}  // namespace kavel::layered::networksimplex
