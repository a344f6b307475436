// One piece of an edge that crosses hierarchy levels: the segment edge that
// stands for it inside one graph of the hierarchy, that graph, and whether
// the piece lies on the way out of the source's nesting (OUTPUT) or on the
// way into the target's (INPUT).
#pragma once

#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel {

struct CrossHierarchyEdge {
    LEdge* newEdge = nullptr;
    LGraph* graph = nullptr;
    layered::options::PortType type = layered::options::PortType::UNDEFINED;

    // The port where the original edge really starts (ends) when this piece
    // is its first (last): the segment's end port, or the port an
    // external-port dummy at that end stands for. A segment without that end
    // gives a new port of no node.
    LPort* actualSource() const;
    LPort* actualTarget() const;

    bool operator==(const CrossHierarchyEdge&) const = default;
};

}  // namespace kavel
