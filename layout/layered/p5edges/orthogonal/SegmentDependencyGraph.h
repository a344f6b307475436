// The dependencies among the segments of one gap, worked out from the
// segments' coordinates whenever they are asked for instead of being made
// and stored: a gap where thousands of edges overlap has millions of them.
//
// What is kept is what decides the dependency lists the generator would
// have built one dependency at a time. The pair pass weighs every pair
// (i < j) in list order, so each segment's lists hold its neighbours in
// ascending index order. A split detaches every dependency of the split
// segment and links the two pieces again: a critical one from the segment to
// its cause and one from the cause to the partner, then the pairs of every
// other segment of the list with the segment and with the partner, each
// appended to the lists. So a segment's list is its pair-pass part (the
// neighbours never split, when it was never split itself) or the part of its
// own split, followed by what each later split appended; and the
// dependencies of one pair are those of the latest split of either segment,
// or of the pair pass. Segments split once at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"
#include "layout/layered/p5edges/orthogonal/SegmentOrdering.h"

namespace kavel::layered::p5edges::orthogonal {

class SegmentDependencyGraph {
public:
    using Type = HyperEdgeSegmentDependency::DependencyType;
    // One dependency, by the indices of its ends in the segment list.
    struct Dependency {
        std::size_t source;
        std::size_t target;
        std::int64_t weight;
        Type type;
    };
    // The dependencies of one pair: none, one, or two.
    struct Dependencies {
        Dependency items[2];
        int count = 0;
    };

    // The segments' indices go into their `scratch`. The list may grow by
    // split partners (see recordSplit) but must not change otherwise.
    SegmentDependencyGraph(const OrthogonalRoutingGenerator& generator, const std::vector<HyperEdgeSegment*>& segments);

    std::size_t size() const { return segments_.size(); }

    // The segment at `segment` was split because of the one at `cause`; its
    // partner is the last segment of the list.
    void recordSplit(std::size_t segment, std::size_t cause);

    // The current dependencies between two segments.
    Dependencies between(std::size_t a, std::size_t b) const;
    // Every pair's dependencies as the pair pass makes them, each pair
    // (i < j) once, in list order.
    template <class F>
    void forEachPair(F&& f) const;

    void tally(std::vector<SegmentWeights>& weights) const;
    // Weights the caller summed over forEachPair, which tally hands out
    // while no split is recorded.
    void keepTally(std::vector<SegmentWeights> weights) { pairPassWeights_ = std::move(weights); }

    template <class Skip, class Out, class In>
    void forEachDependency(std::size_t i, Skip&& skip, Out&& out, In&& in) const;

    // The routing slots of the segments once every dependency that points
    // against the marks (the cycle detector's order) is dropped (weightless)
    // or turned around: the longest dependency paths, and the segments that
    // only end in the far layer pushed to the highest slot.
    void numberRoutingSlots(const std::vector<std::int64_t>& marks) const;
    // The same by a walk that does not rely on the marks being distinct;
    // numberRoutingSlots falls back on it where they are not.
    void numberRoutingSlotsInAnyOrder(const std::vector<std::int64_t>& marks) const;

private:
    struct Split {
        std::size_t segment;
        std::size_t partner;
        std::size_t cause;
        // The length of the list when the pieces were linked.
        std::size_t listSize;
    };

    Dependencies evaluate(std::size_t first, std::size_t second) const;
    // The dependencies that remain once those against the marks are handled.
    Dependencies finalDependencies(std::size_t a, std::size_t b, const std::vector<std::int64_t>& marks) const;
    std::ptrdiff_t resetOf(std::size_t i) const { return reset_[i]; }

    template <class Out, class In>
    static void emit(std::size_t i, const Dependencies& dependencies, Out& out, In& in);

    const OrthogonalRoutingGenerator& generator_;
    const std::vector<HyperEdgeSegment*>& segments_;
    std::size_t originalCount_;
    // Per segment, the split that gave it its current lists, or -1.
    std::vector<std::ptrdiff_t> reset_;
    std::vector<Split> splits_;
    std::vector<SegmentWeights> pairPassWeights_;
};

template <class Out, class In>
void SegmentDependencyGraph::emit(std::size_t i, const Dependencies& dependencies, Out& out, In& in) {
    // A neighbour's outgoing entry is handled before its incoming one.
    for (int k = 0; k < dependencies.count; ++k) {
        const Dependency& d = dependencies.items[k];
        if (d.source == i) out(d.target, d.weight, d.type);
    }
    for (int k = 0; k < dependencies.count; ++k) {
        const Dependency& d = dependencies.items[k];
        if (d.target == i) in(d.source, d.weight, d.type);
    }
}

template <class F>
void SegmentDependencyGraph::forEachPair(F&& f) const {
    for (std::size_t i = 0; i + 1 < originalCount_; ++i) {
        cancellationPoint();
        for (std::size_t j = i + 1; j < originalCount_; ++j) f(evaluate(i, j));
    }
}

template <class Skip, class Out, class In>
void SegmentDependencyGraph::forEachDependency(std::size_t i, Skip&& skip, Out&& out, In&& in) const {
    const std::ptrdiff_t own = reset_[i];
    if (own < 0) {
        for (std::size_t t = 0; t < originalCount_; ++t) {
            if (t == i || reset_[t] >= 0 || skip(t)) continue;
            emit(i, evaluate(i, t), out, in);
        }
    } else {
        const Split& split = splits_[static_cast<std::size_t>(own)];
        // The critical link to the cause, unless the cause was split since.
        if (reset_[split.cause] < own && !skip(split.cause)) {
            if (i == split.segment) {
                out(split.cause, 1, Type::CRITICAL);
            } else {
                in(split.cause, 1, Type::CRITICAL);
            }
        }
        for (std::size_t o = 0; o < split.listSize; ++o) {
            if (o == split.segment || o == split.cause || o == split.partner) continue;
            if (reset_[o] > own || skip(o)) continue;
            emit(i, evaluate(o, i), out, in);
        }
    }
    for (std::size_t e = static_cast<std::size_t>(own + 1); e < splits_.size(); ++e) {
        const Split& split = splits_[e];
        if (i == split.cause) {
            if (!skip(split.segment)) in(split.segment, 1, Type::CRITICAL);
            if (!skip(split.partner)) out(split.partner, 1, Type::CRITICAL);
        } else {
            if (!skip(split.segment)) emit(i, evaluate(i, split.segment), out, in);
            if (!skip(split.partner)) emit(i, evaluate(i, split.partner), out, in);
        }
    }
}

}  // namespace kavel::layered::p5edges::orthogonal
