// After edge routing, moves each end-label cell from node-relative to final
// coordinates, lays out its labels inside it, which gives every end label
// its place, and drops the node's "endLabels".
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class EndLabelPostprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate
