// A node of a network-simplex problem: the solver's result is its integer
// layer. Nodes belong to an NGraph, which owns them; they are made through
// the builder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/networksimplex/ChangeAwareArrayList.h"

namespace kavel::layered::networksimplex {

class NEdge;
class NGraph;

class NNode {
public:
    class NNodeBuilder;
    template <class T>
    using ChangeAwareArrayList = networksimplex::ChangeAwareArrayList<T>;

    NNode() = default;
    NNode(const NNode&) = delete;
    NNode& operator=(const NNode&) = delete;
    NNode(NNode&&) = default;
    NNode& operator=(NNode&&) = default;

    // The caller's number; never read by the graph or the solver.
    std::int64_t id = 0;
    // What the node stands for (not owned); never read by the graph or the solver.
    Object* origin = nullptr;
    // A free label, never read by the graph or the solver. It views text
    // that outlives the node (the callers give string literals): a string
    // of its own would weigh a fifth of every node.
    std::string_view type;
    // The solver's result.
    std::int64_t layer = 0;
    // Position in the graph's node list at the last numbering; indexes the
    // per-node arrays.
    std::int64_t internalId = 0;
    bool treeNode = false;
    // Solver scratch: incident tree edges whose cut value is not known yet.
    std::vector<NEdge*> unknownCutvalues;
    ChangeAwareArrayList<NEdge> outgoingEdges;
    std::int64_t outgoingEdgesModCnt = -1;
    ChangeAwareArrayList<NEdge> incomingEdges;
    std::int64_t incomingEdgesModCnt = -1;

    // Incoming edges first, then outgoing ones. The list is cached and
    // rebuilt only after one of the two edge lists changed; the reference
    // stays valid until then.
    const std::vector<NEdge*>& connectedEdges();
    std::span<NEdge* const> incomingEdgeList() const { return incomingEdges.list(); }
    std::span<NEdge* const> outgoingEdgeList() const { return outgoingEdges.list(); }

private:
    // Made on the first call of connectedEdges: the solver itself reads
    // the two lists.
    std::unique_ptr<std::vector<NEdge*>> allEdges_;
};

class NNode::NNodeBuilder {
public:
    NNodeBuilder& id(std::int64_t value) {
        node_.id = value;
        return *this;
    }
    NNodeBuilder& origin(Object* value) {
        node_.origin = value;
        return *this;
    }
    NNodeBuilder& type(std::string_view value) {
        node_.type = value;
        return *this;
    }
    // Appends the node to the end of the graph's nodes (no duplicate check)
    // and answers it; the graph owns it from now on.
    NNode* create(NGraph& graph);

private:
    NNode node_;
};

}  // namespace kavel::layered::networksimplex
