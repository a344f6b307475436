// Parsed-diagram description to the layout graph.
#include "diagrams/textart/Converter.h"

#include <algorithm>
#include <unordered_map>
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

// One end of an edge: a node, or a subgraph.
struct End {
    const AsciiNode* node = nullptr;
    const AsciiSubgraph* frame = nullptr;
};

// Where the edges that name a subgraph enter and leave it when nodes are
// placed. An edge lies within every subgraph that holds both its ends (a
// subgraph end counts as held by the subgraphs round it, not by itself): a
// member is entered from within a subgraph when such an edge points to it or
// to a subgraph round it inside that one, and left likewise. A subgraph is
// entered at its members that nothing within it enters, in node order, and
// left at the last member that leads nowhere within it; failing those (its
// members in a cycle), at its first and last members.
void settleFrameEnds(const std::vector<NodeRef>& nodes, const std::vector<SubgraphRef>& flat,
                     const std::vector<std::pair<End, End>>& links, const std::vector<SubgraphRef>& named) {
    std::unordered_map<const AsciiSubgraph*, std::int64_t> depth;
    for (const SubgraphRef& s : flat) {
        auto parent = s->parent.lock();
        depth[s.get()] = parent ? depth[parent.get()] + 1 : 0;
    }
    // Subgraphs that hold a node form a chain, listed parents first.
    std::unordered_map<const AsciiNode*, const AsciiSubgraph*> innermost;
    for (const SubgraphRef& s : flat)
        for (const NodeRef& node : s->nodes) innermost[node.get()] = s.get();
    auto parentOf = [](const AsciiSubgraph* s) { return s->parent.lock().get(); };
    auto around = [&](const End& end) -> const AsciiSubgraph* {
        if (end.frame) return parentOf(end.frame);
        auto found = innermost.find(end.node);
        return found == innermost.end() ? nullptr : found->second;
    };
    auto depthOf = [&](const AsciiSubgraph* s) { return s ? depth.at(s) : std::int64_t{-1}; };
    // The deepest subgraph within which an edge enters (leaves) each node
    // or subgraph end.
    std::unordered_map<const void*, std::int64_t> deepestIn, deepestOut;
    auto keepDeepest = [](std::unordered_map<const void*, std::int64_t>& map, const void* key, std::int64_t value) {
        auto [it, fresh] = map.try_emplace(key, value);
        if (!fresh) it->second = std::max(it->second, value);
    };
    for (const auto& [from, to] : links) {
        if (!from.frame && from.node == to.node) continue;
        const AsciiSubgraph* a = around(from);
        const AsciiSubgraph* b = around(to);
        while (depthOf(a) > depthOf(b)) a = parentOf(a);
        while (depthOf(b) > depthOf(a)) b = parentOf(b);
        while (a != b) a = parentOf(a), b = parentOf(b);
        const std::int64_t within = depthOf(a);
        keepDeepest(deepestIn, to.frame ? static_cast<const void*>(to.frame) : to.node, within);
        keepDeepest(deepestOut, from.frame ? static_cast<const void*>(from.frame) : from.node, within);
    }
    // What reaches a subgraph reaches its members, nested ones too.
    std::unordered_map<const AsciiSubgraph*, std::pair<std::int64_t, std::int64_t>> reach;
    for (const SubgraphRef& s : flat) {
        auto parent = s->parent.lock();
        std::pair<std::int64_t, std::int64_t> r =
            parent ? reach.at(parent.get()) : std::pair{std::int64_t{-1}, std::int64_t{-1}};
        if (auto in = deepestIn.find(s.get()); in != deepestIn.end()) r.first = std::max(r.first, in->second);
        if (auto out = deepestOut.find(s.get()); out != deepestOut.end()) r.second = std::max(r.second, out->second);
        reach.emplace(s.get(), r);
    }
    auto entered = [&](const AsciiNode* node, bool in) {
        std::int64_t deepest = -1;
        if (auto frame = innermost.find(node); frame != innermost.end()) {
            const auto& r = reach.at(frame->second);
            deepest = in ? r.first : r.second;
        }
        const auto& own = in ? deepestIn : deepestOut;
        if (auto found = own.find(node); found != own.end()) deepest = std::max(deepest, found->second);
        return deepest;
    };
    for (const SubgraphRef& s : named) {
        const std::int64_t level = depth.at(s.get());
        std::unordered_set<const AsciiNode*> members;
        for (const NodeRef& node : s->nodes) members.insert(node.get());
        s->entries.clear();
        s->exit = nullptr;
        NodeRef first, last;
        for (const NodeRef& node : nodes) {
            if (!members.erase(node.get())) continue;  // not a member, or listed twice
            if (!first) first = node;
            last = node;
            if (entered(node.get(), true) < level) s->entries.push_back(node);
            if (entered(node.get(), false) < level) s->exit = node;
        }
        if (s->entries.empty() && first) s->entries.push_back(first);
        if (!s->exit) s->exit = last;
    }
}

// The edges whose two ends exist, as nodes or as subgraphs, in input order.
std::vector<EdgeRef> connectEdges(const std::vector<MermaidEdgeInput>& inputs,
                                  const std::map<std::string, NodeRef>& nodeMap, const std::vector<SubgraphRef>& flat,
                                  std::vector<NodeRef>& nodes) {
    // A node's id wins over a subgraph's; of subgraphs with one id the first.
    std::map<std::string, SubgraphRef> frames;
    for (const SubgraphRef& subgraph : flat)
        if (!subgraph->id.empty() && !nodeMap.contains(subgraph->id)) frames.emplace(subgraph->id, subgraph);
    struct Resolved {
        NodeRef fromNode, toNode;
        SubgraphRef fromFrame, toFrame;
        const MermaidEdgeInput* input;
    };
    std::vector<Resolved> resolved;
    std::vector<SubgraphRef> named;
    std::unordered_set<const AsciiSubgraph*> seen;
    for (const MermaidEdgeInput& edge : inputs) {
        Resolved r{nullptr, nullptr, nullptr, nullptr, &edge};
        if (auto node = nodeMap.find(edge.source); node != nodeMap.end())
            r.fromNode = node->second;
        else if (auto frame = frames.find(edge.source); frame != frames.end())
            r.fromFrame = frame->second;
        if (auto node = nodeMap.find(edge.target); node != nodeMap.end())
            r.toNode = node->second;
        else if (auto frame = frames.find(edge.target); frame != frames.end())
            r.toFrame = frame->second;
        if ((!r.fromNode && !r.fromFrame) || (!r.toNode && !r.toFrame)) continue;
        for (const SubgraphRef& frame : {r.fromFrame, r.toFrame})
            if (frame && seen.insert(frame.get()).second) named.push_back(frame);
        resolved.push_back(std::move(r));
    }

    // An empty subgraph still has a frame to draw to: a member that takes
    // room and draws nothing.
    for (const SubgraphRef& subgraph : named) {
        if (!subgraph->nodes.empty()) continue;
        auto placeholder = std::make_shared<AsciiNode>(std::string("\x1f") + subgraph->id, subgraph->name, "rectangle",
                                                       static_cast<std::int64_t>(nodes.size()));
        placeholder->placeholder = true;
        nodes.push_back(placeholder);
        for (AsciiSubgraph* s = subgraph.get(); s;) {
            s->nodes.push_back(placeholder);
            auto parent = s->parent.lock();
            s = parent.get();
        }
    }
    if (!named.empty()) {
        std::vector<std::pair<End, End>> links;
        for (const Resolved& r : resolved)
            links.emplace_back(End{r.fromNode.get(), r.fromFrame.get()}, End{r.toNode.get(), r.toFrame.get()});
        settleFrameEnds(nodes, flat, links, named);
    }

    std::vector<EdgeRef> edges;
    for (Resolved& r : resolved) {
        const MermaidEdgeInput& edge = *r.input;
        NodeRef from = r.fromFrame ? r.fromFrame->exit : r.fromNode;
        NodeRef to = r.toFrame ? r.toFrame->entries.front() : r.toNode;
        auto made = std::make_shared<AsciiEdge>(std::move(from), std::move(to), edge.label.value_or(""), edge.style,
                                                edge.hasArrowStart, edge.hasArrowEnd);
        made->fromFrame = std::move(r.fromFrame);
        made->toFrame = std::move(r.toFrame);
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
