// The routing of one gap, step by step.
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"
#include "layout/core/Cancellation.h"
#include "layout/core/Errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p5edges/orthogonal/ChainedSegments.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeCycleDetector.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/SegmentDependencyGraph.h"
#include "layout/layered/p5edges/orthogonal/SegmentOrdering.h"

namespace kavel::layered::p5edges::orthogonal {

namespace {

using Type = HyperEdgeSegmentDependency::DependencyType;

// A segment whose ends nearly coincide runs straight through the gap. It takes part in no
// dependency, gets no bend points and doesn't count towards the number of slots.
bool isStraight(const HyperEdgeSegment* segment) {
    return std::fabs(segment->startPosition - segment->endPosition) < OrthogonalRoutingGenerator::straightnessTolerance;
}

}  // namespace

// A null `random` selects the generator's own one; a given one is kept as a pointer and must
// outlive this object. The conflict threshold follows from the spacing here, while the critical
// one is computed anew for every gap.
OrthogonalRoutingGenerator::OrthogonalRoutingGenerator(direction::RoutingDirection direction, double spacing,
                                                       std::optional<std::string> prefix, Random* random)
    : edgeSpacing(spacing),
      conflictThreshold(conflictSpacingFactor * spacing),
      debugPrefix(std::move(prefix)),
      routingStrategy_(direction::BaseRoutingDirectionStrategy::strategyFor(direction)),
      random_(random ? random : &ownRandom_) {}

OrthogonalRoutingGenerator::OrthogonalRoutingGenerator()
    : routingStrategy_(std::make_unique<direction::BaseRoutingDirectionStrategy>()), random_(&ownRandom_) {}

OrthogonalRoutingGenerator::~OrthogonalRoutingGenerator() = default;

// Null stands for a missing layer and adds nothing. Segments are made in node and port order,
// which fixes their indices for all later steps.
void OrthogonalRoutingGenerator::createSegments(const std::vector<LNode*>* nodes, PortSide side) {
    if (!nodes) return;
    for (LNode* node : *nodes) {
        for (LPort* port : node->ports()) {
            if (port->getSide() != side || port->outgoingEdges().empty()) continue;
            // collectPorts enters the ports it gathers into the map, so a port that is already
            // there belongs to an earlier segment and must not start a second one.
            if (portToSegment_.contains(port)) continue;
            HyperEdgeSegment* segment = pool_.newSegment(*routingStrategy_);
            segments_.push_back(segment);
            segment->collectPorts(port, portToSegment_);
        }
    }
}

// Returns how many slots the gap needs. The steps build on each other: segments first, then the
// critical threshold from their coordinates, then the slots, and last the bend points.
int OrthogonalRoutingGenerator::routeSegmentsOfLayerGap(IVazProgressMonitor*,
                                                        const std::vector<LNode*>* sourceLayerNodes,
                                                        const std::vector<LNode*>* targetLayerNodes,
                                                        double startPosition) {
    // The pool hands the old objects out again, so the map and the list, which still point to
    // them, have to be emptied with it.
    pool_.reset();
    portToSegment_.clear();
    segments_.clear();
    createSegments(sourceLayerNodes, routingStrategy_->sourcePortSide());
    createSegments(targetLayerNodes, routingStrategy_->targetPortSide());

    coordinates_.clear();
    for (const HyperEdgeSegment* segment : segments_) {
        coordinates_.insert(coordinates_.end(), segment->incomingConnectionCoordinates.begin(),
                            segment->incomingConnectionCoordinates.end());
    }
    // Each side is measured by itself, so an incoming and an outgoing coordinate close together
    // don't lower the gap. The buffer comes back sorted and without duplicates, and is refilled
    // for the other side.
    double incomingGap = smallestGapInPlace(coordinates_);
    coordinates_.clear();
    for (const HyperEdgeSegment* segment : segments_) {
        coordinates_.insert(coordinates_.end(), segment->outgoingConnectionCoordinates.begin(),
                            segment->outgoingConnectionCoordinates.end());
    }
    double outgoingGap = smallestGapInPlace(coordinates_);
    // The side with the closer connections decides. This must be set before the slots are
    // assigned, because both the pair checks and the free areas read it.
    criticalConflictThreshold = criticalGapFactor * std::min(incomingGap, outgoingGap);

    // Splitting may append new pieces to segments_, so the loop below also gives those their bend
    // points.
    assignRoutingSlots(segments_);

    // Starting at -1 makes a gap with only straight segments return 0, while a highest slot of 2
    // returns 3.
    std::int64_t highestSlot = -1;
    for (HyperEdgeSegment* segment : segments_) {
        if (isStraight(segment)) continue;
        highestSlot = std::max(highestSlot, segment->routingSlot);
        routingStrategy_->computeBendPoints(*segment, startPosition, edgeSpacing);
    }
    routingStrategy_->clearCreatedJunctionPoints();
    return static_cast<int>(highestSlot + 1);
}

namespace {

// The critical dependencies of the pair pass, the only ones the critical
// cycle search reads, kept as lists: each segment's neighbours in ascending
// index order, as the pair pass lists them.
class CriticalView {
public:
    // `outgoing` is true when the owner of the list is the dependency's source.
    struct Entry {
        std::size_t neighbour;
        bool outgoing;
    };

    explicit CriticalView(std::size_t size) : entries_(size) {}

    // Enters the dependency at both ends, so either segment can be walked without searching the
    // other lists.
    void add(std::size_t source, std::size_t target) {
        entries_[source].push_back(Entry{target, true});
        entries_[target].push_back(Entry{source, false});
        // A pair critical both ways lists its incoming dependency first; the
        // outgoing one of a neighbour comes first here.
        for (std::size_t end : {source, target}) {
            // After add(1, 0) and add(0, 1), list 0 holds its incoming entry for 1 before the
            // outgoing one, and the two are swapped; list 1 already has the outgoing entry first
            // and stays.
            auto& list = entries_[end];
            if (list.size() >= 2 && list[list.size() - 2].neighbour == list.back().neighbour &&
                !list[list.size() - 2].outgoing) {
                std::swap(list[list.size() - 2], list.back());
            }
        }
    }

    std::size_t size() const { return entries_.size(); }

    // Adds to the given weights without clearing them. Every dependency here is critical with
    // weight 1, so the total and the critical share rise together.
    void tally(std::vector<SegmentWeights>& weights) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            for (const Entry& entry : entries_[i]) {
                std::int64_t& all = entry.outgoing ? weights[i].out : weights[i].in;
                std::int64_t& critical = entry.outgoing ? weights[i].criticalOut : weights[i].criticalIn;
                ++all;
                ++critical;
            }
        }
    }

    // Takes the same callbacks as SegmentDependencyGraph's method of this name, so that
    // SegmentOrdering can work on either.
    template <class Skip, class Out, class In>
    void forEachDependency(std::size_t i, Skip&& skip, Out&& out, In&& in) const {
        for (const Entry& entry : entries_[i]) {
            if (skip(entry.neighbour)) continue;
            if (entry.outgoing) {
                out(entry.neighbour, 1, HyperEdgeSegmentDependency::DependencyType::CRITICAL);
            } else {
                in(entry.neighbour, 1, HyperEdgeSegmentDependency::DependencyType::CRITICAL);
            }
        }
    }

    // The critical dependencies that point from a later mark to an earlier
    // one, segment by segment in list order.
    std::vector<std::pair<std::size_t, std::size_t>> backwards(const std::vector<std::int64_t>& marks) const {
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            for (const Entry& entry : entries_[i]) {
                // Looking only at outgoing entries reports each dependency once, although both
                // ends list it. With marks 2 and 1, the dependency 0->1 points backwards and is
                // returned as (0, 1); equal marks are not reported.
                if (entry.outgoing && marks[i] > marks[entry.neighbour]) found.emplace_back(i, entry.neighbour);
            }
        }
        return found;
    }

private:
    // Indexed by the segments' positions before any split. The size is fixed, so pieces added
    // later have no list here.
    std::vector<std::vector<Entry>> entries_;
};

}  // namespace

// Splitting comes first and may lengthen `segments`; the final ordering and numbering then work on
// the graph with the pieces in it.
void OrthogonalRoutingGenerator::assignRoutingSlots(std::vector<HyperEdgeSegment*>& segments) {
    // True means the slots are already assigned and nothing is left to do.
    if (ChainedSegments::numberRoutingSlots(segments, *this)) return;

    // The steps of pairs, splits, cycle breaking and numbering, with the
    // dependencies weighed when they are needed instead of made.
    SegmentDependencyGraph graph(*this, segments);
    CriticalView critical(segments.size());
    int criticalDependencyCount = 0;
    graph.weighPairs([&](std::size_t source, std::size_t target) {
        critical.add(source, target);
        ++criticalDependencyCount;
    });

    // A cycle takes at least two dependencies, so with fewer the ordering and the splits can be
    // left out.
    if (criticalDependencyCount >= 2) {
        if (!segmentSplitter) segmentSplitter = std::make_unique<HyperEdgeSegmentSplitter>(this);
        SegmentOrdering<CriticalView> ordering(critical, true, std::nullopt, *random_);
        ordering.run();
        // In the computed order, a critical dependency that points backwards is one that the order
        // can't satisfy. These are handed on to be resolved by splits.
        splitSegments(graph, critical.backwards(ordering.marks()), segments);
    }

    // Made only after the splits, so that it orders the pieces too. It covers regular and critical
    // dependencies alike.
    SegmentOrdering<SegmentDependencyGraph> ordering(graph, false, std::nullopt, *random_);
    ordering.run();
    graph.numberRoutingSlots(ordering.marks());
}

void OrthogonalRoutingGenerator::splitSegments(SegmentDependencyGraph& graph,
                                               const std::vector<std::pair<std::size_t, std::size_t>>& cycles,
                                               std::vector<HyperEdgeSegment*>& segments) {
    // The splitter's steps on dependencies that are not stored: which
    // segments to split, where (rated against the neighbours the segment's
    // lists hold at that moment), and the links between the pieces, which
    // the graph replays.
    if (cycles.empty()) return;
    std::vector<HyperEdgeSegmentDependency*> dependencies;
    for (auto [source, target] : cycles) {
        // Only the two ends are filled in, and the segments' own lists are left alone: these
        // objects exist just to be read by pickSegmentsToSplit.
        HyperEdgeSegmentDependency* dependency = pool_.newDependency(Type::CRITICAL, 1);
        dependency->source = segments[source];
        dependency->target = segments[target];
        dependencies.push_back(dependency);
    }
    std::vector<HyperEdgeSegmentSplitter::FreeArea> freeAreas =
        HyperEdgeSegmentSplitter::collectFreeAreas(segments, criticalConflictThreshold);
    std::vector<HyperEdgeSegment*> toSplit = HyperEdgeSegmentSplitter::pickSegmentsToSplit(dependencies);
    // The same order as in splitSegmentsOnCycles. It matters because every split uses up free area
    // that later ones can't have.
    std::stable_sort(toSplit.begin(), toSplit.end(),
                     [](const HyperEdgeSegment* a, const HyperEdgeSegment* b) { return a->length() < b->length(); });
    std::vector<const HyperEdgeSegment*> neighbours;
    for (HyperEdgeSegment* segment : toSplit) {
        cancellationPoint();
        // `scratch` holds the segment's index in the graph, which is also its position in
        // `segments`.
        const std::size_t index = segment->scratch;
        neighbours.clear();
        // Nothing is skipped, and a neighbour with two dependencies is entered twice, as the
        // ratings expect one entry per dependency.
        graph.forEachDependency(
            index, [](std::size_t) { return false; },
            [&](std::size_t t, std::int64_t, Type) { neighbours.push_back(segments[t]); },
            [&](std::size_t s, std::int64_t, Type) { neighbours.push_back(segments[s]); });
        double position =
            HyperEdgeSegmentSplitter::chooseSplitPosition(segment, neighbours, freeAreas, criticalConflictThreshold);
        // The split changes the segment, so the graph is told beforehand while it is still whole.
        // The record follows once the partner has its place at the end of `segments`.
        graph.beforeSplit(index);
        segments.push_back(segment->splitAtPosition(position, false));
        graph.recordSplit(index, segment->splitBy->scratch);
    }
}

// Turns the computed pair into real dependencies attached to both segments. Returns how many of
// them are critical, 0 to 2.
int OrthogonalRoutingGenerator::addPairDependencies(HyperEdgeSegment* he1, HyperEdgeSegment* he2) {
    const PairDependencies pair = pairDependencies(he1, he2);
    for (int k = 0; k < pair.count; ++k) {
        const PairDependency& d = pair.items[k];
        HyperEdgeSegment* source = d.fromFirst ? he1 : he2;
        HyperEdgeSegment* target = d.fromFirst ? he2 : he1;
        if (d.type == Type::CRITICAL) {
            HyperEdgeSegmentDependency::createCritical(source, target);
        } else {
            HyperEdgeSegmentDependency::createRegular(source, target, d.weight);
        }
    }
    return pair.critical;
}

// Compares the two possible orders and stores nothing in the segments. Index 1 stands for he1 in
// the lower slot, index 2 for he2 there.
OrthogonalRoutingGenerator::PairDependencies OrthogonalRoutingGenerator::pairDependencies(
    const HyperEdgeSegment* he1, const HyperEdgeSegment* he2) const {
    PairDependencies pair;
    if (isStraight(he1) || isStraight(he2)) return pair;

    // Segments that lie apart by more than any threshold neither conflict
    // nor cross: nothing to add, and nothing to count.
    double margin = pairMargin();
    // The first test matters when the margin is 0: extents of 0 to 10 and 10 to 20 meet the second
    // one, yet a coordinate at 10 lies within both, so the pair must still be counted.
    if ((he1->endPosition < he2->startPosition && he1->endPosition + margin <= he2->startPosition) ||
        (he2->endPosition < he1->startPosition && he2->endPosition + margin <= he1->startPosition)) {
        return pair;
    }

    int conflicts1 = countCoordinateConflicts(he1->outgoingConnectionCoordinates, he2->incomingConnectionCoordinates);
    int conflicts2 = countCoordinateConflicts(he2->outgoingConnectionCoordinates, he1->incomingConnectionCoordinates);
    // The marker is no count and must not enter the scores, so critical pairs leave here.
    if (conflicts1 == criticalConflictMarker || conflicts2 == criticalConflictMarker) {
        // A critical conflict with he1 first forbids that order, so the dependency runs from he2
        // to he1. If both orders are forbidden, both dependencies are added and form a cycle that
        // a split can resolve.
        if (conflicts1 == criticalConflictMarker) pair.add(false, Type::CRITICAL, 1);
        if (conflicts2 == criticalConflictMarker) pair.add(true, Type::CRITICAL, 1);
        pair.critical = pair.count;
        return pair;
    }

    std::int64_t crossings1 =
        countCoordinatesWithin(he1->outgoingConnectionCoordinates, he2->startPosition, he2->endPosition) +
        countCoordinatesWithin(he2->incomingConnectionCoordinates, he1->startPosition, he1->endPosition);
    std::int64_t crossings2 =
        countCoordinatesWithin(he2->outgoingConnectionCoordinates, he1->startPosition, he1->endPosition) +
        countCoordinatesWithin(he1->incomingConnectionCoordinates, he2->startPosition, he2->endPosition);
    std::int64_t score1 = conflictWeight * conflicts1 + crossingWeight * crossings1;
    std::int64_t score2 = conflictWeight * conflicts2 + crossingWeight * crossings2;

    // The cheaper order wins, and the weight is what the opposite order would cost on top. Scores
    // of 3 and 8 give he1->he2 with weight 5. If both are 0, the order doesn't matter and nothing
    // is added.
    if (score1 < score2) {
        pair.add(true, Type::REGULAR, score2 - score1);
    } else if (score1 > score2) {
        pair.add(false, Type::REGULAR, score1 - score2);
    } else if (score1 > 0) {
        // Either order costs the same: a weightless cycle that cycle
        // breaking opens in one place.
        pair.add(true, Type::REGULAR, 0);
        pair.add(false, Type::REGULAR, 0);
    }
    return pair;
}

// Walks both lists in one merge and needs them ascending. For 0, 10 against 1, 30 with a conflict
// threshold of 2 and a critical one of 0.5, the pair 0 and 1 counts, 10 and 1 as well as 10 and 30
// don't, and the result is 1.
int OrthogonalRoutingGenerator::countCoordinateConflicts(const std::vector<double>& a,
                                                         const std::vector<double>& b) const {
    if (a.empty() || b.empty()) return 0;
    std::size_t i = 0;
    std::size_t j = 0;
    int conflicts = 0;
    while (true) {
        double p = a[i];
        double q = b[j];
        // A single critical pair settles the result, and conflicts counted so far are dropped. A
        // distance equal to the threshold is no conflict.
        if (q - criticalConflictThreshold < p && p < q + criticalConflictThreshold) return criticalConflictMarker;
        if (q - conflictThreshold < p && p < q + conflictThreshold) ++conflicts;
        if (p <= q && i + 1 < a.size()) {
            ++i;
        } else if (q <= p && j + 1 < b.size()) {
            ++j;
        } else {
            // The list with the lower coordinate is used up, so anything left in the other list
            // only lies further away.
            return conflicts;
        }
    }
}

// Works on its own copy, so the caller's list keeps its order and duplicates.
double OrthogonalRoutingGenerator::smallestCoordinateGap(std::vector<double> list) {
    return smallestGapInPlace(list);
}

double OrthogonalRoutingGenerator::smallestGapInPlace(std::vector<double>& list) {
    std::sort(list.begin(), list.end());
    // Equal coordinates would give a gap of 0 and with it a critical threshold of 0. From 4, 1, 4,
    // 9 the values 1, 4, 9 remain, and the result is 3.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    // Stays the result when there are fewer than two distinct coordinates, so that side never wins
    // the minimum against a side with a real gap.
    double smallest = std::numeric_limits<double>::max();
    for (std::size_t i = 1; i < list.size(); ++i) smallest = std::min(smallest, list[i] - list[i - 1]);
    return smallest;
}

// Splits on the dependencies stored in the segments' lists, where splitSegments works on the
// graph. The splitter is made on first use and kept; it gets this generator to link the pieces.
void OrthogonalRoutingGenerator::splitCriticalCycles(std::vector<HyperEdgeSegment*>& segments) {
    auto dependencies = HyperEdgeCycleDetector::findCycleDependencies(segments, true, std::nullopt, *random_);
    if (!segmentSplitter) segmentSplitter = std::make_unique<HyperEdgeSegmentSplitter>(this);
    segmentSplitter->splitSegmentsOnCycles(dependencies, segments, criticalConflictThreshold);
}

// Needs dependencies without cycles and lists without detached entries. A segment is passed on
// only once its count reaches 0, which neither a member of a cycle nor one with a leftover entry
// would do.
void OrthogonalRoutingGenerator::numberRoutingSlots(const std::vector<HyperEdgeSegment*>& segments) {
    queue_.clear();
    rightwardQueue_.clear();
    for (HyperEdgeSegment* segment : segments) {
        // The weights serve as counters here: how many predecessors and successors are still to be
        // handled.
        segment->inDepWeight = static_cast<std::int64_t>(segment->incomingSegmentDeps.size());
        segment->outDepWeight = static_cast<std::int64_t>(segment->outgoingSegmentDeps.size());
        if (segment->inDepWeight == 0) queue_.push_back(segment);
        if (segment->outDepWeight == 0 && segment->incomingConnectionCoordinates.empty()) {
            rightwardQueue_.push_back(segment);
        }
    }

    // Longest paths from the sources.
    std::int64_t highestSlot = -1;
    // Runs by index because the loop body appends to the queue. If A->B, B->C and A->C start at
    // slot 0, A lifts B and C to 1, then B lifts C to 2.
    for (std::size_t head = 0; head < queue_.size(); ++head) {
        HyperEdgeSegment* source = queue_[head];
        for (HyperEdgeSegmentDependency* dependency : source->outgoingSegmentDeps) {
            HyperEdgeSegment* target = dependency->target;
            if (!target) continue;
            target->routingSlot = std::max(target->routingSlot, source->routingSlot + 1);
            highestSlot = std::max(highestSlot, target->routingSlot);
            // The target is queued after its last predecessor, so its slot is final before it
            // passes on to its own successors.
            if (--target->inDepWeight == 0) queue_.push_back(target);
        }
    }
    // Without any dependency the slots stay as they are; going on would set the segments of the
    // second queue to -1.
    if (highestSlot < 0) return;

    // Segments that only end in the right layer move as far right as their
    // successors allow, so that their pieces across the gap stay short.
    for (HyperEdgeSegment* segment : rightwardQueue_) segment->routingSlot = highestSlot;
    for (std::size_t head = 0; head < rightwardQueue_.size(); ++head) {
        HyperEdgeSegment* target = rightwardQueue_[head];
        for (HyperEdgeSegmentDependency* dependency : target->incomingSegmentDeps) {
            HyperEdgeSegment* source = dependency->source;
            if (!source || !source->incomingConnectionCoordinates.empty()) continue;
            source->routingSlot = std::min(source->routingSlot, target->routingSlot - 1);
            if (--source->outDepWeight == 0) rightwardQueue_.push_back(source);
        }
    }
}

// Run this before numberRoutingSlots, which can't finish segments on a cycle. The search ends
// before the first dependency is changed, so it never sees half-changed lists.
void OrthogonalRoutingGenerator::breakDependencyCycles(const std::vector<HyperEdgeSegment*>& segments, Random& random) {
    // Weightless dependencies are detached, the others reversed.
    HyperEdgeSegmentDependency::detachOrReverseAll(
        HyperEdgeCycleDetector::findCycleDependencies(segments, false, std::nullopt, random), true);
}

}  // namespace kavel::layered::p5edges::orthogonal
