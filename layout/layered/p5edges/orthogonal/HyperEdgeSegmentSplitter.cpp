// Shortest segments are split first, each at the free area that adds the
// fewest crossings, then the fewest dependencies, then the largest.
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentSplitter.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"

namespace kavel::layered::p5edges::orthogonal {

// The free areas are collected once, before the first split, and then shared: each choice takes
// its area out of the list, so later segments choose from what is left.
void HyperEdgeSegmentSplitter::splitSegmentsOnCycles(const std::vector<HyperEdgeSegmentDependency*>& dependencies,
                                                     std::vector<HyperEdgeSegment*>& segments,
                                                     double criticalConflictThreshold) {
    if (dependencies.empty()) return;
    std::vector<FreeArea> freeAreas = collectFreeAreas(segments, criticalConflictThreshold);
    std::vector<HyperEdgeSegment*> toSplit = pickSegmentsToSplit(dependencies);
    // Stable, so segments of equal length are split in the order they were picked and the result
    // doesn't depend on the sort.
    std::stable_sort(toSplit.begin(), toSplit.end(),
                     [](const HyperEdgeSegment* a, const HyperEdgeSegment* b) { return a->length() < b->length(); });
    // Detached dependencies stay listed at their other ends, without ends,
    // until all splits are done: the ratings skip them, and pruning them
    // once leaves the lists as detaching one by one would have.
    for (HyperEdgeSegment* segment : toSplit) {
        cancellationPoint();
        // Rated against the segment's dependency lists as they stand now, including the links that
        // earlier splits in this loop have added.
        double position = chooseSplitPosition(segment, freeAreas, criticalConflictThreshold);
        HyperEdgeSegment* partner = segment->splitAtPosition(position, false);
        // The partner joins the list at once, so the pieces of later splits are also linked to it.
        segments.push_back(partner);
        linkSplitPieces(segment, segments);
    }
    for (HyperEdgeSegment* segment : segments) segment->pruneDependencies();
}

// Sorts the connection coordinates of all segments together and keeps a margin of the threshold at
// both ends of each wide enough gap. With threshold 2 and coordinates 0, 10 and 13, the gap of 10
// gives the area 2 to 8 and the gap of 3 gives none. Fewer than two coordinates give no area. The
// areas come out in ascending order, which the search for usable areas and the rating sweep rely
// on.
std::vector<HyperEdgeSegmentSplitter::FreeArea> HyperEdgeSegmentSplitter::collectFreeAreas(
    const std::vector<HyperEdgeSegment*>& segments, double threshold) {
    std::vector<double> coordinates;
    for (const HyperEdgeSegment* segment : segments) {
        coordinates.insert(coordinates.end(), segment->incomingConnectionCoordinates.begin(),
                           segment->incomingConnectionCoordinates.end());
        coordinates.insert(coordinates.end(), segment->outgoingConnectionCoordinates.begin(),
                           segment->outgoingConnectionCoordinates.end());
    }
    std::stable_sort(coordinates.begin(), coordinates.end());
    std::vector<FreeArea> areas;
    for (std::size_t i = 1; i < coordinates.size(); ++i) {
        double below = coordinates[i - 1];
        double above = coordinates[i];
        // A gap of exactly twice the threshold still counts and gives an area of size 0, a single
        // possible split position.
        if (above - below >= 2 * threshold) areas.emplace_back(below + threshold, above - threshold);
    }
    return areas;
}

// Walks the dependencies in order and picks one end of each, unless an end has been picked
// already. For A->B, A->C and B->C with few connections each, A is picked because of B, A->C is
// skipped since A is split anyway, and B is then picked because of C. The order of the input
// therefore decides the outcome.
std::vector<HyperEdgeSegment*> HyperEdgeSegmentSplitter::pickSegmentsToSplit(
    const std::vector<HyperEdgeSegmentDependency*>& dependencies) {
    std::vector<HyperEdgeSegment*> chosen;
    // Membership only: the set's order never shows.
    std::unordered_set<const HyperEdgeSegment*> chosenSet;
    auto isChosen = [&chosenSet](const HyperEdgeSegment* segment) { return chosenSet.contains(segment); };
    for (const HyperEdgeSegmentDependency* dependency : dependencies) {
        HyperEdgeSegment* source = dependency->source;
        HyperEdgeSegment* target = dependency->target;
        // Dependencies without both ends are passed over as well, since there would be no cause to
        // record.
        if (!source || !target || isChosen(source) || isChosen(target)) continue;
        // A segment with more connections is costlier to split.
        HyperEdgeSegment* split = source;
        HyperEdgeSegment* cause = target;
        // The swap happens only when the target alone is the cheaper one. If both or neither have
        // more than two connections, the source is split.
        if (source->hasMoreThanTwoConnections() && !target->hasMoreThanTwoConnections()) std::swap(split, cause);
        chosen.push_back(split);
        // Only the split segment enters the set. The cause doesn't, so a later dependency may
        // still pick it.
        chosenSet.insert(split);
        // The ratings and the linking of the pieces read this, so it must be set before a position
        // is chosen.
        split->splitBy = cause;
    }
    return chosen;
}

// Keeps one entry per dependency, so a segment joined by two dependencies appears twice and weighs
// twice in the ratings. Dependencies that have lost their ends are left out.
std::vector<const HyperEdgeSegment*> HyperEdgeSegmentSplitter::neighboursOf(const HyperEdgeSegment* segment) {
    std::vector<const HyperEdgeSegment*> neighbours;
    for (const HyperEdgeSegmentDependency* dependency : segment->incomingSegmentDeps) {
        if (dependency->source) neighbours.push_back(dependency->source);
    }
    for (const HyperEdgeSegmentDependency* dependency : segment->outgoingSegmentDeps) {
        if (dependency->target) neighbours.push_back(dependency->target);
    }
    return neighbours;
}

double HyperEdgeSegmentSplitter::chooseSplitPosition(HyperEdgeSegment* segment, std::vector<FreeArea>& freeAreas,
                                                     double threshold) {
    return chooseSplitPosition(segment, neighboursOf(segment), freeAreas, threshold);
}

// Finds the run of areas that overlap the segment, picks one of them, and takes it out of the list
// before returning its centre. The caller must split at the returned position, as the area is
// already spent.
double HyperEdgeSegmentSplitter::chooseSplitPosition(HyperEdgeSegment* segment,
                                                     const std::vector<const HyperEdgeSegment*>& neighbours,
                                                     std::vector<FreeArea>& freeAreas, double threshold) {
    // The list's size stands for "none found".
    std::size_t firstUsable = freeAreas.size();
    std::size_t lastUsable = freeAreas.size();
    for (std::size_t i = 0; i < freeAreas.size(); ++i) {
        const FreeArea& area = freeAreas[i];
        // The areas ascend, so no later one can reach back to this segment.
        if (area.startPosition > segment->endPosition) break;
        // Touching counts as overlap. For a segment from 10 to 20 and the areas 2 to 8, 12 to 14
        // and 18 to 30, the first usable index is 1 and the last is 2.
        if (area.endPosition >= segment->startPosition) {
            if (firstUsable == freeAreas.size()) firstUsable = i;
            lastUsable = i;
        }
    }
    // With no usable area the segment is cut in its middle, for instance at 15 for 10 to 20, and
    // the list stays as it is.
    if (firstUsable == freeAreas.size()) return (segment->startPosition + segment->endPosition) / 2;

    std::size_t best = firstUsable;
    // A single candidate needs no rating, which saves the trial split and the crossing counts.
    if (lastUsable > firstUsable) best = bestFreeAreaIndex(segment, neighbours, freeAreas, firstUsable, lastUsable);
    // Read before the area is consumed, because that erases the entry at this index.
    double position = (freeAreas[best].startPosition + freeAreas[best].endPosition) / 2;
    consumeFreeArea(freeAreas, best, threshold);
    return position;
}

std::size_t HyperEdgeSegmentSplitter::bestFreeAreaIndex(HyperEdgeSegment* segment,
                                                        const std::vector<const HyperEdgeSegment*>& neighbours,
                                                        const std::vector<FreeArea>& freeAreas, std::size_t firstIndex,
                                                        std::size_t lastIndex) {
    // One simulated split, rated in every usable area.
    auto [first, second] = segment->trialSplit();
    // Only the order of the ratings counts here.
    std::vector<AreaRating> ratings =
        rateFreeAreas(segment, neighbours, first, second, freeAreas, firstIndex, lastIndex, true);
    // The ratings start at firstIndex, so area i has its rating at i - firstIndex. The caller
    // passes at least one area.
    std::size_t best = firstIndex;
    AreaRating bestRating = ratings[0];
    double bestSize = freeAreas[firstIndex].size;
    for (std::size_t i = firstIndex + 1; i <= lastIndex; ++i) {
        const AreaRating& rating = ratings[i - firstIndex];
        // Only a strictly better area replaces the best so far, so of equal areas the first one
        // wins.
        if (isBetterRating(rating, bestRating, freeAreas[i].size, bestSize)) {
            best = i;
            bestRating = rating;
            bestSize = freeAreas[i].size;
        }
    }
    return best;
}

namespace {

// Adds the delta with sign 1 and takes it away with sign -1. Entries of a difference list may be
// negative until they are summed up.
void addRating(HyperEdgeSegmentSplitter::AreaRating& to, const HyperEdgeSegmentSplitter::AreaRating& delta,
               std::int64_t sign) {
    to.dependencies += sign * delta.dependencies;
    to.crossings += sign * delta.crossings;
}

}  // namespace

std::vector<HyperEdgeSegmentSplitter::AreaRating> HyperEdgeSegmentSplitter::rateFreeAreas(
    const HyperEdgeSegment* segment, HyperEdgeSegment* first, HyperEdgeSegment* second,
    const std::vector<FreeArea>& areas, std::size_t firstIndex, std::size_t lastIndex) {
    return rateFreeAreas(segment, neighboursOf(segment), first, second, areas, firstIndex, lastIndex);
}

std::vector<HyperEdgeSegmentSplitter::AreaRating> HyperEdgeSegmentSplitter::rateFreeAreas(
    const HyperEdgeSegment* segment, const std::vector<const HyperEdgeSegment*>& neighbours, HyperEdgeSegment* first,
    HyperEdgeSegment* second, const std::vector<FreeArea>& areas, std::size_t firstIndex, std::size_t lastIndex,
    bool relative) {
    // The split's centre enters only the first piece's outgoing and the
    // second's incoming coordinates (the pieces' extents stay those of the
    // trial split), and each count of it asks only whether the centre lies
    // within the other segment's extent. So every neighbour adds one
    // rating while the centre lies outside its extent and another while it
    // lies inside: the difference goes to the run of ascending centres
    // within the extent, instead of counting every neighbour in every area.
    std::vector<double> centres;
    centres.reserve(lastIndex - firstIndex + 1);
    bool ascending = true;
    for (std::size_t i = firstIndex; i <= lastIndex; ++i) {
        double centre = (areas[i].startPosition + areas[i].endPosition) / 2;
        // The binary search below needs centres in ascending order. NaN is tested by itself
        // because every comparison with it is false and would let it through; equal centres are
        // fine.
        if (std::isnan(centre) || (!centres.empty() && centre < centres.back())) ascending = false;
        centres.push_back(centre);
    }
    std::vector<AreaRating> ratings;
    ratings.reserve(centres.size());
    if (!ascending) {
        // Rates area by area, and `relative` has no effect here: complete ratings have the same
        // order as the shortened ones.
        for (std::size_t i = firstIndex; i <= lastIndex; ++i)
            ratings.push_back(rateFreeArea(segment, neighbours, first, second, areas[i]));
        return ratings;
    }

    // The pieces are counted without any centre; the inside case below adds its one coordinate by
    // hand.
    first->outgoingConnectionCoordinates.clear();
    second->incomingConnectionCoordinates.clear();
    // ratings[i] - ratings[i - 1], then summed up.
    ratings.resize(centres.size() + 1);
    // The two pieces depend on each other.
    ratings[0].dependencies = 2;
    // A single coordinate c counts within [start, end] when !(c > end) and
    // c >= start: never for a NaN start, up from start for a NaN end. The
    // centres within a span are found without branches (a dense gap rates
    // thousands of neighbours against thousands of areas).
    auto firstWhere = [&centres](auto&& before) {
        // Counts the leading centres for which `before` holds, so it must hold for a prefix and
        // there must be at least one centre. For centres 2, 5 and 9 and "less than 5", the test of
        // 2 moves the base to 5, the test of 5 leaves it there, and the result is 1.
        const double* base = centres.data();
        std::size_t length = centres.size();
        while (length > 1) {
            const std::size_t half = length / 2;
            base = before(base[half - 1]) ? base + half : base;
            length -= half;
        }
        return static_cast<std::size_t>(base - centres.data()) + (before(*base) ? 1 : 0);
    };
    // Half-open: `from` is the first centre inside, `to` the one after the last. The default is
    // empty.
    struct Span {
        std::size_t from = 0;
        std::size_t to = 0;
    };
    auto spanOf = [&](const HyperEdgeSegment* other) {
        double start = other->startPosition;
        double end = std::isnan(other->endPosition) ? std::numeric_limits<double>::infinity() : other->endPosition;
        if (std::isnan(start) || start > end) return Span{};
        // Both borders are inclusive: `from` counts the centres below the start, `to` those not
        // above the end. Centres 2, 5 and 9 with an extent of 5 to 9 give from 1 and to 3.
        return Span{firstWhere([start](double centre) { return centre < start; }),
                    firstWhere([end](double centre) { return !(end < centre); })};
    };
    // Books the outside rating for every area and the difference only where the span begins,
    // taking it back where it ends. With three areas, a span of 1 to 2, outside 1 dependency and
    // inside 3, the entries are 1, 2, -2, which sum up to 1, 3, 1.
    auto addSpan = [&](Span span, const AreaRating& inside, const AreaRating& outside) {
        addRating(ratings[0], outside, 1);
        if (span.from >= span.to) return;
        AreaRating difference = inside;
        addRating(difference, outside, -1);
        addRating(ratings[span.from], difference, 1);
        addRating(ratings[span.to], difference, -1);
    };
    auto addNeighbour = [&](const HyperEdgeSegment* other) {
        const Span span = spanOf(other);
        // A neighbour that rates all areas alike can't change their order, so its four crossing
        // counts are saved.
        if (relative && (span.from >= span.to || (span.from == 0 && span.to == centres.size()))) return;
        std::int64_t firstLeft = crossingsWhenLeftOf(first, other);
        std::int64_t firstRight = crossingsWhenLeftOf(other, first);
        std::int64_t secondLeft = crossingsWhenLeftOf(second, other);
        std::int64_t secondRight = crossingsWhenLeftOf(other, second);
        AreaRating outside;
        addOrderingRating(outside, firstLeft, firstRight);
        addOrderingRating(outside, secondLeft, secondRight);
        AreaRating inside;
        // The centre is an outgoing coordinate of the first piece, so it counts when that piece
        // lies left; as an incoming one of the second piece it counts when that piece lies right.
        // With first counts 0 and 1 and second counts 0 and 0, outside gives 1 dependency and no
        // crossing; inside gives 3 dependencies and 1 crossing.
        addOrderingRating(inside, firstLeft + 1, firstRight);
        addOrderingRating(inside, secondLeft, secondRight + 1);
        addSpan(span, inside, outside);
    };
    for (const HyperEdgeSegment* neighbour : neighbours) addNeighbour(neighbour);
    // The cause is meant to lie between the pieces, so only that order is counted: first piece
    // left of it, second piece right. The centre then counts once for each piece, hence the 2.
    if (segment->splitBy) {
        AreaRating outside;
        outside.crossings =
            crossingsWhenLeftOf(first, segment->splitBy) + crossingsWhenLeftOf(segment->splitBy, second);
        AreaRating inside = outside;
        inside.crossings += 2;
        addSpan(spanOf(segment->splitBy), inside, outside);
    }

    // The extra entry only took the differences of spans that reach the last area; it belongs to
    // no area.
    ratings.pop_back();
    // Each entry becomes its own difference plus the finished rating before it, so the loop must
    // run upwards.
    for (std::size_t i = 1; i < ratings.size(); ++i) addRating(ratings[i], ratings[i - 1], 1);
    // As the area-by-area rating leaves the pieces.
    first->outgoingConnectionCoordinates.assign(1, centres.back());
    second->incomingConnectionCoordinates.assign(1, centres.back());
    return ratings;
}

HyperEdgeSegmentSplitter::AreaRating HyperEdgeSegmentSplitter::rateFreeArea(const HyperEdgeSegment* segment,
                                                                            HyperEdgeSegment* first,
                                                                            HyperEdgeSegment* second,
                                                                            const FreeArea& area) {
    return rateFreeArea(segment, neighboursOf(segment), first, second, area);
}

// Puts the centre into both pieces and counts everything anew, which is the result the sweep over
// many areas must match.
HyperEdgeSegmentSplitter::AreaRating HyperEdgeSegmentSplitter::rateFreeArea(
    const HyperEdgeSegment* segment, const std::vector<const HyperEdgeSegment*>& neighbours, HyperEdgeSegment* first,
    HyperEdgeSegment* second, const FreeArea& area) {
    double centre = (area.startPosition + area.endPosition) / 2;
    // Replaces the centre of an earlier rating instead of adding to it, so the same two pieces can
    // serve for area after area.
    first->outgoingConnectionCoordinates.assign(1, centre);
    second->incomingConnectionCoordinates.assign(1, centre);

    AreaRating rating;
    for (const HyperEdgeSegment* neighbour : neighbours) {
        addOrderingRating(rating, first, neighbour);
        addOrderingRating(rating, second, neighbour);
    }
    // The two pieces depend on each other.
    rating.dependencies += 2;
    if (segment->splitBy) {
        rating.crossings += crossingsWhenLeftOf(first, segment->splitBy);
        rating.crossings += crossingsWhenLeftOf(segment->splitBy, second);
    }
    return rating;
}

void HyperEdgeSegmentSplitter::addOrderingRating(AreaRating& rating, const HyperEdgeSegment* a,
                                                 const HyperEdgeSegment* b) {
    addOrderingRating(rating, crossingsWhenLeftOf(a, b), crossingsWhenLeftOf(b, a));
}

// Predicts what a pair will cost. Equal counts above zero mean a dependency each way, so 3 and 3
// add 2 dependencies and 3 crossings. Unequal ones mean a single dependency towards the cheaper
// order, so 1 and 4 add 1 and 1. Two zeros add nothing.
void HyperEdgeSegmentSplitter::addOrderingRating(AreaRating& rating, std::int64_t x, std::int64_t y) {
    if (x == y) {
        if (x > 0) {
            rating.dependencies += 2;
            rating.crossings += x;
        }
    } else {
        rating.dependencies += 1;
        rating.crossings += std::min(x, y);
    }
}

// With `left` in the lower slot, its outgoing connections pass the other segment and the other's
// incoming ones pass it. Each coordinate within the opposite extent is one crossing.
std::int64_t HyperEdgeSegmentSplitter::crossingsWhenLeftOf(const HyperEdgeSegment* left,
                                                           const HyperEdgeSegment* right) {
    return OrthogonalRoutingGenerator::countCoordinatesWithin(left->outgoingConnectionCoordinates, right->startPosition,
                                                              right->endPosition) +
           OrthogonalRoutingGenerator::countCoordinatesWithin(right->incomingConnectionCoordinates, left->startPosition,
                                                              left->endPosition);
}

// Crossings decide first, however many dependencies they save: 1 crossing with 5 dependencies
// beats 2 crossings with 2. The size counts only when both are equal.
bool HyperEdgeSegmentSplitter::isBetterRating(const AreaRating& candidate, const AreaRating& best, double candidateSize,
                                              double bestSize) {
    if (candidate.crossings != best.crossings) return candidate.crossings < best.crossings;
    if (candidate.dependencies != best.dependencies) return candidate.dependencies < best.dependencies;
    return candidateSize > bestSize;
}

void HyperEdgeSegmentSplitter::consumeFreeArea(std::vector<FreeArea>& freeAreas, std::size_t index, double threshold) {
    // A copy, since the erase below removes the entry that the remainders are computed from.
    FreeArea area = freeAreas[index];
    freeAreas.erase(freeAreas.begin() + static_cast<std::ptrdiff_t>(index));
    // The area is too small to leave anything. With threshold 2, an area from 0 to 10 is split at
    // 5 and leaves 0 to 3 and 7 to 10; with threshold 6 it vanishes. A threshold of exactly half
    // the size leaves two areas of size 0.
    if (threshold > area.size / 2) return;
    // Keep what lies at least the threshold away from the split.
    double centre = (area.startPosition + area.endPosition) / 2;
    auto at = freeAreas.begin() + static_cast<std::ptrdiff_t>(index);
    if (area.startPosition <= centre - threshold) {
        // Inserting can invalidate iterators, so the position is taken from the result. One step
        // further puts the upper remainder behind the lower one and keeps the list ascending.
        at = freeAreas.insert(at, FreeArea(area.startPosition, centre - threshold)) + 1;
    }
    if (centre + threshold <= area.endPosition) freeAreas.insert(at, FreeArea(centre + threshold, area.endPosition));
}

// Forces the order segment, cause, partner through two critical dependencies, then weighs both
// pieces against the rest of the list. Does nothing without a generator, a cause or a partner.
void HyperEdgeSegmentSplitter::linkSplitPieces(HyperEdgeSegment* segment,
                                               const std::vector<HyperEdgeSegment*>& segments) {
    if (!routingGenerator || !segment->splitBy || !segment->splitPartner) return;
    HyperEdgeSegment* cause = segment->splitBy;
    HyperEdgeSegment* partner = segment->splitPartner;
    HyperEdgeSegmentDependency::createCritical(segment, cause);
    HyperEdgeSegmentDependency::createCritical(cause, partner);
    for (HyperEdgeSegment* other : segments) {
        // These three already have their fixed order; pair dependencies among them could
        // contradict it.
        if (other == segment || other == cause || other == partner) continue;
        routingGenerator->addPairDependencies(other, segment);
        routingGenerator->addPairDependencies(other, partner);
    }
}

}  // namespace kavel::layered::p5edges::orthogonal
