// What the orthogonal routing generator needs to know about the direction
// in which it crosses a gap: which port sides face the gap, where a port
// lies along a segment, and how a segment in its routing slot becomes bend
// points. The base strategy routes nothing; the self-loop router gives its
// own segments one.
#pragma once

#include <memory>
#include <unordered_set>

#include "layout/core/KVector.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/p5edges/orthogonal/direction/RoutingDirection.h"

namespace kavel::layered::p5edges::orthogonal {
class HyperEdgeSegment;
}

namespace kavel::layered::p5edges::orthogonal::direction {

class BaseRoutingDirectionStrategy {
public:
    BaseRoutingDirectionStrategy() = default;
    BaseRoutingDirectionStrategy(const BaseRoutingDirectionStrategy&) = delete;
    BaseRoutingDirectionStrategy& operator=(const BaseRoutingDirectionStrategy&) = delete;
    virtual ~BaseRoutingDirectionStrategy() = default;

    // A new strategy for the direction, with no junction points yet.
    static std::unique_ptr<BaseRoutingDirectionStrategy> strategyFor(RoutingDirection direction);

    // Marks the bend point as a junction point of the edge when the hyperedge
    // branches there: strictly inside the segment's extent, or at an end
    // where an incoming and an outgoing connection meet. Each point is marked
    // once until the set of created points is cleared. `vertical` says the
    // segment runs along y.
    void addJunctionPointIfNeeded(LEdge* edge, const HyperEdgeSegment& segment, const KVector& position, bool vertical);
    void clearCreatedJunctionPoints() { createdJunctionPoints.clear(); }
    const std::unordered_set<KVector>& junctionPointsCreated() const { return createdJunctionPoints; }

    // The port's coordinate along a segment.
    virtual double portPositionOnSegment(const LPort& port) const;
    // The side of the ports that face the gap from its source side, and from
    // its target side.
    virtual PortSide sourcePortSide() const { return PortSide::UNDEFINED; }
    virtual PortSide targetPortSide() const { return PortSide::UNDEFINED; }
    // Appends the bend points of the segment's edges, its routing slot lying
    // at startPosition + slot * edgeSpacing from the source side.
    virtual void computeBendPoints(HyperEdgeSegment& segment, double startPosition, double edgeSpacing);

    // The junction points made since the set was last cleared (membership
    // only; never walked to decide an order).
    std::unordered_set<KVector> createdJunctionPoints;

protected:
    // The routing of one direction, written once for all of them: `along` is
    // the coordinate along the segment, the slot coordinate runs across it,
    // growing (slotSign 1) or shrinking (-1) from startPosition.
    struct Axes {
        bool segmentRunsAlongY;
        double slotSign;
    };
    void computeBendPointsAlong(HyperEdgeSegment& segment, double startPosition, double edgeSpacing, Axes axes);
};

}  // namespace kavel::layered::p5edges::orthogonal::direction
