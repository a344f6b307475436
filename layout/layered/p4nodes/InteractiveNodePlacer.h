// Node placement that keeps the coordinates nodes already have (from an
// earlier layout or the input), moving nodes down only where a layer's
// order or its spacings demand it. Long-edge dummies go where interactive
// crossing minimisation recorded them.
#pragma once

#include <optional>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/Spacings.h"

namespace kavel::layered::p4nodes {

class InteractiveNodePlacer final : public ILayoutPhase {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;

    // Places the nodes of one layer.
    void placeNodes(Layer& layer);

    // The spacing table of the last run; kept after it.
    Ref<options::Spacings> spacings;
};

}  // namespace kavel::layered::p4nodes
