// Layering by the positions the nodes already have: nodes whose horizontal
// extents overlap share a layer, layers follow each other from left to
// right. A repair pass then moves the target of every edge that does not
// lead to a later layer into the layer after its source.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphElement.h"

namespace kavel::layered::p2layers {

class InteractiveLayerer final : public ILayoutPhase {
public:
    // One horizontal interval that becomes one layer.
    struct LayerSpan {
        double start = 0;
        double end = 0;
        std::vector<LNode*> nodes;
    };

    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Puts the node into the span it overlaps (joining every further span it
    // also overlaps into that one), or into a new span in left-to-right order.
    static void addToSpans(LNode* node, std::vector<LayerSpan>& spans, double minX, double maxX);
};

}  // namespace kavel::layered::p2layers
