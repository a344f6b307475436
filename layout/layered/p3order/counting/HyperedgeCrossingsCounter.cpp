/*
 * Each call to countCrossings runs in stages over buffers held as members: it numbers the
 * connected ports of both layers into portPos_, merges edges into groups in pool_, and reduces
 * each surviving group to its extents. The groups are then sorted by their left and right upper
 * ends into sorted_, where every pair whose right ends are out of order adds a crossing.
 * countSpanCrossings reads the same sorted_ groups once per side and adds the overlaps of their
 * spans. Because the buffers are reused, the results of one count last only until the next.
 */
#include "layout/layered/p3order/counting/HyperedgeCrossingsCounter.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p3order::counting {

namespace {

// Null for a missing port, or for a node without a layer, so comparisons with a real layer then
// come out unequal instead of failing.
const Layer* layerOf(const LPort* port) {
    const LNode* node = port ? port->getNode() : nullptr;
    return node ? node->getLayer() : nullptr;
}

}  // namespace

HyperedgeCrossingsCounter::HyperedgeCrossingsCounter(std::vector<int> inLayerEdgeCount,
                                                     std::vector<bool> hasNorthSouthPorts, std::vector<int> portPos)
    : inLayerEdgeCount_(std::move(inLayerEdgeCount)),
      hasNorthSouthPorts_(std::move(hasNorthSouthPorts)),
      portPos_(std::move(portPos)) {}

// Port ids index portPos_ directly, and counting never grows that array. For an id outside it
// setPos stores nothing and pos answers 0, so callers that must tell this from a real position 0
// ask here first.
bool HyperedgeCrossingsCounter::hasPos(const LPort* port) const {
    return port->id >= 0 && static_cast<std::uint64_t>(port->id) < portPos_.size();
}

int HyperedgeCrossingsCounter::pos(const LPort* port) const {
    return hasPos(port) ? portPos_[static_cast<std::size_t>(port->id)] : 0;
}

void HyperedgeCrossingsCounter::setPos(const LPort* port, int position) {
    if (hasPos(port)) portPos_[static_cast<std::size_t>(port->id)] = position;
}

// The pointers lead into pool_, whose entries the next count overwrites or moves.
std::vector<const HyperedgeCrossingsCounter::Hyperedge*> HyperedgeCrossingsCounter::lastHyperedges() const {
    return {sorted_.begin(), sorted_.end()};
}

std::int64_t HyperedgeCrossingsCounter::countCrossings(std::span<LNode* const> left, std::span<LNode* const> right) {
    // Cleared before the early return, so that after a count with an empty layer lastHyperedges
    // reports no groups.
    sorted_.clear();
    if (left.empty() || right.empty()) return 0;

    // Left ports: every port with an edge leaving the layer gets a position.
    int sourceCount = 0;
    for (LNode* node : left) {
        for (LPort* port : node->ports()) {
            int k = 0;
            for (const LEdge* edge : port->outgoingEdges()) {
                if (layerOf(edge->getTarget()) != node->getLayer()) ++k;
            }
            // Only ports that pass this test use up a number, so positions run from 0 without
            // gaps; other ports keep whatever portPos_ held before.
            if (k > 0) setPos(port, sourceCount++);
        }
    }

    // Right ports: north inputs first (last NORTH port of the list first),
    // then the other inputs from the end of the list.
    int targetCount = 0;
    for (LNode* node : right) {
        auto isInput = [&](const LPort* port) {
            for (const LEdge* edge : port->incomingEdges()) {
                if (layerOf(edge->getSource()) != node->getLayer()) return true;
            }
            return false;
        };
        int northInputs = 0;
        for (LPort* port : node->ports()) {
            // Stopping at the first other side relies on the NORTH ports leading the list.
            if (port->getSide() != PortSide::NORTH) break;
            if (isInput(port)) ++northInputs;
        }
        int otherInputs = 0;
        // With targetCount at 5 and inputs listed as N0, N1, W0, W1, the backward walk gives W1 7
        // and W0 8, leaving 5 and 6 free for N1 and N0. The NORTH ports raise targetCount
        // themselves, so only otherInputs is added afterwards and the next node starts at 9.
        for (auto it = node->ports().rbegin(); it != node->ports().rend(); ++it) {
            LPort* port = *it;
            if (!isInput(port)) continue;
            if (port->getSide() == PortSide::NORTH) {
                setPos(port, targetCount++);
            } else {
                setPos(port, targetCount + northInputs + otherInputs);
                ++otherInputs;
            }
        }
        targetCount += otherInputs;
    }

    // Grouping edges that share ports.
    poolUsed_ = 0;
    list_.clear();
    alive_.clear();
    hyperedgeOf_.clear();
    // Adding to pool_ may move its entries, so groups are referred to by index while grouping
    // lasts. Reused entries must be emptied here, as they still hold the edges and ports of an
    // earlier count.
    auto newHyperedge = [&]() -> int {
        if (poolUsed_ == pool_.size()) pool_.emplace_back();
        Hyperedge& h = pool_[poolUsed_];
        h.edges.clear();
        h.ports.clear();
        h.upperLeft = h.lowerLeft = h.upperRight = h.lowerRight = 0;
        h.serial = static_cast<int>(poolUsed_);
        alive_.push_back(1);
        return static_cast<int>(poolUsed_++);
    };
    auto find = [&](LPort* port) -> int {
        auto it = hyperedgeOf_.find(port);
        return it == hyperedgeOf_.end() ? -1 : it->second;
    };
    for (LNode* node : left) {
        for (LPort* source : node->ports()) {
            for (LEdge* edge : source->outgoingEdges()) {
                LPort* target = edge->getTarget();
                if (!target) continue;
                if (layerOf(target) == node->getLayer()) continue;
                const int s = find(source);
                const int t = find(target);
                // The edge joins two known ports. If their groups differ, the target's group is
                // absorbed into the source's, and all its ports are redirected before it is marked
                // dead. For edges a-x, b-y, b-x taken in that order, group 1 (b, y) absorbs group
                // 0 (a, x).
                if (s >= 0 && t >= 0) {
                    Hyperedge& sh = pool_[static_cast<std::size_t>(s)];
                    sh.edges.push_back(edge);
                    if (s != t) {
                        Hyperedge& th = pool_[static_cast<std::size_t>(t)];
                        for (LPort* port : th.ports) hyperedgeOf_[port] = s;
                        sh.edges.insert(sh.edges.end(), th.edges.begin(), th.edges.end());
                        sh.ports.insert(sh.ports.end(), th.ports.begin(), th.ports.end());
                        alive_[static_cast<std::size_t>(t)] = 0;
                    }
                } else if (s >= 0) {
                    Hyperedge& sh = pool_[static_cast<std::size_t>(s)];
                    sh.edges.push_back(edge);
                    sh.ports.push_back(target);
                    hyperedgeOf_[target] = s;
                } else if (t >= 0) {
                    Hyperedge& th = pool_[static_cast<std::size_t>(t)];
                    th.edges.push_back(edge);
                    th.ports.push_back(source);
                    hyperedgeOf_[source] = t;
                } else {
                    const int h = newHyperedge();
                    pool_[static_cast<std::size_t>(h)].edges.push_back(edge);
                    pool_[static_cast<std::size_t>(h)].ports = {source, target};
                    hyperedgeOf_[source] = h;
                    hyperedgeOf_[target] = h;
                    list_.push_back(h);
                }
            }
        }
    }

    // Extents.
    const Layer* leftLayer = left.front()->getLayer();
    const Layer* rightLayer = right.front()->getLayer();
    for (int h : list_) {
        if (!alive_[static_cast<std::size_t>(h)]) continue;
        Hyperedge& he = pool_[static_cast<std::size_t>(h)];
        // The upper ends start one past the highest position so that the first port found lowers
        // them; the lower ends start at 0 from newHyperedge.
        he.upperLeft = sourceCount;
        he.upperRight = targetCount;
        for (const LPort* port : he.ports) {
            if (!hasPos(port)) continue;
            const int p = pos(port);
            const Layer* layer = layerOf(port);
            if (layer == leftLayer) {
                he.upperLeft = std::min(he.upperLeft, p);
                he.lowerLeft = std::max(he.lowerLeft, p);
            } else if (layer == rightLayer) {
                he.upperRight = std::min(he.upperRight, p);
                he.lowerRight = std::max(he.lowerRight, p);
            }
        }
        // Taking addresses is possible only now, since pool_ no longer grows during this count.
        sorted_.push_back(&he);
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Hyperedge* a, const Hyperedge* b) {
        if (a->upperLeft != b->upperLeft) return a->upperLeft < b->upperLeft;
        if (a->upperRight != b->upperRight) return a->upperRight < b->upperRight;
        // The serial makes the order total, so equal extents always sort the same way.
        return a->serial < b->serial;
    });

    // Crossings between the connecting lines: pairs whose upperRight values
    // are out of order, over the values compressed to their ranks.
    std::int64_t crossings = 0;
    south_.clear();
    for (const Hyperedge* he : sorted_) south_.push_back(he->upperRight);
    // The extra slot holds targetCount itself, the value upperRight keeps when a group has no port
    // in the right layer.
    deltas_.assign(static_cast<std::size_t>(std::max(0, targetCount)) + 1, 0);
    auto inRange = [&](int v) { return v >= 0 && static_cast<std::size_t>(v) < deltas_.size(); };
    for (int v : south_) {
        if (inRange(v)) deltas_[static_cast<std::size_t>(v)] = 1;
    }
    int d = 0;
    // Each marked value receives minus the number of unused values below it. For 0, 3 and 5 the
    // deltas are 0, -2 and -3, giving ranks 0, 1 and 2.
    for (int& delta : deltas_) {
        if (delta == 1) {
            delta = d;
        } else {
            --d;
        }
    }
    int q = 0;
    for (int& v : south_) {
        if (inRange(v)) v += deltas_[static_cast<std::size_t>(v)];
        v = std::max(v, 0);
        q = std::max(q, v + 1);
    }
    std::size_t firstIndex = 1;
    while (firstIndex < static_cast<std::size_t>(q)) firstIndex <<= 1;
    // A complete binary tree with its leaves from firstIndex - 1 on: three ranks give firstIndex
    // 4, seven nodes and leaves 3 to 6.
    tree_.assign(2 * firstIndex - 1, 0);
    for (int v : south_) {
        std::size_t index = static_cast<std::size_t>(v) + firstIndex - 1;
        ++tree_[index];
        while (index > 0) {
            // An odd index is a left child, so its right sibling holds the earlier groups with
            // greater ranks, each of which crosses this one. Ranks 1, 2, 0 inserted in turn add 0,
            // 0 and 2; equal ranks add nothing.
            if (index % 2 == 1) crossings += tree_[index + 1];
            index = (index - 1) / 2;
            ++tree_[index];
        }
    }

    crossings += countSpanCrossings(true);
    crossings += countSpanCrossings(false);
    return crossings;
}

// Sweeps over the ends of all spans on one side. A pair is counted once, when the first of its two
// spans closes while the other is open: 0-2 with 1-3 gives one crossing, as does 1-2 nested in
// 0-3, while 0-1 with 2-3 gives none.
std::int64_t HyperedgeCrossingsCounter::countSpanCrossings(bool left) {
    corners_.clear();
    for (const Hyperedge* he : sorted_) {
        const int upper = left ? he->upperLeft : he->upperRight;
        const int lower = left ? he->lowerLeft : he->lowerRight;
        corners_.push_back({he, upper, lower, CornerType::UPPER});
        corners_.push_back({he, lower, upper, CornerType::LOWER});
    }
    std::sort(corners_.begin(), corners_.end(), [](const HyperedgeCorner& a, const HyperedgeCorner& b) {
        if (a.position != b.position) return a.position < b.position;
        if (a.oppositePosition != b.oppositePosition) return a.oppositePosition < b.oppositePosition;
        if (a.hyperedge != b.hyperedge) return a.hyperedge->serial < b.hyperedge->serial;
        // A group with a single port on this side has both corners at one position; its UPPER
        // corner must come first, or the span would close before it opened and open would be one
        // too low.
        return a.type == CornerType::UPPER && b.type == CornerType::LOWER;
    });
    std::int64_t crossings = 0;
    std::int64_t open = 0;
    for (const HyperedgeCorner& corner : corners_) {
        if (corner.type == CornerType::UPPER) {
            ++open;
        } else {
            --open;
            crossings += open;
        }
    }
    return crossings;
}

}  // namespace kavel::layered::p3order::counting
