// After crossing minimisation: gives the hidden self-loop ports of every node
// their sides (where the node's port constraints leave them free), refreshes
// each hyper-loop's ports per side, and puts the hidden ports back into
// their nodes' port lists.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/selfloops/ordering/PortRestorer.h"
#include "layout/layered/selfloops/ordering/PortSideAssigner.h"

namespace kavel::layered::intermediate {

class SelfLoopPortRestorer final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    loops::ordering::PortSideAssigner portSideAssigner_;
    loops::ordering::PortRestorer portRestorer_;
};

}  // namespace kavel::layered::intermediate
