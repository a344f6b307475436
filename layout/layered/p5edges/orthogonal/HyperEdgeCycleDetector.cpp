// The greedy linear ordering over segments that hold their dependencies as
// objects in their lists; per-segment weights sit in arrays indexed by the
// segment's place in the list.
#include "layout/layered/p5edges/orthogonal/HyperEdgeCycleDetector.h"

#include <bit>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/SegmentOrdering.h"

namespace kavel::layered::p5edges::orthogonal {

namespace {

using Type = HyperEdgeSegmentDependency::DependencyType;
// Signed and negative, so it can never equal a list index; a result of indexOf must be compared
// with it before being cast to an unsigned index.
constexpr std::ptrdiff_t kMissing = -1;

// The segments' own dependency lists, as the ordering reads them.
class ListView {
public:
    // Writes each segment's place into its scratch field, which lets indexOf work without a
    // search. Only a reference to the list is kept, so the list must outlive the view and keep its
    // order. A second view over the same segments would overwrite the numbers.
    explicit ListView(const std::vector<HyperEdgeSegment*>& segments) : segments_(segments) {
        for (std::size_t i = 0; i < segments.size(); ++i) segments[i]->scratch = i;
    }

    std::size_t size() const { return segments_.size(); }

    // The segment's index in the list, or kMissing for a segment that is not
    // in it (such a segment has no entry in any table).
    std::ptrdiff_t indexOf(const HyperEdgeSegment* segment) const {
        // A segment outside the list may carry a leftover number, so the slot must also hold this
        // very pointer. With three segments listed, an outsider whose scratch is 0 passes the
        // range test but differs from segments_[0], and the answer is kMissing.
        std::size_t index = segment->scratch;
        if (index < segments_.size() && segments_[index] == segment) return static_cast<std::ptrdiff_t>(index);
        return kMissing;
    }

    // Adds onto what the array already holds, which needs an entry for each segment. A critical
    // dependency counts in both sums: one of weight 1 raises in by 1 and criticalIn by 1.
    void tally(std::vector<SegmentWeights>& weights) const {
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            SegmentWeights& w = weights[i];
            for (const HyperEdgeSegmentDependency* dependency : segments_[i]->incomingSegmentDeps) {
                w.in += dependency->weight;
                if (dependency->type == Type::CRITICAL) w.criticalIn += dependency->weight;
            }
            for (const HyperEdgeSegmentDependency* dependency : segments_[i]->outgoingSegmentDeps) {
                w.out += dependency->weight;
                if (dependency->type == Type::CRITICAL) w.criticalOut += dependency->weight;
            }
        }
    }

    // Hands outgoing dependencies to `out` with the target's index and incoming ones to `in` with
    // the source's. Ends that are null, outside the list or refused by `skip` are passed over. The
    // type goes along, so the caller decides whether critical ones alone matter.
    template <class Skip, class Out, class In>
    void forEachDependency(std::size_t i, Skip&& skip, Out&& out, In&& in) const {
        for (const HyperEdgeSegmentDependency* dependency : segments_[i]->outgoingSegmentDeps) {
            if (!dependency->target) continue;
            std::ptrdiff_t t = indexOf(dependency->target);
            if (t == kMissing || skip(static_cast<std::size_t>(t))) continue;
            out(static_cast<std::size_t>(t), dependency->weight, dependency->type);
        }
        for (const HyperEdgeSegmentDependency* dependency : segments_[i]->incomingSegmentDeps) {
            if (!dependency->source) continue;
            std::ptrdiff_t s = indexOf(dependency->source);
            if (s == kMissing || skip(static_cast<std::size_t>(s))) continue;
            in(static_cast<std::size_t>(s), dependency->weight, dependency->type);
        }
    }

private:
    const std::vector<HyperEdgeSegment*>& segments_;
};

}  // namespace

std::vector<HyperEdgeSegmentDependency*> HyperEdgeCycleDetector::findCycleDependencies(
    const std::vector<HyperEdgeSegment*>& segments, bool criticalOnly, const std::optional<Value>& seed,
    Random& random) {
    ListView view(segments);
    SegmentOrdering<ListView> ordering(view, criticalOnly, seed, random);
    ordering.run();
    const std::vector<std::int64_t>& mark = ordering.marks();

    std::vector<HyperEdgeSegmentDependency*> result;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Walking the outgoing lists alone meets each dependency once, at its source.
        for (HyperEdgeSegmentDependency* dependency : segments[i]->outgoingSegmentDeps) {
            if (!ordering.counts(dependency->type) || !dependency->target) continue;
            std::ptrdiff_t t = view.indexOf(dependency->target);
            std::int64_t targetMark = t == kMissing ? 0 : mark[static_cast<std::size_t>(t)];
            // With marks A=1, B=2, C=3, the dependencies A->B and B->C point forward and stay out,
            // while C->A has 3 > 1 and is answered. A target outside the list counts as mark 0.
            if (mark[i] > targetMark) result.push_back(dependency);
        }
    }
    return result;
}

std::uint64_t HyperEdgeCycleDetector::seedFromValue(const Value& value) {
    return segmentOrderSeed(value);
}

// The kind matters, not just the numeric value: Int 1 gives 1, while Double 1.0 gives its bit
// pattern 0x3FF0000000000000. A negative Int wraps, so -1 gives the largest 64-bit value.
std::uint64_t segmentOrderSeed(const Value& value) {
    auto textHash = [](std::string_view text) {
        // FNV-1a: stable across runs and machines.
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        // Reading bytes as unsigned keeps those above 127 from being sign-extended into the high
        // bits, which would make the hash depend on the platform's char.
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 0x100000001b3ULL;
        }
        return hash;
    };
    switch (value.kind()) {
        case ValueKind::Int:
            return static_cast<std::uint64_t>(value.intValue());
        case ValueKind::Double:
            return std::bit_cast<std::uint64_t>(value.doubleValue());
        case ValueKind::Text:
            return textHash(value.textValue());
        default:
            return textHash(value.toText());
    }
}

}  // namespace kavel::layered::p5edges::orthogonal
