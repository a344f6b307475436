/*
 * Resolves a node's flexibility in a fixed order: its own entry, then the graph's default, then
 * NONE.
 */
#include "layout/layered/options/NodeFlexibility.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::options {

NodeFlexibility forNode(const LNode& node) {
    const auto& own = NodeFlexibilityKeys::NODE_FLEXIBILITY;
    // Presence decides, not readability: an entry of another kind ends the search here and does
    // not fall through to the graph.
    if (node.containsProperty(own)) return node.storedValue<NodeFlexibility>(own).value_or(NodeFlexibility::NONE);
    const LGraph* graph = node.getGraph();
    if (!graph) return NodeFlexibility::NONE;
    return graph->storedValue<NodeFlexibility>(NodeFlexibilityKeys::NODE_FLEXIBILITY_DEFAULT)
        .value_or(NodeFlexibility::NONE);
}

}  // namespace kavel::layered::options
