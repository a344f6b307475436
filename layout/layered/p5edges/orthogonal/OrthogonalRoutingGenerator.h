// Routes all edges that cross one gap orthogonally: one segment per
// hyperedge, ordering dependencies between every pair of segments weighted
// by near-collisions and crossings, critical cycles resolved by splitting
// segments and all other cycles by reversing or dropping dependencies, then
// routing slots numbered along the longest dependency paths and turned into
// bend points by the direction strategy.
//
// A generator serves gap after gap of one routing run, on one thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentSplitter.h"
#include "layout/layered/p5edges/orthogonal/direction/BaseRoutingDirectionStrategy.h"

namespace kavel::layered::p5edges::orthogonal {

class SegmentDependencyGraph;

class OrthogonalRoutingGenerator {
public:
    // Segments whose ends differ by less than this run straight.
    static constexpr double straightnessTolerance = 0.001;
    static constexpr int criticalConflictMarker = -1;
    static constexpr double conflictSpacingFactor = 0.5;
    static constexpr double criticalGapFactor = 0.2;
    static constexpr std::int64_t conflictWeight = 1;
    static constexpr std::int64_t crossingWeight = 16;

    // One dependency that addPairDependencies adds between two segments.
    struct PairDependency {
        // From the first segment to the second, or back.
        bool fromFirst;
        HyperEdgeSegmentDependency::DependencyType type;
        std::int64_t weight;
    };
    // All it adds, in the order it adds them, and how many are critical.
    struct PairDependencies {
        PairDependency items[2];
        int count = 0;
        int critical = 0;
        void add(bool fromFirst, HyperEdgeSegmentDependency::DependencyType type, std::int64_t weight) {
            items[count++] = PairDependency{fromFirst, type, weight};
        }
    };

    // Draws for tie-breaking come from `random` (the layout's generator);
    // without one, from a generator of the router's own with a fixed seed.
    OrthogonalRoutingGenerator(direction::RoutingDirection direction, double edgeSpacing,
                               std::optional<std::string> debugPrefix, Random* random = nullptr);
    // A plain base strategy that routes nothing, and all numbers 0.
    OrthogonalRoutingGenerator();
    OrthogonalRoutingGenerator(const OrthogonalRoutingGenerator&) = delete;
    OrthogonalRoutingGenerator& operator=(const OrthogonalRoutingGenerator&) = delete;
    ~OrthogonalRoutingGenerator();

    // Routes one gap and answers the number of routing slots used. Slot k
    // lies at startPosition + k * edgeSpacing (for the direction's sense).
    // Absent node lists count as empty; the monitor is not used.
    int routeSegmentsOfLayerGap(IVazProgressMonitor* monitor, const std::vector<LNode*>* sourceLayerNodes,
                                const std::vector<LNode*>* targetLayerNodes, double startPosition);

    // The routing slots of a gap's segments (fresh ones, without
    // dependencies), as weighing every pair with addPairDependencies,
    // splitCriticalCycles when two or more critical dependencies come up,
    // breakDependencyCycles and numberRoutingSlots would leave them, with
    // the same draws from the generator; split partners are appended. No
    // dependency is made: a gap where thousands of edges overlap would need
    // millions. The thresholds must be those of the gap.
    void assignRoutingSlots(std::vector<HyperEdgeSegment*>& segments);

    // Adds the dependencies between two segments; answers how many critical
    // ones it added.
    int addPairDependencies(HyperEdgeSegment* first, HyperEdgeSegment* second);
    // What addPairDependencies would add, without adding it.
    PairDependencies pairDependencies(const HyperEdgeSegment* first, const HyperEdgeSegment* second) const;
    // Conflicts between two ascending lists, or criticalConflictMarker.
    int countCoordinateConflicts(const std::vector<double>& a, const std::vector<double>& b) const;
    // Values of the ascending list within [start, end].
    static int countCoordinatesWithin(const std::vector<double>& list, double start, double end) {
        int count = 0;
        for (double value : list) {
            if (value > end) break;
            if (value >= start) ++count;
        }
        return count;
    }
    // The smallest difference between distinct values; the largest double
    // when there are fewer than two.
    static double smallestCoordinateGap(std::vector<double> list);
    void splitCriticalCycles(std::vector<HyperEdgeSegment*>& segments);
    void numberRoutingSlots(const std::vector<HyperEdgeSegment*>& segments);
    // Removes the weightless dependencies that close cycles and reverses the
    // others.
    static void breakDependencyCycles(const std::vector<HyperEdgeSegment*>& segments, Random& random);

    direction::BaseRoutingDirectionStrategy& routingStrategy() const { return *routingStrategy_; }
    // Where segments are made; reset at the start of every gap.
    HyperEdgeSegmentPool& pool() { return pool_; }
    Random& random() const { return *random_; }

    std::unique_ptr<HyperEdgeSegmentSplitter> segmentSplitter;
    double edgeSpacing = 0;
    double conflictThreshold = 0;
    double criticalConflictThreshold = 0;
    std::optional<std::string> debugPrefix;

private:
    // Segments whose extents lie further apart than this are not weighed.
    double pairMargin() const { return std::max(conflictThreshold, criticalConflictThreshold); }
    static double smallestGapInPlace(std::vector<double>& list);
    void createSegments(const std::vector<LNode*>* nodes, PortSide side);
    // Splits the sources (or targets) of the critical dependencies that close
    // cycles, given by index, as the splitter does.
    void splitSegments(SegmentDependencyGraph& graph, const std::vector<std::pair<std::size_t, std::size_t>>& cycles,
                       std::vector<HyperEdgeSegment*>& segments);

    std::unique_ptr<direction::BaseRoutingDirectionStrategy> routingStrategy_;
    Random ownRandom_{0};
    Random* random_;
    HyperEdgeSegmentPool pool_;
    // Buffers reused from gap to gap.
    HyperEdgeSegment::PortMap portToSegment_;
    std::vector<HyperEdgeSegment*> segments_;
    std::vector<double> coordinates_;
    std::vector<HyperEdgeSegment*> queue_;
    std::vector<HyperEdgeSegment*> rightwardQueue_;
};

}  // namespace kavel::layered::p5edges::orthogonal
