// Cycle breaking by a depth-first search from the sources (then from every
// node not reached), following each node's outgoing edges in port order.
// The back edges of the search are reversed after it.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

class DepthFirstCycleBreaker final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    struct Frame {
        LNode* node;
        PortEdgeCursor edges;
    };

    // The search from one node on an explicit stack, following the same
    // edges in the same order as a recursive one.
    void dfs(LNode* start);
    bool enter(LNode* node);
    std::int64_t listedId(const LNode* node) const;

    std::vector<LNode*> nodes_;
    std::vector<char> visited_;
    std::vector<char> active_;
    std::vector<LEdge*> edgesToBeReversed_;
    std::vector<Frame> frames_;
};

}  // namespace kavel::layered::p1cycles
