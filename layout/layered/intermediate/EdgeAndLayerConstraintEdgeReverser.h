// Before cycle breaking, turns the edges that run against layer constraints
// (into a node that must stand first, out of one that must stand last) or
// against side-fixed ports (into an east port, out of a west port), so that
// cycle breaking and layering see every edge the way the constraints want
// it. Turned edges are marked "reversed"; the reversed-edge restorer turns
// them back after routing.
#pragma once

#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::intermediate {

class EdgeAndLayerConstraintEdgeReverser final : public ILayoutProcessor {
public:
    enum class EdgeSelection { ALL, OUTGOING, INCOMING };

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Handles the first- and last-constrained nodes; answers the others, in
    // the order of the layerless nodes.
    static std::vector<LNode*> reverseForLayerConstraints(LGraph& graph);
    // Handles the side-fixed nodes among the given ones.
    static void reverseForPortConstraints(LGraph& graph, const std::vector<LNode*>& nodes);
    static void reverseConflictingEdges(LGraph& graph, LNode& node, options::LayerConstraint constraint,
                                        EdgeSelection selection);
};

}  // namespace kavel::layered::intermediate
