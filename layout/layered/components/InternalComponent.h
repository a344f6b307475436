// One connected component as the components compactor sees it: its graph,
// the rectangles covering its outline and its external extensions.
#pragma once

#include <vector>

#include "layout/core/VazRectangle.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/components/InternalUnionExternalExtension.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::components {

class InternalComponent {
public:
    explicit InternalComponent(LGraph& graph);
    InternalComponent(const InternalComponent&) = delete;
    InternalComponent& operator=(const InternalComponent&) = delete;

    LGraph* graph;
    // Whether some layerless node is a normal node.
    bool containsRegularNodes = false;
    // Rectangles covering the component's rectilinear convex hull. The
    // compaction moves them in place: filled once, never resized after.
    std::vector<VazRectangle> rectilinearConvexHull;
    // One per side of the enclosing node that the component connects to.
    std::vector<InternalUnionExternalExtension> externalExtensions;

    // The graph's "extPort.connections", empty when absent.
    PortSideSet externalExtensionSides() const;
    const std::vector<LNode*>& nodes() const;
    // The edges of all extensions, extension by extension.
    std::vector<LEdge*> externalEdges() const;
};

}  // namespace kavel::layered::components
