// The external edges of one connected component on one side of the
// enclosing node, with the rectangle that reaches from the component out to
// the drawing's border and the placeholder that lies against that border.
#pragma once

#include <optional>
#include <vector>

#include "layout/core/VazRectangle.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::components {

struct InternalUnionExternalExtension {
    // Each edge once, in the order found.
    std::vector<LEdge*> edges;
    PortSide side = PortSide::UNDEFINED;
    VazRectangle extensionRect;
    std::optional<VazRectangle> placeholderRect;

    // The side as a compaction direction.
    Direction direction() const;
};

}  // namespace kavel::layered::components
