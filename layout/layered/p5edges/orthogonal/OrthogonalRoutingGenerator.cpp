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
#include "layout/layered/p5edges/orthogonal/HyperEdgeCycleDetector.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"

namespace kavel::layered::p5edges::orthogonal {

namespace {

bool isStraight(const HyperEdgeSegment* segment) {
    return std::fabs(segment->startPosition - segment->endPosition) < OrthogonalRoutingGenerator::straightnessTolerance;
}

}  // namespace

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

void OrthogonalRoutingGenerator::createSegments(const std::vector<LNode*>* nodes, PortSide side) {
    if (!nodes) return;
    for (LNode* node : *nodes) {
        for (LPort* port : node->ports()) {
            if (port->getSide() != side || port->outgoingEdges().empty()) continue;
            if (portToSegment_.contains(port)) continue;
            HyperEdgeSegment* segment = pool_.newSegment(*routingStrategy_);
            segments_.push_back(segment);
            segment->collectPorts(port, portToSegment_);
        }
    }
}

int OrthogonalRoutingGenerator::routeSegmentsOfLayerGap(IVazProgressMonitor*,
                                                        const std::vector<LNode*>* sourceLayerNodes,
                                                        const std::vector<LNode*>* targetLayerNodes,
                                                        double startPosition) {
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
    double incomingGap = smallestGapInPlace(coordinates_);
    coordinates_.clear();
    for (const HyperEdgeSegment* segment : segments_) {
        coordinates_.insert(coordinates_.end(), segment->outgoingConnectionCoordinates.begin(),
                            segment->outgoingConnectionCoordinates.end());
    }
    double outgoingGap = smallestGapInPlace(coordinates_);
    criticalConflictThreshold = criticalGapFactor * std::min(incomingGap, outgoingGap);

    // A dense gap is refused before its dependencies take the memory.
    const std::int64_t pairs = countWeighedPairs(segments_);
    if (pairs > maxWeighedPairs) {
        throw VazError::runtimeError(
            "Too many edges overlap between two layers to route them orthogonally: " + std::to_string(pairs) +
            " pairs of edge segments (at most " + std::to_string(maxWeighedPairs) + ").");
    }

    int criticalDependencyCount = 0;
    for (std::size_t i = 0; i + 1 < segments_.size(); ++i) {
        for (std::size_t j = i + 1; j < segments_.size(); ++j) {
            cancellationPoint();
            criticalDependencyCount += addPairDependencies(segments_[i], segments_[j]);
        }
    }
    if (criticalDependencyCount >= 2) splitCriticalCycles(segments_);

    breakDependencyCycles(segments_, *random_);
    numberRoutingSlots(segments_);

    std::int64_t highestSlot = -1;
    for (HyperEdgeSegment* segment : segments_) {
        if (isStraight(segment)) continue;
        highestSlot = std::max(highestSlot, segment->routingSlot);
        routingStrategy_->computeBendPoints(*segment, startPosition, edgeSpacing);
    }
    routingStrategy_->clearCreatedJunctionPoints();
    return static_cast<int>(highestSlot + 1);
}

int OrthogonalRoutingGenerator::addPairDependencies(HyperEdgeSegment* he1, HyperEdgeSegment* he2) {
    if (isStraight(he1) || isStraight(he2)) return 0;

    // Segments that lie apart by more than any threshold neither conflict
    // nor cross: nothing to add, and nothing to count.
    double margin = pairMargin();
    if ((he1->endPosition < he2->startPosition && he1->endPosition + margin <= he2->startPosition) ||
        (he2->endPosition < he1->startPosition && he2->endPosition + margin <= he1->startPosition)) {
        return 0;
    }

    int conflicts1 = countCoordinateConflicts(he1->outgoingConnectionCoordinates, he2->incomingConnectionCoordinates);
    int conflicts2 = countCoordinateConflicts(he2->outgoingConnectionCoordinates, he1->incomingConnectionCoordinates);
    if (conflicts1 == criticalConflictMarker || conflicts2 == criticalConflictMarker) {
        int added = 0;
        if (conflicts1 == criticalConflictMarker) {
            HyperEdgeSegmentDependency::createCritical(he2, he1);
            ++added;
        }
        if (conflicts2 == criticalConflictMarker) {
            HyperEdgeSegmentDependency::createCritical(he1, he2);
            ++added;
        }
        return added;
    }

    std::int64_t crossings1 =
        countCoordinatesWithin(he1->outgoingConnectionCoordinates, he2->startPosition, he2->endPosition) +
        countCoordinatesWithin(he2->incomingConnectionCoordinates, he1->startPosition, he1->endPosition);
    std::int64_t crossings2 =
        countCoordinatesWithin(he2->outgoingConnectionCoordinates, he1->startPosition, he1->endPosition) +
        countCoordinatesWithin(he1->incomingConnectionCoordinates, he2->startPosition, he2->endPosition);
    std::int64_t score1 = conflictWeight * conflicts1 + crossingWeight * crossings1;
    std::int64_t score2 = conflictWeight * conflicts2 + crossingWeight * crossings2;

    if (score1 < score2) {
        HyperEdgeSegmentDependency::createRegular(he1, he2, score2 - score1);
    } else if (score1 > score2) {
        HyperEdgeSegmentDependency::createRegular(he2, he1, score1 - score2);
    } else if (score1 > 0) {
        // Either order costs the same: a weightless cycle that cycle
        // breaking opens in one place.
        HyperEdgeSegmentDependency::createRegular(he1, he2, 0);
        HyperEdgeSegmentDependency::createRegular(he2, he1, 0);
    }
    return 0;
}

std::int64_t OrthogonalRoutingGenerator::countWeighedPairs(const std::vector<HyperEdgeSegment*>& segments) const {
    // addPairDependencies passes over a pair when one segment ends before the
    // other starts, by the margin or more: s > e && s >= e + margin. Where
    // e + margin rounds to more than e, that is s >= e + margin; otherwise
    // s > e. The passed-over pairs are counted per later-starting segment by
    // binary search; no pair is passed over both ways, as start <= end.
    // Segments without an extent (NaN) are weighed against every other, and
    // so are all with a NaN margin.
    const double margin = pairMargin();
    std::vector<double> reachAtLeast;
    std::vector<double> reachBeyond;
    std::int64_t bent = 0;
    for (const HyperEdgeSegment* segment : segments) {
        if (isStraight(segment)) continue;
        ++bent;
        const double end = segment->endPosition;
        if (std::isnan(end) || std::isnan(segment->startPosition) || std::isnan(margin)) continue;
        if (end + margin > end) {
            reachAtLeast.push_back(end + margin);
        } else {
            reachBeyond.push_back(end);
        }
    }
    std::sort(reachAtLeast.begin(), reachAtLeast.end());
    std::sort(reachBeyond.begin(), reachBeyond.end());
    std::int64_t apart = 0;
    for (const HyperEdgeSegment* segment : segments) {
        if (isStraight(segment) || std::isnan(segment->endPosition)) continue;
        const double start = segment->startPosition;
        if (std::isnan(start)) continue;
        apart += std::upper_bound(reachAtLeast.begin(), reachAtLeast.end(), start) - reachAtLeast.begin();
        apart += std::lower_bound(reachBeyond.begin(), reachBeyond.end(), start) - reachBeyond.begin();
    }
    return bent * (bent - 1) / 2 - apart;
}

int OrthogonalRoutingGenerator::countCoordinateConflicts(const std::vector<double>& a,
                                                         const std::vector<double>& b) const {
    if (a.empty() || b.empty()) return 0;
    std::size_t i = 0;
    std::size_t j = 0;
    int conflicts = 0;
    while (true) {
        double p = a[i];
        double q = b[j];
        if (q - criticalConflictThreshold < p && p < q + criticalConflictThreshold) return criticalConflictMarker;
        if (q - conflictThreshold < p && p < q + conflictThreshold) ++conflicts;
        if (p <= q && i + 1 < a.size()) {
            ++i;
        } else if (q <= p && j + 1 < b.size()) {
            ++j;
        } else {
            return conflicts;
        }
    }
}

int OrthogonalRoutingGenerator::countCoordinatesWithin(const std::vector<double>& list, double start, double end) {
    int count = 0;
    for (double value : list) {
        if (value > end) break;
        if (value >= start) ++count;
    }
    return count;
}

double OrthogonalRoutingGenerator::smallestCoordinateGap(std::vector<double> list) {
    return smallestGapInPlace(list);
}

double OrthogonalRoutingGenerator::smallestGapInPlace(std::vector<double>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    double smallest = std::numeric_limits<double>::max();
    for (std::size_t i = 1; i < list.size(); ++i) smallest = std::min(smallest, list[i] - list[i - 1]);
    return smallest;
}

void OrthogonalRoutingGenerator::splitCriticalCycles(std::vector<HyperEdgeSegment*>& segments) {
    auto dependencies = HyperEdgeCycleDetector::findCycleDependencies(segments, true, std::nullopt, *random_);
    if (!segmentSplitter) segmentSplitter = std::make_unique<HyperEdgeSegmentSplitter>(this);
    segmentSplitter->splitSegmentsOnCycles(dependencies, segments, criticalConflictThreshold);
}

void OrthogonalRoutingGenerator::numberRoutingSlots(const std::vector<HyperEdgeSegment*>& segments) {
    queue_.clear();
    rightwardQueue_.clear();
    for (HyperEdgeSegment* segment : segments) {
        segment->inDepWeight = static_cast<std::int64_t>(segment->incomingSegmentDeps.size());
        segment->outDepWeight = static_cast<std::int64_t>(segment->outgoingSegmentDeps.size());
        if (segment->inDepWeight == 0) queue_.push_back(segment);
        if (segment->outDepWeight == 0 && segment->incomingConnectionCoordinates.empty()) {
            rightwardQueue_.push_back(segment);
        }
    }

    // Longest paths from the sources.
    std::int64_t highestSlot = -1;
    for (std::size_t head = 0; head < queue_.size(); ++head) {
        HyperEdgeSegment* source = queue_[head];
        for (HyperEdgeSegmentDependency* dependency : source->outgoingSegmentDeps) {
            HyperEdgeSegment* target = dependency->target;
            if (!target) continue;
            target->routingSlot = std::max(target->routingSlot, source->routingSlot + 1);
            highestSlot = std::max(highestSlot, target->routingSlot);
            if (--target->inDepWeight == 0) queue_.push_back(target);
        }
    }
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

void OrthogonalRoutingGenerator::breakDependencyCycles(const std::vector<HyperEdgeSegment*>& segments, Random& random) {
    // Weightless dependencies are detached, the others reversed.
    HyperEdgeSegmentDependency::detachOrReverseAll(
        HyperEdgeCycleDetector::findCycleDependencies(segments, false, std::nullopt, random), true);
}

}  // namespace kavel::layered::p5edges::orthogonal
