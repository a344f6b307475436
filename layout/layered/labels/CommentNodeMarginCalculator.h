// Before node placement, widens the margins of every node with comment
// boxes recorded on it, so that node placement leaves room for the boxes.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class CommentNodeMarginCalculator final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    static void processComments(LNode& node);
};

}  // namespace kavel::layered::intermediate
