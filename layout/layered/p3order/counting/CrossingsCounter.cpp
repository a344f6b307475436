#include "layout/layered/p3order/counting/CrossingsCounter.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p3order/StableSort.h"
#include "layout/layered/p3order/counting/CrossMinUtil.h"

namespace kavel::layered::p3order::counting {

using options::InternalProperties;

namespace {

// Both end nodes exist, have a layer, and it is the same one (an edge
// between two ports of one node qualifies).
bool isInLayer(const LEdge* edge) {
    const LPort* source = edge->getSource();
    const LPort* target = edge->getTarget();
    if (!source || !target) return false;
    const LNode* s = source->getNode();
    const LNode* t = target->getNode();
    if (!s || !t) return false;
    return s->getLayer() && s->getLayer() == t->getLayer();
}

// The far end of the edge seen from the port; the port itself when that end
// is missing.
LPort* otherEnd(const LEdge* edge, LPort* port) {
    if (edge->getSource() == port) return edge->getTarget() ? edge->getTarget() : port;
    return edge->getSource() ? edge->getSource() : port;
}

}  // namespace

CrossingsCounter::CrossingsCounter() : positions_(makeRef<SharedIntArray>()) {}

CrossingsCounter::CrossingsCounter(Ref<SharedIntArray> portPositions)
    : positions_(portPositions ? std::move(portPositions) : makeRef<SharedIntArray>()) {}

CrossingsCounter::CrossingsCounter(const std::vector<int>& portPositions)
    : positions_(makeRef<SharedIntArray>(portPositions)) {}

int CrossingsCounter::portPosition(const LPort* port) const {
    return positions_->get(port->id);
}

void CrossingsCounter::setPosition(const LPort* port, int position) {
    positions_->set(port->id, position);
}

void CrossingsCounter::prepareTree(std::size_t maxNum) {
    tree_.reset(static_cast<int>(maxNum));
    hasTree_ = true;
}

void CrossingsCounter::resetTree() {
    if (hasTree_) tree_.clear();
}

void CrossingsCounter::assignLayerPortPositions(Nodes layer, std::vector<LPort*>& ports, PortSide side, bool topDown,
                                                bool cardinality) {
    int next = static_cast<int>(ports.size());
    if (cardinality) nodeCardinalities_.assign(layer.size(), 0);
    const std::size_t n = layer.size();
    for (std::size_t k = 0; k < n; ++k) {
        LNode* node = layer[topDown ? k : n - 1 - k];
        std::span<LPort* const> sidePorts = node->getPortSideView(side);
        if (cardinality && node->id >= 0 && static_cast<std::uint64_t>(node->id) < nodeCardinalities_.size()) {
            nodeCardinalities_[static_cast<std::size_t>(node->id)] = static_cast<int>(sidePorts.size());
        }
        const bool reversed = (side == PortSide::EAST) ? !topDown : topDown;
        const std::size_t m = sidePorts.size();
        for (std::size_t i = 0; i < m; ++i) {
            LPort* port = sidePorts[reversed ? m - 1 - i : i];
            setPosition(port, next++);
            ports.push_back(port);
        }
    }
}

const std::vector<LPort*>& CrossingsCounter::initPortPositionsForInLayerCrossings(Nodes layer, PortSide side) {
    numbered_.clear();
    assignLayerPortPositions(layer, numbered_, side, true, true);
    prepareTree(numbered_.size());
    sideScan_ = SideScan::pending;
    scannedSide_ = side;
    scannedNodes_.assign(layer.begin(), layer.end());
    return numbered_;
}

// Every edge at the numbered ports, as the pair counts read them.
void CrossingsCounter::scanSideForInLayerEdges() {
    sideScan_ = SideScan::withoutInLayerEdge;
    for (const LPort* port : numbered_) {
        for (const auto* edges : {&port->incomingEdges(), &port->outgoingEdges()}) {
            for (const LEdge* edge : *edges) {
                if (isInLayer(edge)) {
                    sideScan_ = SideScan::withInLayerEdge;
                    return;
                }
            }
        }
    }
    std::sort(scannedNodes_.begin(), scannedNodes_.end());
}

// A pair of nodes of the scanned layer whose side had no edge inside the
// layer at any port: the pair's ports of that side have none either.
bool CrossingsCounter::scannedWithoutInLayerEdges(const LNode* upper, const LNode* lower, PortSide side) {
    if (sideScan_ == SideScan::none || side != scannedSide_) return false;
    if (sideScan_ == SideScan::pending) scanSideForInLayerEdges();
    if (sideScan_ != SideScan::withoutInLayerEdge) return false;
    return std::binary_search(scannedNodes_.begin(), scannedNodes_.end(), upper) &&
           std::binary_search(scannedNodes_.begin(), scannedNodes_.end(), lower);
}

void CrossingsCounter::initForCountingBetween(Nodes left, Nodes right) {
    sideScan_ = SideScan::none;
    numbered_.clear();
    assignLayerPortPositions(left, numbered_, PortSide::EAST, true, false);
    assignLayerPortPositions(right, numbered_, PortSide::WEST, false, false);
    prepareTree(numbered_.size());
}

std::int64_t CrossingsCounter::countCrossingsBetweenLayers(Nodes left, Nodes right) {
    initForCountingBetween(left, right);
    return countAlongPorts(numbered_);
}

// The numbering initForCountingBetween gives, read from the table: the
// left layer's EAST ports top-down, then the right layer's WEST ports with
// its nodes bottom-up, each node's ports in list order. False when a node is
// not in the table; the caller then numbers everything from the objects.
// The count that follows prepares its own tree.
bool CrossingsCounter::numberBetweenFromTable(Nodes left, Nodes right, std::size_t leftIndex) {
    const PortAdjacency* table = adjacency_.get();
    if (!table || !table->sidesOn()) return false;
    sideScan_ = SideScan::none;
    numberedIds_.clear();
    int next = 0;
    for (const LNode* node : left) {
        const auto ids = table->sidePortIds(leftIndex, node, PortSide::EAST);
        if (!ids) return false;
        for (const std::uint32_t id : *ids) {
            positions_->set(id, next++);
            numberedIds_.push_back(id);
        }
    }
    numberedLeft_ = numberedIds_.size();
    for (std::size_t k = right.size(); k-- > 0;) {
        const auto ids = table->sidePortIds(leftIndex + 1, right[k], PortSide::WEST);
        if (!ids) return false;
        for (const std::uint32_t id : *ids) {
            positions_->set(id, next++);
            numberedIds_.push_back(id);
        }
    }
    return true;
}

// countAlongPorts over ports that are all covered by the table (the far
// ends as countToFarEnds reads them). A far end is numbered when its
// position leads back to its own id. Also answers whether the gap is plain:
// every port stands at its own place in the numbering, and every far end
// of a left port is a numbered right port and of a right port a numbered
// left port.
std::int64_t CrossingsCounter::countAlongNumberedIds(bool& closed, bool& plain) {
    std::int64_t crossings = 0;
    closed = true;
    plain = true;
    const std::size_t count = numberedIds_.size();
    const std::size_t leftCount = numberedLeft_;
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint32_t id = numberedIds_[index];
        const int position = positions_->get(id);
        if (static_cast<std::size_t>(position) != index) plain = false;
        const bool leftPort = index < leftCount;
        tree_.removeAll(position);
        for (const PortAdjacency::End& far : adjacency_->all(id)) {
            if (!far.far) continue;
            const int end = positions_->get(far.farId);
            if (end < 0 || static_cast<std::size_t>(end) >= count ||
                static_cast<std::int64_t>(numberedIds_[static_cast<std::size_t>(end)]) != far.farId) {
                closed = false;
                plain = false;
            } else if (leftPort != (static_cast<std::size_t>(end) >= leftCount)) {
                plain = false;
            }
            if (end > position) {
                crossings += tree_.rank(end);
                ends_.push_back(end);
            }
        }
        flushEnds();
    }
    return crossings;
}

// The count above for a plain gap. Every chord runs from a left port to a
// right one, and the right ports come after all left ones: walking the left
// ports, each chord crosses those already open that end below it, and the
// walk over the right ports only closes chords, adding nothing. So the left
// ports alone give the count, and the tree needs only the right positions.
// False, with nothing counted, when a left port's edge does not end at a
// numbered right port after all.
bool CrossingsCounter::countPlainGap(std::int64_t& crossings) {
    const std::size_t count = numberedIds_.size();
    const std::size_t leftCount = numberedLeft_;
    const auto rightBase = static_cast<int>(leftCount);
    prepareTree(count - leftCount);
    std::int64_t sum = 0;
    for (std::size_t index = 0; index < leftCount; ++index) {
        for (const std::uint32_t farId : adjacency_->farIds(numberedIds_[index])) {
            if (farId == PortAdjacency::noFar) continue;
            const int end = farId == PortAdjacency::badFarId ? -1 : positions_->get(farId);
            if (end < rightBase || static_cast<std::size_t>(end) >= count ||
                numberedIds_[static_cast<std::size_t>(end)] != farId) {
                ends_.clear();
                return false;
            }
            sum += tree_.rank(end - rightBase);
            ends_.push_back(end - rightBase);
        }
        flushEnds();
    }
    crossings = sum;
    return true;
}

// Between two sweeps some gaps keep both their node orders and their port
// orders; such a gap numbers its ports exactly as at its last count. When
// that count read only ports it had numbered itself, it depended on nothing
// else (the table's edges stay as built, the tree starts empty), and it is
// taken as it stands.
//
// Whether a gap is plain depends only on which ports are numbered on each
// side and on the table's edges, not on their order: the sweeps only
// reorder, so a gap found plain with both layers numbered whole stays plain
// until the table is built again, and is counted the short way.
std::int64_t CrossingsCounter::countCrossingsBetweenLayers(Nodes left, Nodes right, std::size_t leftIndex) {
    if (!numberBetweenFromTable(left, right, leftIndex)) return countCrossingsBetweenLayers(left, right);
    if (gaps_.size() <= leftIndex) gaps_.resize(leftIndex + 1);
    GapCount& gap = gaps_[leftIndex];
    const std::uint64_t build = adjacency_->buildSerial();
    if (gap.valid && gap.tableBuild == build && gap.ids == numberedIds_) return gap.crossings;
    const bool wholeLayers =
        left.size() == adjacency_->layerSize(leftIndex) && right.size() == adjacency_->layerSize(leftIndex + 1);
    std::int64_t crossings = 0;
    bool closed = true;
    if (!(gap.plain && gap.tableBuild == build && wholeLayers && countPlainGap(crossings))) {
        bool plain = false;
        prepareTree(numberedIds_.size());
        crossings = countAlongNumberedIds(closed, plain);
        gap.plain = plain && wholeLayers;
    }
    gap.valid = closed;
    gap.tableBuild = build;
    if (closed) {
        gap.ids.assign(numberedIds_.begin(), numberedIds_.end());
        gap.crossings = crossings;
    }
    return crossings;
}

std::int64_t CrossingsCounter::countInLayerCrossingsOnSide(Nodes layer, PortSide side) {
    initPortPositionsForInLayerCrossings(layer, side);
    return countInLayerAlongPorts(numbered_);
}

std::int64_t CrossingsCounter::countNorthSouthPortCrossingsInLayer(Nodes layer) {
    numberNorthSouthPorts(layer);
    prepareTree(numbered_.size());
    return countNorthSouthAlongPorts(numbered_);
}

std::int64_t CrossingsCounter::countToFarEnds(std::span<const PortAdjacency::End> ends, int position) {
    std::int64_t crossings = 0;
    // The far end as otherEnd() finds it: the port itself when the edge
    // names none.
    for (const PortAdjacency::End& far : ends) {
        const int end = far.far ? positions_->get(far.farId) : position;
        if (end > position) {
            crossings += tree_.rank(end);
            ends_.push_back(end);
        }
    }
    flushEnds();
    return crossings;
}

void CrossingsCounter::flushEnds() {
    while (!ends_.empty()) {
        tree_.add(ends_.back());
        ends_.pop_back();
    }
}

std::int64_t CrossingsCounter::countAlongPorts(const std::vector<LPort*>& ports) {
    if (!hasTree_ || ports.empty()) return 0;
    std::int64_t crossings = 0;
    for (LPort* port : ports) {
        const int position = portPosition(port);
        tree_.removeAll(position);
        if (adjacency_ && adjacency_->covers(port)) {
            crossings += countToFarEnds(adjacency_->all(port), position);
            continue;
        }
        auto visit = [&](const LEdge* edge) {
            const int end = portPosition(otherEnd(edge, port));
            if (end > position) {
                crossings += tree_.rank(end);
                ends_.push_back(end);
            }
        };
        for (const LEdge* edge : port->incomingEdges()) visit(edge);
        for (const LEdge* edge : port->outgoingEdges()) visit(edge);
        flushEnds();
    }
    return crossings;
}

std::int64_t CrossingsCounter::countInLayerAlongPorts(const std::vector<LPort*>& ports) {
    if (!hasTree_ || ports.empty()) return 0;
    std::int64_t crossings = 0;
    for (LPort* port : ports) {
        const int position = portPosition(port);
        tree_.removeAll(position);
        std::int64_t betweenLayerEdges = 0;
        if (adjacency_ && adjacency_->covers(port)) {
            const LNode* node = port->getNode();
            const Layer* layer = node ? node->getLayer() : nullptr;
            for (const PortAdjacency::End& far : adjacency_->all(port)) {
                if (!far.far || !far.farNode || !layer || far.farLayer != layer) {
                    ++betweenLayerEdges;
                    continue;
                }
                const int end = positions_->get(far.farId);
                if (end > position) {
                    crossings += tree_.rank(end);
                    ends_.push_back(end);
                }
            }
            crossings += betweenLayerEdges * tree_.size();
            flushEnds();
            continue;
        }
        auto visit = [&](const LEdge* edge) {
            if (!isInLayer(edge)) {
                ++betweenLayerEdges;
                return;
            }
            const int end = portPosition(otherEnd(edge, port));
            if (end > position) {
                crossings += tree_.rank(end);
                ends_.push_back(end);
            }
        };
        for (const LEdge* edge : port->incomingEdges()) visit(edge);
        for (const LEdge* edge : port->outgoingEdges()) visit(edge);
        // An edge that leaves the layer here crosses every in-layer chord
        // spanning this port.
        crossings += betweenLayerEdges * tree_.size();
        flushEnds();
    }
    return crossings;
}

void CrossingsCounter::numberNext(LPort* port, int& next) {
    setPosition(port, next++);
    numbered_.push_back(port);
}

void CrossingsCounter::flushStackedNodes(PortSide side, int& next) {
    while (!stack_.empty()) {
        LNode* node = stack_.back();
        stack_.pop_back();
        std::span<LPort* const> ports = node->getPortSideView(side);
        if (!ports.empty()) numberNext(ports.front(), next);
    }
}

void CrossingsCounter::numberNorthSouthPorts(Nodes layer) {
    sideScan_ = SideScan::none;
    numbered_.clear();
    stack_.clear();
    LNode* lastLayoutUnit = nullptr;
    int next = 0;
    for (LNode* node : layer) {
        const bool hasUnit = node->containsProperty(InternalProperties::IN_LAYER_LAYOUT_UNIT);
        LNode* unit = hasUnit ? node->typedObjectValue<LNode>(InternalProperties::IN_LAYER_LAYOUT_UNIT) : nullptr;
        if (lastLayoutUnit && node != lastLayoutUnit && hasUnit && unit != lastLayoutUnit) {
            flushStackedNodes(PortSide::EAST, next);
        }
        if (hasUnit) lastLayoutUnit = unit;
        switch (node->getType()) {
            case NodeType::northSouthPort: {
                std::span<LPort* const> west = node->getPortSideView(PortSide::WEST);
                if (!west.empty()) numberNext(west.front(), next);
                if (!node->getPortSideView(PortSide::EAST).empty()) stack_.push_back(node);
                break;
            }
            case NodeType::longEdge: {
                for (LPort* port : node->getPortSideView(PortSide::WEST)) numberNext(port, next);
                const std::size_t east = node->getPortSideView(PortSide::EAST).size();
                for (std::size_t i = 0; i < east; ++i) stack_.push_back(node);
                break;
            }
            case NodeType::normal: {
                for (LPort* port : node->getPortSideView(PortSide::NORTH)) {
                    if (port->containsProperty(InternalProperties::PORT_DUMMY)) numberNext(port, next);
                }
                flushStackedNodes(PortSide::EAST, next);
                for (LPort* port : node->getPortSideView(PortSide::SOUTH)) {
                    if (port->containsProperty(InternalProperties::PORT_DUMMY)) numberNext(port, next);
                }
                break;
            }
            default:
                break;
        }
    }
    flushStackedNodes(PortSide::EAST, next);
}

std::int64_t CrossingsCounter::countNorthSouthAlongPorts(const std::vector<LPort*>& ports) {
    if (!hasTree_ || ports.empty()) return 0;
    std::int64_t crossings = 0;
    for (LPort* port : ports) {
        const int position = portPosition(port);
        tree_.removeAll(position);
        weightedTargets_.clear();
        if (LNode* node = port->getNode()) {
            switch (node->getType()) {
                case NodeType::northSouthPort:
                    if (LPort* origin = port->typedObjectValue<LPort>(InternalProperties::ORIGIN)) {
                        weightedTargets_.emplace_back(origin, port->getDegree());
                    }
                    break;
                case NodeType::longEdge:
                    for (LPort* other : node->ports()) {
                        if (other != port) {
                            weightedTargets_.emplace_back(other, other->getDegree());
                            break;
                        }
                    }
                    break;
                case NodeType::normal:
                    if (LNode* dummy = port->typedObjectValue<LNode>(InternalProperties::PORT_DUMMY)) {
                        for (LPort* other : dummy->ports()) weightedTargets_.emplace_back(other, other->getDegree());
                    }
                    break;
                default:
                    break;
            }
        }
        for (const auto& [target, weight] : weightedTargets_) {
            const int end = portPosition(target);
            if (end > position) {
                crossings += weight * tree_.rank(end);
                ends_.push_back(end);
            }
        }
        flushEnds();
    }
    return crossings;
}

void CrossingsCounter::beginCollecting() {
    collected_.clear();
    marking_ = false;
}

// Small collections are searched; from a few dozen ports on, ports are
// marked by id so that hubs stay linear.
void CrossingsCounter::startMarking() {
    const std::size_t capacity = positions_->size();
    if (markOwner_.size() < capacity) {
        markOwner_.resize(capacity, nullptr);
        markStamp_.resize(capacity, 0);
    }
    if (++markEpoch_ == 0) {
        std::fill(markStamp_.begin(), markStamp_.end(), 0);
        markEpoch_ = 1;
    }
    marking_ = true;
    for (const auto& entry : collected_) mark(entry.second);
}

bool CrossingsCounter::mark(LPort* port) {
    const std::int64_t id = port->id;
    if (id < 0 || static_cast<std::uint64_t>(id) >= markOwner_.size()) return false;
    const auto slot = static_cast<std::size_t>(id);
    if (markStamp_[slot] == markEpoch_) return markOwner_[slot] == port;
    markStamp_[slot] = markEpoch_;
    markOwner_[slot] = port;
    return true;
}

void CrossingsCounter::collect(LPort* port) {
    constexpr std::size_t searchLimit = 32;
    if (marking_) {
        const std::int64_t id = port->id;
        if (id >= 0 && static_cast<std::uint64_t>(id) < markOwner_.size()) {
            const auto slot = static_cast<std::size_t>(id);
            if (markStamp_[slot] != markEpoch_) {
                markStamp_[slot] = markEpoch_;
                markOwner_[slot] = port;
                collected_.emplace_back(portPosition(port), port);
                return;
            }
            if (markOwner_[slot] == port) return;
        }
    }
    // Unmarked ports (ids outside the positions, or sharing an id): search.
    for (const auto& entry : collected_) {
        if (entry.second == port) return;
    }
    collected_.emplace_back(portPosition(port), port);
    if (!marking_ && collected_.size() >= searchLimit) startMarking();
}

void CrossingsCounter::sortCollected(bool refreshPositions) {
    if (refreshPositions) {
        for (auto& entry : collected_) entry.first = portPosition(entry.second);
    }
    stableSort(collected_, collectBuffer_, [](const auto& a, const auto& b) { return a.first < b.first; });
    pairPorts_.clear();
    for (const auto& entry : collected_) pairPorts_.push_back(entry.second);
}

void CrossingsCounter::portsAroundPortPair(LPort* upper, LPort* lower) {
    beginCollecting();
    for (LPort* port : {upper, lower}) {
        collect(port);
        auto visit = [&](const LEdge* edge) {
            if (!edge->getSource() && !edge->getTarget()) return;
            if (edge->getSource() == edge->getTarget()) return;
            collect(otherEnd(edge, port));
        };
        for (const LEdge* edge : port->incomingEdges()) visit(edge);
        for (const LEdge* edge : port->outgoingEdges()) visit(edge);
    }
    sortCollected(false);
}

void CrossingsCounter::inLayerPortsAroundNodePair(LNode* upper, LNode* lower, PortSide side) {
    beginCollecting();
    pairHasInLayerEdge_ = false;
    for (LNode* node : {upper, lower}) {
        CrossMinUtil::forEachInNorthSouthEastWestOrder(*node, side, [&](LPort* port) {
            auto visit = [&](const LEdge* edge) {
                const LPort* source = edge->getSource();
                const LPort* target = edge->getTarget();
                // An edge between two ports of one node is no chord here, but
                // the count along the collected ports takes it for one.
                const bool inLayer = isInLayer(edge);
                if (inLayer) pairHasInLayerEdge_ = true;
                if (source && target && source->getNode() == target->getNode()) return;
                collect(port);
                if (inLayer) collect(otherEnd(edge, port));
            };
            for (const LEdge* edge : port->incomingEdges()) visit(edge);
            for (const LEdge* edge : port->outgoingEdges()) visit(edge);
        });
    }
    sortCollected(false);
}

CrossingsCounter::BothOrders CrossingsCounter::countInLayerCrossingsBetweenNodesInBothOrders(LNode* upper, LNode* lower,
                                                                                             PortSide side) {
    // As below without collecting the pair's ports, when the layer's side
    // has no edge inside the layer at all (the collection only clears and
    // fills scratch lists that every pair count refills).
    if (scannedWithoutInLayerEdges(upper, lower, side) && (!hasTree_ || tree_.isEmpty())) {
        resetTree();
        return {0, 0};
    }
    inLayerPortsAroundNodePair(upper, lower, side);
    // Without an edge inside the layer at either node the collected ports
    // carry no chord: both counts are 0 (each port's edges that leave the
    // layer cross the chords open at it, and none is ever opened), and the
    // switch and switch-back below would leave the positions as they are.
    if (!pairHasInLayerEdge_ && (!hasTree_ || tree_.isEmpty())) {
        resetTree();
        return {0, 0};
    }
    const std::int64_t first = countInLayerAlongPorts(pairPorts_);
    switchNodes(upper, lower, side);
    resetTree();
    sortCollected(true);
    const std::int64_t second = countInLayerAlongPorts(pairPorts_);
    switchNodes(lower, upper, side);
    resetTree();
    return {first, second};
}

CrossingsCounter::BothOrders CrossingsCounter::countCrossingsBetweenPortsInBothOrders(LPort* upper, LPort* lower) {
    portsAroundPortPair(upper, lower);
    const std::int64_t first = countAlongPorts(pairPorts_);
    resetTree();
    switchPorts(upper, lower);
    sortCollected(true);
    const std::int64_t second = countAlongPorts(pairPorts_);
    resetTree();
    switchPorts(lower, upper);
    return {first, second};
}

int CrossingsCounter::sidePortCount(LNode* node, PortSide side) {
    return side == PortSide::UNDEFINED ? 0 : static_cast<int>(node->getPortSideView(side).size());
}

int CrossingsCounter::cardinalityOf(LNode* node, PortSide side) {
    if (node->id >= 0 && static_cast<std::uint64_t>(node->id) < nodeCardinalities_.size()) {
        return nodeCardinalities_[static_cast<std::size_t>(node->id)];
    }
    // A node the last numbering did not record: its side has as many ports
    // as it has now.
    return sidePortCount(node, side);
}

void CrossingsCounter::switchNodes(LNode* wasUpper, LNode* wasLower, PortSide side) {
    const int lowerCount = cardinalityOf(wasLower, side);
    const int upperCount = cardinalityOf(wasUpper, side);
    CrossMinUtil::forEachInNorthSouthEastWestOrder(
        *wasUpper, side, [&](LPort* port) { setPosition(port, portPosition(port) + lowerCount); });
    CrossMinUtil::forEachInNorthSouthEastWestOrder(
        *wasLower, side, [&](LPort* port) { setPosition(port, portPosition(port) - upperCount); });
}

void CrossingsCounter::switchPorts(LPort* upper, LPort* lower) {
    const int a = portPosition(upper);
    const int b = portPosition(lower);
    setPosition(upper, b);
    setPosition(lower, a);
}

}  // namespace kavel::layered::p3order::counting
