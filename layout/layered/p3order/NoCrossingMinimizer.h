// Phase 3 that leaves every order as it is.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p3order {

class NoCrossingMinimizer final : public ILayoutPhase {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
};

}  // namespace kavel::layered::p3order
