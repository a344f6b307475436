// After crossing minimisation, moves the nodes marked TOP to the top of
// their layer and those marked BOTTOM to its bottom, keeping the order
// crossing minimisation chose within each group.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class InLayerConstraintProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate
