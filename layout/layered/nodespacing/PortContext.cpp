// Whether a port's labels sit next to it (centred on the port) or beside it.
#include "layout/layered/nodespacing/PortContext.h"

#include "layout/layered/nodespacing/NodeContext.h"

namespace kavel::layered::nodespacing {

// Fills a port's record from its node context and decides from the label placement and the port's
// connections whether labels are centred on it.
PortContext::PortContext(NodeContext& nodeContext, std::shared_ptr<PortAdapter> portAdapter)
    : id(nodeContext.nextPortContextId()), parentNodeContext(&nodeContext), port(std::move(portAdapter)) {
    portPosition = port->position();
    using P = PortLabelPlacement;
    const PortLabelPlacementSet& placement = nodeContext.portLabelsPlacement;
    if (placement.contains(P::inside)) {
        // Inside labels of a node not treated as compound are centred regardless of
        // nextToPortIfPossible; in a compound node that option and a port without inside
        // connections are both required.
        labelsNextToPort = !nodeContext.treatAsCompoundNode ||
                           (placement.contains(P::nextToPortIfPossible) && !port->hasInsideConnections());
    } else if (placement.contains(P::outside) && placement.contains(P::nextToPortIfPossible)) {
        labelsNextToPort = port->incomingEdges().empty() && port->outgoingEdges().empty();
    }
}

}  // namespace kavel::layered::nodespacing
