// The edge ends at every numbered port of one graph, laid out in flat arrays
// by port id. The sweeps of the crossing minimiser read each port's edges
// many times over; following the port, edge and far-port objects every time
// costs a cache miss per step on large graphs, reading these arrays does not.
//
// Built once the graph's ports are numbered; valid while the edges, the
// port numbers and the nodes' layers stay as they were (through the ordering
// phase, which only reorders). A port the table does not cover (numbered
// twice, or not at all) is read through its objects as before.
//
// A flat graph's table also lists each node's EAST and WEST ports by id, so
// that numbering a layer's ports for a count reads no port objects; whoever
// reorders a node's port list reports it (refreshSides). A node it cannot
// place, or a report it cannot place, turns this part off for the rest of the
// run, and the counts walk the objects again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "layout/core/Object.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/Prefetch.h"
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
    // Grows with every build of this table: what was read from one build is
    // known by it.
    std::uint64_t buildSerial() const { return buildSerial_; }

    bool covers(const LPort* port) const {
        const std::int64_t id = port->id;
        return built_ && id >= 0 && static_cast<std::uint64_t>(id) < portsById_.size() &&
               portsById_[static_cast<std::size_t>(id)] == port;
    }
    // The incoming edges of a covered port in the port's order, then the
    // outgoing ones.
    std::span<const End> incoming(const LPort* port) const { return range(port, 0); }
    std::span<const End> outgoing(const LPort* port) const { return range(port, 1); }
    std::span<const End> incoming(std::uint32_t id) const { return range(id, 0); }
    std::span<const End> outgoing(std::uint32_t id) const { return range(id, 1); }
    // Whether the port is covered and carries that id.
    bool covers(std::int64_t id, const LPort* port) const {
        return built_ && id >= 0 && static_cast<std::uint64_t>(id) < portsById_.size() &&
               portsById_[static_cast<std::size_t>(id)] == port;
    }
    // One more than the highest id the table can cover.
    std::size_t idCount() const { return portsById_.size(); }
    std::span<const End> all(const LPort* port) const { return all(static_cast<std::uint32_t>(port->id)); }
    // The same for the covered port of that id.
    std::span<const End> all(std::uint32_t id) const {
        const std::size_t i = id;
        return {ends_.data() + bounds_[2 * i], bounds_[2 * i + 2] - bounds_[2 * i]};
    }

    // The far ends' ids of a covered port's edges, as all() lists them, in
    // 32 bits: a count reads 4 bytes an edge instead of the whole end.
    // noFar where the edge names no far end, badFarId where the far end's id
    // does not fit.
    static constexpr std::uint32_t noFar = 0xFFFFFFFFu;
    static constexpr std::uint32_t badFarId = 0xFFFFFFFEu;
    std::span<const std::uint32_t> farIds(std::uint32_t id) const {
        const std::size_t i = id;
        return {farIds_.data() + bounds_[2 * i], bounds_[2 * i + 2] - bounds_[2 * i]};
    }

    // Lists each node's EAST and WEST ports in list order; a node is found by
    // its layer's index in the order and its own id (its index in the layer
    // when the order was numbered). Needs build() first.
    void buildSides(const NodeOrder& order);
    // The node's ports of that side (EAST or WEST), all covered, by id; none
    // when the node is not listed, a port is not covered, or the lists are off.
    std::optional<std::span<const std::uint32_t>> sidePortIds(std::size_t layerIndex, const LNode* node,
                                                              PortSide side) const {
        if (!sidesOn_ || layerIndex + 1 >= layerStart_.size()) return std::nullopt;
        const std::int64_t id = node->id;
        const std::size_t first = layerStart_[layerIndex];
        if (id < 0 || static_cast<std::uint64_t>(id) >= layerStart_[layerIndex + 1] - first) return std::nullopt;
        const std::size_t slot = first + static_cast<std::size_t>(id);
        if (slotNodes_[slot] != node) return std::nullopt;
        const Slot& s = slots_[slot];
        if (!s.covered) return std::nullopt;
        if (side == PortSide::EAST) return std::span<const std::uint32_t>(sideIds_.data() + s.east, s.eastCount);
        if (side == PortSide::WEST) return std::span<const std::uint32_t>(sideIds_.data() + s.west, s.westCount);
        return std::nullopt;
    }
    // A byte of notes kept for a listed node by the port distributor (0 at
    // listing); none when the node is not listed or the lists are off.
    std::uint8_t* notesOf(const LNode* node) {
        if (!sidesOn_) return nullptr;
        const Layer* layer = node->getLayer();
        const std::int64_t l = layer ? layer->id : -1;
        const std::int64_t id = node->id;
        if (l < 0 || static_cast<std::uint64_t>(l) + 1 >= layerStart_.size() || id < 0) return nullptr;
        const std::size_t first = layerStart_[static_cast<std::size_t>(l)];
        if (static_cast<std::uint64_t>(id) >= layerStart_[static_cast<std::size_t>(l) + 1] - first) return nullptr;
        const std::size_t slot = first + static_cast<std::size_t>(id);
        return slotNodes_[slot] == node ? &notes_[slot] : nullptr;
    }
    // Asks ahead of time for what notesOf reads of the layer's nodes.
    void prefetchNotes(std::size_t layerIndex) const {
        if (!sidesOn_ || layerIndex + 1 >= layerStart_.size()) return;
        const std::size_t first = layerStart_[layerIndex];
        const std::size_t end = layerStart_[layerIndex + 1];
        constexpr std::size_t line = 64;
        for (std::size_t at = first; at < end; at += line / sizeof(const LNode*))
            layered::prefetch::line(&slotNodes_[at]);
        for (std::size_t at = first; at < end; at += line) layered::prefetch::line(&notes_[at]);
    }
    // The node's port list was reordered: its lists follow.
    void refreshSides(const LNode* node);
    bool sidesOn() const { return sidesOn_; }
    // The number of nodes the side lists hold for the layer index; 0 when
    // they are off.
    std::size_t layerSize(std::size_t layerIndex) const {
        if (!sidesOn_ || layerIndex + 1 >= layerStart_.size()) return 0;
        return layerStart_[layerIndex + 1] - layerStart_[layerIndex];
    }

private:
    std::span<const End> range(const LPort* port, int part) const {
        return range(static_cast<std::uint32_t>(port->id), part);
    }
    std::span<const End> range(std::uint32_t id, int part) const {
        const std::size_t i = id;
        const std::uint32_t from = bounds_[2 * i + static_cast<std::size_t>(part)];
        const std::uint32_t to = bounds_[2 * i + static_cast<std::size_t>(part) + 1];
        return {ends_.data() + from, to - from};
    }

    struct Slot {
        std::uint32_t east = 0;
        std::uint32_t eastCount = 0;
        std::uint32_t west = 0;
        std::uint32_t westCount = 0;
        bool covered = false;
    };
    bool fillSlot(Slot& slot, LNode* node);

    bool built_ = false;
    std::uint64_t buildSerial_ = 0;
    bool sidesOn_ = false;
    // Per layer index the first slot; one past the last layer the end.
    std::vector<std::size_t> layerStart_;
    std::vector<const LNode*> slotNodes_;
    std::vector<Slot> slots_;
    // Per slot, the distributor's notes: apart from the slots, since the
    // sweeps read them for every node of two layers at each step.
    std::vector<std::uint8_t> notes_;
    std::vector<std::uint32_t> sideIds_;
    std::vector<const LPort*> portsById_;
    // Per id three bounds: incoming from [2 id], outgoing from [2 id + 1],
    // up to [2 id + 2].
    std::vector<std::uint32_t> bounds_;
    std::vector<End> ends_;
    std::vector<std::uint32_t> farIds_;
};

}  // namespace kavel::layered::p3order
