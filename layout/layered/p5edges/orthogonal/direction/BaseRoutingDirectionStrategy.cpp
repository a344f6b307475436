// Junction points and the bend-point pattern shared by every direction.
#include "layout/layered/p5edges/orthogonal/direction/BaseRoutingDirectionStrategy.h"

#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/direction/NorthToSouthRoutingStrategy.h"
#include "layout/layered/p5edges/orthogonal/direction/SouthToNorthRoutingStrategy.h"
#include "layout/layered/p5edges/orthogonal/direction/WestToEastRoutingStrategy.h"

namespace kavel::layered::p5edges::orthogonal::direction {

using options::LayeredOptions;

namespace {
// Ports closer than this along the segment are connected straight.
constexpr double straightTolerance = 0.001;
// Coordinates closer than this count as the same end of a segment.
constexpr double boundaryTolerance = 0.001;
}  // namespace

// Makes a new strategy on each call and hands its ownership to the caller.
std::unique_ptr<BaseRoutingDirectionStrategy> BaseRoutingDirectionStrategy::strategyFor(RoutingDirection direction) {
    switch (direction) {
        case RoutingDirection::WEST_TO_EAST:
            return std::make_unique<WestToEastRoutingStrategy>();
        case RoutingDirection::NORTH_TO_SOUTH:
            return std::make_unique<NorthToSouthRoutingStrategy>();
        case RoutingDirection::SOUTH_TO_NORTH:
            return std::make_unique<SouthToNorthRoutingStrategy>();
    }
    // Reached only by a value outside the three cases, which then routes as west to east.
    return std::make_unique<WestToEastRoutingStrategy>();
}

// The edge that first reaches a qualifying position gets the junction point; later edges there
// return early. A position is recorded only once accepted, so one rejected for this segment can
// still qualify for another.
void BaseRoutingDirectionStrategy::addJunctionPointIfNeeded(LEdge* edge, const HyperEdgeSegment& segment,
                                                            const KVector& position, bool vertical) {
    double p = vertical ? position.y : position.x;
    if (createdJunctionPoints.contains(position)) return;

    // Both comparisons are strict: on a segment from 10 to 50, 30 is inside, but 10 is a plain
    // corner unless the boundary test below accepts it.
    bool inside = segment.startPosition < p && p < segment.endPosition;
    bool atBoundary = false;
    const auto& incoming = segment.incomingConnectionCoordinates;
    const auto& outgoing = segment.outgoingConnectionCoordinates;
    // An end counts only where both sides connect. With incoming 10, 40 and outgoing 10, 60,
    // position 10 matches both fronts, while 60 matches only the outgoing back. The emptiness
    // checks must come first, as front() and back() need an element.
    if (!incoming.empty() && !outgoing.empty()) {
        atBoundary =
            (std::fabs(p - incoming.front()) < boundaryTolerance &&
             std::fabs(p - outgoing.front()) < boundaryTolerance) ||
            (std::fabs(p - incoming.back()) < boundaryTolerance && std::fabs(p - outgoing.back()) < boundaryTolerance);
    }
    if (!inside && !atBoundary) return;

    // The chain is made on the first junction point, so edges without one get no property from
    // here. The raw pointer outlives the local reference, so the edge must keep the chain alive.
    auto* junctionPoints = edge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
    if (!junctionPoints) {
        Ref<KVectorChain> chain = makeRef<KVectorChain>();
        edge->storeTypedValue(LayeredOptions::JUNCTION_POINTS, chain);
        junctionPoints = chain.get();
    }
    junctionPoints->add(position);
    createdJunctionPoints.insert(position);
}

double BaseRoutingDirectionStrategy::portPositionOnSegment(const LPort&) const {
    return 0.0;
}

void BaseRoutingDirectionStrategy::computeBendPoints(HyperEdgeSegment&, double, double) {}

// Appends bends in order from source to target, two per edge or four across a split. The chain is
// not cleared first, so a second call would add them again.
void BaseRoutingDirectionStrategy::computeBendPointsAlong(HyperEdgeSegment& segment, double startPosition,
                                                          double edgeSpacing, Axes axes) {
    // The piece that was split off is drawn by the piece that was split.
    if (segment.isSplitDummy()) return;

    const bool alongY = axes.segmentRunsAlongY;
    // With start 100, spacing 10 and slot 2, sign 1 gives 120 and sign -1 gives 80.
    auto slotPosition = [&](const HyperEdgeSegment& s) {
        return startPosition + axes.slotSign * static_cast<double>(s.routingSlot) * edgeSpacing;
    };
    auto point = [alongY](double across, double along) {
        return alongY ? KVector(across, along) : KVector(along, across);
    };
    auto alongOf = [alongY](const KVector& v) { return alongY ? v.y : v.x; };

    HyperEdgeSegment* partner = segment.splitPartner;
    // A partner without incoming coordinates has no place to cross over, so the segment is then
    // drawn as unsplit.
    bool split = partner && !partner->incomingConnectionCoordinates.empty();
    double splitAt = split ? partner->incomingConnectionCoordinates.front() : 0.0;

    for (LPort* port : segment.ports) {
        double sourceAlong = alongOf(port->getAbsoluteAnchor());
        for (LEdge* edge : port->outgoingEdges()) {
            LPort* target = edge->getTarget();
            if (!target || port->getNode() == target->getNode()) continue;
            double targetAlong = alongOf(target->getAbsoluteAnchor());
            // Such an edge gets neither bends nor junction points here.
            if (std::fabs(sourceAlong - targetAlong) <= straightTolerance) continue;

            KVectorChain& bendPoints = edge->bendPoints();
            const HyperEdgeSegment* current = &segment;
            double across = slotPosition(segment);
            KVector bend = point(across, sourceAlong);
            bendPoints.add(bend);
            addJunctionPointIfNeeded(edge, *current, bend, alongY);
            // With slots at 120 and 140, source 30, split 50 and target 80, the bends are (120,
            // 30), (120, 50), (140, 50) and (140, 80) when running along y.
            if (split) {
                bend = point(across, splitAt);
                bendPoints.add(bend);
                addJunctionPointIfNeeded(edge, segment, bend, alongY);
                // Switching both the slot and the current piece makes the last bend lie on the
                // partner and be tested against its range.
                across = slotPosition(*partner);
                current = partner;
                bend = point(across, splitAt);
                bendPoints.add(bend);
                addJunctionPointIfNeeded(edge, *partner, bend, alongY);
            }
            bend = point(across, targetAlong);
            bendPoints.add(bend);
            addJunctionPointIfNeeded(edge, *current, bend, alongY);
        }
    }
}

}  // namespace kavel::layered::p5edges::orthogonal::direction
