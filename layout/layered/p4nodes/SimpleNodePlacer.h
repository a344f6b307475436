// The plainest node placement: each layer's nodes stacked in order with
// their in-layer spacing, every layer centred against the tallest.
#pragma once

#include <optional>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::p4nodes {

class SimpleNodePlacer final : public ILayoutPhase {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
};

}  // namespace kavel::layered::p4nodes
