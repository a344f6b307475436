// The MinWidth heuristic (Nikolov, Tarassov and Branke, 2005) on the nodes'
// real extents: a layer's width is stretched by the sizes of its nodes (their
// extent across the layer plus the node spacing) and of the edges passing it
// (the edge spacing each), in units of the average node's extent, so that a
// few tall nodes fill a layer as many small ones do.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p2layers {

class StretchWidthLayerer final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::p2layers
