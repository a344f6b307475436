/*
 * Breaks cycles by walking the layerless nodes depth first and collecting the edges that lead back
 * to a node still on the current path. process numbers the nodes, runs dfs from each start and
 * then reverses what was collected. enter marks a node and stacks its bundled edges, while dfs
 * consumes them through frames that index into one shared bundle list.
 */
#include "layout/layered/p1p2/DFSNodeOrderCycleBreaker.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

std::optional<LayoutProcessorConfiguration> DFSNodeOrderCycleBreaker::getLayoutProcessorConfiguration(const LGraph&) {
    return reversedEdgeRestorerConfiguration();
}

void DFSNodeOrderCycleBreaker::process(LGraph& graph, IVazProgressMonitor&) {
    const std::vector<LNode*> nodes = graph.layerlessNodes();
    const std::size_t n = nodes.size();
    visited_.assign(n, 0);
    active_.assign(n, 0);
    edgesToBeReversed_.clear();
    std::vector<LNode*> sources;
    for (std::size_t i = 0; i < n; ++i) {
        nodes[i]->id = static_cast<std::int64_t>(i);
        if (!hasIncomingEdges(*nodes[i])) sources.push_back(nodes[i]);
    }
    for (LNode* source : sources) dfs(source);
    // A cycle that no source leads into is met here: in a→b→c→a the search starts at a, and c's
    // edge finds a still active, so c→a is reversed.
    for (std::size_t i = 0; i < n; ++i) {
        if (!visited_[i]) dfs(nodes[i]);
    }
    reverseEdges(graph, edgesToBeReversed_);
    visited_.clear();
    active_.clear();
    edgesToBeReversed_.clear();
    bundles_.clear();
    frames_.clear();
}

bool DFSNodeOrderCycleBreaker::enter(LNode* node) {
    // A node outside the numbered list is never entered.
    const auto n = static_cast<std::int64_t>(visited_.size());
    if (node->id < 0 || node->id >= n || visited_[static_cast<std::size_t>(node->id)]) return false;
    visited_[static_cast<std::size_t>(node->id)] = 1;
    active_[static_cast<std::size_t>(node->id)] = 1;
    const std::size_t begin = appendBundledEdges(*node, bundles_);
    frames_.push_back({node, begin, begin, bundles_.size()});
    return true;
}

void DFSNodeOrderCycleBreaker::dfs(LNode* start) {
    if (!enter(start)) return;
    const auto n = static_cast<std::int64_t>(visited_.size());
    while (!frames_.empty()) {
        Frame& frame = frames_.back();
        if (frame.next >= frame.end) {
            active_[static_cast<std::size_t>(frame.node->id)] = 0;
            // The bundle list grows and shrinks with the stack: if a parent holds [0, 3) and its
            // child [3, 5), leaving the child cuts the list back to 3 and keeps the parent's range
            // intact.
            bundles_.resize(frame.begin);
            frames_.pop_back();
            continue;
        }
        const std::size_t start = frame.next;
        const std::size_t stop = bundleEnd(bundles_, start, frame.end);
        // Moved on before the bundle is handled, so a skipped self-loop cannot repeat and the
        // parent resumes at the next bundle once the child is done.
        frame.next = stop;
        LEdge* first = bundles_[start].edge;
        if (first->isSelfLoop()) continue;
        LNode* target = first->targetNode();
        if (target->id >= 0 && target->id < n && active_[static_cast<std::size_t>(target->id)]) {
            for (std::size_t i = start; i < stop; ++i) edgesToBeReversed_.push_back(bundles_[i].edge);
        } else {
            enter(target);  // frame is not used past this point
        }
    }
}

}  // namespace kavel::layered::p1cycles
