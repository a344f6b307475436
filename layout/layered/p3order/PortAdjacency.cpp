#include "layout/layered/p3order/PortAdjacency.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"

namespace kavel::layered::p3order {

void PortAdjacency::build(const NodeOrder& order) {
    std::size_t count = 0;
    for (const auto& layer : order) {
        for (const LNode* node : layer) count += node->ports().size();
    }
    build(order, count);
}

void PortAdjacency::build(const NodeOrder& order, std::size_t count) {
    portsById_.assign(count, nullptr);
    std::vector<char> doubled(count, 0);
    for (const auto& layer : order) {
        for (const LNode* node : layer) {
            for (const LPort* port : node->ports()) {
                const std::int64_t id = port->id;
                if (id < 0 || static_cast<std::uint64_t>(id) >= count) continue;
                const auto i = static_cast<std::size_t>(id);
                if (portsById_[i] && portsById_[i] != port) doubled[i] = 1;
                portsById_[i] = port;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (doubled[i]) portsById_[i] = nullptr;
    }
    // Most ports have one edge: room for that, grown for the rest, spares
    // a walk over every port's edge lists only to count them.
    bounds_.assign(2 * count + 1, 0);
    ends_.clear();
    ends_.reserve(count);
    auto add = [this](const LPort* far) {
        End end;
        end.far = far;
        if (far) {
            end.farId = far->id;
            end.farNode = far->getNode();
            end.farLayer = end.farNode ? end.farNode->getLayer() : nullptr;
        }
        ends_.push_back(end);
    };
    for (std::size_t i = 0; i < count; ++i) {
        bounds_[2 * i] = static_cast<std::uint32_t>(ends_.size());
        const LPort* port = portsById_[i];
        if (port) {
            for (const LEdge* edge : port->incomingEdges()) add(edge->getSource());
        }
        bounds_[2 * i + 1] = static_cast<std::uint32_t>(ends_.size());
        if (port) {
            for (const LEdge* edge : port->outgoingEdges()) add(edge->getTarget());
        }
    }
    bounds_[2 * count] = static_cast<std::uint32_t>(ends_.size());
    farIds_.resize(ends_.size());
    for (std::size_t i = 0; i < ends_.size(); ++i) {
        const End& end = ends_[i];
        if (!end.far) {
            farIds_[i] = noFar;
        } else if (end.farId < 0 || end.farId >= static_cast<std::int64_t>(badFarId)) {
            farIds_[i] = badFarId;
        } else {
            farIds_[i] = static_cast<std::uint32_t>(end.farId);
        }
    }
    built_ = true;
    ++buildSerial_;
}

void PortAdjacency::buildSides(const NodeOrder& order) {
    sidesOn_ = false;
    if (!built_) return;
    layerStart_.assign(1, 0);
    for (const auto& layer : order) layerStart_.push_back(layerStart_.back() + layer.size());
    // Layers of one node each (a long chain) have nothing to number that
    // their nodes' objects would not give as fast: the lists would only
    // add memory.
    if (layerStart_.back() < 2 * order.size()) {
        std::vector<std::size_t>().swap(layerStart_);
        return;
    }
    slotNodes_.assign(layerStart_.back(), nullptr);
    slots_.assign(layerStart_.back(), Slot{});
    notes_.assign(layerStart_.back(), 0);
    sideIds_.clear();
    sideIds_.reserve(portsById_.size());
    for (std::size_t l = 0; l < order.size(); ++l) {
        const auto& layer = order[l];
        for (LNode* node : layer) {
            // A node whose id does not lead to a free slot of its own is not
            // listed: the counts read it through its objects.
            const std::int64_t id = node->id;
            if (id < 0 || static_cast<std::uint64_t>(id) >= layer.size()) continue;
            const std::size_t slot = layerStart_[l] + static_cast<std::size_t>(id);
            if (slotNodes_[slot]) {
                if (slotNodes_[slot] != node) slots_[slot].covered = false;
                continue;
            }
            slotNodes_[slot] = node;
            Slot& s = slots_[slot];
            s.east = static_cast<std::uint32_t>(sideIds_.size());
            s.eastCount = static_cast<std::uint32_t>(node->getPortSideView(PortSide::EAST).size());
            sideIds_.resize(sideIds_.size() + s.eastCount);
            s.west = static_cast<std::uint32_t>(sideIds_.size());
            s.westCount = static_cast<std::uint32_t>(node->getPortSideView(PortSide::WEST).size());
            sideIds_.resize(sideIds_.size() + s.westCount);
            s.covered = fillSlot(s, node);
        }
    }
    sidesOn_ = true;
}

bool PortAdjacency::fillSlot(Slot& slot, LNode* node) {
    std::span<LPort* const> east = node->getPortSideView(PortSide::EAST);
    std::span<LPort* const> west = node->getPortSideView(PortSide::WEST);
    if (east.size() != slot.eastCount || west.size() != slot.westCount) return false;
    bool covered = true;
    for (std::size_t i = 0; i < east.size(); ++i) {
        covered = covered && covers(east[i]);
        sideIds_[slot.east + i] = static_cast<std::uint32_t>(east[i]->id);
    }
    for (std::size_t i = 0; i < west.size(); ++i) {
        covered = covered && covers(west[i]);
        sideIds_[slot.west + i] = static_cast<std::uint32_t>(west[i]->id);
    }
    return covered;
}

void PortAdjacency::refreshSides(const LNode* node) {
    if (!sidesOn_) return;
    const Layer* layer = node->getLayer();
    const std::int64_t l = layer ? layer->id : -1;
    const std::int64_t id = node->id;
    // The slot holding this very node is its own, whichever layer index led there.
    if (l >= 0 && static_cast<std::uint64_t>(l) + 1 < layerStart_.size() && id >= 0) {
        const std::size_t first = layerStart_[static_cast<std::size_t>(l)];
        const std::size_t slot = first + static_cast<std::size_t>(id);
        if (slot < layerStart_[static_cast<std::size_t>(l) + 1] && slotNodes_[slot] == node) {
            if (slots_[slot].covered) slots_[slot].covered = fillSlot(slots_[slot], const_cast<LNode*>(node));
            return;
        }
    }
    // A node the lists cannot place may be listed under another place:
    // nothing read from them can be trusted any more.
    sidesOn_ = false;
}

}  // namespace kavel::layered::p3order
