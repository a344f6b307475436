// Resolves cycles of critical dependencies by cutting a segment of each in
// two at the centre of a free stretch between the gap's connection
// coordinates, so that the segment that caused the split can lie between
// the two pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavel::layered::p5edges::orthogonal {

class HyperEdgeSegment;
class HyperEdgeSegmentDependency;
class OrthogonalRoutingGenerator;

class HyperEdgeSegmentSplitter {
public:
    // A stretch between connection coordinates where a split can go.
    struct FreeArea {
        double startPosition;
        double endPosition;
        double size;
        FreeArea(double start, double end) : startPosition(start), endPosition(end), size(end - start) {}
        friend bool operator==(const FreeArea&, const FreeArea&) = default;
    };
    // What a split in an area would cost.
    struct AreaRating {
        std::int64_t dependencies = 0;
        std::int64_t crossings = 0;
        friend bool operator==(const AreaRating&, const AreaRating&) = default;
    };

    explicit HyperEdgeSegmentSplitter(OrthogonalRoutingGenerator* generator) : routingGenerator(generator) {}

    // Splits one segment of each given dependency; the new pieces are
    // appended to the segment list.
    void splitSegmentsOnCycles(const std::vector<HyperEdgeSegmentDependency*>& dependencies,
                               std::vector<HyperEdgeSegment*>& segments, double criticalConflictThreshold);

    // The steps, public for tests.
    static std::vector<FreeArea> collectFreeAreas(const std::vector<HyperEdgeSegment*>& segments, double threshold);
    static std::vector<HyperEdgeSegment*> pickSegmentsToSplit(
        const std::vector<HyperEdgeSegmentDependency*>& dependencies);
    static double chooseSplitPosition(HyperEdgeSegment* segment, std::vector<FreeArea>& freeAreas, double threshold);
    // The same, rated against the given neighbours (one entry per dependency
    // of the segment, its source or target) instead of the segment's lists.
    static double chooseSplitPosition(HyperEdgeSegment* segment, const std::vector<const HyperEdgeSegment*>& neighbours,
                                      std::vector<FreeArea>& freeAreas, double threshold);
    static AreaRating rateFreeArea(const HyperEdgeSegment* segment, HyperEdgeSegment* first, HyperEdgeSegment* second,
                                   const FreeArea& area);
    // The ratings of the areas firstIndex to lastIndex, as rateFreeArea
    // gives them, in one sweep over the neighbours.
    static std::vector<AreaRating> rateFreeAreas(const HyperEdgeSegment* segment, HyperEdgeSegment* first,
                                                 HyperEdgeSegment* second, const std::vector<FreeArea>& areas,
                                                 std::size_t firstIndex, std::size_t lastIndex);
    // The segment's neighbours through its dependencies: each incoming
    // dependency's source, then each outgoing one's target.
    static std::vector<const HyperEdgeSegment*> neighboursOf(const HyperEdgeSegment* segment);
    static std::int64_t crossingsWhenLeftOf(const HyperEdgeSegment* left, const HyperEdgeSegment* right);
    static bool isBetterRating(const AreaRating& candidate, const AreaRating& best, double candidateSize,
                               double bestSize);
    static void consumeFreeArea(std::vector<FreeArea>& freeAreas, std::size_t index, double threshold);
    void linkSplitPieces(HyperEdgeSegment* segment, const std::vector<HyperEdgeSegment*>& segments);

    OrthogonalRoutingGenerator* routingGenerator;

private:
    static void addOrderingRating(AreaRating& rating, const HyperEdgeSegment* a, const HyperEdgeSegment* b);
    // With x crossings when a lies left of b and y when right of it.
    static void addOrderingRating(AreaRating& rating, std::int64_t x, std::int64_t y);
    static std::size_t bestFreeAreaIndex(HyperEdgeSegment* segment,
                                         const std::vector<const HyperEdgeSegment*>& neighbours,
                                         const std::vector<FreeArea>& freeAreas, std::size_t firstIndex,
                                         std::size_t lastIndex);
    static AreaRating rateFreeArea(const HyperEdgeSegment* segment,
                                   const std::vector<const HyperEdgeSegment*>& neighbours, HyperEdgeSegment* first,
                                   HyperEdgeSegment* second, const FreeArea& area);
    // With `relative`, what a neighbour adds alike to every area (its span
    // holds none of the areas' centres, or all of them) is left out: the
    // ratings then differ from rateFreeArea's by one amount for all areas,
    // which keeps their order.
    static std::vector<AreaRating> rateFreeAreas(const HyperEdgeSegment* segment,
                                                 const std::vector<const HyperEdgeSegment*>& neighbours,
                                                 HyperEdgeSegment* first, HyperEdgeSegment* second,
                                                 const std::vector<FreeArea>& areas, std::size_t firstIndex,
                                                 std::size_t lastIndex, bool relative = false);
};

}  // namespace kavel::layered::p5edges::orthogonal
