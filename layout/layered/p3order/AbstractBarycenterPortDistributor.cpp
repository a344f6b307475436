#include "layout/layered/p3order/AbstractBarycenterPortDistributor.h"

#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::p3order {

using options::InternalProperties;
using options::LayeredOptions;
using options::PortType;

namespace {

std::size_t layerSizeOf(const LNode* node) {
    return node->getLayer() ? node->getLayer()->nodes().size() : 0;
}

bool isFixedOrder(PortConstraints constraints) {
    return constraints == PortConstraints::fixedOrder || constraints == PortConstraints::fixedRatio ||
           constraints == PortConstraints::fixedPos;
}

}  // namespace

// The rows of node positions, and the list of rows up to one, are stored
// from a layer's first position other than 0 (see setNodePosition): a long
// chain of one-node layers stores none.
AbstractBarycenterPortDistributor::AbstractBarycenterPortDistributor(int numLayers) {
    (void)numLayers;
}

float AbstractBarycenterPortDistributor::calculatePortRanks(LNode* node, float rankSum, PortType type) {
    (void)node;
    (void)rankSum;
    (void)type;
    return 0;
}

void AbstractBarycenterPortDistributor::noteLayerRanked(std::span<LNode* const> layer, PortType type) {
    rankedLayer_.assign(layer.begin(), layer.end());
    rankedType_ = type;
    ranked_ = true;
}

void AbstractBarycenterPortDistributor::calculatePortRanks(std::span<LNode* const> layer, PortType type) {
    ranked_ = false;
    float rankSum = 0;
    for (LNode* node : layer) rankSum += calculatePortRanks(node, rankSum, type);
}

bool AbstractBarycenterPortDistributor::hasNestedGraph(const LNode* node) {
    return node->getNestedGraph() != nullptr;
}

PortConstraints AbstractBarycenterPortDistributor::portConstraintsOf(const LNode* node) {
    return node->typedValue(LayeredOptions::PORT_CONSTRAINTS).value_or(PortConstraints::undefined);
}

bool AbstractBarycenterPortDistributor::isNotFirstLayer(std::size_t layerCount, int layerIndex, bool forward) {
    if (forward) return layerIndex != 0;
    const int last = std::max(static_cast<int>(layerCount) - 1, 0);
    return layerIndex != last;
}

bool AbstractBarycenterPortDistributor::distributePortsWhileSweeping(const NodeOrder& order, int currentIndex,
                                                                     bool isForwardSweep) {
    // A note of ranks counts for this call only.
    const bool ranked = ranked_;
    ranked_ = false;
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= order.size()) return false;
    updateNodePositions(order, currentIndex);
    // The next step's free layer: its notes are read first thing there.
    if (adjacency_) {
        const int nextIndex = currentIndex + (isForwardSweep ? 1 : -1);
        if (nextIndex >= 0) adjacency_->prefetchNotes(static_cast<std::size_t>(nextIndex));
    }
    const auto& freeLayer = order[static_cast<std::size_t>(currentIndex)];
    const PortSide freeSide = isForwardSweep ? PortSide::WEST : PortSide::EAST;
    if (!isNotFirstLayer(order.size(), currentIndex, isForwardSweep)) {
        for (LNode* node : freeLayer) distributePortsUnlessSortedBySide(node, freeSide);
        return false;
    }
    const int fixedIndex = isForwardSweep ? currentIndex - 1 : currentIndex + 1;
    if (fixedIndex < 0 || static_cast<std::size_t>(fixedIndex) >= order.size()) return false;
    const auto& fixedLayer = order[static_cast<std::size_t>(fixedIndex)];
    if (!ranked || rankedType_ != portTypeFor(isForwardSweep) || rankedLayer_ != fixedLayer) {
        calculatePortRanks(fixedLayer, portTypeFor(isForwardSweep));
    }
    for (LNode* node : freeLayer) distributePortsUnlessSortedBySide(node, freeSide);
    calculatePortRanks(freeLayer, portTypeFor(!isForwardSweep));
    const PortSide fixedSide = isForwardSweep ? PortSide::EAST : PortSide::WEST;
    for (LNode* node : fixedLayer) {
        if (!hasNestedGraph(node)) distributePortsUnlessSortedBySide(node, fixedSide);
    }
    return false;
}

// A node whose ports lie on sides all different from each other (a long
// edge's dummy: one port west, one east) has its port list ordered by side
// alone: the barycenters only order ports of one side. When the list is in
// side order already, distributing leaves it as it is, and the barycenters
// it would store are read by no one but this node's own sorting, which never
// needs them: the ports keep their sides through the sweeps.
AbstractBarycenterPortDistributor::SideOrder AbstractBarycenterPortDistributor::sideOrderOf(const LNode* node) {
    if (node->ports().size() < 2) return SideOrder::sortedOnDistinctSides;
    unsigned seen = 0;
    int last = -1;
    bool sorted = true;
    for (const LPort* port : node->ports()) {
        const int side = static_cast<int>(port->getSide());
        const unsigned bit = 1u << side;
        if (seen & bit) return SideOrder::sharedSide;
        seen |= bit;
        sorted = sorted && side > last;
        last = side;
    }
    return sorted ? SideOrder::sortedOnDistinctSides : SideOrder::unsortedOnDistinctSides;
}

bool AbstractBarycenterPortDistributor::portsSortedOnDistinctSides(const LNode* node) {
    // One port or none: in order whatever its side, and no port to read.
    if (node->ports().size() < 2) return true;
    int last = -1;
    for (const LPort* port : node->ports()) {
        const int side = static_cast<int>(port->getSide());
        if (side <= last) return false;
        last = side;
    }
    return true;
}

// The table lists a node's sides only in a flat graph, where no one but
// this distributor reorders port lists while the sweeps run (the side lists
// rest on that), and sorting a node whose ports lie on distinct sides puts
// them in side order: once such a node is found in side order it stays so,
// and its note in the table says so instead of its ports being read again
// at every step.
//
// Two ports on one side stay on one side: a node found so is never in order
// on distinct sides, and its note spares the look.
void AbstractBarycenterPortDistributor::distributePortsUnlessSortedBySide(LNode* node, PortSide side) {
    std::uint8_t* notes = adjacency_ ? adjacency_->notesOf(node) : nullptr;
    if (!notes) {
        if (portsSortedOnDistinctSides(node)) return;
    } else if (*notes & sortedBySideNote) {
        return;
    } else if (!(*notes & sharedSideNote)) {
        switch (sideOrderOf(node)) {
            case SideOrder::sortedOnDistinctSides:
                *notes |= sortedBySideNote;
                return;
            case SideOrder::sharedSide:
                *notes |= sharedSideNote;
                break;
            case SideOrder::unsortedOnDistinctSides:
                break;
        }
    }
    ranked_ = false;
    if (notes ? hasFixedPortOrder(node, *notes) : hasFixedPortOrder(node)) return;
    distributeUnfixedPorts(node, side, notes);
}

// A node whose row already holds its id and the whole layer has its
// position written in place: setNodePosition would neither skip it (a row
// is there) nor grow the row (it is long enough). Any other node takes
// setNodePosition, after which the row is looked up again.
void AbstractBarycenterPortDistributor::updateNodePositions(const NodeOrder& order, int layerIndex) {
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(layerIndex)];
    const Layer* rowOwner = nullptr;
    std::vector<std::int64_t>* row = nullptr;
    for (std::size_t k = 0; k < layer.size(); ++k) {
        const LNode* node = layer[k];
        const Layer* owner = node->getLayer();
        if (!owner || owner->id < 0 || node->id < 0) continue;
        if (owner != rowOwner) {
            rowOwner = owner;
            const auto l = static_cast<std::size_t>(owner->id);
            row = l < nodePositions_.size() ? &nodePositions_[l] : nullptr;
        }
        const auto n = static_cast<std::size_t>(node->id);
        if (row && n < row->size() && layer.size() <= row->size()) {
            (*row)[n] = static_cast<std::int64_t>(k);
            continue;
        }
        setNodePosition(owner->id, node->id, std::max(n + 1, layer.size()), static_cast<std::int64_t>(k));
        rowOwner = nullptr;
    }
}

std::int64_t AbstractBarycenterPortDistributor::positionOf(const LNode* node) const {
    const Layer* layer = node->getLayer();
    if (!layer || layer->id < 0 || node->id < 0) return 0;
    const auto l = static_cast<std::size_t>(layer->id);
    const auto n = static_cast<std::size_t>(node->id);
    if (l >= nodePositions_.size() || n >= nodePositions_[l].size()) return 0;
    return nodePositions_[l][n];
}

void AbstractBarycenterPortDistributor::ensureNodePositionRow(std::int64_t layerId, std::size_t nodeCount) {
    if (layerId < 0) return;
    const auto l = static_cast<std::size_t>(layerId);
    if (nodePositions_.size() <= l) nodePositions_.resize(l + 1);
    if (nodePositions_[l].size() < nodeCount) nodePositions_[l].resize(nodeCount, 0);
}

// A position not stored reads as 0, so a row is stored only from its first
// position other than 0: the rows of one-node layers (every layer of a long
// chain) are never stored.
void AbstractBarycenterPortDistributor::setNodePosition(std::int64_t layerId, std::int64_t nodeId,
                                                        std::size_t nodeCount, std::int64_t position) {
    if (layerId < 0 || nodeId < 0) return;
    const auto l = static_cast<std::size_t>(layerId);
    const auto n = static_cast<std::size_t>(nodeId);
    if (position == 0 && (l >= nodePositions_.size() || n >= nodePositions_[l].size())) return;
    ensureNodePositionRow(layerId, nodeCount);
    nodePositions_[l][n] = position;
}

void AbstractBarycenterPortDistributor::growPortArrays(std::int64_t portId) {
    if (portId < 0) return;
    const auto size = static_cast<std::size_t>(portId) + 1;
    if (portRanks_.size() < size) portRanks_.resize(size, 0);
    if (portBarycenter_.size() < size) portBarycenter_.resize(size, 0);
}

void AbstractBarycenterPortDistributor::storeBarycenter(const LPort* port, float barycenter) {
    if (port->id < 0) return;
    ensurePortArraysContain(port->id);
    portBarycenter_[static_cast<std::size_t>(port->id)] = barycenter;
}

float AbstractBarycenterPortDistributor::rankOfPort(const LPort* port) const {
    return rankOfId(port->id);
}

float AbstractBarycenterPortDistributor::rankOfId(std::int64_t i) const {
    return i >= 0 && static_cast<std::uint64_t>(i) < portRanks_.size() ? portRanks_[static_cast<std::size_t>(i)] : 0;
}

float AbstractBarycenterPortDistributor::barycenterOf(const LPort* port) const {
    const std::int64_t i = port->id;
    return i >= 0 && static_cast<std::uint64_t>(i) < portBarycenter_.size()
               ? portBarycenter_[static_cast<std::size_t>(i)]
               : 0;
}

bool AbstractBarycenterPortDistributor::hasFixedPortOrder(const LNode* node) {
    const Layer* layer = node->getLayer();
    if (!layer || layer->id < 0 || node->id < 0) return isFixedOrder(portConstraintsOf(node));
    const auto l = static_cast<std::size_t>(layer->id);
    const auto n = static_cast<std::size_t>(node->id);
    if (fixedOrder_.size() <= l) fixedOrder_.resize(l + 1);
    if (fixedOrder_[l].size() <= n) fixedOrder_[l].resize(n + 1);
    KnownPortOrder& known = fixedOrder_[l][n];
    if (known.node != node) {
        known.node = node;
        known.fixed = isFixedOrder(portConstraintsOf(node));
    }
    return known.fixed;
}

bool AbstractBarycenterPortDistributor::hasFixedPortOrder(const LNode* node, std::uint8_t& notes) {
    if (!(notes & fixedKnownNote)) {
        notes |= fixedKnownNote;
        if (isFixedOrder(portConstraintsOf(node))) notes |= fixedNote;
    }
    return (notes & fixedNote) != 0;
}

void AbstractBarycenterPortDistributor::forgetPortConstraints(const LNode* node) {
    // Read under the same ids as hasFixedPortOrder, which the ordering
    // phase does not change.
    const Layer* layer = node->getLayer();
    if (!layer || layer->id < 0 || node->id < 0) return;
    const auto l = static_cast<std::size_t>(layer->id);
    const auto n = static_cast<std::size_t>(node->id);
    if (l < fixedOrder_.size() && n < fixedOrder_[l].size() && fixedOrder_[l][n].node == node) {
        fixedOrder_[l][n].node = nullptr;
    }
    if (adjacency_) {
        if (std::uint8_t* notes = adjacency_->notesOf(node)) *notes = 0;
    }
}

void AbstractBarycenterPortDistributor::distributePorts(LNode* node, PortSide side) {
    ranked_ = false;
    if (hasFixedPortOrder(node)) return;
    distributeUnfixedPorts(node, side, nullptr);
}

// The ports of the side, then the south ones, then the north ones, each
// kind in list order, as three passes over the list would find them. A kind
// without ports is not distributed: distributing none only resets the
// extremes and the in-layer list, which are set as that pass would leave
// them when it is the last.
//
// With the node's notes (a flat graph) the sort is skipped where it would
// find the list in order: the note says the list was in order by side and
// barycenter after the node's last sort, and since then only the
// distributions of this node, each ending here, stored barycenters of its
// ports, and the port list stayed as it was. So the runs of the kinds just
// distributed, each in order, leave the whole list in order.
void AbstractBarycenterPortDistributor::distributeUnfixedPorts(LNode* node, PortSide side, std::uint8_t* notes) {
    if (side == PortSide::SOUTH || side == PortSide::NORTH) {
        for (PortSide current : {side, PortSide::SOUTH, PortSide::NORTH}) {
            sidePorts_.clear();
            for (LPort* port : node->ports()) {
                if (port->getSide() == current) sidePorts_.push_back(port);
            }
            distributeKind(node, sidePorts_);
        }
        sortPorts(node);
        if (notes) *notes |= sortedByBarycenterNote;
        return;
    }
    sidePorts_.clear();
    southPorts_.clear();
    northPorts_.clear();
    for (LPort* port : node->ports()) {
        const PortSide portSide = port->getSide();
        if (portSide == side) {
            sidePorts_.push_back(port);
        } else if (portSide == PortSide::SOUTH) {
            southPorts_.push_back(port);
        } else if (portSide == PortSide::NORTH) {
            northPorts_.push_back(port);
        }
    }
    for (const std::vector<LPort*>* ports : {&sidePorts_, &southPorts_, &northPorts_}) {
        if (!ports->empty()) distributeKind(node, *ports);
    }
    if (northPorts_.empty()) {
        inLayerPorts_.clear();
        minBarycenter_ = 0;
        maxBarycenter_ = 0;
    }
    ranked_ = false;
    if (notes && (*notes & sortedByBarycenterNote) && runInOrder(sidePorts_) && runInOrder(southPorts_) &&
        runInOrder(northPorts_)) {
        return;
    }
    sortPorts(node);
    if (notes) *notes |= sortedByBarycenterNote;
}

namespace {

// The order of sortPorts within one side: a NaN barycenter after every
// number.
bool barycenterBefore(float a, float b) {
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    if (aNaN || bNaN) return !aNaN && bNaN;
    return a < b;
}

}  // namespace

bool AbstractBarycenterPortDistributor::runInOrder(const std::vector<LPort*>& ports) const {
    for (std::size_t i = 1; i < ports.size(); ++i) {
        if (barycenterBefore(barycenterOf(ports[i]), barycenterOf(ports[i - 1]))) return false;
    }
    return true;
}

// Barycenters stored without the sort that follows in the sweeps: the
// node's list may no longer be in order.
void AbstractBarycenterPortDistributor::distributePorts(LNode* node, const std::vector<LPort*>& ports) {
    if (adjacency_) {
        if (std::uint8_t* notes = adjacency_->notesOf(node))
            *notes &= static_cast<std::uint8_t>(~sortedByBarycenterNote);
    }
    distributeKind(node, ports);
}

void AbstractBarycenterPortDistributor::distributeKind(LNode* node, const std::vector<LPort*>& ports) {
    ranked_ = false;
    inLayerPorts_.clear();
    iteratePortsAndCollectInLayerPorts(node, ports);
    if (!inLayerPorts_.empty()) calculateInLayerPortsBarycenterValues(node);
}

void AbstractBarycenterPortDistributor::iteratePortsAndCollectInLayerPorts(LNode* node,
                                                                           const std::vector<LPort*>& ports) {
    minBarycenter_ = 0;
    maxBarycenter_ = 0;
    const Layer* layer = node->getLayer();
    const float southBase = static_cast<float>(2 * layerSizeOf(node) + 1);
    for (LPort* port : ports) {
        float sum = 0;
        bool northSouth = false;
        if (port->getSide() == PortSide::NORTH || port->getSide() == PortSide::SOUTH) {
            LNode* dummy = port->typedObjectValue<LNode>(InternalProperties::PORT_DUMMY);
            if (!dummy) continue;
            sum = 0 + dealWithNorthSouthPorts(southBase, port, dummy);
            northSouth = true;
        } else if (adjacency_ && adjacency_->covers(port)) {
            // As below, from the table: outgoing edges add, incoming ones
            // subtract.
            bool inLayer = false;
            for (int part = 0; part < 2 && !inLayer; ++part) {
                for (const PortAdjacency::End& end :
                     part == 0 ? adjacency_->outgoing(port) : adjacency_->incoming(port)) {
                    if (!end.far || !end.farNode || !end.farLayer || !layer) continue;
                    if (end.farLayer == layer) {
                        inLayerPorts_.push_back(port);
                        inLayer = true;
                        break;
                    }
                    if (part == 0) {
                        sum += rankOfId(end.farId);
                    } else {
                        sum -= rankOfId(end.farId);
                    }
                }
            }
            if (inLayer) continue;
        } else {
            // A port with an edge into its own layer is handled with the
            // in-layer ports; what it gathered so far is dropped.
            bool inLayer = false;
            for (const LEdge* edge : port->outgoingEdges()) {
                const LPort* target = edge->getTarget();
                const LNode* owner = target ? target->getNode() : nullptr;
                if (!owner || !owner->getLayer() || !layer) continue;
                if (owner->getLayer() == layer) {
                    inLayerPorts_.push_back(port);
                    inLayer = true;
                    break;
                }
                sum += rankOfPort(target);
            }
            if (inLayer) continue;
            for (const LEdge* edge : port->incomingEdges()) {
                const LPort* source = edge->getSource();
                const LNode* owner = source ? source->getNode() : nullptr;
                if (!owner || !owner->getLayer() || !layer) continue;
                if (owner->getLayer() == layer) {
                    inLayerPorts_.push_back(port);
                    inLayer = true;
                    break;
                }
                sum -= rankOfPort(source);
            }
            if (inLayer) continue;
        }
        const int degree = port->getDegree();
        ensurePortArraysContain(port->id);
        if (degree > 0) {
            const float barycenter = sum / static_cast<float>(degree);
            storeBarycenter(port, barycenter);
            if (barycenter < minBarycenter_) minBarycenter_ = barycenter;
            if (maxBarycenter_ <= barycenter) maxBarycenter_ = barycenter;
        } else if (northSouth) {
            storeBarycenter(port, sum);
        }
    }
}

float AbstractBarycenterPortDistributor::dealWithNorthSouthPorts(float southBase, LPort* port, LNode* portDummy) {
    bool input = false;
    bool output = false;
    for (const LPort* dummyPort : portDummy->ports()) {
        if (dummyPort->typedObjectValue<LPort>(InternalProperties::ORIGIN) != port) continue;
        if (!dummyPort->outgoingEdges().empty()) {
            output = true;
        } else if (!dummyPort->incomingEdges().empty()) {
            input = true;
        }
    }
    const float position = static_cast<float>(positionOf(portDummy));
    const bool north = port->getSide() == PortSide::NORTH;
    if (input && !output) return north ? -position : southBase - position;
    if (!input && output) return position + 1;
    if (input && output) return north ? 0 : southBase * 0.5f;
    return 0;
}

void AbstractBarycenterPortDistributor::calculateInLayerPortsBarycenterValues(LNode* node) {
    const Layer* layer = node->getLayer();
    const float nodeIndexInLayer = static_cast<float>(positionOf(node) + 1);
    const float layerSize = static_cast<float>(layerSizeOf(node) + 1);
    for (LPort* port : inLayerPorts_) {
        std::int64_t sum = 0;
        int count = 0;
        auto visit = [&](const LPort* connected) {
            if (!connected) return;
            const LNode* owner = connected->getNode();
            if (!owner || !layer || owner->getLayer() != layer) return;
            sum += positionOf(owner) + 1;
            ++count;
        };
        for (const LEdge* edge : port->incomingEdges()) visit(edge->getSource());
        for (const LEdge* edge : port->outgoingEdges()) visit(edge->getTarget());
        if (count == 0) continue;
        const float barycenter = static_cast<float>(sum) / static_cast<float>(count);
        ensurePortArraysContain(port->id);
        if (port->getSide() == PortSide::EAST) {
            storeBarycenter(port, nodeIndexInLayer > barycenter ? minBarycenter_ - barycenter
                                                                : maxBarycenter_ + (layerSize - barycenter));
        } else if (port->getSide() == PortSide::WEST) {
            storeBarycenter(port, nodeIndexInLayer > barycenter ? maxBarycenter_ + barycenter
                                                                : minBarycenter_ - (layerSize - barycenter));
        }
    }
}

void AbstractBarycenterPortDistributor::sortPorts(LNode* node) {
    ranked_ = false;
    sortItems_.clear();
    for (LPort* port : node->ports()) {
        sortItems_.push_back({{static_cast<int>(port->getSide()), barycenterOf(port)}, port});
    }
    // A NaN barycenter sorts after every number of its side.
    const auto less = [](const auto& a, const auto& b) {
        if (a.first.first != b.first.first) return a.first.first < b.first.first;
        const bool aNaN = std::isnan(a.first.second);
        const bool bNaN = std::isnan(b.first.second);
        if (aNaN || bNaN) return !aNaN && bNaN;
        return a.first.second < b.first.second;
    };
    // Ports already in order (no port sorts before the one above it) keep
    // their places in a stable sort: the list, and the table's side lists
    // made from it, stay as they are.
    bool inOrder = true;
    for (std::size_t i = 1; i < sortItems_.size() && inOrder; ++i) inOrder = !less(sortItems_[i], sortItems_[i - 1]);
    if (inOrder) return;
    stableSort(sortItems_, sortBuffer_, less);
    auto& ports = node->ports();
    for (std::size_t i = 0; i < ports.size(); ++i) ports[i] = sortItems_[i].second;
    if (adjacency_) adjacency_->refreshSides(node);
}

void AbstractBarycenterPortDistributor::initAtLayerLevel(int l, const NodeOrder& order) {
    const std::size_t count =
        l >= 0 && static_cast<std::size_t>(l) < order.size() ? order[static_cast<std::size_t>(l)].size() : 0;
    ensureNodePositionRow(l, count);
}

void AbstractBarycenterPortDistributor::initAtNodeLevel(int l, int n, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (n < 0 || static_cast<std::size_t>(n) >= layer.size()) return;
    layer[static_cast<std::size_t>(n)]->id = n;
    setNodePosition(l, n, layer.size(), n);
}

void AbstractBarycenterPortDistributor::initAtPortLevel(int l, int n, int p, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (n < 0 || static_cast<std::size_t>(n) >= layer.size()) return;
    const auto& ports = layer[static_cast<std::size_t>(n)]->ports();
    if (p < 0 || static_cast<std::size_t>(p) >= ports.size()) return;
    ports[static_cast<std::size_t>(p)]->id = nPorts_++;
}

void AbstractBarycenterPortDistributor::initAfterTraversal() {
    portRanks_.assign(static_cast<std::size_t>(nPorts_), 0);
    portBarycenter_.assign(static_cast<std::size_t>(nPorts_), 0);
}

}  // namespace kavel::layered::p3order
