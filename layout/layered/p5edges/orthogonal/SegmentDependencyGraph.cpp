// Pairs weighed on demand, split links replayed, and routing slots numbered
// from the cycle detector's marks.
#include "layout/layered/p5edges/orthogonal/SegmentDependencyGraph.h"

#include <cmath>
#include <numeric>

namespace kavel::layered::p5edges::orthogonal {

// Keeps the dependencies between segments as data per pair, worked out from the segments'
// coordinates when asked, rather than as objects linked to the segments. A pair is packed into a
// small code seen from its lower index, and one whose weight does not fit is weighed in full
// through the generator. Every split needs beforeSplit while the segment is still unchanged and
// recordSplit once the partner has been appended, so that weight totals, cached shapes and split
// links stay in step. Slot numbering comes last: it takes one mark per segment and writes the
// slots into the segments themselves.
SegmentDependencyGraph::SegmentDependencyGraph(const OrthogonalRoutingGenerator& generator,
                                               const std::vector<HyperEdgeSegment*>& segments)
    : generator_(generator),
      segments_(segments),
      conflictThreshold_(generator.conflictThreshold),
      criticalThreshold_(generator.criticalConflictThreshold),
      margin_(std::max(generator.conflictThreshold, generator.criticalConflictThreshold)),
      originalCount_(segments.size()),
      reset_(segments.size(), -1),
      weights_(segments.size()) {
    shapes_.resize(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // From here on scratch holds the segment's index in the list; recordSplit does the same
        // for every partner.
        segments[i]->scratch = i;
        refreshShape(i);
    }
}

// Copies what weighing needs out of the segment, so it has to run again whenever the segment's
// coordinates change; otherwise pairs of single segments would be weighed by their old positions.
void SegmentDependencyGraph::refreshShape(std::size_t i) {
    const HyperEdgeSegment& segment = *segments_[i];
    Shape& shape = shapes_[i];
    shape.start = segment.startPosition;
    shape.end = segment.endPosition;
    shape.straight =
        std::fabs(segment.startPosition - segment.endPosition) < OrthogonalRoutingGenerator::straightnessTolerance;
    shape.single =
        segment.incomingConnectionCoordinates.size() == 1 && segment.outgoingConnectionCoordinates.size() == 1;
    // Both stay 0 unless there is exactly one coordinate on each side, so they mean something only
    // while single is set.
    shape.in = shape.single ? segment.incomingConnectionCoordinates[0] : 0;
    shape.out = shape.single ? segment.outgoingConnectionCoordinates[0] : 0;
}

// Has to run before the segment's coordinates change: pairs may be weighed from the live segment,
// and the amounts subtracted here must equal those added earlier.
void SegmentDependencyGraph::beforeSplit(std::size_t segment) {
    // The segment's pairs as they are leave the weights; recordSplit adds
    // the new pairs of both pieces.
    for (std::size_t o = 0; o < segments_.size(); ++o) {
        if (o != segment) addPairWeights(segment, o, -1);
    }
}

// Takes the last segment of the list as the new partner, so the splitter must have appended it
// already. The cause is the segment that the two pieces are linked to critically, one on each
// side.
void SegmentDependencyGraph::recordSplit(std::size_t segment, std::size_t cause) {
    const std::size_t partner = segments_.size() - 1;
    weights_.resize(segments_.size());
    segments_[partner]->scratch = partner;
    shapes_.resize(segments_.size());
    refreshShape(segment);
    refreshShape(partner);
    const auto index = static_cast<std::ptrdiff_t>(splits_.size());
    splits_.push_back(Split{segment, partner, cause, segments_.size()});
    reset_.resize(segments_.size(), -1);
    // Marks both pieces as last changed by this split. This, the stored split and the fresh shapes
    // must be in place before the loop below, since weighCode reads all three.
    reset_[segment] = index;
    reset_[partner] = index;
    // The two pieces' pairs hold what the new links give them; the pair of
    // the two pieces holds nothing.
    pieceRow_.resize(segments_.size(), 0);
    for (std::size_t piece : {segment, partner}) {
        // Rows are filled only when the table of the pair pass is kept; otherwise an empty row is
        // stored, so that pieceRow_ still has an index for the piece.
        std::vector<Code> row(kept_.empty() ? 0 : segments_.size(), 0);
        for (std::size_t o = 0; o < segments_.size(); ++o) {
            if (o == segment || o == partner) continue;
            const std::size_t low = std::min(o, piece);
            const std::size_t high = std::max(o, piece);
            const Code code = weighCode(piece, o);
            if (code == kUnknown) {
                addWeights(weigh(piece, o), 1);
            } else {
                addWeights(low, high, code, 1);
            }
            if (!row.empty()) row[o] = code;
        }
        pieceRow_[piece] = pieceRows_.size();
        pieceRows_.push_back(std::move(row));
    }
}

// Packs a pair into one number: the low three bits tell the kind, the bits above hold the weight.
// Kinds 1 and 2 are regular, from low to high and back; 3 is weightless both ways; 4 and 5 are
// critical, from low to high and back; 6 is critical both ways. A regular weight of 32 from low to
// high gives 32 * 8 + 1 = 257.
SegmentDependencyGraph::Code SegmentDependencyGraph::pack(std::size_t low, std::size_t high,
                                                          const Dependencies& dependencies) {
    constexpr std::int64_t maxWeight = (std::int64_t{1} << 13) - 1;
    if (dependencies.count == 0) return 0;
    const Dependency& d = dependencies.items[0];
    // Two dependencies are taken to be of one type, and no weight is stored for them: unpack
    // restores 1 for critical ones and 0 for regular ones.
    if (dependencies.count == 2) return d.type == Type::CRITICAL ? 6 : 3;
    const bool forward = d.source == low && d.target == high;
    if (d.type == Type::CRITICAL) return forward ? 4 : 5;
    // A weight above 8191 has no code, and the caller must fall back to the full dependencies.
    if (d.weight < 0 || d.weight > maxWeight) return kUnknown;
    return static_cast<Code>(d.weight << 3 | (forward ? 1 : 2));
}

// The reverse of pack. It must not be given kUnknown, which stands for no particular dependencies.
SegmentDependencyGraph::Dependencies SegmentDependencyGraph::unpack(std::size_t low, std::size_t high, Code code) {
    Dependencies result;
    const std::int64_t weight = code >> 3;
    auto add = [&result](std::size_t source, std::size_t target, std::int64_t w, Type type) {
        result.items[result.count++] = Dependency{source, target, w, type};
    };
    switch (code & 7) {
        case 1:
            add(low, high, weight, Type::REGULAR);
            break;
        case 2:
            add(high, low, weight, Type::REGULAR);
            break;
        case 3:
            add(low, high, 0, Type::REGULAR);
            add(high, low, 0, Type::REGULAR);
            break;
        case 4:
            add(low, high, 1, Type::CRITICAL);
            break;
        case 5:
            add(high, low, 1, Type::CRITICAL);
            break;
        case 6:
            add(high, low, 1, Type::CRITICAL);
            add(low, high, 1, Type::CRITICAL);
            break;
        default:
            break;
    }
    return result;
}

// May answer kUnknown, but only for a pair where at least one segment is not single, since
// evaluateSingles always finds a code.
SegmentDependencyGraph::Code SegmentDependencyGraph::evaluateCode(std::size_t first, std::size_t second) const {
    const Shape& a = shapes_[first];
    const Shape& b = shapes_[second];
    if (a.straight || b.straight) return 0;
    if (a.single && b.single) return evaluateSingles(first, second);
    return pack(std::min(first, second), std::max(first, second), evaluate(first, second));
}

// Gives the dependencies with their full weights, so it also serves the pairs that have no code.
// The generator answers in terms of first and second, which are turned into indices here.
SegmentDependencyGraph::Dependencies SegmentDependencyGraph::evaluate(std::size_t first, std::size_t second) const {
    const Shape& a = shapes_[first];
    const Shape& b = shapes_[second];
    if (a.straight || b.straight) return {};
    if (a.single && b.single) {
        return unpack(std::min(first, second), std::max(first, second), evaluateSingles(first, second));
    }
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

// Weighs two segments with one incoming and one outgoing coordinate each. Score 1 is the cost of
// placing the first before the second, score 2 that of the reverse, and the dependency favours the
// cheaper order. If the first runs from 0 (in) to 10 (out) and the second from 5 to 20, with small
// thresholds, score 1 is 2 * 16 = 32 and score 2 is 0: the dependency runs from the second to the
// first with weight 32.
SegmentDependencyGraph::Code SegmentDependencyGraph::evaluateSingles(std::size_t first, std::size_t second) const {
    const Shape& he1 = shapes_[first];
    const Shape& he2 = shapes_[second];
    // Extents that touch are still weighed, even with a margin of 0, because a crossing counts at
    // the very ends of an extent. A gap of exactly the margin is skipped, since conflicts need a
    // distance below the threshold.
    if ((he1.end < he2.start && he1.end + margin_ <= he2.start) ||
        (he2.end < he1.start && he2.end + margin_ <= he1.start)) {
        return 0;
    }
    constexpr int critical = OrthogonalRoutingGenerator::criticalConflictMarker;
    auto conflicts = [this](double p, double q) {
        // The critical test comes first, as the closer distance would pass the other test too.
        // With thresholds of 2 and 5, a distance of 1 is critical, 3 counts as one conflict and 5
        // as none.
        if (q - criticalThreshold_ < p && p < q + criticalThreshold_) return critical;
        return q - conflictThreshold_ < p && p < q + conflictThreshold_ ? 1 : 0;
    };
    // As countCoordinatesWithin walks a list of one.
    auto within = [](double value, double start, double end) { return !(value > end) && value >= start ? 1 : 0; };
    // Codes see the pair from its lower index.
    const bool firstLow = first < second;
    const int conflicts1 = conflicts(he1.out, he2.in);
    const int conflicts2 = conflicts(he2.out, he1.in);
    if (conflicts1 == critical || conflicts2 == critical) {
        if (conflicts1 == critical && conflicts2 == critical) return 6;
        // Critical from the second to the first, or from the first to the
        // second.
        const bool fromFirst = conflicts2 == critical;
        return fromFirst == firstLow ? 4 : 5;
    }
    const std::int64_t crossings1 = within(he1.out, he2.start, he2.end) + within(he2.in, he1.start, he1.end);
    const std::int64_t crossings2 = within(he2.out, he1.start, he1.end) + within(he1.in, he2.start, he2.end);
    const std::int64_t score1 = OrthogonalRoutingGenerator::conflictWeight * conflicts1 +
                                OrthogonalRoutingGenerator::crossingWeight * crossings1;
    const std::int64_t score2 = OrthogonalRoutingGenerator::conflictWeight * conflicts2 +
                                OrthogonalRoutingGenerator::crossingWeight * crossings2;
    // An equal cost above zero leaves a weightless dependency each way, so that the marks decide
    // the order later; with no cost at all the pair is independent.
    if (score1 == score2) return score1 > 0 ? 3 : 0;
    // Two single segments weigh each other 2 * 16 + 1 at most: the weight
    // always fits the code.
    const bool fromFirst = score1 < score2;
    const std::int64_t weight = fromFirst ? score2 - score1 : score1 - score2;
    return static_cast<Code>(weight << 3 | (fromFirst == firstLow ? 1 : 2));
}

// Tries the cheapest source first: the kept code, then a fresh code, and the full weighing only
// when the weight fits no code.
SegmentDependencyGraph::Dependencies SegmentDependencyGraph::between(std::size_t a, std::size_t b) const {
    Code code = keptCode(a, b);
    if (code == kUnknown) code = weighCode(a, b);
    if (code != kUnknown) return unpack(std::min(a, b), std::max(a, b), code);
    return weigh(a, b);
}

// Answers what the pair holds after all splits so far. The later of the two segments' last splits
// decides, and as neither segment has changed since then, the current shapes are the right ones to
// weigh.
SegmentDependencyGraph::Code SegmentDependencyGraph::weighCode(std::size_t a, std::size_t b) const {
    const std::ptrdiff_t latest = std::max(reset_[a], reset_[b]);
    if (latest < 0) return evaluateCode(a, b);
    const Split& split = splits_[static_cast<std::size_t>(latest)];
    // The piece that the latest split made or changed, and the other one.
    const std::size_t piece = reset_[a] == latest ? a : b;
    const std::size_t other = piece == a ? b : a;
    if (reset_[other] == latest) return 0;  // the two pieces of one split
    if (other == split.cause) {
        // Critical from the segment to its cause, from the cause to the partner.
        const bool pieceFirst = piece == split.segment;
        // With segment 2, cause 5 and partner 9, the pair 2 and 5 gives code 4, from 2 to 5, and
        // the pair 5 and 9 also gives 4, from 5 to 9.
        return pieceFirst == (piece < other) ? 4 : 5;
    }
    return evaluateCode(other, piece);
}

// Follows the same choice as weighCode but keeps weights that fit no code. Pairs settled by a
// split link go through weighCode, which answers 0, 4 or 5 for them and never kUnknown.
SegmentDependencyGraph::Dependencies SegmentDependencyGraph::weigh(std::size_t a, std::size_t b) const {
    const std::ptrdiff_t latest = std::max(reset_[a], reset_[b]);
    if (latest < 0) return evaluate(a, b);
    const Split& split = splits_[static_cast<std::size_t>(latest)];
    const std::size_t piece = reset_[a] == latest ? a : b;
    const std::size_t other = piece == a ? b : a;
    if (reset_[other] == latest || other == split.cause) {
        return unpack(std::min(a, b), std::max(a, b), weighCode(a, b));
    }
    return evaluate(other, piece);
}

// Adds a pair to the totals of both segments with sign 1 and takes it out with -1. Code 257 with
// sign -1 lowers the out total of low and the in total of high by 32.
void SegmentDependencyGraph::addWeights(std::size_t low, std::size_t high, Code code, std::int64_t sign) {
    const std::int64_t weight = sign * (code >> 3);
    auto add = [this](std::size_t source, std::size_t target, std::int64_t w, bool critical) {
        weights_[source].out += w;
        weights_[target].in += w;
        if (critical) {
            weights_[source].criticalOut += w;
            weights_[target].criticalIn += w;
        }
    };
    switch (code & 7) {
        case 1:
            add(low, high, weight, false);
            break;
        case 2:
            add(high, low, weight, false);
            break;
        case 4:
            // Critical codes carry no weight bits; each critical dependency weighs 1, so the sign
            // itself is the amount. It counts in the general totals as well as in the critical
            // ones.
            add(low, high, sign, true);
            break;
        case 5:
            add(high, low, sign, true);
            break;
        case 6:
            add(low, high, sign, true);
            add(high, low, sign, true);
            break;
        default:
            // None, or weightless both ways.
            break;
    }
}

void SegmentDependencyGraph::addWeights(const Dependencies& dependencies, std::int64_t sign) {
    for (int k = 0; k < dependencies.count; ++k) {
        const Dependency& d = dependencies.items[k];
        weights_[d.source].out += sign * d.weight;
        weights_[d.target].in += sign * d.weight;
        if (d.type == Type::CRITICAL) {
            weights_[d.source].criticalOut += sign * d.weight;
            weights_[d.target].criticalIn += sign * d.weight;
        }
    }
}

// The amount must come out the same when a pair is added and when it is removed, or the totals
// drift.
void SegmentDependencyGraph::addPairWeights(std::size_t a, std::size_t b, std::int64_t sign) {
    Code code = keptCode(a, b);
    if (code == kUnknown) code = weighCode(a, b);
    if (code == kUnknown) {
        addWeights(weigh(a, b), sign);
    } else {
        addWeights(std::min(a, b), std::max(a, b), code, sign);
    }
}

// Raises each segment's slot to one more than the highest slot among its predecessors, taking
// segments by ascending mark. The marks must hold one entry per segment, and the slots already in
// the segments serve as the lower bounds to start from.
void SegmentDependencyGraph::numberRoutingSlots(const std::vector<std::int64_t>& marks) const {
    const std::size_t n = segments_.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&marks](std::size_t a, std::size_t b) { return marks[a] < marks[b]; });
    // After sorting, equal marks are neighbours. They leave the order of a pair open, so the
    // slower numbering takes over, before any slot has been touched.
    for (std::size_t k = 1; k < n; ++k) {
        if (marks[order[k]] == marks[order[k - 1]]) {
            numberRoutingSlotsInAnyOrder(marks);
            return;
        }
    }

    // With distinct marks every remaining dependency runs from the earlier
    // mark to the later one, whatever the pair held: the marks' order is a
    // topological order, and each pair with dependencies is one step.
    std::vector<std::size_t> rank(n);
    for (std::size_t k = 0; k < n; ++k) rank[order[k]] = k;
    std::vector<bool> hasSuccessor(n, false);
    std::int64_t highestSlot = -1;
    for (std::size_t k = 0; k < n; ++k) {
        cancellationPoint();
        const std::size_t v = order[k];
        HyperEdgeSegment* target = segments_[v];
        bool hasPredecessor = false;
        // The predecessor's slot is final, as it has the lower rank. With dependencies A to B, B
        // to C and A to C and slots starting at 0, C ends at 2, not 1. Repeating a step changes
        // nothing.
        auto step = [&](std::size_t u) {
            hasPredecessor = true;
            hasSuccessor[u] = true;
            target->routingSlot = std::max(target->routingSlot, segments_[u]->routingSlot + 1);
        };
        if (!kept_.empty() && reset_[v] < 0) {
            // A segment never split reads its row of the pair pass's table
            // for the others never split, and asks each split piece.
            const Code* row = kept_.data() + v * originalCount_;
            for (std::size_t u = 0; u < originalCount_; ++u) {
                // The table dates from before the splits, so its entries for segments split since
                // are passed over here and asked for in the loop below.
                if (row[u] == 0 || u == v || rank[u] > k || reset_[u] >= 0) continue;
                if (row[u] != kUnknown || joined(v, u)) step(u);
            }
            // A segment split more than once turns up here repeatedly, which is harmless because
            // step can be repeated.
            for (const Split& split : splits_) {
                for (std::size_t u : {split.segment, split.partner}) {
                    if (rank[u] < k && joined(v, u)) step(u);
                }
            }
        } else {
            for (std::size_t h = 0; h < k; ++h) {
                if (joined(v, order[h])) step(order[h]);
            }
        }
        if (hasPredecessor) highestSlot = std::max(highestSlot, target->routingSlot);
    }
    // No pair had a dependency, so every segment keeps the slot it came with.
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
    // remain: one that points from a later mark to an earlier one is dropped
    // when weightless, else turned around. Each segment's neighbours are
    // weighed again when it is taken.
    auto remaining = [&](std::size_t a, std::size_t b) {
        Dependencies result = between(a, b);
        int kept = 0;
        for (int k = 0; k < result.count; ++k) {
            Dependency d = result.items[k];
            // A weight of 32 from mark 7 to mark 3 is turned to run from 3 to 7, while a
            // weightless one is dropped. Between equal marks both directions stay, so cycles can
            // remain.
            if (marks[d.source] > marks[d.target]) {
                if (d.weight == 0) continue;
                std::swap(d.source, d.target);
            }
            result.items[kept++] = d;
        }
        result.count = kept;
        return result;
    };
    const std::size_t n = segments_.size();
    std::vector<std::int64_t> inCount(n, 0);
    std::vector<std::int64_t> outCount(n, 0);
    for (std::size_t a = 0; a + 1 < n; ++a) {
        cancellationPoint();
        for (std::size_t b = a + 1; b < n; ++b) {
            const Dependencies dependencies = remaining(a, b);
            // Counts dependencies, not pairs: two critical ones between distinct marks end up
            // pointing the same way and count twice. The loops below take them off one by one in
            // the same manner.
            for (int k = 0; k < dependencies.count; ++k) {
                ++outCount[dependencies.items[k].source];
                ++inCount[dependencies.items[k].target];
            }
        }
    }
    std::vector<std::size_t> queue;
    std::vector<std::size_t> rightward;
    // Both queues start in list order. The right-hand one takes only segments that nothing follows
    // and that have no incoming coordinates.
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
            const Dependencies dependencies = remaining(s, u);
            for (int k = 0; k < dependencies.count; ++k) {
                if (dependencies.items[k].source != s) continue;
                HyperEdgeSegment* target = segments_[u];
                target->routingSlot = std::max(target->routingSlot, segments_[s]->routingSlot + 1);
                highestSlot = std::max(highestSlot, target->routingSlot);
                // A segment is queued once its last predecessor has been taken, when its slot is
                // final. Segments on a remaining cycle never get there, though their slots may
                // still be raised.
                if (--inCount[u] == 0) queue.push_back(u);
            }
        }
    }
    if (highestSlot < 0) return;
    for (std::size_t i : rightward) segments_[i]->routingSlot = highestSlot;
    // Walks back from the segments moved to the highest slot and lowers a predecessor that does
    // not yet lie below its successor.
    for (std::size_t head = 0; head < rightward.size(); ++head) {
        cancellationPoint();
        const std::size_t r = rightward[head];
        for (std::size_t u = 0; u < n; ++u) {
            if (u == r) continue;
            const Dependencies dependencies = remaining(u, r);
            for (int k = 0; k < dependencies.count; ++k) {
                if (dependencies.items[k].target != r) continue;
                HyperEdgeSegment* source = segments_[u];
                // A source with incoming coordinates keeps its slot, and since its count is not
                // lowered either, the walk does not continue through it.
                if (!source->incomingConnectionCoordinates.empty()) continue;
                source->routingSlot = std::min(source->routingSlot, segments_[r]->routingSlot - 1);
                if (--outCount[u] == 0) rightward.push_back(u);
            }
        }
    }
}

}  // namespace kavel::layered::p5edges::orthogonal
