// Collecting the ports of a hyperedge, keeping the coordinate lists, and
// splitting a segment in two.
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"
#include "layout/layered/p5edges/orthogonal/direction/BaseRoutingDirectionStrategy.h"

namespace kavel::layered::p5edges::orthogonal {

// Clears this segment's own side only: dependencies that name it and the lists at their other ends
// are not told, so none of them may still be in use. The owning pool stays the same, while the
// strategy may change.
void HyperEdgeSegment::reset(direction::BaseRoutingDirectionStrategy& strategy) {
    routingStrategy_ = &strategy;
    ports.clear();
    mark = 0;
    routingSlot = 0;
    startPosition = std::numeric_limits<double>::quiet_NaN();
    endPosition = std::numeric_limits<double>::quiet_NaN();
    incomingConnectionCoordinates.clear();
    outgoingConnectionCoordinates.clear();
    outgoingSegmentDeps.clear();
    outDepWeight = 0;
    criticalOutDepWeight = 0;
    incomingSegmentDeps.clear();
    inDepWeight = 0;
    criticalInDepWeight = 0;
    splitPartner = nullptr;
    splitBy = nullptr;
    scratch = 0;
}

// Entering a port in the map before its neighbours are looked at is what ends the walk when edges
// form a loop. The start port is entered without a lookup, so the caller must make sure that no
// segment holds it yet.
void HyperEdgeSegment::collectPorts(LPort* start, PortMap& portToSegment) {
    // Depth first, in the order of the ports' incoming then outgoing edges;
    // an explicit stack, since a hyperedge can chain through many ports.
    auto enter = [&](LPort* port) {
        portToSegment[port] = this;
        ports.push_back(port);
        double coordinate = routingStrategy_->portPositionOnSegment(*port);
        if (port->getSide() == routingStrategy_->sourcePortSide()) {
            insertCoordinate(incomingConnectionCoordinates, coordinate);
        } else {
            insertCoordinate(outgoingConnectionCoordinates, coordinate);
        }
        refreshExtent();
    };

    // The stack's storage is shared through the pool, so two collections must not run interleaved
    // on one pool.
    auto& stack = pool_->collectStack;
    stack.clear();
    enter(start);
    stack.emplace_back(start, 0);
    while (!stack.empty()) {
        auto& [port, next] = stack.back();
        const auto& incoming = port->incomingEdges();
        const auto& outgoing = port->outgoingEdges();
        // `next` counts through both edge lists as if they were one. With 2 incoming and 3
        // outgoing edges, 0 and 1 lead to sources, 2 to 4 lead to targets, and 5 pops the port.
        if (next >= incoming.size() + outgoing.size()) {
            stack.pop_back();
            continue;
        }
        LPort* connected =
            next < incoming.size() ? incoming[next]->getSource() : outgoing[next - incoming.size()]->getTarget();
        // Must advance before the emplace_back below, which may move the stack's storage and leave
        // `port` and `next` dangling.
        ++next;
        if (!connected || portToSegment.contains(connected)) continue;
        enter(connected);
        stack.emplace_back(connected, 0);
    }
}

void HyperEdgeSegment::insertCoordinate(std::vector<double>& list, double value) {
    // Coordinates equal in single precision come from ports at the same
    // place and make one connection. Rounding to single precision keeps the
    // order, so the first element not below the value in single precision is
    // either its twin or the first element above the value.
    if (std::isnan(value)) {
        // NaN compares false with everything, so a search cannot place it. At the end it does not
        // disturb later searches, which stop at it and insert in front of it.
        list.push_back(value);
        return;
    }
    float single = static_cast<float>(value);
    auto at = std::lower_bound(list.begin(), list.end(), single,
                               [](double element, float v) { return static_cast<float>(element) < v; });
    // The value stored first wins. In the list 10, 20 the value 10.0000001 equals 10 in single
    // precision and is dropped, while 15 goes in before 20.
    if (at != list.end() && static_cast<float>(*at) == single) return;
    list.insert(at, value);
}

void HyperEdgeSegment::refreshExtent() {
    // Back to NaN first, because extendExtent only widens and would otherwise keep an extent that
    // the lists no longer reach.
    startPosition = std::numeric_limits<double>::quiet_NaN();
    endPosition = std::numeric_limits<double>::quiet_NaN();
    extendExtent(incomingConnectionCoordinates);
    extendExtent(outgoingConnectionCoordinates);
}

void HyperEdgeSegment::extendExtent(const std::vector<double>& list) {
    if (list.empty()) return;
    double first = list.front();
    double last = list.back();
    // The list is ascending, so its two ends suffice; NaN here means not set yet. Incoming 10, 40
    // gives 10 to 40, and outgoing 25, 60 then widens it to 10 to 60.
    if (std::isnan(startPosition) || first < startPosition) startPosition = first;
    if (std::isnan(endPosition) || endPosition <= last) endPosition = last;
}

// The pieces carry neither ports nor dependencies, and the split coordinate is in neither list, so
// their extents cover just the original connections. Only the first takes over splitBy, so only
// the second is sure to answer as a split dummy.
std::pair<HyperEdgeSegment*, HyperEdgeSegment*> HyperEdgeSegment::trialSplit() {
    HyperEdgeSegment* first = pool_->newSegment(*routingStrategy_);
    HyperEdgeSegment* second = pool_->newSegment(*routingStrategy_);
    first->incomingConnectionCoordinates = incomingConnectionCoordinates;
    first->splitBy = splitBy;
    first->splitPartner = second;
    first->refreshExtent();
    second->outgoingConnectionCoordinates = outgoingConnectionCoordinates;
    second->splitPartner = first;
    second->refreshExtent();
    return {first, second};
}

// Splitting incoming 10 and outgoing 50 at 30 leaves this segment with extent 10 to 30 and gives
// the partner 30 to 50. splitBy is not touched here; while it is null, this segment too answers as
// a split dummy.
HyperEdgeSegment* HyperEdgeSegment::splitAtPosition(double position, bool pruneNeighbours) {
    HyperEdgeSegment* partner = pool_->newSegment(*routingStrategy_);
    splitPartner = partner;
    partner->splitPartner = this;

    // The outgoing list must be copied before the next line replaces it with the split coordinate.
    partner->outgoingConnectionCoordinates = outgoingConnectionCoordinates;
    outgoingConnectionCoordinates.assign(1, position);
    partner->incomingConnectionCoordinates.assign(1, position);
    refreshExtent();
    partner->refreshExtent();

    if (pruneNeighbours) {
        // Works on a copy, since the detaching erases from these very lists while it reads its
        // argument.
        std::vector<HyperEdgeSegmentDependency*> dependencies = incomingSegmentDeps;
        dependencies.insert(dependencies.end(), outgoingSegmentDeps.begin(), outgoingSegmentDeps.end());
        HyperEdgeSegmentDependency::detachOrReverseAll(dependencies, false);
        return partner;
    }
    // Null ends are how the neighbours' pruneDependencies() later recognises these entries. Until
    // that has run, whoever reads a neighbour's list must expect them.
    for (HyperEdgeSegmentDependency* dependency : incomingSegmentDeps)
        dependency->source = dependency->target = nullptr;
    for (HyperEdgeSegmentDependency* dependency : outgoingSegmentDeps)
        dependency->source = dependency->target = nullptr;
    incomingSegmentDeps.clear();
    outgoingSegmentDeps.clear();
    return partner;
}

// Keeps an entry only while the dependency still names this segment at the matching end, so
// detached and turned ones both go. The order of the rest is kept.
void HyperEdgeSegment::pruneDependencies() {
    std::erase_if(outgoingSegmentDeps, [this](const HyperEdgeSegmentDependency* d) { return d->source != this; });
    std::erase_if(incomingSegmentDeps, [this](const HyperEdgeSegmentDependency* d) { return d->target != this; });
}

void HyperEdgeSegment::addOutgoingDependency(HyperEdgeSegmentDependency* dependency) {
    outgoingSegmentDeps.push_back(dependency);
}

// Scans the whole list by pointer, so removing many dependencies one at a time from a long list
// costs a scan for each; detachOrReverseAll filters once instead.
void HyperEdgeSegment::removeOutgoingDependency(const HyperEdgeSegmentDependency* dependency) {
    std::erase(outgoingSegmentDeps, dependency);
}

void HyperEdgeSegment::addIncomingDependency(HyperEdgeSegmentDependency* dependency) {
    incomingSegmentDeps.push_back(dependency);
}

void HyperEdgeSegment::removeIncomingDependency(const HyperEdgeSegmentDependency* dependency) {
    std::erase(incomingSegmentDeps, dependency);
}

}  // namespace kavel::layered::p5edges::orthogonal
