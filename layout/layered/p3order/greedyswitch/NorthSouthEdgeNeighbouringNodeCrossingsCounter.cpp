/*
 * Counts, for two neighbouring nodes of a layer, the crossings caused by edges of north and south
 * ports, both in the present order and in the swapped one. The constructor numbers the ports of
 * both sides once, and the pair checks then work from node types, origins and those numbers.
 * Results land in two shared counts that the checks overwrite rather than add to, so the counts
 * have to be reset before a new pair is checked.
 */
#include "layout/layered/p3order/greedyswitch/NorthSouthEdgeNeighbouringNodeCrossingsCounter.h"

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p3order/counting/CrossMinUtil.h"

namespace kavel::layered::intermediate::greedyswitch {

using options::InternalProperties;

namespace {

// The dummy's first port, or the node port it stands for.
LPort* representedPort(LNode* dummy) {
    if (dummy->ports().empty()) return nullptr;
    LPort* first = dummy->ports().front();
    if (LPort* origin = first->typedObjectValue<LPort>(InternalProperties::ORIGIN)) return origin;
    return first;
}

int degreeOfFirst(LNode* node, PortSide side) {
    std::span<LPort* const> ports = node->getPortSideView(side);
    return ports.empty() ? 0 : ports.front()->getDegree();
}

int countingPorts(LNode* node, PortSide side) {
    int count = 0;
    for (const LPort* port : node->getPortSideView(side)) {
        if (port->containsProperty(InternalProperties::PORT_DUMMY)) ++count;
    }
    return count;
}

}  // namespace

NorthSouthEdgeNeighbouringNodeCrossingsCounter::NorthSouthEdgeNeighbouringNodeCrossingsCounter(
    std::vector<LNode*> layer)
    : layer_(std::move(layer)) {
    for (LNode* node : layer_) {
        recordPortPositions(node, PortSide::SOUTH);
        recordPortPositions(node, PortSide::NORTH);
    }
}

void NorthSouthEdgeNeighbouringNodeCrossingsCounter::recordPortPositions(LNode* node, PortSide side) {
    // Starts again at 0 for each node and side, so positions can be compared only between ports on
    // the same side of one node.
    int index = 0;
    p3order::counting::CrossMinUtil::forEachInNorthSouthEastWestOrder(
        *node, side, [&](LPort* port) { portPositions_[port] = index++; });
}

int NorthSouthEdgeNeighbouringNodeCrossingsCounter::originPortPosition(LNode* dummy) const {
    LPort* port = representedPort(dummy);
    if (!port) return 0;
    auto it = portPositions_.find(port);
    // A port that was not recorded gets position 0, the same value as the first port of a side.
    return it == portPositions_.end() ? 0 : it->second;
}

bool NorthSouthEdgeNeighbouringNodeCrossingsCounter::isNorthernDummy(LNode* dummy) {
    LPort* port = representedPort(dummy);
    return port && port->getSide() == PortSide::NORTH;
}

// Compares pointers, so two nodes that both yield null count as having the same origin.
bool NorthSouthEdgeNeighbouringNodeCrossingsCounter::originsDiffer(const LNode* a, const LNode* b) {
    return a->typedObjectValue<LNode>(InternalProperties::ORIGIN) !=
           b->typedObjectValue<LNode>(InternalProperties::ORIGIN);
}

void NorthSouthEdgeNeighbouringNodeCrossingsCounter::countCrossings(LNode* upper, LNode* lower) {
    // A pair that matches none of the checks writes nothing, and the long-edge check for dummies
    // writes just one of the two counts; without the reset, values of the previous pair would
    // remain. The checks ask for different type pairs, so at most one of them applies.
    resetCounts();
    countTwoNorthSouthDummies(upper, lower);
    countNorthSouthDummyBesideLongEdgeDummy(upper, lower);
    countNormalNodeBesideLongEdgeDummy(upper, lower);
}

void NorthSouthEdgeNeighbouringNodeCrossingsCounter::countTwoNorthSouthDummies(LNode* upper, LNode* lower) {
    if (upper->getType() != NodeType::northSouthPort || lower->getType() != NodeType::northSouthPort) return;
    if (originsDiffer(upper, lower)) return;
    // The first argument is always the dummy further from the normal node.
    if (isNorthernDummy(upper)) {
        countBetweenNorthSouthDummies(upper, lower);
    } else {
        countBetweenNorthSouthDummies(lower, upper);
    }
}

// The line from the node to the further dummy passes the row of the nearer one and crosses the
// edges leaving that row towards it. A smaller position is taken as further west: with first at 2
// and second at 0, second's east edges cross first's line, and after a swap first's west edges
// cross second's line.
void NorthSouthEdgeNeighbouringNodeCrossingsCounter::countBetweenNorthSouthDummies(LNode* first, LNode* second) {
    if (originPortPosition(second) < originPortPosition(first)) {
        upperLowerCrossings_ = degreeOfFirst(second, PortSide::EAST);
        lowerUpperCrossings_ = degreeOfFirst(first, PortSide::WEST);
    } else {
        upperLowerCrossings_ = degreeOfFirst(second, PortSide::WEST);
        lowerUpperCrossings_ = degreeOfFirst(first, PortSide::EAST);
    }
}

void NorthSouthEdgeNeighbouringNodeCrossingsCounter::countNorthSouthDummyBesideLongEdgeDummy(LNode* upper,
                                                                                             LNode* lower) {
    if (upper->getType() == NodeType::northSouthPort && lower->getType() == NodeType::longEdge) {
        // A northern dummy's line runs down to its node, so it crosses a long edge directly below
        // the dummy but not one above it.
        if (isNorthernDummy(upper)) {
            upperLowerCrossings_ = 1;
        } else {
            lowerUpperCrossings_ = 1;
        }
    } else if (lower->getType() == NodeType::northSouthPort && upper->getType() == NodeType::longEdge) {
        if (isNorthernDummy(lower)) {
            lowerUpperCrossings_ = 1;
        } else {
            upperLowerCrossings_ = 1;
        }
    }
}

void NorthSouthEdgeNeighbouringNodeCrossingsCounter::countNormalNodeBesideLongEdgeDummy(LNode* upper, LNode* lower) {
    if (upper->getType() == NodeType::normal && lower->getType() == NodeType::longEdge) {
        // Each port marked with a port dummy adds one crossing. With three such ports on the south
        // side and one on the north, a long edge below the node gives 3, and above it 1.
        upperLowerCrossings_ = countingPorts(upper, PortSide::SOUTH);
        lowerUpperCrossings_ = countingPorts(upper, PortSide::NORTH);
    } else if (lower->getType() == NodeType::normal && upper->getType() == NodeType::longEdge) {
        upperLowerCrossings_ = countingPorts(lower, PortSide::NORTH);
        lowerUpperCrossings_ = countingPorts(lower, PortSide::SOUTH);
    }
}

}  // namespace kavel::layered::intermediate::greedyswitch
