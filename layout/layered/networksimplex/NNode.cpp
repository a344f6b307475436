/*
 * Creates nodes inside their graph and serves a node's joined edge list from a cache checked
 * against the modification counts of both lists.
 */
#include "layout/layered/networksimplex/NNode.h"

#include "layout/layered/networksimplex/NEdge.h"
#include "layout/layered/networksimplex/NGraph.h"

namespace kavel::layered::networksimplex {

const std::vector<NEdge*>& NNode::connectedEdges() {
    if (allEdges_ && incomingEdgesModCnt == incomingEdges.modCount() &&
        outgoingEdgesModCnt == outgoingEdges.modCount()) {
        return *allEdges_;
    }
    if (!allEdges_) allEdges_ = std::make_unique<std::vector<NEdge*>>();
    // Refills the same vector, so an earlier reference sees the new content, but its iterators may
    // dangle.
    allEdges_->clear();
    allEdges_->insert(allEdges_->end(), incomingEdges.begin(), incomingEdges.end());
    allEdges_->insert(allEdges_->end(), outgoingEdges.begin(), outgoingEdges.end());
    incomingEdgesModCnt = incomingEdges.modCount();
    outgoingEdgesModCnt = outgoingEdges.modCount();
    return *allEdges_;
}

NNode* NNode::NNodeBuilder::create(NGraph& graph) {
    // Adopted first, since nodes must point at the stored node.
    NNode* node = graph.adopt(std::move(node_));
    graph.nodes.push_back(node);
    return node;
}

}  // namespace kavel::layered::networksimplex
