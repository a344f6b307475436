// The orthogonal edge router: routes every gap between neighbouring layers
// (and the gaps before the first and after the last) in vertical routing
// slots, places each layer at the x coordinate that the slots of the gap
// before it leave free, and sets the graph's width.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p5edges {

class OrthogonalEdgeRouter final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Whether the nodes are all dummies of west or east external ports (true
    // for none): such layers need no node spacing to their neighbours.
    static bool allWestOrEastExternalPortDummies(const std::vector<LNode*>& nodes);
    // Whether a layer was made only for edge labels: label dummies and the
    // lines passing them, no node.
    static bool onlyLabels(const std::vector<LNode*>& nodes);
};

}  // namespace kavel::layered::p5edges
