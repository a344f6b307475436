// The main layout graph of a flowchart or state diagram: every subgraph a
// node laid out on its own ("SEPARATE_CHILDREN"), and every edge whose ends
// lie in different innermost subgraphs cut at those subgraphs' borders into
// pieces that meet at ports ("e<i>_out", "e<i>", "e<i>_in").
#pragma once

#include "diagrams/flowchart/LayoutGraphParts.h"
#include "diagrams/flowchart/Subgraphs.h"
#include "diagrams/model/Types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dravix::layout {

using NodeMap = std::unordered_map<std::string, const types::MermaidNode*>;
// Subgraph id to its (port, inner segment) pairs.
using PortsBySubgraph = std::unordered_map<std::string, std::vector<std::pair<Json, Json>>>;
// Subgraph id to the whole edges laid out inside it.
using EdgesBySubgraph = std::unordered_map<std::string, std::vector<Json>>;

Json buildLayoutGraph(const types::MermaidGraph& graph);

// The subgraph's node with its descendants. A node goes under the subgraph
// that placement names for it, so a node two subgraphs list is emitted once.
Json buildSubgraphNode(const types::MermaidSubgraph& subgraph, const NodeMap& nodes, const SubgraphPlacement& placement,
                       const PortsBySubgraph& ports, const EdgesBySubgraph& edges);

// The whole edge at position index.
Json buildEdgeDictionary(std::size_t index, const types::MermaidEdge& edge);

// Builds a subgraph node and its descendants bottom-up without recursion:
// "id", "labels", "layoutOptions" and "children" (placed nodes, then child
// subgraphs); finish then adds what the builder puts on each subgraph node.
Json buildSubgraphTree(const types::MermaidSubgraph& subgraph, const NodeMap& nodes, const SubgraphPlacement& placement,
                       const std::function<void(const types::MermaidSubgraph&, Json&)>& finish);

}  // namespace dravix::layout
