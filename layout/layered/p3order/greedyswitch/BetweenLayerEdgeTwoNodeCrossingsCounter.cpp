#include "layout/layered/p3order/greedyswitch/BetweenLayerEdgeTwoNodeCrossingsCounter.h"

#include <algorithm>
#include <limits>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p3order/StableSort.h"
#include "layout/layered/p3order/counting/CrossMinUtil.h"

namespace kavel::layered::intermediate::greedyswitch {

BetweenLayerEdgeTwoNodeCrossingsCounter::BetweenLayerEdgeTwoNodeCrossingsCounter(const NodeOrder& order,
                                                                                 int freeLayerIndex,
                                                                                 const p3order::PortAdjacency* table)
    : freeLayerIndex_(freeLayerIndex), table_(table && table->sidesOn() ? table : nullptr) {
    const auto count = static_cast<int>(order.size());
    if (freeLayerIndex >= 0 && freeLayerIndex < count) {
        freeLayer_ = order[static_cast<std::size_t>(freeLayerIndex)];
    }
    if (freeLayerIndex > 0 && freeLayerIndex - 1 < count) {
        westLayer_ = order[static_cast<std::size_t>(freeLayerIndex - 1)];
        hasWest_ = true;
    }
    if (freeLayerIndex >= 0 && freeLayerIndex + 1 < count) {
        eastLayer_ = order[static_cast<std::size_t>(freeLayerIndex + 1)];
        hasEast_ = true;
    }
    // The walk numbered the free layer's nodes 0 to n - 1 and the sweeps
    // only reorder them, so a node's id finds its first place; a node whose
    // id finds another node's place is looked up by name instead.
    const std::size_t n = freeLayer_.size();
    indexById_.assign(n, npos);
    for (std::size_t i = 0; i < n; ++i) {
        LNode* node = freeLayer_[i];
        const std::int64_t id = node->id;
        if (id >= 0 && static_cast<std::uint64_t>(id) < n) {
            std::size_t& slot = indexById_[static_cast<std::size_t>(id)];
            if (slot == npos) {
                slot = i;
                continue;
            }
            if (freeLayer_[slot] == node) continue;
        }
        otherIndex_.emplace(node, i);
    }
}

std::size_t BetweenLayerEdgeTwoNodeCrossingsCounter::freeIndexOf(const LNode* node) const {
    const std::int64_t id = node->id;
    if (id >= 0 && static_cast<std::uint64_t>(id) < indexById_.size()) {
        const std::size_t slot = indexById_[static_cast<std::size_t>(id)];
        if (slot != npos && freeLayer_[slot] == node) return slot;
    }
    if (otherIndex_.empty()) return npos;
    auto it = otherIndex_.find(const_cast<LNode*>(node));
    return it == otherIndex_.end() ? npos : it->second;
}

// The ports facing the free layer are numbered when a position is first
// needed: a counter that is never asked numbers nothing. The neighbours'
// port lists do not change while a counter lives (only the free layer's
// nodes switch), so the numbers are those the construction would give.
void BetweenLayerEdgeTwoNodeCrossingsCounter::numberFacingPorts() {
    if (facingNumbered_) return;
    facingNumbered_ = true;
    if (numberFacingPortsById()) return;
    portPositions_.reserve(64);
    if (hasWest_) numberPortsOfLayer(freeLayerIndex_ - 1, PortSide::EAST);
    if (hasEast_) numberPortsOfLayer(freeLayerIndex_ + 1, PortSide::WEST);
}

// The numbering numberPortsOfLayer gives the two neighbours, by id: each
// layer from 0 top-down, EAST ports in list order, WEST ports in reverse.
// Every facing port then is covered, so an id read from the table's edge
// ends finds a numbered port only if it is that port. False, with nothing
// kept, when a node is not in the side lists. The walk numbers ports layer
// by layer, so the ids of the two layers lie in a range about as long as
// their ports: the positions are kept for that range only, and a range much
// longer than that is numbered in the map instead.
bool BetweenLayerEdgeTwoNodeCrossingsCounter::numberFacingPortsById() {
    if (!table_ || !table_->sidesOn()) return false;
    std::uint32_t low = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t high = 0;
    std::size_t count = 0;
    for (const bool west : {true, false}) {
        if (west ? !hasWest_ : !hasEast_) continue;
        const auto index = static_cast<std::size_t>(freeLayerIndex_ + (west ? -1 : 1));
        for (const LNode* node : west ? westLayer_ : eastLayer_) {
            const auto ids = table_->sidePortIds(index, node, west ? PortSide::EAST : PortSide::WEST);
            if (!ids) return false;
            for (const std::uint32_t id : *ids) {
                low = std::min(low, id);
                high = std::max(high, id);
            }
            count += ids->size();
        }
    }
    firstId_ = low;
    if (count == 0) {
        positionById_.clear();
    } else if (high - low >= 4 * count + 64) {
        return false;
    } else {
        positionById_.assign(static_cast<std::size_t>(high - low) + 1, -1);
    }
    for (const bool west : {true, false}) {
        if (west ? !hasWest_ : !hasEast_) continue;
        const std::vector<LNode*>& layer = west ? westLayer_ : eastLayer_;
        const auto index = static_cast<std::size_t>(freeLayerIndex_ + (west ? -1 : 1));
        const PortSide side = west ? PortSide::EAST : PortSide::WEST;
        int position = 0;
        for (const LNode* node : layer) {
            const auto ids = table_->sidePortIds(index, node, side);
            if (side == PortSide::EAST) {
                for (const std::uint32_t id : *ids) positionById_[id - low] = position++;
            } else {
                for (std::size_t i = ids->size(); i-- > 0;) positionById_[(*ids)[i] - low] = position++;
            }
        }
    }
    byId_ = true;
    return true;
}

int BetweenLayerEdgeTwoNodeCrossingsCounter::positionOf(std::int64_t id, const LPort* port) const {
    if (id < firstId_ || id - firstId_ >= static_cast<std::int64_t>(positionById_.size())) return 0;
    if (!table_->covers(id, port)) return 0;
    const int position = positionById_[static_cast<std::size_t>(id - firstId_)];
    return position < 0 ? 0 : position;
}

const std::vector<LNode*>* BetweenLayerEdgeTwoNodeCrossingsCounter::layerAt(int layerIndex) const {
    if (layerIndex == freeLayerIndex_) return &freeLayer_;
    if (hasWest_ && layerIndex == freeLayerIndex_ - 1) return &westLayer_;
    if (hasEast_ && layerIndex == freeLayerIndex_ + 1) return &eastLayer_;
    return nullptr;
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::numberPortsOfLayer(int layerIndex, PortSide side) {
    numberFacingPorts();
    if (byId_) {
        // A numbering asked for from outside goes back to the map, which
        // starts from the facing ports' numbers.
        byId_ = false;
        if (hasWest_) numberPortsOfLayer(freeLayerIndex_ - 1, PortSide::EAST);
        if (hasEast_) numberPortsOfLayer(freeLayerIndex_ + 1, PortSide::WEST);
    }
    const std::vector<LNode*>* layer = layerAt(layerIndex);
    if (!layer) return;
    int position = 0;
    for (LNode* node : *layer) {
        p3order::counting::CrossMinUtil::forEachInNorthSouthEastWestOrder(
            *node, side, [&](LPort* port) { portPositions_[port] = position++; });
    }
}

int BetweenLayerEdgeTwoNodeCrossingsCounter::portPosition(LPort* port) {
    numberFacingPorts();
    if (byId_) return positionOf(port->id, port);
    auto it = portPositions_.find(port);
    return it == portPositions_.end() ? 0 : it->second;
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::addEntry(SideLists& side, AdjacencyList& list, int position) {
    if (side.entries.size() > list.begin && side.entries.back().position == position) {
        ++side.entries.back().cardinality;
        ++side.entries.back().currentCardinality;
    } else {
        side.entries.push_back({position, 1, 1});
    }
    ++list.totalSize;
    ++list.currentSize;
}

// The node's entries as the object walk below makes them: its ports of the
// side in reading order, each port's edges towards the neighbour in list
// order, self-loops, in-layer edges and edges without a far end left out.
void BetweenLayerEdgeTwoNodeCrossingsCounter::buildFromTable(SideLists& side, AdjacencyList& list, LNode* node,
                                                             std::span<const std::uint32_t> ids, PortSide portSide) {
    const Layer* layer = node->getLayer();
    auto addPort = [&](std::uint32_t id) {
        const auto ends = portSide == PortSide::EAST ? table_->outgoing(id) : table_->incoming(id);
        for (const p3order::PortAdjacency::End& end : ends) {
            if (!end.far || end.farNode == node || end.farLayer == layer) continue;
            addEntry(side, list, positionOf(end.farId, end.far));
        }
    };
    if (portSide == PortSide::EAST) {
        for (const std::uint32_t id : ids) addPort(id);
    } else {
        for (std::size_t i = ids.size(); i-- > 0;) addPort(ids[i]);
    }
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::build(SideLists& side, PortSide portSide) {
    side.built = true;
    side.entries.clear();
    side.lists.assign(freeLayer_.size(), {});
    numberFacingPorts();
    for (std::size_t k = 0; k < freeLayer_.size(); ++k) {
        LNode* node = freeLayer_[k];
        AdjacencyList& list = side.lists[k];
        list.begin = side.entries.size();
        if (byId_) {
            if (const auto ids = table_->sidePortIds(static_cast<std::size_t>(freeLayerIndex_), node, portSide)) {
                buildFromTable(side, list, node, *ids, portSide);
                list.end = side.entries.size();
                continue;
            }
        }
        p3order::counting::CrossMinUtil::forEachInNorthSouthEastWestOrder(*node, portSide, [&](LPort* port) {
            const auto& edges = portSide == PortSide::EAST ? port->outgoingEdges() : port->incomingEdges();
            for (const LEdge* edge : edges) {
                if (edge->isSelfLoop() || edge->isInLayerEdge()) continue;
                LPort* far = portSide == PortSide::WEST ? edge->getSource() : edge->getTarget();
                // An edge without a far end reaches nothing and is not counted.
                if (!far) continue;
                addEntry(side, list, portPosition(far));
            }
        });
        list.end = side.entries.size();
    }
    // Each node's entries ascending by position; equal positions keep their
    // order, so a list already ascending (most have one or two entries)
    // stays as it is.
    std::vector<Adjacency> run;
    const auto byPosition = [](const Adjacency& a, const Adjacency& b) { return a.position < b.position; };
    for (AdjacencyList& list : side.lists) {
        const auto first = side.entries.begin() + static_cast<std::ptrdiff_t>(list.begin);
        const auto last = side.entries.begin() + static_cast<std::ptrdiff_t>(list.end);
        if (std::is_sorted(first, last, byPosition)) continue;
        run.assign(side.entries.begin() + static_cast<std::ptrdiff_t>(list.begin),
                   side.entries.begin() + static_cast<std::ptrdiff_t>(list.end));
        p3order::stableSort(run, sortBuffer_,
                            [](const Adjacency& a, const Adjacency& b) { return a.position < b.position; });
        std::copy(run.begin(), run.end(), side.entries.begin() + static_cast<std::ptrdiff_t>(list.begin));
    }
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::rewind(SideLists& side, AdjacencyList& list) {
    list.currentIndex = 0;
    list.currentSize = list.totalSize;
    if (list.begin < list.end) {
        Adjacency& first = side.entries[list.begin];
        first.currentCardinality = first.cardinality;
    }
}

BetweenLayerEdgeTwoNodeCrossingsCounter::AdjacencyList* BetweenLayerEdgeTwoNodeCrossingsCounter::adjacenciesOf(
    LNode* node, PortSide side) {
    SideLists& lists = side == PortSide::EAST ? eastern_ : western_;
    if (!lists.built) build(lists, side);
    const std::size_t index = freeIndexOf(node);
    if (index == npos) return nullptr;
    AdjacencyList& list = lists.lists[index];
    rewind(lists, list);
    return &list;
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::consume(SideLists& side, AdjacencyList& list) {
    const std::size_t index = list.begin + list.currentIndex;
    if (index < list.end) {
        Adjacency& current = side.entries[index];
        if (current.currentCardinality == 1) {
            ++list.currentIndex;
            if (list.begin + list.currentIndex < list.end) {
                Adjacency& next = side.entries[list.begin + list.currentIndex];
                next.currentCardinality = next.cardinality;
            }
        } else {
            --current.currentCardinality;
        }
    }
    --list.currentSize;
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::mergeAdjacencies(SideLists& side, AdjacencyList& upper,
                                                               AdjacencyList& lower) {
    while (upper.currentSize > 0 && lower.currentSize > 0) {
        const std::size_t ui = upper.begin + upper.currentIndex;
        const std::size_t li = lower.begin + lower.currentIndex;
        if (ui >= upper.end || li >= lower.end) break;
        const Adjacency& u = side.entries[ui];
        const Adjacency& l = side.entries[li];
        if (l.position < u.position) {
            upperLowerCrossings_ += upper.currentSize;
            consume(side, lower);
        } else if (u.position < l.position) {
            lowerUpperCrossings_ += lower.currentSize;
            consume(side, upper);
        } else {
            upperLowerCrossings_ += upper.currentSize - u.currentCardinality;
            lowerUpperCrossings_ += lower.currentSize - l.currentCardinality;
            consume(side, upper);
            consume(side, lower);
        }
    }
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::addCrossings(LNode* upper, LNode* lower, PortSide side) {
    AdjacencyList* u = adjacenciesOf(upper, side);
    AdjacencyList* l = adjacenciesOf(lower, side);
    if (!u || !l || u == l) return;
    if (u->currentSize > 0 && l->currentSize > 0)
        mergeAdjacencies(side == PortSide::EAST ? eastern_ : western_, *u, *l);
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::addEasternCrossings(LNode* upper, LNode* lower) {
    addCrossings(upper, lower, PortSide::EAST);
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::addWesternCrossings(LNode* upper, LNode* lower) {
    addCrossings(upper, lower, PortSide::WEST);
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::countEasternEdgeCrossings(LNode* upper, LNode* lower) {
    resetCounts();
    if (upper == lower) return;
    addEasternCrossings(upper, lower);
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::countWesternEdgeCrossings(LNode* upper, LNode* lower) {
    resetCounts();
    if (upper == lower) return;
    addWesternCrossings(upper, lower);
}

void BetweenLayerEdgeTwoNodeCrossingsCounter::countBothSideCrossings(LNode* upper, LNode* lower) {
    resetCounts();
    if (upper == lower) return;
    addWesternCrossings(upper, lower);
    addEasternCrossings(upper, lower);
}

}  // namespace kavel::layered::intermediate::greedyswitch
