// After edge routing: reconnects every self-loop to its ports and moves its
// route and labels from node-relative into graph coordinates.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class SelfLoopPostProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    static void reattachSelfLoops(LNode& node);
};

}  // namespace kavel::layered::intermediate
