/*
 * Brings self-loop ports back into the layered graph, node by node. For a node whose ports were
 * hidden, sides are assigned if still open, the ports are grouped by side, and then they are
 * restored. Nodes whose ports stayed visible only get the grouping.
 */
#include "layout/layered/selfloops/SelfLoopPortRestorer.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"

namespace kavel::layered::intermediate {

using loops::SelfLoopHolder;
using options::InternalProperties;

void SelfLoopPortRestorer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Self-Loop ordering", 1);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() != NodeType::normal) continue;
            SelfLoopHolder* holder = SelfLoopHolder::of(*node);
            // Nodes without stored self-loop data have nothing to restore.
            if (!holder) continue;
            bool hidden = holder->portsHiddenValue;
            if (hidden) {
                // Hidden ports come back under every constraint: a node whose
                // order became fixed meanwhile keeps the sides its ports have.
                auto constraints = node->storedValue<PortConstraints>(InternalProperties::ORIGINAL_PORT_CONSTRAINTS)
                                       .value_or(PortConstraints::free);
                // With no stored constraints the node counts as free, so its ports are given sides
                // here.
                if (!isSideFixed(constraints)) portSideAssigner_.assignPortSides(*holder);
            }
            // Grouping reads each port's current side, so it has to follow the assignment above.
            for (loops::SelfHyperLoop* loop : holder->slHyperLoops) loop->groupPortsBySide();
            if (hidden) portRestorer_.restoreLoopPorts(*holder, monitor);
        }
    }
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
