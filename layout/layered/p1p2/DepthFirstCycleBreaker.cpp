/*
 * Breaks cycles with a depth-first walk that takes edges one by one and collects those pointing at
 * a node on the current path. process stores the node list and sets ids equal to list positions,
 * which listedId relies on in both enter and dfs. The collected edges are turned after the whole
 * walk, so the walk never sees a changed graph.
 */
#include "layout/layered/p1p2/DepthFirstCycleBreaker.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

std::optional<LayoutProcessorConfiguration> DepthFirstCycleBreaker::getLayoutProcessorConfiguration(const LGraph&) {
    return reversedEdgeRestorerConfiguration();
}

void DepthFirstCycleBreaker::process(LGraph& graph, IVazProgressMonitor&) {
    nodes_ = graph.layerlessNodes();
    const std::size_t n = nodes_.size();
    visited_.assign(n, 0);
    active_.assign(n, 0);
    edgesToBeReversed_.clear();
    std::vector<LNode*> sources;
    for (std::size_t i = 0; i < n; ++i) {
        nodes_[i]->id = static_cast<std::int64_t>(i);
        if (!hasIncomingEdges(*nodes_[i])) sources.push_back(nodes_[i]);
    }
    for (LNode* source : sources) dfs(source);
    for (std::size_t i = 0; i < n; ++i) {
        if (!visited_[i]) dfs(nodes_[i]);
    }
    reverseEdges(graph, edgesToBeReversed_);
    nodes_.clear();
    visited_.clear();
    active_.clear();
    edgesToBeReversed_.clear();
    frames_.clear();
}

// The node's position in the layerless list; -1 for a node outside it,
// whose edges the search skips.
std::int64_t DepthFirstCycleBreaker::listedId(const LNode* node) const {
    const std::int64_t id = node->id;
    if (id < 0 || id >= static_cast<std::int64_t>(nodes_.size())) return -1;
    // An id in range is not enough, since a node outside the list may carry a number that belongs
    // to a listed one; comparing the pointers tells them apart.
    return nodes_[static_cast<std::size_t>(id)] == node ? id : -1;
}

bool DepthFirstCycleBreaker::enter(LNode* node) {
    const std::int64_t id = listedId(node);
    if (id < 0 || visited_[static_cast<std::size_t>(id)]) return false;
    visited_[static_cast<std::size_t>(id)] = 1;
    active_[static_cast<std::size_t>(id)] = 1;
    frames_.push_back({node, {}});
    return true;
}

void DepthFirstCycleBreaker::dfs(LNode* start) {
    if (!enter(start)) return;
    while (!frames_.empty()) {
        Frame& frame = frames_.back();
        // The cursor lives in the frame and keeps its place, so after a child is finished the node
        // continues with its next edge; null means no edges are left.
        LEdge* edge = frame.edges.next(*frame.node);
        if (!edge) {
            active_[static_cast<std::size_t>(frame.node->id)] = 0;
            frames_.pop_back();
            continue;
        }
        if (edge->isSelfLoop()) continue;
        LNode* target = edge->targetNode();
        if (!target) continue;
        const std::int64_t id = listedId(target);
        if (id < 0) continue;
        // Active means entered but not finished. A target already finished goes to enter instead,
        // which refuses it, so that edge keeps its direction.
        if (active_[static_cast<std::size_t>(id)]) {
            edgesToBeReversed_.push_back(edge);
        } else {
            enter(target);  // frame is not used past this point
        }
    }
}

}  // namespace kavel::layered::p1cycles
