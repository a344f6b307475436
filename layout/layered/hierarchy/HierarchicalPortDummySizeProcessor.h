// Staggers the widths of the north and the south external-port dummies of
// each layer, one step of twice the between-layer edge spacing apart, so
// that the edges the hierarchical port router takes out to the top or the
// bottom border of the graph get lanes of their own.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class HierarchicalPortDummySizeProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate
