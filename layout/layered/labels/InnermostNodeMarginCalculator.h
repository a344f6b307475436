// Computes the margin of every node of a layered graph, dummies included,
// from its labels, ports and port labels (edge end labels do not count).
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class InnermostNodeMarginCalculator final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
};

}  // namespace kavel::layered::intermediate
