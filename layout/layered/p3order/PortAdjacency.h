// The edge ends at every numbered port of one graph, laid out in flat arrays
// by port id. The sweeps of the crossing minimiser read each port's edges
// many times over; following the port, edge and far-port objects every time
// costs a cache miss per step on large graphs, reading these arrays does not.
//
// Built once the graph's ports are numbered; valid while the edges, the
// port numbers and the nodes' layers stay as they were (through the ordering
// phase, which only reorders). A port the table does not cover (numbered
// twice, or not at all) is read through its objects as before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p3order/NodeOrder.h"

namespace kavel::layered::p3order {

class PortAdjacency final : public Object {
public:
    // One edge seen from one of its ports: the edge's other end as the edge
    // names it (its source for an incoming edge, its target for an outgoing
    // one), which may be missing, and that end's node and layer as they were
    // at building.
    struct End {
        const LPort* far = nullptr;
        std::int64_t farId = 0;
        LNode* farNode = nullptr;
        const Layer* farLayer = nullptr;
    };

    void build(const NodeOrder& order);
    // The same when the order's nodes are known to list `portCount` ports.
    void build(const NodeOrder& order, std::size_t portCount);
    bool built() const { return built_; }

    bool covers(const LPort* port) const {
        const std::int64_t id = port->id;
        return built_ && id >= 0 && static_cast<std::uint64_t>(id) < portsById_.size() &&
               portsById_[static_cast<std::size_t>(id)] == port;
    }
    // The incoming edges of a covered port in the port's order, then the
    // outgoing ones.
    std::span<const End> incoming(const LPort* port) const { return range(port, 0); }
    std::span<const End> outgoing(const LPort* port) const { return range(port, 1); }
    std::span<const End> all(const LPort* port) const {
        const auto i = static_cast<std::size_t>(port->id);
        return {ends_.data() + bounds_[2 * i], bounds_[2 * i + 2] - bounds_[2 * i]};
    }

private:
    std::span<const End> range(const LPort* port, int part) const {
        const auto i = static_cast<std::size_t>(port->id);
        const std::uint32_t from = bounds_[2 * i + static_cast<std::size_t>(part)];
        const std::uint32_t to = bounds_[2 * i + static_cast<std::size_t>(part) + 1];
        return {ends_.data() + from, to - from};
    }

    bool built_ = false;
    std::vector<const LPort*> portsById_;
    // Per id three bounds: incoming from [2 id], outgoing from [2 id + 1],
    // up to [2 id + 2].
    std::vector<std::uint32_t> bounds_;
    std::vector<End> ends_;
};

}  // namespace kavel::layered::p3order
