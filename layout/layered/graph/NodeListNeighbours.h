// The neighbours of a list of layerless nodes as flat arrays by list
// position, in the order a depth-first search over the ports meets them:
// port by port, the far ends of its incoming edges, then of its outgoing
// edges. A search that follows the element pointers waits for memory at
// every step, one step after another; the table is made in one pass along
// the list, whose nodes, ports and edges can be asked for a few places
// ahead, and a search over it reads only the arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/LayeredNodeWalk.h"

namespace kavel::layered {

class NodeListNeighbours {
public:
    // Fills the table for the nodes, which must carry their list positions
    // as ids. farEnd(port, edge, incoming) names the port the search goes
    // to over the edge (null: nowhere); onNode(i, node) and, for each of
    // its ports' outgoing edges, onOutgoing(i, edge) are called in list,
    // port and edge order. An edge to the node itself (or to no node) gets
    // no entry: the search has visited its own node. Answers false, with
    // the table unusable, when an edge leads to a node outside the list.
    template <class FarEnd, class OnNode, class OnOutgoing>
    bool build(const std::vector<LNode*>& nodes, FarEnd&& farEnd, OnNode&& onNode, OnOutgoing&& onOutgoing) {
        const std::size_t n = nodes.size();
        start_.assign(n + 1, 0);
        far_.clear();
        far_.reserve(n + n / 2);
        const bool ahead = NodeListAhead::start(nodes);
        for (std::size_t i = 0; i < n; ++i) {
            cancellationPoint();
            if (ahead) NodeListAhead::step(nodes, i);
            LNode* node = nodes[i];
            onNode(i, node);
            for (LPort* port : node->ports()) {
                for (LEdge* edge : port->incomingEdges()) {
                    if (!note(nodes, node, farEnd(port, edge, true))) return false;
                }
                for (LEdge* edge : port->outgoingEdges()) {
                    if (!note(nodes, node, farEnd(port, edge, false))) return false;
                    onOutgoing(i, edge);
                }
            }
            start_[i + 1] = static_cast<std::uint32_t>(far_.size());
        }
        return true;
    }

    std::span<const std::uint32_t> of(std::size_t i) const {
        return {far_.data() + start_[i], far_.data() + start_[i + 1]};
    }

    // A depth-first search from the node over the table: visit(i) for each
    // node not yet marked, in preorder; marks them.
    template <class Visit>
    void depthFirst(std::uint32_t start, std::vector<char>& visited, Visit&& visit) {
        visited[start] = 1;
        visit(start);
        frames_.clear();
        frames_.push_back({start, start_[start]});
        while (!frames_.empty()) {
            cancellationPoint();
            Frame& frame = frames_.back();
            if (frame.next == start_[frame.node + 1]) {
                frames_.pop_back();
                continue;
            }
            const std::uint32_t next = far_[frame.next++];
            if (visited[next]) continue;
            visited[next] = 1;
            visit(next);
            frames_.push_back({next, start_[next]});
        }
    }

    void release() {
        start_ = {};
        far_ = {};
        frames_ = {};
    }

private:
    bool note(const std::vector<LNode*>& nodes, const LNode* node, const LPort* far) {
        if (!far) return true;
        const LNode* other = far->getNode();
        if (!other || other == node) return true;
        const std::int64_t id = other->id;
        if (id < 0 || static_cast<std::size_t>(id) >= nodes.size() || nodes[static_cast<std::size_t>(id)] != other) {
            return false;
        }
        far_.push_back(static_cast<std::uint32_t>(id));
        return true;
    }

    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> far_;
    struct Frame {
        std::uint32_t node;
        std::uint32_t next;
    };
    std::vector<Frame> frames_;
};

}  // namespace kavel::layered
