// Takes the self-loops out of the graph before the phases: every normal node
// with self-loops gets its self-loop holder, its self-loops are detached
// from their ports, and ports that carry nothing but self-loops leave the
// node while its port order is still free.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

namespace loops {
class SelfLoopHolder;
}

class SelfLoopPreProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

private:
    static void detachSelfLoops(loops::SelfLoopHolder& holder);
    static void hideSelfLoopPorts(loops::SelfLoopHolder& holder);
};

}  // namespace kavel::layered::intermediate
