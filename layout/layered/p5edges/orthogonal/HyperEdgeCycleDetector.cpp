// Greedy linear ordering of the segments of a gap; per-segment weights sit
// in arrays indexed by the segment's place in the list.
#include "layout/layered/p5edges/orthogonal/HyperEdgeCycleDetector.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "layout/layered/driver/Random.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"

namespace kavel::layered::p5edges::orthogonal {

namespace {

using Type = HyperEdgeSegmentDependency::DependencyType;
constexpr std::ptrdiff_t kMissing = -1;

// The working state of one call.
struct Ordering {
    const std::vector<HyperEdgeSegment*>& segments;
    bool criticalOnly;
    const std::optional<Value>& seed;
    Random& random;

    std::vector<std::int64_t> mark;
    std::vector<std::int64_t> inWeight;
    std::vector<std::int64_t> outWeight;
    std::vector<std::int64_t> criticalInWeight;
    std::vector<std::int64_t> criticalOutWeight;
    // First-in first-out queues of segment indices, read through a head.
    std::vector<std::size_t> sources;
    std::vector<std::size_t> sinks;
    std::size_t sourcesHead = 0;
    std::size_t sinksHead = 0;
    std::uint64_t randomState = 0;
    bool seeded = false;

    // The segment's index in the list, or kMissing for a segment that is not
    // in it (such a segment has no entry in any table).
    std::ptrdiff_t indexOf(const HyperEdgeSegment* segment) const {
        std::size_t index = segment->scratch;
        if (index < segments.size() && segments[index] == segment) return static_cast<std::ptrdiff_t>(index);
        return kMissing;
    }

    bool counts(const HyperEdgeSegmentDependency* dependency) const {
        return !criticalOnly || dependency->type == Type::CRITICAL;
    }

    void tallyWeights() {
        std::size_t n = segments.size();
        mark.assign(n, 0);
        inWeight.assign(n, 0);
        outWeight.assign(n, 0);
        criticalInWeight.assign(n, 0);
        criticalOutWeight.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) segments[i]->scratch = i;
        for (std::size_t i = 0; i < n; ++i) {
            const HyperEdgeSegment* segment = segments[i];
            mark[i] = -static_cast<std::int64_t>(i + 1);
            std::int64_t allIn = 0, allOut = 0;
            for (const HyperEdgeSegmentDependency* dependency : segment->incomingSegmentDeps) {
                allIn += dependency->weight;
                if (dependency->type == Type::CRITICAL) criticalInWeight[i] += dependency->weight;
            }
            for (const HyperEdgeSegmentDependency* dependency : segment->outgoingSegmentDeps) {
                allOut += dependency->weight;
                if (dependency->type == Type::CRITICAL) criticalOutWeight[i] += dependency->weight;
            }
            inWeight[i] = criticalOnly ? criticalInWeight[i] : allIn;
            outWeight[i] = criticalOnly ? criticalOutWeight[i] : allOut;
            if (outWeight[i] == 0) {
                sinks.push_back(i);
            } else if (inWeight[i] == 0) {
                sources.push_back(i);
            }
        }
    }

    void relaxNeighbours(const HyperEdgeSegment* segment) {
        for (const HyperEdgeSegmentDependency* dependency : segment->outgoingSegmentDeps) {
            if (!counts(dependency) || !dependency->target) continue;
            std::ptrdiff_t t = indexOf(dependency->target);
            if (t == kMissing || mark[t] >= 0 || dependency->weight <= 0) continue;
            inWeight[t] -= dependency->weight;
            if (dependency->type == Type::CRITICAL) criticalInWeight[t] -= dependency->weight;
            if (inWeight[t] >= 1) continue;
            if (outWeight[t] > 0) sources.push_back(static_cast<std::size_t>(t));
        }
        for (const HyperEdgeSegmentDependency* dependency : segment->incomingSegmentDeps) {
            if (!counts(dependency) || !dependency->source) continue;
            std::ptrdiff_t s = indexOf(dependency->source);
            if (s == kMissing || mark[s] >= 0 || dependency->weight <= 0) continue;
            outWeight[s] -= dependency->weight;
            if (dependency->type == Type::CRITICAL) criticalOutWeight[s] -= dependency->weight;
            if (outWeight[s] >= 1) continue;
            if (inWeight[s] > 0) sinks.push_back(static_cast<std::size_t>(s));
        }
    }

    std::size_t drawIndex(std::size_t bound) {
        if (bound < 2) return 0;
        if (!seeded) {
            if (!seed) {
                auto limit = static_cast<std::int32_t>(std::min<std::size_t>(bound, INT32_MAX));
                return static_cast<std::size_t>(random.nextBelow(limit));
            }
            randomState = HyperEdgeCycleDetector::seedFromValue(*seed);
            seeded = true;
        }
        randomState = randomState * 0x27bb2ee687b0b0fdULL + 0xb504f32dULL;
        double r = static_cast<double>(randomState >> 11) * 0x1.0p-53;
        auto index = static_cast<std::size_t>(static_cast<double>(bound) * r);
        return std::min(bound - 1, index);
    }

    void orderSegmentsLinearly() {
        std::int64_t n = static_cast<std::int64_t>(segments.size());
        std::int64_t nextSinkMark = n - 1;
        std::int64_t nextSourceMark = n + 1;
        if (seed) {
            randomState = HyperEdgeCycleDetector::seedFromValue(*seed);
            seeded = true;
        }

        // Sorted ascending by the start marks -1, -2, ...: the list reversed.
        // Placed segments (mark 0 or more) are skipped and dropped lazily.
        std::vector<std::size_t> unplaced;
        unplaced.reserve(segments.size());
        for (std::size_t i = segments.size(); i-- > 0;) unplaced.push_back(i);
        std::size_t unplacedCount = unplaced.size();
        std::vector<std::size_t> candidates;

        auto place = [&](std::size_t index, std::int64_t newMark) {
            if (mark[index] < 0) --unplacedCount;
            mark[index] = newMark;
            relaxNeighbours(segments[index]);
        };

        while (unplacedCount > 0) {
            checkCancellation();
            while (sinksHead < sinks.size()) place(sinks[sinksHead++], nextSinkMark--);
            while (sourcesHead < sources.size()) place(sources[sourcesHead++], nextSourceMark++);
            if (unplacedCount == 0) break;

            std::erase_if(unplaced, [&](std::size_t i) { return mark[i] >= 0; });
            std::int64_t bestSurplus = std::numeric_limits<std::int64_t>::min();
            candidates.clear();
            for (std::size_t i : unplaced) {
                if (!criticalOnly && criticalOutWeight[i] > 0 && criticalInWeight[i] <= 0) {
                    candidates.assign(1, i);
                    break;
                }
                std::int64_t surplus = outWeight[i] - inWeight[i];
                if (surplus > bestSurplus) {
                    candidates.clear();
                    bestSurplus = surplus;
                    candidates.push_back(i);
                } else if (surplus == bestSurplus) {
                    candidates.push_back(i);
                }
            }
            place(candidates[drawIndex(candidates.size())], nextSourceMark++);
        }

        for (std::int64_t& m : mark) {
            if (m < n) m += n + 1;
        }
    }
};

}  // namespace

std::vector<HyperEdgeSegmentDependency*> HyperEdgeCycleDetector::findCycleDependencies(
    const std::vector<HyperEdgeSegment*>& segments, bool criticalOnly, const std::optional<Value>& seed,
    Random& random) {
    Ordering ordering{segments, criticalOnly, seed, random, {}, {}, {}, {}, {}, {}, {}};
    ordering.tallyWeights();
    ordering.orderSegmentsLinearly();

    std::vector<HyperEdgeSegmentDependency*> result;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (HyperEdgeSegmentDependency* dependency : segments[i]->outgoingSegmentDeps) {
            if (!ordering.counts(dependency) || !dependency->target) continue;
            std::ptrdiff_t t = ordering.indexOf(dependency->target);
            std::int64_t targetMark = t == kMissing ? 0 : ordering.mark[t];
            if (ordering.mark[i] > targetMark) result.push_back(dependency);
        }
    }
    return result;
}

std::uint64_t HyperEdgeCycleDetector::seedFromValue(const Value& value) {
    auto textHash = [](std::string_view text) {
        // FNV-1a: stable across runs and machines.
        std::uint64_t hash = 0xcbf29ce484222325ULL;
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
