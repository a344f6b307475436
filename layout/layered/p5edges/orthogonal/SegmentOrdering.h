// The greedy linear order of the cycle detector, written once for every way
// of holding the dependencies: segments without outgoing weight go to the
// right end, those without incoming weight to the left, otherwise the one
// with the largest surplus of outgoing over incoming weight comes next from
// the left (ties drawn at random). It reads the dependencies through a view:
//
//   std::size_t size() const;
//   // Per segment, the summed weights of all its incoming and outgoing
//   // dependencies, and of the CRITICAL ones among them.
//   void tally(std::vector<SegmentWeights>& weights) const;
//   // Calls out(t, weight, type) for each dependency from i to t in the
//   // order of i's outgoing list, and in(s, weight, type) for each from s to
//   // i in the order of i's incoming list, passing over every neighbour for
//   // which skip(neighbour) holds. Where one neighbour has both, its out call
//   // comes first; otherwise the two kinds of calls may interleave.
//   template <class Skip, class Out, class In>
//   void forEachDependency(std::size_t i, Skip&& skip, Out&& out, In&& in) const;
//
// The interleaving is free because placing a segment changes the in weight
// of its targets (and may queue them as sources) and the out weight of its
// sources (and may queue them as sinks): two calls only meet when they name
// the same neighbour, and the two queues keep the order of their own lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "layout/core/Cancellation.h"
#include "layout/core/Value.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"

namespace kavel::layered::p5edges::orthogonal {

struct SegmentWeights {
    std::int64_t in = 0;
    std::int64_t out = 0;
    std::int64_t criticalIn = 0;
    std::int64_t criticalOut = 0;
};

// The 64 bits a seed value stands for: numbers as stored, texts by a stable
// hash, anything else by the hash of its text form.
std::uint64_t segmentOrderSeed(const Value& value);

template <class View>
class SegmentOrdering {
public:
    using Type = HyperEdgeSegmentDependency::DependencyType;

    SegmentOrdering(const View& view, bool criticalOnly, const std::optional<Value>& seed, Random& random)
        : view_(view), criticalOnly_(criticalOnly), seed_(seed), random_(random) {}

    // Places every segment; afterwards mark(i) orders them from left to
    // right (n + 1 ... 2n when each segment was placed once).
    void run() {
        tally();
        order();
    }

    const std::vector<std::int64_t>& marks() const { return mark_; }
    bool counts(Type type) const { return !criticalOnly_ || type == Type::CRITICAL; }

private:
    void tally() {
        const std::size_t n = view_.size();
        std::vector<SegmentWeights> weights(n);
        view_.tally(weights);
        mark_.assign(n, 0);
        in_.assign(n, 0);
        out_.assign(n, 0);
        criticalIn_.assign(n, 0);
        criticalOut_.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            mark_[i] = -static_cast<std::int64_t>(i + 1);
            criticalIn_[i] = weights[i].criticalIn;
            criticalOut_[i] = weights[i].criticalOut;
            in_[i] = criticalOnly_ ? weights[i].criticalIn : weights[i].in;
            out_[i] = criticalOnly_ ? weights[i].criticalOut : weights[i].out;
            if (out_[i] == 0) {
                sinks_.push_back(i);
            } else if (in_[i] == 0) {
                sources_.push_back(i);
            }
        }
    }

    void relaxNeighbours(std::size_t segment) {
        view_.forEachDependency(
            segment, [this](std::size_t neighbour) { return mark_[neighbour] >= 0; },
            [this](std::size_t t, std::int64_t weight, Type type) {
                if (!counts(type) || weight <= 0) return;
                in_[t] -= weight;
                if (type == Type::CRITICAL) criticalIn_[t] -= weight;
                if (in_[t] >= 1) return;
                if (out_[t] > 0) sources_.push_back(t);
            },
            [this](std::size_t s, std::int64_t weight, Type type) {
                if (!counts(type) || weight <= 0) return;
                out_[s] -= weight;
                if (type == Type::CRITICAL) criticalOut_[s] -= weight;
                if (out_[s] >= 1) return;
                if (in_[s] > 0) sinks_.push_back(s);
            });
    }

    std::size_t drawIndex(std::size_t bound) {
        if (bound < 2) return 0;
        if (!seeded_) {
            if (!seed_) {
                auto limit = static_cast<std::int32_t>(std::min<std::size_t>(bound, INT32_MAX));
                return static_cast<std::size_t>(random_.nextBelow(limit));
            }
            randomState_ = segmentOrderSeed(*seed_);
            seeded_ = true;
        }
        randomState_ = randomState_ * 0x27bb2ee687b0b0fdULL + 0xb504f32dULL;
        double r = static_cast<double>(randomState_ >> 11) * 0x1.0p-53;
        auto index = static_cast<std::size_t>(static_cast<double>(bound) * r);
        return std::min(bound - 1, index);
    }

    void order() {
        const std::size_t size = view_.size();
        const auto n = static_cast<std::int64_t>(size);
        std::int64_t nextSinkMark = n - 1;
        std::int64_t nextSourceMark = n + 1;
        if (seed_) {
            randomState_ = segmentOrderSeed(*seed_);
            seeded_ = true;
        }

        // Sorted ascending by the start marks -1, -2, ...: the list reversed.
        // Placed segments (mark 0 or more) are skipped and dropped lazily.
        std::vector<std::size_t> unplaced;
        unplaced.reserve(size);
        for (std::size_t i = size; i-- > 0;) unplaced.push_back(i);
        std::size_t unplacedCount = unplaced.size();
        std::vector<std::size_t> candidates;

        auto place = [&](std::size_t index, std::int64_t newMark) {
            if (mark_[index] < 0) --unplacedCount;
            mark_[index] = newMark;
            relaxNeighbours(index);
        };

        while (unplacedCount > 0) {
            checkCancellation();
            while (sinksHead_ < sinks_.size()) place(sinks_[sinksHead_++], nextSinkMark--);
            while (sourcesHead_ < sources_.size()) place(sources_[sourcesHead_++], nextSourceMark++);
            if (unplacedCount == 0) break;

            std::erase_if(unplaced, [&](std::size_t i) { return mark_[i] >= 0; });
            std::int64_t bestSurplus = std::numeric_limits<std::int64_t>::min();
            candidates.clear();
            for (std::size_t i : unplaced) {
                if (!criticalOnly_ && criticalOut_[i] > 0 && criticalIn_[i] <= 0) {
                    candidates.assign(1, i);
                    break;
                }
                std::int64_t surplus = out_[i] - in_[i];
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

        for (std::int64_t& m : mark_) {
            if (m < n) m += n + 1;
        }
    }

    const View& view_;
    bool criticalOnly_;
    std::optional<Value> seed_;
    Random& random_;

    std::vector<std::int64_t> mark_;
    std::vector<std::int64_t> in_;
    std::vector<std::int64_t> out_;
    std::vector<std::int64_t> criticalIn_;
    std::vector<std::int64_t> criticalOut_;
    // First-in first-out queues of segment indices, read through a head.
    std::vector<std::size_t> sources_;
    std::vector<std::size_t> sinks_;
    std::size_t sourcesHead_ = 0;
    std::size_t sinksHead_ = 0;
    std::uint64_t randomState_ = 0;
    bool seeded_ = false;
};

}  // namespace kavel::layered::p5edges::orthogonal
