// Port contexts and port label cells.
#include "layout/layered/nodespacing/PortContextCreator.h"

#include "layout/layered/nodespacing/NodeContext.h"

namespace kavel::layered::nodespacing {

// Walks the node's ports in their given order and files a context for each one that has a side
// under that side in the node context. Whether label cells are made is decided once, since the
// port label placement is held by the node context and not per port.
void PortContextCreator::createPortContexts(NodeContext& nodeContext, bool ignoreInsidePortLabels) {
    bool createLabelCells =
        !(ignoreInsidePortLabels && nodeContext.portLabelsPlacement.contains(PortLabelPlacement::inside));
    int volatileId = 0;
    for (const auto& port : nodeContext.node->ports()) {
        // A port without a side is left out and keeps its id.
        if (port->side() == PortSide::UNDEFINED) continue;
        // The id has to be written before the context is created, because filing it compares ids.
        // Skipped ports use up no number: for sides NORTH, UNDEFINED, EAST the written ids are 0
        // and 1.
        port->writeId(volatileId++);
        createPortContext(nodeContext, port, createLabelCells);
    }
}

void PortContextCreator::createPortContext(NodeContext& nodeContext, const std::shared_ptr<PortAdapter>& port,
                                           bool createLabelCells) {
    auto context = nodeContext.make<PortContext>(nodeContext, port);
    nodeContext.portContexts.put(port->side(), context);
    const PortLabelPlacementSet& placement = nodeContext.portLabelsPlacement;
    // Otherwise portLabelCell stays null.
    if (createLabelCells &&
        (placement.contains(PortLabelPlacement::inside) || placement.contains(PortLabelPlacement::outside))) {
        context->portLabelCell = nodeContext.make<LabelCell>(nodeContext.labelLabelSpacing, true);
        for (const auto& label : port->labels()) context->portLabelCell->addLabel(label);
    }
}

}  // namespace kavel::layered::nodespacing
