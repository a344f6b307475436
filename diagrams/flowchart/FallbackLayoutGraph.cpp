/*
 * Turns the graph into one root whose children are all siblings, so no edge has to cross a level
 * of the hierarchy.
 */
#include "diagrams/flowchart/FallbackLayoutGraph.h"

#include "diagrams/flowchart/LayoutGraphBuilder.h"

namespace dravix::layout {

Json buildFallbackLayoutGraph(const types::MermaidGraph& graph) {
    Json children = Json::array();
    for (const auto& [id, node] : graph.nodesInOrder) children.push_back(nodeDictionary(id, node, false));
    Json edges = Json::array();
    // The edge's position in graph.edges goes into its dictionary, the same numbering
    // buildDirectEdgeLayoutGraph uses.
    for (std::size_t i = 0; i < graph.edges.size(); ++i) edges.push_back(buildEdgeDictionary(i, graph.edges[i]));
    Json root = {{"id", "root"},
                 {"layoutOptions", fallbackLayoutOptions(graph.direction)},
                 {"children", std::move(children)},
                 {"edges", std::move(edges)}};
    spreadSelfLoops(root, graph);
    return root;
}

}  // namespace dravix::layout
