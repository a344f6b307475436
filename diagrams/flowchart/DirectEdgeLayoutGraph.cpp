#include "diagrams/flowchart/DirectEdgeLayoutGraph.h"

#include "diagrams/flowchart/NodeSizes.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dravix::layout {

namespace {

// The edges that leave one node of a frame for places outside it, drawn
// alike (line style and arrow heads), without labels.
struct Exit {
    std::string node;
    std::vector<std::size_t> edges;  // positions in the root's edge list
};

using ExitKey = std::tuple<std::string, types::EdgeStyle, bool, bool>;

// A node inside a frame whose every outgoing line leaves the frame sends the
// lines drawn alike through one port: they leave the node at one point and
// part outside the frame, where they run on to their targets anyway. Each
// through its own port, they would fan out inside the frame as well, which
// widens the frame by a channel per line and makes every one of them take
// a second turn. A node with a line to a neighbour in its frame keeps a
// port per line, so the lines out of the frame do not cross that one.
// Labelled lines keep their own ports: a label stands on its own line.
void shareFrameExits(Json& root, const std::vector<Exit>& exits) {
    std::unordered_map<std::string, Json*> nodes;
    std::unordered_set<std::string> placedTwice;
    bool framed = false;
    std::vector<Json*> pending{&root};
    while (!pending.empty()) {
        Json* parent = pending.back();
        pending.pop_back();
        auto children = parent->find("children");
        if (children == parent->end() || !children->is_array()) continue;
        for (Json& child : *children) {
            if (child.contains("children")) {
                pending.push_back(&child);
                continue;
            }
            auto id = child.find("id");
            if (id == child.end() || !id->is_string()) continue;
            if (!nodes.emplace(id->get<std::string>(), &child).second) placedTwice.insert(id->get<std::string>());
        }
    }
    Json& edges = root["edges"];
    for (const Exit& exit : exits) {
        if (exit.edges.size() < 2 || placedTwice.contains(exit.node)) continue;
        auto node = nodes.find(exit.node);
        if (node == nodes.end()) continue;
        // Named after the first line through it, as the ports of split
        // edges are: unique among the ports of one graph.
        const std::string port = exit.node + "_exit_" + edges[exit.edges.front()]["id"].get<std::string>();
        Json& dict = *node->second;
        if (!dict.contains("ports")) dict["ports"] = Json::array();
        dict["ports"].push_back(Json{{"id", port}});
        for (std::size_t e : exit.edges) edges[e]["sources"] = Json::array({port});
        framed = true;
    }
    if (!framed) return;
    // The lines of one port cross a frame's border as one.
    pending = {&root};
    while (!pending.empty()) {
        Json* parent = pending.back();
        pending.pop_back();
        (*parent)["layoutOptions"]["vaz.layered.mergeHierarchyEdges"] = true;
        for (Json& child : (*parent)["children"]) {
            if (child.contains("children")) pending.push_back(&child);
        }
    }
}

}  // namespace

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
    // Lines out of a frame by source node and look, in the order written,
    // as positions in the crossing list; and the nodes with a line that
    // stays in their frame.
    std::map<ExitKey, std::size_t> exitOf;
    std::vector<Exit> exits;
    std::unordered_set<std::string> linkedInside;
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        const types::MermaidEdge& edge = graph.edges[i];
        std::optional<std::string> src = innermostOf(edge.source);
        std::optional<std::string> tgt = innermostOf(edge.target);
        Json dict = buildEdgeDictionary(i, edge);
        if (!src && !tgt) {
            outside.push_back(std::move(dict));
        } else if (src && tgt && *src == *tgt) {
            if (edge.source != edge.target) linkedInside.insert(edge.source);
            edgesBySubgraph[*src].push_back(std::move(dict));
        } else {
            if (src && !(edge.label && !edge.label->empty())) {
                const ExitKey key{edge.source, edge.style, edge.hasArrowStart, edge.hasArrowEnd};
                auto [it, added] = exitOf.try_emplace(key, exits.size());
                if (added) exits.push_back({edge.source, {}});
                exits[it->second].edges.push_back(crossing.size());
            }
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
    const std::size_t firstCrossing = outside.size();
    for (Json& e : crossing) outside.push_back(std::move(e));
    for (Exit& exit : exits) {
        if (linkedInside.contains(exit.node)) exit.edges.clear();
        for (std::size_t& e : exit.edges) e += firstCrossing;
    }
    Json root = {{"id", "root"},
                 {"layoutOptions", rootLayoutOptions(graph.direction, false)},
                 {"children", std::move(children)},
                 {"edges", std::move(outside)}};
    orderChildrenAsWritten(root, graph);
    spreadSelfLoops(root, graph);
    shareFrameExits(root, exits);
    return root;
}

}  // namespace dravix::layout
