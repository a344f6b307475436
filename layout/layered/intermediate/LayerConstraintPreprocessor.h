// Before layering, takes the nodes that must stand alone in a first or last
// layer of their own (FIRST_SEPARATE, LAST_SEPARATE) out of the graph: each
// leaves the layerless nodes, and every edge at it is cut at its far end,
// which the edge remembers. The layerer lays out the rest alone; the layer
// constraint postprocessor brings the hidden nodes back.
#pragma once

#include "layout/core/Enum.h"
#include "layout/core/Property.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate {

class LayerConstraintPreprocessor final : public ILayoutProcessor {
public:
    // Which kinds of hidden separate nodes a node lost edges to.
    enum class HiddenNodeConnections { NONE, FIRST_SEPARATE, LAST_SEPARATE, BOTH };
    // Written on the nodes at the far ends of cut edges.
    static const Property<HiddenNodeConnections> HIDDEN_NODE_CONNECTIONS;

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Cuts every edge of the node at its far end.
    static void hideSeparateNode(LNode& node);
    // Updates the node at the far end after one edge to the hidden node was
    // cut; a node left without edges goes to the first or last layer.
    static void recordHiddenConnection(const LNode& hidden, LNode& other);
};

}  // namespace kavel::layered::intermediate

KAVEL_ENUM(kavel::layered::intermediate::LayerConstraintPreprocessor::HiddenNodeConnections, "NONE", "FIRST_SEPARATE",
           "LAST_SEPARATE", "BOTH");
