// Cycle breaking by model order: every edge whose target has a smaller
// model-order key than its source is reversed. Edges between nodes of equal
// key stay, so cycles among such nodes survive the phase.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p1cycles {

class ModelOrderCycleBreaker final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::p1cycles
