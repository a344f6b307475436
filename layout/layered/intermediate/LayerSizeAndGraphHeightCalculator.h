// Gives each layer its size and the graph its height once node placement
// has set the nodes' y coordinates; the edge routers then lay the layers out
// from left to right by these widths.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LayerSizeAndGraphHeightCalculator final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate
