/*
 * Prepares the flags, walks from each source and then from nodes still unexpanded, and reverses
 * the collected edges at the end. Node ids are overwritten with list positions and index the flag
 * vectors, so they must not change during the walk.
 */
#include "layout/layered/p1p2/BFSNodeOrderCycleBreaker.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

std::optional<LayoutProcessorConfiguration> BFSNodeOrderCycleBreaker::getLayoutProcessorConfiguration(const LGraph&) {
    return reversedEdgeRestorerConfiguration();
}

bool BFSNodeOrderCycleBreaker::isListed(const LNode* node) const {
    // Nodes outside the list are not renumbered and may carry an id that looks like a position, so
    // the pointer is compared too.
    return node->id >= 0 && node->id < static_cast<std::int64_t>(nodes_.size()) &&
           nodes_[static_cast<std::size_t>(node->id)] == node;
}

void BFSNodeOrderCycleBreaker::process(LGraph& graph, IVazProgressMonitor&) {
    nodes_ = graph.layerlessNodes();
    const std::size_t n = nodes_.size();
    isSource_.assign(n, 0);
    isSink_.assign(n, 0);
    visited_.assign(n, 0);
    bfsQueue_.removeAll(true);
    edgesToBeReversed_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        LNode* node = nodes_[i];
        node->id = static_cast<std::int64_t>(i);
        isSource_[i] = !hasIncomingEdges(*node);
        isSink_[i] = !hasOutgoingEdges(*node);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!isSource_[i]) continue;
        bfsQueue_.append(nodes_[i]);
        drainQueue();
    }
    // Nodes no source reaches, taken from the first one not expanded yet.
    for (std::size_t cursor = 0; cursor < n; ++cursor) {
        // A plain cycle A to B to A has no source: A is taken here, B follows, and the edge from B
        // back to A is reversed.
        if (visited_[cursor]) continue;
        bfsQueue_.append(nodes_[cursor]);
        drainQueue();
    }
    reverseEdges(graph, edgesToBeReversed_);
    nodes_.clear();
    isSource_.clear();
    isSink_.clear();
    visited_.clear();
    bfsQueue_.removeAll();
    edgesToBeReversed_.clear();
    bundles_.clear();
}

void BFSNodeOrderCycleBreaker::drainQueue() {
    while (!bfsQueue_.isEmpty()) expandNode(bfsQueue_.removeFirst());
}

void BFSNodeOrderCycleBreaker::expandNode(LNode* node) {
    const std::int64_t n = static_cast<std::int64_t>(nodes_.size());
    // Nodes are marked when expanded, not when queued, so one can wait in the queue several times;
    // the repeats end here.
    if (node->id < 0 || node->id >= n || visited_[static_cast<std::size_t>(node->id)]) return;
    visited_[static_cast<std::size_t>(node->id)] = 1;
    const bool fromSource = isListed(node) && isSource_[static_cast<std::size_t>(node->id)];

    bundles_.clear();
    appendBundledEdges(*node, bundles_);
    for (std::size_t start = 0, end = bundles_.size(); start < end;) {
        const std::size_t stop = bundleEnd(bundles_, start, end);
        LEdge* first = bundles_[start].edge;
        if (!first->isSelfLoop()) {
            LNode* target = first->targetNode();
            const bool expanded = target->id >= 0 && target->id < n && visited_[static_cast<std::size_t>(target->id)];
            const bool intoSink = isListed(target) && isSink_[static_cast<std::size_t>(target->id)];
            // A target not expanded yet will be expanded after this node, so the edge already
            // points from earlier to later.
            if (!expanded || fromSource || intoSink) {
                bfsQueue_.append(target);
            } else {
                // The whole bundle goes the same way as its first edge.
                for (std::size_t i = start; i < stop; ++i) edgesToBeReversed_.push_back(bundles_[i].edge);
            }
        }
        start = stop;
    }
}

}  // namespace kavel::layered::p1cycles
