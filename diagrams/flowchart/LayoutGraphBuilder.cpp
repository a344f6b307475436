/*
 * Turns a parsed diagram into the nested JSON tree that the layout engine reads, with nodes and
 * subgraphs as children and edges in the list of the level they belong to. Without subgraphs the
 * result is one flat root. Otherwise each edge is first sorted by the innermost subgraph of its
 * two ends, and an edge that leaves a subgraph is cut into segments joined at ports. Those edge
 * and port lists have to be complete before the subgraph trees are built, because each subgraph
 * picks up its own by id while its dictionary is finished.
 */
#include "diagrams/flowchart/LayoutGraphBuilder.h"

#include "diagrams/flowchart/NodeSizes.h"

#include <optional>
#include <unordered_set>

namespace dravix::layout {

namespace {

// An edge whose ends lie in different innermost subgraphs. An empty side means that end lies
// outside every subgraph; at least one side is set, and two set sides differ. The pointer refers
// into the graph's own edge list, so the graph must outlive it.
struct CrossEdge {
    std::size_t idx = 0;
    const types::MermaidEdge* edge = nullptr;
    std::optional<std::string> srcSub;
    std::optional<std::string> tgtSub;
};

// The placed node dictionaries of one subgraph, in its listing order.
Json placedNodes(const types::MermaidSubgraph& subgraph, const NodeMap& nodes, const SubgraphPlacement& placement) {
    Json children = Json::array();
    std::unordered_set<std::string> emitted;
    for (const std::string& id : subgraph.nodeIds) {
        auto placed = placement.find(id);
        // A node listed by both an outer and an inner subgraph is emitted only by the one the
        // placement points to, compared by address.
        if (placed == placement.end() || placed->second != &subgraph) continue;
        auto node = nodes.find(id);
        // The set drops an id the subgraph lists twice, which would otherwise give two children
        // with the same id.
        if (node == nodes.end() || !emitted.insert(id).second) continue;
        children.push_back(nodeDictionary(id, *node->second, true));
    }
    return children;
}

Json rootDictionary(const types::MermaidGraph& graph, bool separateChildren, Json children, Json edges) {
    Json root = {{"id", "root"},
                 {"layoutOptions", rootLayoutOptions(graph.direction, separateChildren)},
                 {"children", std::move(children)},
                 {"edges", std::move(edges)}};
    orderChildrenAsWritten(root, graph);
    spreadSelfLoops(root, graph);
    return root;
}

}  // namespace

// Walks the subgraphs depth first with an explicit stack, so deep nesting does not use up the call
// stack. A dictionary reaches its parent only after its own children are in it and finish has run
// on it. In each children list the subgraph's nodes come first, then its nested subgraphs in their
// order.
Json buildSubgraphTree(const types::MermaidSubgraph& subgraph, const NodeMap& nodes, const SubgraphPlacement& placement,
                       const std::function<void(const types::MermaidSubgraph&, Json&)>& finish) {
    struct Frame {
        const types::MermaidSubgraph* subgraph;
        Json dict;
        std::size_t nextChild = 0;
    };
    auto open = [&](const types::MermaidSubgraph& s) {
        return Frame{&s,
                     {{"id", s.id},
                      {"layoutOptions", subgraphLayoutOptions(s.direction, s.label)},
                      {"labels", Json::array({Json{{"text", s.label}}})},
                      {"children", placedNodes(s, nodes, placement)}}};
    };
    // Children lists are walked through their owners on the stack; a
    // subgraph already on the stack is not entered again.
    std::unordered_set<const types::MermaidSubgraph*> entered;
    std::vector<Frame> stack;
    stack.push_back(open(subgraph));
    entered.insert(&subgraph);
    while (true) {
        Frame& top = stack.back();
        const auto& children = top.subgraph->children;
        if (top.nextChild < children.size()) {
            const types::MermaidSubgraph* child = children[top.nextChild++].get();
            // Entries stay in the set after their frame is popped, so a subgraph reached through
            // two parents appears only under the first. Pushing may move the frames and leave top
            // dangling, hence the index is advanced beforehand and top is fetched anew each round.
            if (child && entered.insert(child).second) stack.push_back(open(*child));
            continue;
        }
        finish(*top.subgraph, top.dict);
        // The dictionary is moved out before the pop destroys its frame, and then appended to the
        // parent, which has become the new top.
        Json done = std::move(top.dict);
        stack.pop_back();
        if (stack.empty()) return done;
        stack.back().dict["children"].push_back(std::move(done));
    }
}

Json buildSubgraphNode(const types::MermaidSubgraph& subgraph, const NodeMap& nodes, const SubgraphPlacement& placement,
                       const PortsBySubgraph& ports, const EdgesBySubgraph& edges) {
    return buildSubgraphTree(subgraph, nodes, placement, [&](const types::MermaidSubgraph& s, Json& dict) {
        Json portList = Json::array();
        Json edgeList = Json::array();
        if (auto it = edges.find(s.id); it != edges.end()) {
            for (const Json& e : it->second) edgeList.push_back(e);
        }
        if (auto it = ports.find(s.id); it != ports.end()) {
            for (const auto& [port, segment] : it->second) {
                portList.push_back(port);
                edgeList.push_back(segment);
            }
        }
        // The keys are left out when there is nothing to list.
        if (!portList.empty()) dict["ports"] = std::move(portList);
        if (!edgeList.empty()) dict["edges"] = std::move(edgeList);
    });
}

Json buildEdgeDictionary(std::size_t index, const types::MermaidEdge& edge) {
    return edgeDictionary(edgeId(index), edge.source, edge.target, edge.label);
}

Json buildLayoutGraph(const types::MermaidGraph& graph) {
    Json children = Json::array();
    Json rootEdges = Json::array();
    if (graph.subgraphs.empty()) {
        for (const auto& [id, node] : graph.nodesInOrder) children.push_back(nodeDictionary(id, node, true));
        for (std::size_t i = 0; i < graph.edges.size(); ++i)
            rootEdges.push_back(buildEdgeDictionary(i, graph.edges[i]));
        return rootDictionary(graph, false, std::move(children), std::move(rootEdges));
    }

    const std::unordered_set<std::string> members = listedNodeIds(graph.subgraphs);
    const NodeMap nodes = indexNodesById(graph.nodesInOrder);
    // Only nodes of the diagram have an innermost subgraph; an id that a
    // subgraph lists but no statement declares lies outside every subgraph.
    const SubgraphPlacement listedBy = innermostSubgraphs(graph.subgraphs);
    SubgraphPlacement innermost;
    for (const auto& [id, node] : graph.nodesInOrder) {
        if (auto it = listedBy.find(id); it != listedBy.end()) innermost.insert_or_assign(id, it->second);
    }
    // Gives the subgraph's id rather than its address, since the edge and port lists are keyed by
    // id.
    auto innermostOf = [&](const std::string& id) -> std::optional<std::string> {
        auto it = innermost.find(id);
        if (it == innermost.end()) return std::nullopt;
        return it->second->id;
    };

    EdgesBySubgraph edgesBySubgraph;
    std::vector<CrossEdge> crossEdges;
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        const types::MermaidEdge& edge = graph.edges[i];
        std::optional<std::string> src = innermostOf(edge.source);
        std::optional<std::string> tgt = innermostOf(edge.target);
        if (!src && !tgt) {
            rootEdges.push_back(buildEdgeDictionary(i, edge));
        } else if (src && tgt && *src == *tgt) {
            edgesBySubgraph[*src].push_back(buildEdgeDictionary(i, edge));
        } else {
            // This includes an edge between a subgraph and one nested in it: with one end in the
            // inner and the other in the outer, the ids differ, so it too runs through ports and a
            // root segment.
            crossEdges.push_back({i, &edge, std::move(src), std::move(tgt)});
        }
    }

    PortsBySubgraph ports;
    for (const CrossEdge& cross : crossEdges) {
        const types::MermaidEdge& edge = *cross.edge;
        // The id without its first character serves as the shared suffix. With suffix 3, an edge
        // from a in S to b in T becomes e3_out from a to S_out_3, e3 from S_out_3 to T_in_3, and
        // e3_in from T_in_3 to b.
        const std::string index = edgeId(cross.idx).substr(1);
        std::string outerSource = edge.source;
        std::string outerTarget = edge.target;
        if (cross.srcSub) {
            outerSource = *cross.srcSub + "_out_" + index;
            ports[*cross.srcSub].emplace_back(
                Json{{"id", outerSource}}, edgeDictionary("e" + index + "_out", edge.source, outerSource, edge.label));
        }
        if (cross.tgtSub) {
            outerTarget = *cross.tgtSub + "_in_" + index;
            ports[*cross.tgtSub].emplace_back(
                Json{{"id", outerTarget}}, edgeDictionary("e" + index + "_in", outerTarget, edge.target, std::nullopt));
        }
        // The label goes on exactly one segment: the one inside the source's subgraph if there is
        // one, else this root segment. The segment into the target's subgraph never carries it, so
        // the text is not laid out twice.
        rootEdges.push_back(
            edgeDictionary("e" + index, outerSource, outerTarget, cross.srcSub ? std::nullopt : edge.label));
    }

    for (const auto& [id, node] : graph.nodesInOrder) {
        // Nodes listed by some subgraph are skipped here, as they are emitted inside the subgraph
        // trees.
        if (!members.contains(id)) children.push_back(nodeDictionary(id, node, true));
    }
    for (const types::SubgraphRef& subgraph : graph.subgraphs) {
        if (subgraph) children.push_back(buildSubgraphNode(*subgraph, nodes, innermost, ports, edgesBySubgraph));
    }
    return rootDictionary(graph, true, std::move(children), std::move(rootEdges));
}

}  // namespace dravix::layout
