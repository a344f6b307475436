// Cycle breaking that keeps the left-to-right arrangement the nodes already
// have: an edge to a node whose centre lies further left is reversed. Cycles
// among nodes of equal x survive that step; a depth-first search then
// reverses one edge of each.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p1cycles {

class InteractiveCycleBreaker final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    // Collects the edges that close a cycle with the search path. Node ids
    // are the search state: 1 not searched, -1 on the path, 0 finished.
    void collectCycleEdges(LNode* start, std::vector<LEdge*>& reversed);
};

}  // namespace kavel::layered::p1cycles
