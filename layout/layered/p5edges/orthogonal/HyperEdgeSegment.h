// One vertical piece of orthogonal routing in a gap: all ports of the gap
// that are joined through edges share it. It knows where its horizontal
// pieces join it, its extent, its routing slot, and the ordering
// dependencies to the other segments of the gap.
//
// Segments and their dependencies are made by a HyperEdgeSegmentPool, which
// owns them for one routing task; the links among them do not own.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p5edges::orthogonal {

namespace direction {
class BaseRoutingDirectionStrategy;
}
class HyperEdgeSegmentDependency;
class HyperEdgeSegmentPool;

class HyperEdgeSegment {
public:
    using PortMap = ElementMap<LPort, HyperEdgeSegment*>;

    HyperEdgeSegment(const HyperEdgeSegment&) = delete;
    HyperEdgeSegment& operator=(const HyperEdgeSegment&) = delete;

    direction::BaseRoutingDirectionStrategy& routingStrategy() const { return *routingStrategy_; }
    HyperEdgeSegmentPool& pool() const { return *pool_; }

    // Adds the port and every port joined to it through edges, directly or
    // through further ports, that no segment holds yet; each enters the map.
    void collectPorts(LPort* port, PortMap& portToSegment);

    // Inserts into an ascending list, unless a value equal to it in single
    // precision is there already.
    static void insertCoordinate(std::vector<double>& list, double value);
    // Recomputes the extent from both coordinate lists (NaN when both are empty).
    void refreshExtent();
    void extendExtent(const std::vector<double>& list);

    double length() const { return endPosition - startPosition; }
    bool hasMoreThanTwoConnections() const {
        return incomingConnectionCoordinates.size() + outgoingConnectionCoordinates.size() > 2;
    }
    // The piece that a split added: it has a partner but caused no split.
    bool isSplitDummy() const { return splitPartner != nullptr && splitBy == nullptr; }

    // The two pieces a split would make, without changing this segment.
    std::pair<HyperEdgeSegment*, HyperEdgeSegment*> trialSplit();
    // Splits the segment at the coordinate: this segment keeps its incoming
    // connections and ports and ends at the coordinate, the returned partner
    // starts there and takes the outgoing connections. All dependencies of
    // this segment are detached. With `pruneNeighbours` false the other ends
    // keep listing them, endless, until their pruneDependencies(): a split in
    // a dense gap then costs its own dependencies, not all of theirs.
    HyperEdgeSegment* splitAtPosition(double position, bool pruneNeighbours = true);
    // Drops the entries of dependencies that no longer end at this segment.
    void pruneDependencies();

    void addOutgoingDependency(HyperEdgeSegmentDependency* dependency);
    void removeOutgoingDependency(const HyperEdgeSegmentDependency* dependency);
    void addIncomingDependency(HyperEdgeSegmentDependency* dependency);
    void removeIncomingDependency(const HyperEdgeSegmentDependency* dependency);

    // Segments compare by mark alone; containers that must tell segments
    // apart hold pointers.
    friend bool operator==(const HyperEdgeSegment& a, const HyperEdgeSegment& b) { return a.mark == b.mark; }
    friend bool operator<(const HyperEdgeSegment& a, const HyperEdgeSegment& b) { return a.mark < b.mark; }

    std::vector<LPort*> ports;
    std::int64_t mark = 0;
    std::int64_t routingSlot = 0;
    double startPosition = std::numeric_limits<double>::quiet_NaN();
    double endPosition = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> incomingConnectionCoordinates;
    std::vector<double> outgoingConnectionCoordinates;
    std::vector<HyperEdgeSegmentDependency*> outgoingSegmentDeps;
    std::int64_t outDepWeight = 0;
    std::int64_t criticalOutDepWeight = 0;
    std::vector<HyperEdgeSegmentDependency*> incomingSegmentDeps;
    std::int64_t inDepWeight = 0;
    std::int64_t criticalInDepWeight = 0;
    HyperEdgeSegment* splitPartner = nullptr;
    HyperEdgeSegment* splitBy = nullptr;

    // Scratch index for the cycle detector's arrays; meaningful only while
    // the detector runs.
    std::size_t scratch = 0;

private:
    friend class HyperEdgeSegmentPool;
    HyperEdgeSegment(HyperEdgeSegmentPool& pool, direction::BaseRoutingDirectionStrategy& strategy)
        : pool_(&pool), routingStrategy_(&strategy) {}
    // Back to the state of a new segment, keeping the lists' storage.
    void reset(direction::BaseRoutingDirectionStrategy& strategy);

    HyperEdgeSegmentPool* pool_;
    direction::BaseRoutingDirectionStrategy* routingStrategy_;
};

}  // namespace kavel::layered::p5edges::orthogonal
