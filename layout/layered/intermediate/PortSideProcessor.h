// Gives every port a side before crossing minimisation: ports of nodes whose
// constraints leave the sides free, and ports without a side, go east or
// west by the direction of their edges (or to the side of the external port
// they stand for). Free nodes become side-fixed, which the port sorting and
// the north/south port processors rely on. Ports made for edges that reach a
// node with fixed port positions get their side the same way, then a place
// along it.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate {

class PortSideProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    static void assignNodePortSides(LNode& node);
    // Writes the side field only; the anchor stays where it was.
    static void assignPortSide(LPort& port);
    // Ports made for edges that reached a node with fixed port positions
    // go along their side instead of sitting in its corner.
    static void spreadPortsOfUnportedEdges(LNode& node);
};

}  // namespace kavel::layered::intermediate
