// Sizes every normal node of a layered graph and places its ports, port
// labels and node labels; then places the port labels of the dummies that
// stand for the ports of the enclosing node.
#pragma once

#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LabelAndNodeSizeProcessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Places the labels of the dummy's first port, relative to that port.
    static void placeExternalPortDummyLabels(LNode& dummy, PortLabelPlacementSet placement, bool nextToPort,
                                             bool treatAsGroup);
};

}  // namespace kavel::layered::intermediate
