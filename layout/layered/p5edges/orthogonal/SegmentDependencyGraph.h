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

#include <algorithm>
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

    // Up to this many segments, a square table (2 bytes a pair, both ways
    // round, so that each segment's row is one run) keeps every pair's
    // dependencies instead of weighing them again on every walk: 16 MB.
    static constexpr std::size_t maxKeptSegments = 2828;

    // The segments' indices go into their `scratch`. The list may grow by
    // split partners (see recordSplit) but must not change otherwise.
    SegmentDependencyGraph(const OrthogonalRoutingGenerator& generator, const std::vector<HyperEdgeSegment*>& segments);

    std::size_t size() const { return segments_.size(); }

    // Weighs every pair (i < j) once, in list order, as the pair pass does,
    // and calls onCritical(source, target) for each critical dependency in
    // the order the pass adds them. Comes first.
    template <class F>
    void weighPairs(F&& onCritical);

    // Before the segment at `segment` is split: its pairs as they are.
    void beforeSplit(std::size_t segment);
    // After it was split because of the one at `cause`; its partner is the
    // last segment of the list.
    void recordSplit(std::size_t segment, std::size_t cause);

    // The current dependencies between two segments.
    Dependencies between(std::size_t a, std::size_t b) const;

    // Summed over the pairs and kept up to date through the splits.
    void tally(std::vector<SegmentWeights>& weights) const { weights = weights_; }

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

    // What a pair needs of a segment, next to the others: most segments of a
    // dense gap join one incoming and one outgoing coordinate.
    struct Shape {
        double start;
        double end;
        double in;
        double out;
        // Straight segments weigh nothing; single ones are weighed here.
        bool straight;
        bool single;
    };
    void refreshShape(std::size_t i);

    // A pair's dependencies packed into 16 bits, for the pair (low, high)
    // with low < high: the kind in the low three bits (0 none, 1 low ->
    // high, 2 high -> low, 3 both ways weightless, 4 critical low -> high,
    // 5 critical high -> low, 6 critical both ways), the weight above; or
    // kUnknown, when too heavy to pack.
    using Code = std::uint16_t;
    static constexpr Code kUnknown = 7;
    static Code pack(std::size_t low, std::size_t high, const Dependencies& dependencies);
    static Dependencies unpack(std::size_t low, std::size_t high, Code code);

    // The pair pass's dependencies of two segments (first, second in the
    // generator's order of arguments), as a code or in full.
    Code evaluateCode(std::size_t first, std::size_t second) const;
    Dependencies evaluate(std::size_t first, std::size_t second) const;
    // The generator's weighing of two single segments, step by step the
    // same: each coordinate list holds one value.
    Code evaluateSingles(std::size_t first, std::size_t second) const;
    // The current dependencies of a pair, not kept: those of the latest
    // split of either segment, or of the pair pass.
    Code weighCode(std::size_t a, std::size_t b) const;
    Dependencies weigh(std::size_t a, std::size_t b) const;
    // The pair's code if kept, else kUnknown. A pair of two segments never
    // split lies in the pair pass's table; any other pair in the row of its
    // piece that the latest split made.
    Code keptCode(std::size_t a, std::size_t b) const {
        if (kept_.empty()) return kUnknown;
        const std::ptrdiff_t ra = reset_[a];
        const std::ptrdiff_t rb = reset_[b];
        if (ra < 0 && rb < 0) return kept_[a * originalCount_ + b];
        const std::size_t piece = ra > rb ? a : b;
        const std::vector<Code>& row = pieceRows_[pieceRow_[piece]];
        const std::size_t other = piece == a ? b : a;
        return other < row.size() ? row[other] : kUnknown;
    }
    // Whether the pair has any dependency.
    bool joined(std::size_t a, std::size_t b) const {
        const Code code = keptCode(a, b);
        if (code == kUnknown) return between(a, b).count != 0;
        return code != 0;
    }

    void addWeights(std::size_t low, std::size_t high, Code code, std::int64_t sign);
    void addWeights(const Dependencies& dependencies, std::int64_t sign);
    // addWeights of what the pair holds now.
    void addPairWeights(std::size_t a, std::size_t b, std::int64_t sign);

    template <class Out, class In>
    static void emit(std::size_t i, const Dependencies& dependencies, Out& out, In& in);
    // emit(i, between(i, t)), from the pair's code where there is one.
    template <class Out, class In>
    void emitCode(std::size_t i, std::size_t t, Code code, Out& out, In& in) const;

    const OrthogonalRoutingGenerator& generator_;
    const std::vector<HyperEdgeSegment*>& segments_;
    std::vector<Shape> shapes_;
    double conflictThreshold_;
    double criticalThreshold_;
    double margin_;
    std::size_t originalCount_;
    // Per segment, the split that gave it its current lists, or -1.
    std::vector<std::ptrdiff_t> reset_;
    std::vector<Split> splits_;
    std::vector<SegmentWeights> weights_;
    // Row a, column b: the pair pass's codes of segments never split; empty
    // for a large gap.
    std::vector<Code> kept_;
    // Per split piece (by pieceRow_), its codes with every segment of the
    // list when it was made.
    std::vector<std::vector<Code>> pieceRows_;
    std::vector<std::size_t> pieceRow_;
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

template <class Out, class In>
void SegmentDependencyGraph::emitCode(std::size_t i, std::size_t t, Code code, Out& out, In& in) const {
    const bool iLow = i < t;
    const std::int64_t weight = code >> 3;
    switch (code & 7) {
        case 0:
            return;
        case 1:
        case 2:
            if (((code & 7) == 1) == iLow) {
                out(t, weight, Type::REGULAR);
            } else {
                in(t, weight, Type::REGULAR);
            }
            return;
        case 3:
            out(t, 0, Type::REGULAR);
            in(t, 0, Type::REGULAR);
            return;
        case 4:
        case 5:
            if (((code & 7) == 4) == iLow) {
                out(t, 1, Type::CRITICAL);
            } else {
                in(t, 1, Type::CRITICAL);
            }
            return;
        case 6:
            out(t, 1, Type::CRITICAL);
            in(t, 1, Type::CRITICAL);
            return;
        default:
            emit(i, between(i, t), out, in);
            return;
    }
}

template <class F>
void SegmentDependencyGraph::weighPairs(F&& onCritical) {
    const std::size_t n = originalCount_;
    weights_.assign(n, SegmentWeights{});
    const bool keeping = n <= maxKeptSegments;
    if (keeping) kept_.assign(n * n, kUnknown);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        cancellationPoint();
        for (std::size_t j = i + 1; j < n; ++j) {
            Code code = evaluateCode(i, j);
            if (code == kUnknown) {
                const Dependencies dependencies = evaluate(i, j);
                addWeights(dependencies, 1);
                for (int k = 0; k < dependencies.count; ++k) {
                    const Dependency& d = dependencies.items[k];
                    if (d.type == Type::CRITICAL) onCritical(d.source, d.target);
                }
            } else {
                addWeights(i, j, code, 1);
                // The pair pass adds a critical dependency from the second
                // segment first.
                const Code kind = code & 7;
                if (kind == 5 || kind == 6) onCritical(j, i);
                if (kind == 4 || kind == 6) onCritical(i, j);
            }
            if (keeping) kept_[i * n + j] = code;
        }
    }
    // The lower half mirrors the upper one, copied block by block.
    constexpr std::size_t block = 64;
    for (std::size_t i0 = 0; keeping && i0 < n; i0 += block) {
        for (std::size_t j0 = i0; j0 < n; j0 += block) {
            for (std::size_t i = i0; i < std::min(n, i0 + block); ++i) {
                for (std::size_t j = std::max(j0, i + 1); j < std::min(n, j0 + block); ++j) {
                    kept_[j * n + i] = kept_[i * n + j];
                }
            }
        }
    }
}

template <class Skip, class Out, class In>
void SegmentDependencyGraph::forEachDependency(std::size_t i, Skip&& skip, Out&& out, In&& in) const {
    // The walk decides the order of the neighbours; the pairs' codes what
    // each holds.
    auto visit = [&](std::size_t t) {
        if (!skip(t)) emitCode(i, t, keptCode(i, t), out, in);
    };
    const std::ptrdiff_t own = reset_[i];
    if (own < 0 && !kept_.empty()) {
        // The pair pass's part, read straight from the segment's row.
        const Code* row = kept_.data() + i * originalCount_;
        for (std::size_t t = 0; t < originalCount_; ++t) {
            if (row[t] == 0 || t == i || reset_[t] >= 0 || skip(t)) continue;
            emitCode(i, t, row[t], out, in);
        }
    } else if (own < 0) {
        for (std::size_t t = 0; t < originalCount_; ++t) {
            if (t != i && reset_[t] < 0) visit(t);
        }
    } else {
        const Split& split = splits_[static_cast<std::size_t>(own)];
        // The critical link to the cause, unless the cause was split since.
        if (reset_[split.cause] < own) visit(split.cause);
        for (std::size_t o = 0; o < split.listSize; ++o) {
            if (o == split.segment || o == split.cause || o == split.partner || reset_[o] > own) continue;
            visit(o);
        }
    }
    for (std::size_t e = static_cast<std::size_t>(own + 1); e < splits_.size(); ++e) {
        visit(splits_[e].segment);
        visit(splits_[e].partner);
    }
}

}  // namespace kavel::layered::p5edges::orthogonal
