// Pairs weighed on demand, split links replayed, and routing slots numbered
// from the cycle detector's marks.
#include "layout/layered/p5edges/orthogonal/SegmentDependencyGraph.h"

#include <algorithm>
#include <numeric>

namespace kavel::layered::p5edges::orthogonal {

SegmentDependencyGraph::SegmentDependencyGraph(const OrthogonalRoutingGenerator& generator,
                                               const std::vector<HyperEdgeSegment*>& segments)
    : generator_(generator), segments_(segments), originalCount_(segments.size()), reset_(segments.size(), -1) {
    for (std::size_t i = 0; i < segments.size(); ++i) segments[i]->scratch = i;
}

void SegmentDependencyGraph::recordSplit(std::size_t segment, std::size_t cause) {
    const std::size_t partner = segments_.size() - 1;
    segments_[partner]->scratch = partner;
    const auto index = static_cast<std::ptrdiff_t>(splits_.size());
    splits_.push_back(Split{segment, partner, cause, segments_.size()});
    reset_.resize(segments_.size(), -1);
    reset_[segment] = index;
    reset_[partner] = index;
}

SegmentDependencyGraph::Dependencies SegmentDependencyGraph::evaluate(std::size_t first, std::size_t second) const {
    const OrthogonalRoutingGenerator::PairDependencies pair =
        generator_.pairDependencies(segments_[first], segments_[second]);
    Dependencies result;
    for (int k = 0; k < pair.count; ++k) {
        const OrthogonalRoutingGenerator::PairDependency& d = pair.items[k];
        result.items[result.count++] =
            Dependency{d.fromFirst ? first : second, d.fromFirst ? second : first, d.weight, d.type};
    }
    return result;
}

SegmentDependencyGraph::Dependencies SegmentDependencyGraph::between(std::size_t a, std::size_t b) const {
    const std::ptrdiff_t latest = std::max(reset_[a], reset_[b]);
    if (latest < 0) return evaluate(a, b);
    const Split& split = splits_[static_cast<std::size_t>(latest)];
    // The piece that the latest split made or changed, and the other one.
    const std::size_t piece = reset_[a] == latest ? a : b;
    const std::size_t other = piece == a ? b : a;
    Dependencies result;
    if (reset_[other] == latest) return result;  // the two pieces of one split
    if (other == split.cause) {
        if (piece == split.segment) {
            result.items[result.count++] = Dependency{piece, other, 1, Type::CRITICAL};
        } else {
            result.items[result.count++] = Dependency{other, piece, 1, Type::CRITICAL};
        }
        return result;
    }
    return evaluate(other, piece);
}

void SegmentDependencyGraph::tally(std::vector<SegmentWeights>& weights) const {
    if (splits_.empty() && pairPassWeights_.size() == segments_.size()) {
        weights = pairPassWeights_;
        return;
    }
    const std::size_t n = segments_.size();
    for (std::size_t a = 0; a + 1 < n; ++a) {
        cancellationPoint();
        for (std::size_t b = a + 1; b < n; ++b) {
            const Dependencies dependencies = between(a, b);
            for (int k = 0; k < dependencies.count; ++k) {
                const Dependency& d = dependencies.items[k];
                weights[d.source].out += d.weight;
                weights[d.target].in += d.weight;
                if (d.type == Type::CRITICAL) {
                    weights[d.source].criticalOut += d.weight;
                    weights[d.target].criticalIn += d.weight;
                }
            }
        }
    }
}

SegmentDependencyGraph::Dependencies SegmentDependencyGraph::finalDependencies(
    std::size_t a, std::size_t b, const std::vector<std::int64_t>& marks) const {
    // What breaking the cycles leaves: a dependency that points from a later
    // mark to an earlier one is dropped when weightless, else turned around.
    const Dependencies dependencies = between(a, b);
    Dependencies result;
    for (int k = 0; k < dependencies.count; ++k) {
        Dependency d = dependencies.items[k];
        if (marks[d.source] > marks[d.target]) {
            if (d.weight == 0) continue;
            std::swap(d.source, d.target);
        }
        result.items[result.count++] = d;
    }
    return result;
}

void SegmentDependencyGraph::numberRoutingSlots(const std::vector<std::int64_t>& marks) const {
    const std::size_t n = segments_.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&marks](std::size_t a, std::size_t b) { return marks[a] < marks[b]; });
    for (std::size_t k = 1; k < n; ++k) {
        if (marks[order[k]] == marks[order[k - 1]]) {
            numberRoutingSlotsInAnyOrder(marks);
            return;
        }
    }

    // With distinct marks every remaining dependency runs from the earlier
    // mark to the later one, whatever the pair held: the marks' order is a
    // topological order, and each pair with dependencies is one step.
    std::vector<bool> hasSuccessor(n, false);
    std::int64_t highestSlot = -1;
    for (std::size_t k = 0; k < n; ++k) {
        cancellationPoint();
        HyperEdgeSegment* target = segments_[order[k]];
        bool hasPredecessor = false;
        for (std::size_t h = 0; h < k; ++h) {
            if (between(order[h], order[k]).count == 0) continue;
            hasPredecessor = true;
            hasSuccessor[order[h]] = true;
            target->routingSlot = std::max(target->routingSlot, segments_[order[h]]->routingSlot + 1);
        }
        if (hasPredecessor) highestSlot = std::max(highestSlot, target->routingSlot);
    }
    if (highestSlot < 0) return;
    // On a graph without cycles every predecessor already lies below its
    // successors: only the segments that end in the far layer alone move.
    for (std::size_t i = 0; i < n; ++i) {
        if (!hasSuccessor[i] && segments_[i]->incomingConnectionCoordinates.empty()) {
            segments_[i]->routingSlot = highestSlot;
        }
    }
}

void SegmentDependencyGraph::numberRoutingSlotsInAnyOrder(const std::vector<std::int64_t>& marks) const {
    // The generator's numbering step by step, on the dependencies that
    // remain; each segment's neighbours are weighed again when it is taken.
    const std::size_t n = segments_.size();
    std::vector<std::int64_t> inCount(n, 0);
    std::vector<std::int64_t> outCount(n, 0);
    for (std::size_t a = 0; a + 1 < n; ++a) {
        cancellationPoint();
        for (std::size_t b = a + 1; b < n; ++b) {
            const Dependencies dependencies = finalDependencies(a, b, marks);
            for (int k = 0; k < dependencies.count; ++k) {
                ++outCount[dependencies.items[k].source];
                ++inCount[dependencies.items[k].target];
            }
        }
    }
    std::vector<std::size_t> queue;
    std::vector<std::size_t> rightward;
    for (std::size_t i = 0; i < n; ++i) {
        if (inCount[i] == 0) queue.push_back(i);
        if (outCount[i] == 0 && segments_[i]->incomingConnectionCoordinates.empty()) rightward.push_back(i);
    }
    std::int64_t highestSlot = -1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        cancellationPoint();
        const std::size_t s = queue[head];
        for (std::size_t u = 0; u < n; ++u) {
            if (u == s) continue;
            const Dependencies dependencies = finalDependencies(s, u, marks);
            for (int k = 0; k < dependencies.count; ++k) {
                if (dependencies.items[k].source != s) continue;
                HyperEdgeSegment* target = segments_[u];
                target->routingSlot = std::max(target->routingSlot, segments_[s]->routingSlot + 1);
                highestSlot = std::max(highestSlot, target->routingSlot);
                if (--inCount[u] == 0) queue.push_back(u);
            }
        }
    }
    if (highestSlot < 0) return;
    for (std::size_t i : rightward) segments_[i]->routingSlot = highestSlot;
    for (std::size_t head = 0; head < rightward.size(); ++head) {
        cancellationPoint();
        const std::size_t r = rightward[head];
        for (std::size_t u = 0; u < n; ++u) {
            if (u == r) continue;
            const Dependencies dependencies = finalDependencies(u, r, marks);
            for (int k = 0; k < dependencies.count; ++k) {
                if (dependencies.items[k].target != r) continue;
                HyperEdgeSegment* source = segments_[u];
                if (!source->incomingConnectionCoordinates.empty()) continue;
                source->routingSlot = std::min(source->routingSlot, segments_[r]->routingSlot - 1);
                if (--outCount[u] == 0) rightward.push_back(u);
            }
        }
    }
}

}  // namespace kavel::layered::p5edges::orthogonal
