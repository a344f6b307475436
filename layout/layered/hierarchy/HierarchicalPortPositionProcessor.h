// Under fixed port ratios or positions, places the east and west
// external-port dummies of the first and the last layer at the height where
// their port sits on the enclosing node, whatever height node placement
// gave them.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class HierarchicalPortPositionProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    static void positionPortDummies(Layer& layer, const LGraph& graph);
};

}  // namespace kavel::layered::intermediate
