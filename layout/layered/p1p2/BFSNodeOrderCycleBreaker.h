// Cycle breaking by a breadth-first walk from the sources that expands each
// node's successors in node order (list position). An edge to a node
// expanded before is reversed, unless it leaves a source or enters a sink,
// which can lie on no cycle. The walk sees the input's directions
// throughout; the reversals happen after it.
#pragma once

#include <vector>

#include "layout/core/KernelSupport.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/p1p2/NodeOrderBundles.h"

namespace kavel::layered::p1cycles {

class BFSNodeOrderCycleBreaker final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    void drainQueue();
    void expandNode(LNode* node);
    bool isListed(const LNode* node) const;

    // Working state of one run; empty between runs.
    std::vector<LNode*> nodes_;
    std::vector<char> isSource_;
    std::vector<char> isSink_;
    std::vector<char> visited_;
    ArrayDeque<LNode*> bfsQueue_;
    std::vector<LEdge*> edgesToBeReversed_;
    std::vector<BundledEdge> bundles_;
};

}  // namespace kavel::layered::p1cycles
