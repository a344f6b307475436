// Turns every edge that cycle breaking reversed back to its real direction,
// with its route, once the layout is complete.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class ReversedEdgeRestorer final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate
