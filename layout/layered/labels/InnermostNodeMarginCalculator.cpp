// Node margins before node placement.
#include "layout/layered/labels/InnermostNodeMarginCalculator.h"

#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/nodespacing/NodeMarginCalculator.h"

namespace kavel::layered::intermediate {

void InnermostNodeMarginCalculator::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Node margin calculation", 1);
    auto adapter = LGraphAdapters::adapt(graph, false, false, [](const LNode&) { return true; });
    nodespacing::NodeMarginCalculator(adapter).excludeEdgeHeadTailLabels().process();
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
