// Post-compaction of the finished layout along the layers. Only the task is
// recorded when a compaction strategy is set; the layout is kept as the
// edge router left it.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate::compaction {

class HorizontalGraphCompactor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate::compaction
