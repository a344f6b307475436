// Layering in model order: the normal nodes, sorted by their model order
// (ModelOrderWalk::modelOrder), go into the current layer until one of them has a predecessor there;
// then a new layer opens (with a layer for edge-label dummies in front of
// it) and the walk continues in it. A node comes only after the nodes it
// follows along edges (ModelOrderWalk), so every edge points forward.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p2layers {

class BreadthFirstModelOrderLayerer final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    LGraph* layeredGraph = nullptr;
};

}  // namespace kavel::layered::p2layers
