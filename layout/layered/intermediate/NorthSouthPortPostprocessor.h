// After routing, undoes the north/south port preprocessor: each dummy hands
// its edges back to the north or south port it stood for, every edge gets a
// bend point where it turns from the dummy's row to the port (and, where a
// port has edges both ways, a junction point there), a self-loop between
// two ports of one side is joined again, and the dummy leaves its layer.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate {

class NorthSouthPortPostprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    static void restoreIncomingEdges(LPort& dummyPort, bool sharedOrigin);
    static void restoreOutgoingEdges(LPort& dummyPort, bool sharedOrigin);
    static void restoreSameSideLoop(LNode& dummy);
    // Hand the edges back without turning points: for routes that are not
    // made of straight pieces. Our spline routing routes orthogonally, so
    // the layout itself always takes the turning points.
    static void restoreSplineIncoming(LPort& dummyPort);
    static void restoreSplineOutgoing(LPort& dummyPort);
};

}  // namespace kavel::layered::intermediate
