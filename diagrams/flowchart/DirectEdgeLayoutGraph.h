// The alternate layout graph of a flowchart or state diagram whose top-level
// subgraphs set no direction: subgraphs nested in one hierarchy laid out
// together ("INCLUDE_CHILDREN"), every edge whole, in the innermost subgraph
// holding both its ends or else at the root.
#pragma once

#include "diagrams/flowchart/LayoutGraphBuilder.h"

namespace dravix::layout {

Json buildDirectEdgeLayoutGraph(const types::MermaidGraph& graph);

// The subgraph's dictionary with its descendants; a node goes under the
// subgraph that placement names for it.
Json buildDirectEdgeSubgraph(const types::MermaidSubgraph& subgraph, const NodeMap& nodes,
                             const SubgraphPlacement& placement, const EdgesBySubgraph& edges);

}  // namespace dravix::layout
