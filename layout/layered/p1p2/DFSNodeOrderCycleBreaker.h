// Cycle breaking by a depth-first search from the sources (then from every
// node not reached), following each node's successors in node order (list
// position), parallel edges to one target as one bundle. The back edges of
// the search are reversed after it.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/p1p2/NodeOrderBundles.h"

namespace kavel::layered::p1cycles {

class DFSNodeOrderCycleBreaker final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    struct Frame {
        LNode* node;
        std::size_t begin;  // its bundled edges in bundles_: [begin, end)
        std::size_t next;
        std::size_t end;
    };

    // The search from one node on an explicit stack, following the same
    // nodes and bundles in the same order as a recursive one.
    void dfs(LNode* start);
    bool enter(LNode* node);

    // Working state of one run; empty between runs.
    std::vector<char> visited_;
    std::vector<char> active_;
    std::vector<LEdge*> edgesToBeReversed_;
    std::vector<BundledEdge> bundles_;
    std::vector<Frame> frames_;
};

}  // namespace kavel::layered::p1cycles
