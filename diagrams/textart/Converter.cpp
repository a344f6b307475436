// Parsed-diagram description to the layout graph.
#include "diagrams/textart/Converter.h"

#include <algorithm>
#include <unordered_set>

namespace dravix::ascii::converter {

namespace {

std::optional<std::string> subgraphDirection(const std::optional<std::string>& written) {
    if (!written) return std::nullopt;
    if (*written == "LR" || *written == "RL") return "LR";
    return "TD";
}

// The input tree in pre-order: each subgraph before its descendants.
std::vector<const MermaidSubgraphInput*> flattenSubgraphInputs(const std::vector<SubgraphInputRef>& topLevel) {
    std::vector<const MermaidSubgraphInput*> out;
    std::vector<const MermaidSubgraphInput*> stack;
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it)
        if (*it) stack.push_back(it->get());
    while (!stack.empty()) {
        const MermaidSubgraphInput* current = stack.back();
        stack.pop_back();
        out.push_back(current);
        for (auto it = current->children.rbegin(); it != current->children.rend(); ++it)
            if (*it) stack.push_back(it->get());
    }
    return out;
}

std::map<const MermaidSubgraphInput*, SubgraphRef> mapInputsToSubgraphs(
    const std::vector<const MermaidSubgraphInput*>& inputs, const std::vector<SubgraphRef>& flat) {
    std::map<const MermaidSubgraphInput*, SubgraphRef> out;
    for (std::size_t i = 0; i < inputs.size() && i < flat.size(); ++i) out.emplace(inputs[i], flat[i]);
    return out;
}

// Children before their parent, so the innermost subgraph that lists a node
// claims it first; between top-level trees the earlier one wins.
std::map<std::string, AsciiSubgraph*> assignSubgraphOwners(
    const std::vector<SubgraphInputRef>& topLevel, const std::map<const MermaidSubgraphInput*, SubgraphRef>& built) {
    std::map<std::string, AsciiSubgraph*> owners;
    struct Frame {
        const MermaidSubgraphInput* input;
        std::size_t next;
    };
    for (const auto& root : topLevel) {
        if (!root) continue;
        std::vector<Frame> stack{{root.get(), 0}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.input->children.size()) {
                const auto& child = frame.input->children[frame.next++];
                if (child) stack.push_back({child.get(), 0});
                continue;
            }
            const MermaidSubgraphInput* input = frame.input;
            stack.pop_back();
            auto found = built.find(input);
            if (found == built.end()) continue;
            for (const std::string& id : input->nodeIds) owners.emplace(id, found->second.get());
        }
    }
    return owners;
}

// The member that stands for a subgraph where an edge enters it (`entry`)
// or leaves it: the first member, in node order, that no other member points
// to, or the last that points to no other member; failing that (members in
// a cycle), the first or the last member.
NodeRef standIn(const AsciiSubgraph& subgraph, const std::vector<std::pair<NodeRef, NodeRef>>& links, bool entry) {
    std::vector<NodeRef> members = subgraph.nodes;
    std::sort(members.begin(), members.end(), [](const NodeRef& a, const NodeRef& b) { return a->index < b->index; });
    std::unordered_set<const AsciiNode*> inside;
    for (const NodeRef& node : members) inside.insert(node.get());
    std::unordered_set<const AsciiNode*> linked;
    for (const auto& [from, to] : links) {
        if (from == to || !inside.contains(from.get()) || !inside.contains(to.get())) continue;
        linked.insert(entry ? to.get() : from.get());
    }
    if (entry) {
        for (const NodeRef& node : members)
            if (!linked.contains(node.get())) return node;
        return members.front();
    }
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (!linked.contains(it->get())) return *it;
    return members.back();
}

// The edges whose two ends exist, as nodes or as subgraphs, in input order.
std::vector<EdgeRef> connectEdges(const std::vector<MermaidEdgeInput>& inputs,
                                  const std::map<std::string, NodeRef>& nodeMap, const std::vector<SubgraphRef>& flat,
                                  std::vector<NodeRef>& nodes) {
    // A node's id wins over a subgraph's; of subgraphs with one id the first.
    std::map<std::string, SubgraphRef> frames;
    for (const SubgraphRef& subgraph : flat)
        if (!subgraph->id.empty() && !nodeMap.contains(subgraph->id)) frames.emplace(subgraph->id, subgraph);
    std::vector<std::pair<NodeRef, NodeRef>> links;  // the edges between nodes
    bool framed = false;
    for (const MermaidEdgeInput& edge : inputs) {
        auto from = nodeMap.find(edge.source);
        auto to = nodeMap.find(edge.target);
        if (from != nodeMap.end() && to != nodeMap.end())
            links.emplace_back(from->second, to->second);
        else if ((from != nodeMap.end() || frames.contains(edge.source)) &&
                 (to != nodeMap.end() || frames.contains(edge.target)))
            framed = true;
    }

    std::map<const AsciiSubgraph*, std::pair<NodeRef, NodeRef>> standIns;  // entry, exit
    auto frameEnds = [&](const SubgraphRef& subgraph) -> const std::pair<NodeRef, NodeRef>& {
        auto found = standIns.find(subgraph.get());
        if (found != standIns.end()) return found->second;
        if (subgraph->nodes.empty()) {
            // An empty subgraph still has a frame to draw to: a member that
            // takes room and draws nothing.
            auto placeholder = std::make_shared<AsciiNode>(std::string("\x1f") + subgraph->id, subgraph->name,
                                                           "rectangle", static_cast<std::int64_t>(nodes.size()));
            placeholder->placeholder = true;
            nodes.push_back(placeholder);
            for (AsciiSubgraph* s = subgraph.get(); s;) {
                s->nodes.push_back(placeholder);
                auto parent = s->parent.lock();
                s = parent.get();
            }
        }
        return standIns
            .emplace(subgraph.get(), std::pair{standIn(*subgraph, links, true), standIn(*subgraph, links, false)})
            .first->second;
    };

    std::vector<EdgeRef> edges;
    for (const MermaidEdgeInput& edge : inputs) {
        NodeRef from, to;
        SubgraphRef fromFrame, toFrame;
        if (auto node = nodeMap.find(edge.source); node != nodeMap.end()) {
            from = node->second;
        } else if (framed) {
            if (auto frame = frames.find(edge.source); frame != frames.end()) fromFrame = frame->second;
        }
        if (auto node = nodeMap.find(edge.target); node != nodeMap.end()) {
            to = node->second;
        } else if (framed) {
            if (auto frame = frames.find(edge.target); frame != frames.end()) toFrame = frame->second;
        }
        if ((!from && !fromFrame) || (!to && !toFrame)) continue;
        if (fromFrame) from = frameEnds(fromFrame).second;
        if (toFrame) to = frameEnds(toFrame).first;
        auto made = std::make_shared<AsciiEdge>(from, to, edge.label.value_or(""), edge.style, edge.hasArrowStart,
                                                edge.hasArrowEnd);
        made->fromFrame = std::move(fromFrame);
        made->toFrame = std::move(toFrame);
        edges.push_back(std::move(made));
    }
    return edges;
}

}  // namespace

bool liesInside(const AsciiSubgraph* inner, const AsciiSubgraph* outer) {
    for (auto walk = inner->parent.lock(); walk; walk = walk->parent.lock())
        if (walk.get() == outer) return true;
    return false;
}

SubgraphRef buildSubgraph(const MermaidSubgraphInput& input, const SubgraphRef& parent,
                          const std::map<std::string, NodeRef>& nodeMap, std::vector<SubgraphRef>& flat) {
    struct Frame {
        const MermaidSubgraphInput* input;
        SubgraphRef built;
        std::unordered_set<const AsciiNode*> held;
        std::size_t next = 0;
    };
    auto open = [&](const MermaidSubgraphInput& in, const SubgraphRef& up) {
        Frame frame{&in, std::make_shared<AsciiSubgraph>(in.label, up, subgraphDirection(in.direction), in.id), {}, 0};
        for (const std::string& id : in.nodeIds) {
            auto found = nodeMap.find(id);
            if (found == nodeMap.end()) continue;
            frame.built->nodes.push_back(found->second);
            frame.held.insert(found->second.get());
        }
        flat.push_back(frame.built);
        return frame;
    };
    // Nesting may be as deep as the source makes it: walk it with a stack.
    std::vector<Frame> stack;
    stack.push_back(open(input, parent));
    while (true) {
        Frame& frame = stack.back();
        if (frame.next < frame.input->children.size()) {
            const auto& child = frame.input->children[frame.next++];
            if (child) {
                SubgraphRef up = frame.built;
                stack.push_back(open(*child, up));
            }
            continue;
        }
        if (stack.size() == 1) return frame.built;
        SubgraphRef done = frame.built;
        stack.pop_back();
        Frame& up = stack.back();
        up.built->children.push_back(done);
        for (const NodeRef& node : done->nodes) {
            if (up.held.insert(node.get()).second) up.built->nodes.push_back(node);
        }
    }
}

void resolveSubgraphMembership(const std::vector<SubgraphInputRef>& topLevel, const std::vector<SubgraphRef>& flat) {
    const auto built = mapInputsToSubgraphs(flattenSubgraphInputs(topLevel), flat);
    const auto owners = assignSubgraphOwners(topLevel, built);
    for (const SubgraphRef& subgraph : flat) {
        std::erase_if(subgraph->nodes, [&](const NodeRef& node) {
            auto owner = owners.find(node->name);
            if (owner == owners.end() || owner->second == subgraph.get()) return false;
            return !liesInside(owner->second, subgraph.get());
        });
    }
}

std::shared_ptr<AsciiGraph> convertToAsciiGraph(const MermaidGraphInput& input, const AsciiConfig& config) {
    std::map<std::string, NodeRef> nodeMap;
    for (std::size_t i = 0; i < input.nodes.size(); ++i) {
        const auto& [id, node] = input.nodes[i];
        nodeMap[id] = std::make_shared<AsciiNode>(id, node.label, node.shape, static_cast<std::int64_t>(i));
    }
    std::vector<NodeRef> nodes;
    nodes.reserve(input.nodes.size());
    for (const auto& [id, node] : input.nodes) nodes.push_back(nodeMap.at(id));

    std::vector<SubgraphRef> flat;
    for (const SubgraphInputRef& top : input.subgraphs)
        if (top) buildSubgraph(*top, nullptr, nodeMap, flat);
    resolveSubgraphMembership(input.subgraphs, flat);

    std::vector<EdgeRef> edges = connectEdges(input.edges, nodeMap, flat, nodes);

    for (const auto& [nodeId, className] : input.classAssignments) {
        auto node = nodeMap.find(nodeId);
        auto def = input.classDefs.find(className);
        if (node == nodeMap.end() || def == input.classDefs.end()) continue;
        node->second->styleClassName = className;
        node->second->styleClass = AsciiStyleClass{className, def->second};
    }

    return std::make_shared<AsciiGraph>(std::move(nodes), std::move(edges), std::move(flat), config);
}

}  // namespace dravix::ascii::converter
