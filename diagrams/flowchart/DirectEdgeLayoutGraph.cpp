#include "diagrams/flowchart/DirectEdgeLayoutGraph.h"

#include "diagrams/flowchart/NodeSizes.h"

#include <optional>
#include <unordered_set>

namespace dravix::layout {

Json buildDirectEdgeSubgraph(const types::MermaidSubgraph& subgraph, const NodeMap& nodes,
                             const SubgraphPlacement& placement, const EdgesBySubgraph& edges) {
    return buildSubgraphTree(subgraph, nodes, placement, [&](const types::MermaidSubgraph& s, Json& dict) {
        if (auto it = edges.find(s.id); it != edges.end() && !it->second.empty()) dict["edges"] = it->second;
    });
}

Json buildDirectEdgeLayoutGraph(const types::MermaidGraph& graph) {
    const std::unordered_set<std::string> members = listedNodeIds(graph.subgraphs);
    const NodeMap nodes = indexNodesById(graph.nodesInOrder);
    const SubgraphPlacement listedBy = innermostSubgraphs(graph.subgraphs);
    // Where a node is placed: its innermost subgraph, for declared nodes.
    SubgraphPlacement placement;
    for (const auto& [id, node] : graph.nodesInOrder) {
        if (auto it = listedBy.find(id); it != listedBy.end()) placement.insert_or_assign(id, it->second);
    }
    // Edges see the innermost subgraph of every listed id, declared or not.
    auto innermostOf = [&](const std::string& id) -> std::optional<std::string> {
        auto it = listedBy.find(id);
        if (it == listedBy.end()) return std::nullopt;
        return it->second->id;
    };

    Json outside = Json::array();
    Json crossing = Json::array();
    EdgesBySubgraph edgesBySubgraph;
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        const types::MermaidEdge& edge = graph.edges[i];
        std::optional<std::string> src = innermostOf(edge.source);
        std::optional<std::string> tgt = innermostOf(edge.target);
        Json dict = buildEdgeDictionary(i, edge);
        if (!src && !tgt) {
            outside.push_back(std::move(dict));
        } else if (src && tgt && *src == *tgt) {
            edgesBySubgraph[*src].push_back(std::move(dict));
        } else {
            crossing.push_back(std::move(dict));
        }
    }

    Json children = Json::array();
    for (const auto& [id, node] : graph.nodesInOrder) {
        if (!members.contains(id)) children.push_back(nodeDictionary(id, node, true));
    }
    for (const types::SubgraphRef& subgraph : graph.subgraphs) {
        if (subgraph) children.push_back(buildDirectEdgeSubgraph(*subgraph, nodes, placement, edgesBySubgraph));
    }
    for (Json& e : crossing) outside.push_back(std::move(e));
    Json root = {{"id", "root"},
                 {"layoutOptions", rootLayoutOptions(graph.direction, false)},
                 {"children", std::move(children)},
                 {"edges", std::move(outside)}};
    orderChildrenAsWritten(root, graph);
    spreadSelfLoops(root, graph);
    return root;
}

}  // namespace dravix::layout
