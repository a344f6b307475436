/*
 * Sums the edge crossings of one node order, layer by layer. A walk over the order first numbers
 * the ports and notes, per layer, hyperedges, in-layer edges and north/south dummies;
 * initAfterTraversal then builds the two counters from these notes, so it has to run after the
 * walk and before any count. countAllCrossings adds the two outermost sides to what
 * countCrossingsAt gives for each index, and that method uses the notes to choose a counter for
 * each gap.
 */
#include "layout/layered/p3order/counting/AllCrossingsCounter.h"
#include "layout/core/Cancellation.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p3order/LayerPrefetch.h"

namespace kavel::layered::p3order::counting {

namespace {

// Null for an index outside the order or the layer, which the init hooks treat as nothing to
// record.
LNode* nodeAt(const NodeOrder& order, int l, int n) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return nullptr;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (n < 0 || static_cast<std::size_t>(n) >= layer.size()) return nullptr;
    return layer[static_cast<std::size_t>(n)];
}

LPort* portAt(const NodeOrder& order, int l, int n, int p) {
    LNode* node = nodeAt(order, l, n);
    if (!node || p < 0 || static_cast<std::size_t>(p) >= node->ports().size()) return nullptr;
    return node->ports()[static_cast<std::size_t>(p)];
}

}  // namespace

AllCrossingsCounter::AllCrossingsCounter(const NodeOrder& order)
    : hasHyperEdgesEastOfIndex_(order.size(), false),
      inLayerEdgeCounts_(order.size(), 0),
      hasNorthSouthPorts_(order.size(), false) {}

void AllCrossingsCounter::initAtNodeLevel(int l, int n, const NodeOrder& order) {
    LNode* node = nodeAt(order, l, n);
    if (node && node->getType() == NodeType::northSouthPort &&
        static_cast<std::size_t>(l) < hasNorthSouthPorts_.size()) {
        hasNorthSouthPorts_[static_cast<std::size_t>(l)] = true;
    }
}

void AllCrossingsCounter::initAtPortLevel(int l, int n, int p, const NodeOrder& order) {
    LPort* port = portAt(order, l, n, p);
    if (!port) return;
    // Ids run 0, 1, 2 ... in visiting order and later index the position array, which has nPorts_
    // entries. A port visited twice would leave its first number unused.
    port->id = nPorts_++;
    if (port->getDegree() > 1) {
        // Index k stands for the gap between layers k and k+1. A WEST port of layer 3 with two
        // edges therefore marks index 2, an EAST port of layer 3 marks index 3, and a WEST port of
        // layer 0 faces no gap.
        if (port->getSide() == PortSide::WEST && l > 0) {
            if (static_cast<std::size_t>(l - 1) < hasHyperEdgesEastOfIndex_.size()) {
                hasHyperEdgesEastOfIndex_[static_cast<std::size_t>(l - 1)] = true;
            }
        } else if (port->getSide() == PortSide::EAST) {
            if (static_cast<std::size_t>(l) < hasHyperEdgesEastOfIndex_.size()) {
                hasHyperEdgesEastOfIndex_[static_cast<std::size_t>(l)] = true;
            }
        }
    }
}

void AllCrossingsCounter::initAtEdgeLevel(int l, int n, int p, int e, const LEdge* edge, const NodeOrder& order) {
    (void)e;
    LPort* port = portAt(order, l, n, p);
    // An edge is met at both of its ports; counting it at its source alone keeps it from being
    // counted twice.
    if (!port || !edge || edge->getSource() != port) return;
    const LPort* target = edge->getTarget();
    const LNode* s = port->getNode();
    const LNode* t = target ? target->getNode() : nullptr;
    if (s && t && s->getLayer() && s->getLayer() == t->getLayer() &&
        static_cast<std::size_t>(l) < inLayerEdgeCounts_.size()) {
        ++inLayerEdgeCounts_[static_cast<std::size_t>(l)];
    }
}

void AllCrossingsCounter::initAfterTraversal() {
    // Every crossing is one of two edges, and edges end at ports: a graph
    // without ports (each level of a deep nesting) has none to count, and the
    // counts answer 0 without counters.
    if (nPorts_ == 0) return;
    for (std::size_t l = 0; l < hasHyperEdgesEastOfIndex_.size(); ++l) {
        // One flagged layer is enough to make countAllCrossings prefetch whole layers, since
        // hyperedge and north/south counts read the port objects.
        if (hasHyperEdgesEastOfIndex_[l] || hasNorthSouthPorts_[l]) objectLayers_ = true;
    }
    std::vector<int> positions(static_cast<std::size_t>(nPorts_), 0);
    hyperedgeCrossingsCounter_ = makeRef<HyperedgeCrossingsCounter>(inLayerEdgeCounts_, hasNorthSouthPorts_, positions);
    crossingCounter_ = makeRef<CrossingsCounter>(positions);
}

std::int64_t AllCrossingsCounter::countAllCrossings(const NodeOrder& order) {
    const std::size_t n = order.size();
    if (n == 0 || !crossingCounter_) return 0;
    // These two sides face no gap, so the loop below would miss their in-layer edges. With a
    // single layer, front and back are the same layer and both its sides are counted here.
    std::int64_t crossings = crossingCounter_->countInLayerCrossingsOnSide(order.front(), PortSide::WEST) +
                             crossingCounter_->countInLayerCrossingsOnSide(order.back(), PortSide::EAST);
    // Numbered from the table, a layer's count reads only its nodes' ids:
    // fetching their port lists and ports ahead would only crowd the cache.
    const bool nodesOnly = !objectLayers_ && crossingCounter_->numbersFromTable();
    for (std::size_t i = 0; i < n; ++i) {
        cancellationPoint();
        if (nodesOnly) {
            // Step i reads layers i and i+1, so i+2 is the first one not yet needed.
            for (const LNode* node : prefetch::layerAt(order, static_cast<int>(i) + 2)) prefetch::line(&node->id);
        } else {
            prefetch::ahead(order, static_cast<int>(i) + 1, 1);
        }
        crossings += countCrossingsAt(static_cast<int>(i), order);
    }
    return crossings;
}

std::int64_t AllCrossingsCounter::countCrossingsAt(int i, const NodeOrder& order) {
    if (i < 0 || static_cast<std::size_t>(i) >= order.size()) return 0;
    const auto index = static_cast<std::size_t>(i);
    const auto& left = order[index];
    std::int64_t result = 0;
    if (index + 1 < order.size()) {
        const auto& right = order[index + 1];
        const bool hyperedges = index < hasHyperEdgesEastOfIndex_.size() && hasHyperEdgesEastOfIndex_[index];
        if (hyperedges) {
            if (hyperedgeCrossingsCounter_) result = hyperedgeCrossingsCounter_->countCrossings(left, right);
            if (crossingCounter_) {
                // The between-layers count in the other branch numbers both sides as one sequence
                // and so includes in-layer edges; the hyperedge branch has to add them for each
                // side separately.
                result += crossingCounter_->countInLayerCrossingsOnSide(left, PortSide::EAST) +
                          crossingCounter_->countInLayerCrossingsOnSide(right, PortSide::WEST);
            }
        } else if (crossingCounter_) {
            result = crossingCounter_->countCrossingsBetweenLayers(left, right, index);
        }
    }
    // North/south crossings belong to the layer itself, not to a gap, so this also runs for the
    // last layer.
    if (index < hasNorthSouthPorts_.size() && hasNorthSouthPorts_[index] && crossingCounter_) {
        result += crossingCounter_->countNorthSouthPortCrossingsInLayer(left);
    }
    return result;
}

}  // namespace kavel::layered::p3order::counting
