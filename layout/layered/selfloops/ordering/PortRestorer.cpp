/*
 * Sorts a node's hidden ports into target areas, a start, middle and end list for each side, and
 * then rebuilds the port list by weaving those areas between runs of the ports that had stayed on
 * the node. The loop's kind decides the area, and ports that were not hidden are filtered out on
 * the way in. The hidden flags drive both collecting and rebuilding, so they are cleared last. One
 * restorer serves many nodes, which is why the areas are emptied at the start of each restore.
 */
#include "layout/layered/selfloops/ordering/PortRestorer.h"

#include <algorithm>
#include <cstddef>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops::ordering {

using options::InternalProperties;
using options::LayeredOptions;
using options::SelfLoopOrderingStrategy;
using Area = PortRestorer::PortSideArea;

void PortRestorer::restoreLoopPorts(SelfLoopHolder& holder, IVazProgressMonitor&) {
    resetAreas();
    groupLoopsByType(holder);
    auto ordering = holder.lNode->typedValue(LayeredOptions::EDGE_ROUTING_SELF_LOOP_ORDERING)
                        .value_or(SelfLoopOrderingStrategy::STACKED);
    // The order of these calls decides the nesting. Later loops go in front within an END area and
    // behind within a START area, so corner loops, collected first, stay next to their corner, and
    // opposing loops, collected last, lie furthest from it.
    collectOneSideLoopPorts(ordering);
    collectTwoSideLoopPorts(SelfLoopType::TWO_SIDES_CORNER);
    collectThreeSideLoopPorts();
    collectFourSideLoopPorts();
    collectTwoSideLoopPorts(SelfLoopType::TWO_SIDES_OPPOSING);
    rebuildPortList(holder);
    // Every port of the holder is on the node again, also those of loops
    // that no area took.
    for (SelfLoopPort* port : holder.slPortsList) port->hiddenValue = false;
    holder.portsHiddenValue = false;
    slLoopsByType_.clear();
}

void PortRestorer::resetAreas() {
    for (auto& side : targetAreas_) {
        for (auto& area : side) area.clear();
    }
}

void PortRestorer::groupLoopsByType(const SelfLoopHolder& holder) {
    slLoopsByType_.clear();
    for (SelfHyperLoop* loop : holder.slHyperLoops) {
        if (loop->selfLoopType) slLoopsByType_[*loop->selfLoopType].push_back(loop);
    }
}

std::vector<SelfHyperLoop*> PortRestorer::loopsOfType(SelfLoopType type) const {
    auto it = slLoopsByType_.find(type);
    return it == slLoopsByType_.end() ? std::vector<SelfHyperLoop*>{} : it->second;
}

// SEQUENCED puts whole loops one after another. Otherwise the first part of a loop goes in front
// of the area and the rest behind it, so each later loop encloses the earlier ones: with loops a1
// a2 and b1 b2 the area becomes b1 a1 a2 b2. REVERSE_STACKED turns the loops round first and gives
// a1 b1 b2 a2.
void PortRestorer::collectOneSideLoopPorts(SelfLoopOrderingStrategy ordering) {
    std::vector<SelfHyperLoop*> loops = loopsOfType(SelfLoopType::ONE_SIDE);
    if (ordering == SelfLoopOrderingStrategy::REVERSE_STACKED) std::reverse(loops.begin(), loops.end());
    for (SelfHyperLoop* loop : loops) {
        if (loop->slPorts.empty()) continue;
        PortSide side = loop->slPorts.front()->lPort->getSide();
        std::vector<SelfLoopPort*> sorted = sortPortsByNetFlow(loop->slPorts);
        if (ordering == SelfLoopOrderingStrategy::SEQUENCED) {
            addToArea(sorted, side, Area::MIDDLE, true);
            continue;
        }
        std::size_t count = sorted.size();
        auto firstPositive =
            std::find_if(sorted.begin(), sorted.end(), [](const SelfLoopPort* port) { return port->netFlow() > 0; });
        std::size_t split = static_cast<std::size_t>(firstPositive - sorted.begin());
        // The split at the first positive net flow is kept if it leaves at least one port before
        // it and two from it on; otherwise the loop is halved. Flows -2, -1, 1, 1 split at 2; four
        // ports without a positive flow give 4 and are halved to 2.
        if (split < 1 || split + 1 >= count) split = count / 2;
        addToArea({sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(split)}, side, Area::MIDDLE, false);
        addToArea({sorted.begin() + static_cast<std::ptrdiff_t>(split), sorted.end()}, side, Area::MIDDLE, true);
    }
}

void PortRestorer::collectTwoSideLoopPorts(SelfLoopType type) {
    for (SelfHyperLoop* loop : loopsOfType(type)) {
        std::vector<PortSide> sides = orderedLoopSides(*loop);
        if (sides.size() != 2) continue;
        // The loop leaves from the end of its first side and arrives at the start of its second,
        // so a north-south loop has the east side between its ports.
        addToArea(loop->slPortsOnSide(sides[0]), sides[0], Area::END, false);
        addToArea(loop->slPortsOnSide(sides[1]), sides[1], Area::START, true);
    }
}

void PortRestorer::collectThreeSideLoopPorts() {
    for (SelfHyperLoop* loop : loopsOfType(SelfLoopType::THREE_SIDES)) {
        std::array<PortSide, 3> order = threeSideOrder(*loop);
        addToArea(loop->slPortsOnSide(order[0]), order[0], Area::END, false);
        addToArea(loop->slPortsOnSide(order[1]), order[1], Area::MIDDLE, true);
        addToArea(loop->slPortsOnSide(order[2]), order[2], Area::START, true);
    }
}

void PortRestorer::collectFourSideLoopPorts() {
    for (SelfHyperLoop* loop : loopsOfType(SelfLoopType::FOUR_SIDES)) {
        for (PortSide side : loop->portSides()) addToArea(loop->slPortsOnSide(side), side, Area::MIDDLE, true);
    }
}

void PortRestorer::addToArea(const std::vector<SelfLoopPort*>& ports, PortSide side, PortSideArea area, bool append) {
    std::vector<SelfLoopPort*> hidden;
    for (SelfLoopPort* port : ports) {
        if (port->hiddenValue) hidden.push_back(port);
    }
    // Ports of one call stay together but in reverse: adding p1, p2 to a list holding x gives x,
    // p2, p1 when appending and p2, p1, x when prepending.
    std::reverse(hidden.begin(), hidden.end());
    auto& list = targetAreas_[static_cast<std::size_t>(side)][static_cast<std::size_t>(area)];
    list.insert(append ? list.end() : list.begin(), hidden.begin(), hidden.end());
}

void PortRestorer::rebuildPortList(SelfLoopHolder& holder) {
    LNode& node = *holder.lNode;
    std::vector<LPort*> remaining = node.ports();
    node.ports().clear();
    std::size_t i = 0;
    // One cursor moves through the old ports and stops at the first that fails the condition. The
    // runs below therefore rely on the old list being grouped north, east, south, west; a port out
    // of that order stops the cursor for the later runs too.
    auto takeRun = [&](auto condition) {
        while (i < remaining.size() && condition(*remaining[i])) node.ports().push_back(remaining[i++]);
    };
    auto onSide = [](PortSide side) { return [side](const LPort& port) { return port.getSide() == side; }; };
    auto onSideWithDummyTowards = [](PortSide side, PortSide dummySide) {
        return [side, dummySide](const LPort& port) {
            return port.getSide() == side && connectedDummySides(port).contains(dummySide);
        };
    };

    attachToNode(PortSide::NORTH, Area::START, node);
    // Ports whose dummy has edges towards the west come before the one-sided loops, the other
    // north ports after them. South does the same with east, because its ports are listed from
    // right to left.
    takeRun(onSideWithDummyTowards(PortSide::NORTH, PortSide::WEST));
    attachToNode(PortSide::NORTH, Area::MIDDLE, node);
    takeRun(onSide(PortSide::NORTH));
    attachToNode(PortSide::NORTH, Area::END, node);
    attachToNode(PortSide::EAST, Area::START, node);
    attachToNode(PortSide::EAST, Area::MIDDLE, node);
    takeRun(onSide(PortSide::EAST));
    attachToNode(PortSide::EAST, Area::END, node);
    attachToNode(PortSide::SOUTH, Area::START, node);
    takeRun(onSideWithDummyTowards(PortSide::SOUTH, PortSide::EAST));
    attachToNode(PortSide::SOUTH, Area::MIDDLE, node);
    takeRun(onSide(PortSide::SOUTH));
    attachToNode(PortSide::SOUTH, Area::END, node);
    attachToNode(PortSide::WEST, Area::START, node);
    // West ports are listed upwards and east ports downwards, so placing the middle area after the
    // node's own ports here, and before them on the east, puts it at the upper end of both sides.
    takeRun(onSide(PortSide::WEST));
    attachToNode(PortSide::WEST, Area::MIDDLE, node);
    attachToNode(PortSide::WEST, Area::END, node);

    // Ports out of side order, and hidden ports of loops that no area took
    // (their sides give no loop kind), go back at the end rather than
    // leaving the node.
    node.ports().insert(node.ports().end(), remaining.begin() + static_cast<std::ptrdiff_t>(i), remaining.end());
    for (SelfLoopPort* port : holder.slPortsList) {
        // Ports attached from an area already belong to the node; the test keeps them from being
        // added twice.
        if (port->hiddenValue && port->lPort->getNode() != &node) port->lPort->setNode(&node);
    }
    // The list has a new order, so indices cached for the old one must be computed again.
    if (node.portSidesCached()) node.findPortIndices();
}

void PortRestorer::attachToNode(PortSide side, PortSideArea area, LNode& node) {
    for (SelfLoopPort* port : targetAreas_[static_cast<std::size_t>(side)][static_cast<std::size_t>(area)]) {
        port->lPort->setNode(&node);
    }
}

std::vector<PortSide> PortRestorer::orderedLoopSides(const SelfHyperLoop& loop) {
    std::vector<PortSide> sides = loop.portSides();
    // In ascending order the ports would go to the end of NORTH and the start of WEST, both far
    // from the shared corner. Swapped, they go to the end of WEST and the start of NORTH, right
    // beside it.
    if (sides == std::vector<PortSide>{PortSide::NORTH, PortSide::WEST}) {
        sides = {PortSide::WEST, PortSide::NORTH};
    }
    return sides;
}

PortSideSet PortRestorer::connectedDummySides(const LPort& port) {
    PortSideSet sides;
    const LNode* dummy = LGraphUtil::getLNodeProperty(port, InternalProperties::PORT_DUMMY);
    if (!dummy) return sides;
    for (const LPort* dummyPort : dummy->ports()) {
        // A dummy can hold ports that stand for another port, so ORIGIN must match before the side
        // counts.
        if (dummyPort->typedValue(InternalProperties::ORIGIN).value_or(nullptr) != &port) continue;
        if (dummyPort->incomingEdges().empty() && dummyPort->outgoingEdges().empty()) continue;
        sides.add(dummyPort->getSide());
    }
    return sides;
}

std::array<PortSide, 3> PortRestorer::threeSideOrder(const SelfHyperLoop& loop) {
    auto has = [&loop](PortSide side) { return !loop.slPortsOnSide(side).empty(); };
    if (!has(PortSide::NORTH)) return {PortSide::EAST, PortSide::SOUTH, PortSide::WEST};
    if (!has(PortSide::EAST)) return {PortSide::SOUTH, PortSide::WEST, PortSide::NORTH};
    if (!has(PortSide::SOUTH)) return {PortSide::WEST, PortSide::NORTH, PortSide::EAST};
    return {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH};
}

// The sort is stable, so ports of equal flow keep their order and the result is repeatable.
std::vector<SelfLoopPort*> PortRestorer::sortPortsByNetFlow(std::vector<SelfLoopPort*> ports) {
    std::stable_sort(ports.begin(), ports.end(),
                     [](const SelfLoopPort* a, const SelfLoopPort* b) { return a->netFlow() < b->netFlow(); });
    return ports;
}

}  // namespace kavel::layered::intermediate::loops::ordering
