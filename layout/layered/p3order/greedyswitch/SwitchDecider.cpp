/*
 * Weighs the present order of two nodes in one layer against the swapped order by summing crossing
 * counts from several counters. The constructor copies the free layer and prepares the counters,
 * including one on the parent graph when the layer consists of external ports that may be
 * reordered there. A query first rules out forbidden pairs, then adds up both orders and compares
 * them. After a swap is carried out, notifyOfSwitch has to be called, because later queries read
 * nodes by index from the private copy and the counters hold port positions of their own.
 */
#include "layout/layered/p3order/greedyswitch/SwitchDecider.h"

#include <algorithm>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p3order/GraphInfoHolder.h"

namespace kavel::layered::intermediate::greedyswitch {

using options::InternalProperties;
using p3order::counting::CrossingsCounter;

namespace {

// A port marked with a port dummy counts as connected even at degree 0, since its edges may hang
// on the dummy instead.
bool hasConnectionsOnSide(LNode* node, PortSide side) {
    for (const LPort* port : node->getPortSideView(side)) {
        if (port->containsProperty(InternalProperties::PORT_DUMMY) || port->getDegree() > 0) return true;
    }
    return false;
}

}  // namespace

SwitchDecider::SwitchDecider(int freeLayerIndex, const NodeOrder& order, Ref<CrossingMatrixFiller> crossingMatrixFiller,
                             Ref<SharedIntArray> portPositions, p3order::GraphInfoHolder& graphData, bool oneSided,
                             bool inLayerEdges)
    : crossingMatrixFiller_(std::move(crossingMatrixFiller)), graphData_(&graphData) {
    if (inLayerEdges) {
        // Both counters are given the same position array, which the caller supplies.
        leftInLayerCounter_ = makeRef<CrossingsCounter>(portPositions);
        rightInLayerCounter_ = makeRef<CrossingsCounter>(portPositions);
    }
    if (freeLayerIndex < 0 || static_cast<std::size_t>(freeLayerIndex) >= order.size()) {
        // No such layer: an empty one, where nothing ever switches.
        northSouthCounter_ = makeRef<NorthSouthEdgeNeighbouringNodeCrossingsCounter>(std::vector<LNode*>{});
        return;
    }
    freeLayer_ = order[static_cast<std::size_t>(freeLayerIndex)];
    if (inLayerEdges) {
        leftInLayerCounter_->initPortPositionsForInLayerCrossings(freeLayer_, PortSide::WEST);
        rightInLayerCounter_->initPortPositionsForInLayerCrossings(freeLayer_, PortSide::EAST);
    }
    northSouthCounter_ = makeRef<NorthSouthEdgeNeighbouringNodeCrossingsCounter>(freeLayer_);
    // Swapping external port dummies also swaps ports of the parent node, which can change
    // crossings one level up. This matters only if the sweep covers both sides and may enter this
    // graph; the first node's type stands for the whole layer.
    countCrossingsCausedByPortSwitch_ = !oneSided && graphData.hasParent() && !graphData.dontSweepInto() &&
                                        !freeLayer_.empty() && freeLayer_.front()->getType() == NodeType::externalPort;
    if (countCrossingsCausedByPortSwitch_) setUpParentCounter(freeLayerIndex, order.size());
}

void SwitchDecider::setUpParentCounter(int freeLayerIndex, std::size_t layerCount) {
    p3order::GraphInfoHolder* parentData = graphData_->parentGraphData();
    // Without parent data the counter stays null, which is why its users test the pointer as well
    // as the flag.
    if (!parentData) return;
    parentCrossCounter_ = makeRef<CrossingsCounter>(parentData->portPositions());
    LNode* parent = graphData_->parent();
    const Layer* parentLayer = parent ? parent->getLayer() : nullptr;
    // The layer id serves as an index into the parent's node order, so the two have to agree. A
    // parent node without a layer is treated as being in layer 0.
    std::int64_t c = parentLayer ? parentLayer->id : 0;
    if (c < 1) c = 0;
    const p3order::NodeOrder& parentOrder = parentData->currentNodeOrder();
    // Static, so that layerAt can hand out a reference for an index outside the order without
    // copying a layer.
    static const std::vector<LNode*> empty;
    auto layerAt = [&](std::int64_t index) -> const std::vector<LNode*>& {
        return index >= 0 && static_cast<std::uint64_t>(index) < parentOrder.size()
                   ? parentOrder[static_cast<std::size_t>(index)]
                   : empty;
    };
    const std::vector<LNode*>& left = c >= 1 ? layerAt(c - 1) : empty;
    const std::vector<LNode*>& middle = layerAt(c);
    const std::vector<LNode*>& right = c + 1 < static_cast<std::int64_t>(parentOrder.size()) ? layerAt(c + 1) : empty;
    // Ports of the last layer face the parent's right neighbour layer, those of other layers the
    // left one. With three layers and the parent node in layer 1, free layer 2 compares parent
    // layers 1 and 2, while free layer 0 compares 0 and 1.
    if (layerCount == static_cast<std::size_t>(freeLayerIndex) + 1) {
        parentCrossCounter_->initForCountingBetween(middle, right);
    } else {
        parentCrossCounter_->initForCountingBetween(left, middle);
    }
}

bool SwitchDecider::layoutUnitsForbidSwitch(LNode* upper, LNode* lower) {
    if (upper->getType() == NodeType::longEdge || lower->getType() == NodeType::longEdge) return false;
    LNode* upperUnit = upper->typedObjectValue<LNode>(InternalProperties::IN_LAYER_LAYOUT_UNIT);
    LNode* lowerUnit = lower->typedObjectValue<LNode>(InternalProperties::IN_LAYER_LAYOUT_UNIT);
    // Two nodes without a layout unit both yield null and so count as sharing one.
    const bool sameUnit = upperUnit == lowerUnit;
    // A node that is its own unit is the unit's head, not a mere member.
    const bool upperIsMember = upperUnit && upperUnit != upper;
    const bool lowerIsMember = lowerUnit && lowerUnit != lower;
    // These are the sides facing away from the partner. A swap would put the partner there,
    // between the node and whatever it connects to, so this holds even within one unit.
    if (hasConnectionsOnSide(upper, PortSide::NORTH) || hasConnectionsOnSide(lower, PortSide::SOUTH)) return true;
    if (sameUnit) return false;
    // Across different units the sides facing each other matter too, and a plain member may not
    // leave its unit.
    return upperIsMember || lowerIsMember || hasConnectionsOnSide(upper, PortSide::SOUTH) ||
           hasConnectionsOnSide(lower, PortSide::NORTH);
}

// Needs no decider state, so it can be asked for any pair. The answer depends on the order of the
// arguments: upper has to be the node that comes first now.
bool SwitchDecider::switchForbidden(LNode* upper, LNode* lower) {
    // Only upper's list is searched, because a swap can break just the rule that lower comes after
    // upper.
    if (const auto* successors = upper->propertyPointer(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS)) {
        if (std::find(successors->begin(), successors->end(), lower) != successors->end()) return true;
    }
    if (layoutUnitsForbidSwitch(upper, lower)) return true;
    const bool upperNorthSouth = upper->getType() == NodeType::northSouthPort;
    const bool lowerNorthSouth = lower->getType() == NodeType::northSouthPort;
    // A north/south dummy may not pass a normal node, as it would end up on the wrong side of it.
    // Pairs with a long edge get through this test.
    return (upperNorthSouth && lower->getType() == NodeType::normal) ||
           (lowerNorthSouth && upper->getType() == NodeType::normal);
}

bool SwitchDecider::doesSwitchReduceCrossings(int upperIndex, int lowerIndex) {
    if (upperIndex < 0 || lowerIndex < 0 || static_cast<std::size_t>(upperIndex) >= freeLayer_.size() ||
        static_cast<std::size_t>(lowerIndex) >= freeLayer_.size()) {
        return false;
    }
    LNode* upper = freeLayer_[static_cast<std::size_t>(upperIndex)];
    LNode* lower = freeLayer_[static_cast<std::size_t>(lowerIndex)];
    if (switchForbidden(upper, lower)) return false;

    // Without an edge inside the layer the in-layer counts are 0 both ways.
    const CrossingsCounter::BothOrders none{0, 0};
    const auto west = leftInLayerCounter_ ? leftInLayerCounter_->countInLayerCrossingsBetweenNodesInBothOrders(
                                                upper, lower, PortSide::WEST)
                                          : none;
    const auto east = rightInLayerCounter_ ? rightInLayerCounter_->countInLayerCrossingsBetweenNodesInBothOrders(
                                                 upper, lower, PortSide::EAST)
                                           : none;
    // The checks below overwrite the counts or leave them alone, so values of the last pair have
    // to go first.
    northSouthCounter_->resetCounts();
    northSouthCounter_->countTwoNorthSouthDummies(upper, lower);
    northSouthCounter_->countNorthSouthDummyBesideLongEdgeDummy(upper, lower);
    northSouthCounter_->countNormalNodeBesideLongEdgeDummy(upper, lower);

    std::int64_t upperLower = crossingMatrixFiller_->getCrossingMatrixEntry(upper, lower) + west.first + east.first +
                              northSouthCounter_->upperLowerCrossings();
    std::int64_t lowerUpper = crossingMatrixFiller_->getCrossingMatrixEntry(lower, upper) + west.second + east.second +
                              northSouthCounter_->lowerUpperCrossings();
    if (countCrossingsCausedByPortSwitch_ && parentCrossCounter_) {
        LPort* upperOrigin = upper->typedObjectValue<LPort>(InternalProperties::ORIGIN);
        LPort* lowerOrigin = lower->typedObjectValue<LPort>(InternalProperties::ORIGIN);
        // Parent crossings are added only if both nodes stand for ports of the parent node.
        if (upperOrigin && lowerOrigin) {
            const auto parent = parentCrossCounter_->countCrossingsBetweenPortsInBothOrders(upperOrigin, lowerOrigin);
            upperLower += parent.first;
            lowerUpper += parent.second;
        }
    }
    // Strict, so a tie keeps the present order. Sums of 5 for upper before lower and 4 for the
    // reverse give true; 4 and 4 give false.
    return lowerUpper < upperLower;
}

void SwitchDecider::notifyOfSwitch(LNode* upperNode, LNode* lowerNode) {
    // Negative hints fail the range check, so both nodes are searched for.
    notifyOfSwitch(upperNode, lowerNode, -1, -1);
}

// The hints are positions before the swap. The north/south counter is not told, because its
// positions are numbered within a node's side and do not depend on the order of nodes.
void SwitchDecider::notifyOfSwitch(LNode* upperNode, LNode* lowerNode, int upperHint, int lowerHint) {
    auto at = [&](LNode* node, int hint) {
        // A stale or wrong hint costs a linear search but cannot swap the wrong nodes.
        if (hint >= 0 && static_cast<std::size_t>(hint) < freeLayer_.size() &&
            freeLayer_[static_cast<std::size_t>(hint)] == node) {
            return freeLayer_.begin() + hint;
        }
        return std::find(freeLayer_.begin(), freeLayer_.end(), node);
    };
    auto upperIt = at(upperNode, upperHint);
    if (upperIt != freeLayer_.end()) {
        auto lowerIt = at(lowerNode, lowerHint);
        // Both nodes have to be found; otherwise the copy of the layer stays as it is.
        if (lowerIt != freeLayer_.end()) std::iter_swap(upperIt, lowerIt);
    }
    if (leftInLayerCounter_) leftInLayerCounter_->switchNodes(upperNode, lowerNode, PortSide::WEST);
    if (rightInLayerCounter_) rightInLayerCounter_->switchNodes(upperNode, lowerNode, PortSide::EAST);
    if (countCrossingsCausedByPortSwitch_ && parentCrossCounter_) {
        LPort* upperOrigin = upperNode->typedObjectValue<LPort>(InternalProperties::ORIGIN);
        LPort* lowerOrigin = lowerNode->typedObjectValue<LPort>(InternalProperties::ORIGIN);
        if (upperOrigin && lowerOrigin) parentCrossCounter_->switchPorts(upperOrigin, lowerOrigin);
    }
}

}  // namespace kavel::layered::intermediate::greedyswitch
