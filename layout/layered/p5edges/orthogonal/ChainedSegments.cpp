// Checks the conditions by sorting, weighs the few pairs in conflict, and
// numbers the slots along the two directions' orders.
#include "layout/layered/p5edges/orthogonal/ChainedSegments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"

namespace kavel::layered::p5edges::orthogonal {

namespace {

struct Piece {
    HyperEdgeSegment* segment;
    double in;
    double out;
    double start;
    double end;
};

// The generator's conflict tests of one outgoing against one incoming
// coordinate. Each holds on a run of incoming coordinates around the
// outgoing one and fails further out, whichever way the values round.
bool within(double p, double q, double threshold) {
    return q - threshold < p && p < q + threshold;
}

bool ascendingWithoutNesting(std::vector<Piece>& pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        if (pieces[k].end <= pieces[k - 1].end) return false;
    }
    return true;
}

// Pairs in conflict beyond this many per segment (plus a few) are left to
// the pair weighing: they would make the check itself quadratic.
constexpr std::size_t kConflictsPerSegment = 8;
constexpr std::size_t kConflictsAtLeast = 1024;

}  // namespace

bool ChainedSegments::numberRoutingSlots(const std::vector<HyperEdgeSegment*>& segments,
                                         const OrthogonalRoutingGenerator& generator) {
    const double conflictThreshold = generator.conflictThreshold;
    const double criticalThreshold = generator.criticalConflictThreshold;
    std::vector<Piece> up;
    std::vector<Piece> down;
    std::vector<double> coordinates;
    for (HyperEdgeSegment* segment : segments) {
        if (std::fabs(segment->startPosition - segment->endPosition) <
            OrthogonalRoutingGenerator::straightnessTolerance) {
            continue;
        }
        if (segment->incomingConnectionCoordinates.size() != 1 || segment->outgoingConnectionCoordinates.size() != 1 ||
            segment->routingSlot != 0) {
            return false;
        }
        const double in = segment->incomingConnectionCoordinates[0];
        const double out = segment->outgoingConnectionCoordinates[0];
        if (!std::isfinite(in) || !std::isfinite(out)) return false;
        coordinates.push_back(in);
        coordinates.push_back(out);
        if (out < in) {
            up.push_back(Piece{segment, in, out, out, in});
        } else {
            down.push_back(Piece{segment, in, out, in, out});
        }
    }

    std::sort(coordinates.begin(), coordinates.end());
    if (std::adjacent_find(coordinates.begin(), coordinates.end()) != coordinates.end()) return false;
    if (!ascendingWithoutNesting(up) || !ascendingWithoutNesting(down)) return false;
    // No segment running down may overlap one running up: the up segment
    // starting last before it reaches furthest of those, and the one starting
    // first after it is the first to begin inside it.
    for (const Piece& piece : down) {
        auto after = std::lower_bound(up.begin(), up.end(), piece.start,
                                      [](const Piece& p, double value) { return p.start < value; });
        if (after != up.end() && after->start < piece.end) return false;
        if (after != up.begin() && std::prev(after)->end > piece.start) return false;
    }

    // Each segment's place in its direction's order: up segments by rising
    // start, then down segments by falling start. Dependencies between
    // overlapping segments of one direction run from the earlier place to
    // the later one.
    const std::size_t ups = up.size();
    std::vector<const Piece*> placed;
    placed.reserve(ups + down.size());
    for (const Piece& piece : up) placed.push_back(&piece);
    for (auto it = down.rbegin(); it != down.rend(); ++it) placed.push_back(&*it);
    const std::size_t n = placed.size();
    auto sameRun = [ups](std::size_t a, std::size_t b) { return (a < ups) == (b < ups); };
    // Of two places in one order, whether their segments overlap.
    auto overlap = [&](std::size_t a, std::size_t b) {
        const Piece& first = *placed[std::min(a, b)];
        const Piece& second = *placed[std::max(a, b)];
        const Piece& earlier = first.start < second.start ? first : second;
        const Piece& later = first.start < second.start ? second : first;
        return later.start < earlier.end;
    };

    // The pairs in conflict, critical ones too: of each outgoing coordinate,
    // the run of incoming coordinates of other segments around it.
    std::vector<std::pair<double, std::size_t>> incoming;
    incoming.reserve(n);
    for (std::size_t i = 0; i < n; ++i) incoming.emplace_back(placed[i]->in, i);
    std::sort(incoming.begin(), incoming.end());
    const std::size_t limit = kConflictsPerSegment * n + kConflictsAtLeast;
    std::vector<std::pair<std::size_t, std::size_t>> conflicts;
    for (std::size_t i = 0; i < n; ++i) {
        const double p = placed[i]->out;
        const auto from = std::lower_bound(incoming.begin(), incoming.end(), std::make_pair(p, std::size_t{0}));
        // Returns false when the gap does not qualify, else whether the
        // coordinate is in conflict.
        bool qualifies = true;
        auto visit = [&](const std::pair<double, std::size_t>& entry) {
            const double q = entry.first;
            if (!within(p, q, criticalThreshold) && !within(p, q, conflictThreshold)) return false;
            if (entry.second == i) return true;
            if (conflicts.size() >= limit) {
                qualifies = false;
                return false;
            }
            conflicts.emplace_back(std::min(i, entry.second), std::max(i, entry.second));
            return true;
        };
        for (auto it = from; it != incoming.end() && visit(*it);) ++it;
        if (!qualifies) return false;
        for (auto it = from; it != incoming.begin() && visit(*std::prev(it));) --it;
        if (!qualifies) return false;
    }
    std::sort(conflicts.begin(), conflicts.end());
    conflicts.erase(std::unique(conflicts.begin(), conflicts.end()), conflicts.end());

    // Each pair in conflict weighed as the generator weighs it: a pair that
    // overlaps must keep its direction, any other adds a dependency of its
    // own. Dependencies both ways (weightless, or critical) make a cycle.
    std::vector<std::pair<std::size_t, std::size_t>> extra;
    for (auto [a, b] : conflicts) {
        const OrthogonalRoutingGenerator::PairDependencies pair =
            generator.pairDependencies(placed[a]->segment, placed[b]->segment);
        if (pair.count > 1 || (pair.count == 1 && pair.items[0].weight <= 0)) return false;
        if (sameRun(a, b) && overlap(a, b)) {
            if (pair.count != 1 || !pair.items[0].fromFirst) return false;
            continue;
        }
        if (pair.count == 0) continue;
        extra.push_back(pair.items[0].fromFirst ? std::make_pair(a, b) : std::make_pair(b, a));
    }

    // The added dependencies by target, and how many of each target's
    // sources are still to be numbered.
    std::vector<std::size_t> firstSource(n + 1, 0);
    std::vector<std::size_t> firstTarget(n + 1, 0);
    for (auto [source, target] : extra) {
        ++firstSource[target + 1];
        ++firstTarget[source + 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        firstSource[i + 1] += firstSource[i];
        firstTarget[i + 1] += firstTarget[i];
    }
    std::vector<std::size_t> sources(extra.size());
    std::vector<std::size_t> targets(extra.size());
    {
        std::vector<std::size_t> nextSource(firstSource.begin(), firstSource.end() - 1);
        std::vector<std::size_t> nextTarget(firstTarget.begin(), firstTarget.end() - 1);
        for (auto [source, target] : extra) {
            sources[nextSource[target]++] = source;
            targets[nextTarget[source]++] = target;
        }
    }
    std::vector<std::size_t> waiting(n);
    for (std::size_t i = 0; i < n; ++i) waiting[i] = firstSource[i + 1] - firstSource[i];

    // Longest paths, taking each order's segments in turn while the added
    // dependencies allow; when neither order can go on they may form a
    // cycle, and the pairs are weighed after all.
    std::vector<std::int64_t> slot(n, 0);
    struct Run {
        std::size_t begin;
        std::size_t end;
        std::size_t next;
        // The first place whose segment may still overlap the next one's.
        std::size_t reach;
        // Places within reach, by falling slot: the front holds the highest.
        std::deque<std::size_t> window;
    };
    Run runs[2] = {{0, ups, 0, 0, {}}, {ups, n, ups, ups, {}}};
    for (std::size_t done = 0; done < n; ++done) {
        Run* run = nullptr;
        for (Run& r : runs) {
            if (r.next < r.end && waiting[r.next] == 0) {
                run = &r;
                break;
            }
        }
        if (!run) return false;
        const std::size_t v = run->next++;
        while (run->reach < v && !overlap(run->reach, v)) ++run->reach;
        while (!run->window.empty() && run->window.front() < run->reach) run->window.pop_front();
        std::int64_t best = run->window.empty() ? 0 : slot[run->window.front()] + 1;
        for (std::size_t k = firstSource[v]; k < firstSource[v + 1]; ++k) best = std::max(best, slot[sources[k]] + 1);
        slot[v] = best;
        while (!run->window.empty() && slot[run->window.back()] <= best) run->window.pop_back();
        run->window.push_back(v);
        for (std::size_t k = firstTarget[v]; k < firstTarget[v + 1]; ++k) --waiting[targets[k]];
    }
    for (std::size_t i = 0; i < n; ++i) placed[i]->segment->routingSlot = slot[i];
    return true;
}

}  // namespace kavel::layered::p5edges::orthogonal
