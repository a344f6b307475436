// Phase 3 for interactive layouts: it does not minimise crossings but
// orders every layer by the vertical positions the nodes and edges already
// carry (long-edge dummies where their edge passed the layer, north/south
// dummies at the top or bottom of their node), then distributes the ports.
#pragma once

#include <vector>

#include "layout/core/KVector.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p3order {

class InteractiveCrossingMinimizer final : public ILayoutPhase {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;

    // The node's vertical sort key in a layer whose horizontal reference
    // position is xRef.
    static double getPos(LNode& node, double xRef);

private:
    // Sorts the layer by the positions recorded per node id; equal positions
    // keep their order unless an in-layer successor constraint says otherwise.
    void sortByPosition(std::vector<LNode*>& nodes);

    std::vector<double> positions_;
};

}  // namespace kavel::layered::p3order
