// For interactive use: records where each real node ended up, its layer
// and its position within the layer (counting real nodes and layers that
// hold one only), so that the layout result carries them.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class ConstraintsPostprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate
