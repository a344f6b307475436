// Before cycle breaking, takes each comment box that hangs on exactly one
// ordinary node through one edge out of the graph and records it on that
// node, above or below it; the edges of other comment boxes that run on
// beyond their neighbouring port are reversed.
#pragma once

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class CommentPreprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Records the box on the real node, on the side its ports or labels
    // suggest, and detaches the box's edge from the node's port.
    static void processBox(LNode& box, LEdge& edge, LPort& oppositePort, LNode& realNode);
    // Takes the dummy that stands for the port out of its layer (and the
    // layer out of its graph when it is left empty).
    static void removeHierarchicalPortDummyNode(LPort& port);
};

}  // namespace kavel::layered::intermediate
