// Before node placement: routes the self-loops of every node around it in
// node-relative coordinates, places their labels, and enlarges the node's
// margin by the room they take, so that placement and edge routing keep
// that room free.
#pragma once

#include <memory>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/selfloops/routing/LabelPlacer.h"
#include "layout/layered/selfloops/routing/RoutingDirector.h"
#include "layout/layered/selfloops/routing/RoutingSlotAssigner.h"

namespace kavel::layered::intermediate {

namespace loops::routing {
class AbstractSelfLoopRouter;
}

class SelfLoopRouter final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Polyline routes for POLYLINE edge routing, right angles otherwise.
    static std::unique_ptr<loops::routing::AbstractSelfLoopRouter> makeSelfLoopRouter(const LGraph& graph);

private:
    loops::routing::RoutingDirector routingDirector_;
    loops::routing::LabelPlacer labelPlacer_;
    loops::routing::RoutingSlotAssigner routingSlotAssigner_;
};

}  // namespace kavel::layered::intermediate
