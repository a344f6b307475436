/*
 * Runs a fixed chain of helpers on each normal node that has a holder: route choice, label side
 * and alignment, label coordinate, lane assignment, and finally the bend points. The helpers hand
 * their results on through the holder and its loops, so the order of the calls matters. One
 * concrete router is picked per graph and reused for its nodes.
 */
#include "layout/layered/selfloops/SelfLoopRouter.h"

#include "layout/layered/driver/Random.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/routing/PolylineSelfLoopRouter.h"

namespace kavel::layered::intermediate {

using loops::SelfLoopHolder;
using options::InternalProperties;
using options::LayeredOptions;

std::unique_ptr<loops::routing::AbstractSelfLoopRouter> SelfLoopRouter::makeSelfLoopRouter(const LGraph& graph) {
    // An unset option compares unequal to POLYLINE and so falls to the orthogonal router.
    if (graph.storedValue<EdgeRouting>(LayeredOptions::EDGE_ROUTING) == EdgeRouting::POLYLINE) {
        return std::make_unique<loops::routing::PolylineSelfLoopRouter>();
    }
    return std::make_unique<loops::routing::OrthogonalSelfLoopRouter>();
}

void SelfLoopRouter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Self-Loop routing", 1);
    std::unique_ptr<loops::routing::AbstractSelfLoopRouter> router = makeSelfLoopRouter(graph);
    // Ties between loops that could lie either way round each other are
    // drawn from the layout's generator, so one input gives one layout.
    Random fallback(1);
    // The generator is shared by the nodes of the graph, so what one node draws depends on the
    // nodes handled before it.
    Random* random = graph.typedObjectValue<Random>(InternalProperties::RANDOM);
    if (!random) random = &fallback;

    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->getType() != NodeType::normal) continue;
            SelfLoopHolder* holder = SelfLoopHolder::of(*node);
            if (!holder) continue;
            routingDirector_.chooseLoopRoutes(*holder);
            labelPlacer_.placeLabels(*holder);
            for (loops::SelfHyperLoop* loop : holder->slHyperLoops) {
                // Needs the alignment and reference port that placeLabels has just set.
                if (loop->slLabels) labelPlacer_.placeAlongSide(*loop);
            }
            routingSlotAssigner_.assignRoutingSlots(*holder, *random);
            router->routeSelfLoops(*holder);
        }
    }
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
