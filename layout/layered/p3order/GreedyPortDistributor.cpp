/*
 * Lowers crossings by swapping neighbouring ports on one side of each node in a layer. The setup
 * walk counts the ports, and initAfterTraversal then builds the counter for that many positions,
 * which must happen before the first sweep. For each layer the counter is first prepared against
 * the fixed neighbour, then each node's ports are copied, switched pass by pass, and written back
 * only if something changed. Counter positions and the copied list have to change together.
 */
#include "layout/layered/p3order/GreedyPortDistributor.h"

#include <algorithm>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::p3order {

using options::InternalProperties;
using options::LayeredOptions;

// This counter is made without port positions; initAfterTraversal replaces it once the number of
// ports is known.
GreedyPortDistributor::GreedyPortDistributor() : crossingsCounter_(makeRef<counting::CrossingsCounter>()) {}

// Adds up ports over the nodes visited: nodes with 3 and 2 ports give 5. A repeated walk would
// count them again.
void GreedyPortDistributor::initAtNodeLevel(int l, int n, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (n < 0 || static_cast<std::size_t>(n) >= layer.size()) return;
    nPorts_ += static_cast<std::int64_t>(layer[static_cast<std::size_t>(n)]->ports().size());
}

void GreedyPortDistributor::initAfterTraversal() {
    portPos_.assign(static_cast<std::size_t>(nPorts_), 0);
    crossingsCounter_ = makeRef<counting::CrossingsCounter>(portPos_);
}

// True means that at least one node's port order changed; an index outside the order changes
// nothing and gives false.
bool GreedyPortDistributor::distributePortsWhileSweeping(const NodeOrder& order, int currentIndex,
                                                         bool isForwardSweep) {
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= order.size()) return false;
    initialize(order, currentIndex, isForwardSweep);
    return distributePortsInLayer(order, currentIndex, isForwardSweep);
}

// A forward sweep compares with the layer before, a backward sweep with the one after, and the
// left layer is passed first either way. With four layers, forward at 2 counts between 1 and 2.
// Backward at 3 has no neighbour, so only in-layer crossings on the east side are prepared.
void GreedyPortDistributor::initialize(const NodeOrder& order, int currentIndex, bool isForwardSweep) {
    const auto i = static_cast<std::size_t>(currentIndex);
    if (!isForwardSweep && i + 1 < order.size()) {
        crossingsCounter_->initForCountingBetween(order[i], order[i + 1]);
    } else if (isForwardSweep && i > 0) {
        crossingsCounter_->initForCountingBetween(order[i - 1], order[i]);
    } else {
        crossingsCounter_->initPortPositionsForInLayerCrossings(order[i],
                                                                isForwardSweep ? PortSide::WEST : PortSide::EAST);
    }
}

bool GreedyPortDistributor::distributePortsInLayer(const NodeOrder& order, int currentIndex, bool isForwardSweep) {
    const PortSide side = isForwardSweep ? PortSide::WEST : PortSide::EAST;
    bool improved = false;
    for (LNode* node : order[static_cast<std::size_t>(currentIndex)]) {
        const auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
        // These constraints already settle the order of the ports. A node with another constraint,
        // or with none set, goes on to be switched.
        if (constraints == PortConstraints::fixedOrder || constraints == PortConstraints::fixedRatio ||
            constraints == PortConstraints::fixedPos) {
            continue;
        }
        const bool useHierarchical = !node->getPortSideView(side).empty() && node->getNestedGraph();
        if (useHierarchical) {
            nestedOrder_.clear();
            for (const Layer* layer : node->getNestedGraph()->layers()) nestedOrder_.push_back(layer->nodes());
            // West ports meet the nested graph's first layer and east ports its last, so three
            // nested layers give 0 or 2. The max keeps the index at 0 when there are no layers.
            const int target = isForwardSweep ? 0 : std::max(static_cast<int>(nestedOrder_.size()) - 1, 0);
            hierarchicalCrossingsCounter_ =
                makeRef<intermediate::greedyswitch::BetweenLayerEdgeTwoNodeCrossingsCounter>(nestedOrder_, target);
        }
        if (distributePortsOnNode(node, side, useHierarchical)) improved = true;
    }
    return improved;
}

bool GreedyPortDistributor::distributePortsOnNode(LNode* node, PortSide side, bool useHierarchicalCrossCounter) {
    std::span<LPort* const> view = node->getPortSideView(side);
    ports_.assign(view.begin(), view.end());
    // These sides are listed the other way round from the upper-to-lower order the switching works
    // in. The list is turned back before it is stored.
    const bool readingReversed = side == PortSide::SOUTH || side == PortSide::WEST;
    if (readingReversed) std::reverse(ports_.begin(), ports_.end());
    if (ports_.size() < 2) return false;
    bool improved = false;
    // Each swap lowers the crossings at its two ports; the bound stops two
    // swaps that would undo each other through other ports' edges.
    const std::size_t bound = 2 * ports_.size() + 2;
    // Three ports allow at most 8 passes. Within one pass a port can move down several places but
    // up only one, so a single pass is often not enough.
    for (std::size_t pass = 0; pass < bound; ++pass) {
        bool switched = false;
        for (std::size_t i = 0; i + 1 < ports_.size(); ++i) {
            LPort* upper = ports_[i];
            LPort* lower = ports_[i + 1];
            if (switchingDecreasesCrossings(upper, lower, useHierarchicalCrossCounter)) {
                // Without this the next comparison would still count with the positions from
                // before the swap.
                crossingsCounter_->switchPorts(upper, lower);
                std::swap(ports_[i], ports_[i + 1]);
                improved = switched = true;
            }
        }
        if (!switched) break;
    }
    if (improved) {
        if (readingReversed) std::reverse(ports_.begin(), ports_.end());
        node->setPortSideView(side, ports_);
        // The table's side lists would otherwise keep the old port order.
        if (adjacency_) adjacency_->refreshSides(node);
    }
    return improved;
}

bool GreedyPortDistributor::switchingDecreasesCrossings(LPort* upper, LPort* lower, bool useHierarchicalCrossCounter) {
    const auto [current, swapped] = crossingsCounter_->countCrossingsBetweenPortsInBothOrders(upper, lower);
    // A counter built for an earlier node may still be set, so the flag decides whether it applies
    // to this one.
    if (useHierarchicalCrossCounter && hierarchicalCrossingsCounter_) {
        LNode* upperDummy = upper->typedObjectValue<LNode>(InternalProperties::PORT_DUMMY);
        LNode* lowerDummy = lower->typedObjectValue<LNode>(InternalProperties::PORT_DUMMY);
        if (upperDummy && lowerDummy) {
            hierarchicalCrossingsCounter_->countBothSideCrossings(upperDummy, lowerDummy);
            // The inner count is added to the outer count of the same order. With 3 current and 2
            // swapped outside, and 0 and 1 inside, both sums are 3 and the ports stay, because a
            // tie is not an improvement.
            return swapped + hierarchicalCrossingsCounter_->lowerUpperCrossings() <
                   current + hierarchicalCrossingsCounter_->upperLowerCrossings();
        }
    }
    return swapped < current;
}

}  // namespace kavel::layered::p3order
