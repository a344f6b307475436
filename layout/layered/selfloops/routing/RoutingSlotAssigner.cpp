/*
 * Turns a node's self loops into lanes in two stages. First every pair of loops is compared by how
 * many ports of one lie in the other's span; SegmentOrdering gets these weights on demand, and its
 * marks lead to one provisional slot per loop. Those slots then only fix the order in which each
 * side takes its loops, packing each into the lowest lane free over its ports. The working arrays
 * are indexed by a loop's position in holder.slHyperLoops, so that list must stay unchanged during
 * a call, and port ids must already equal the ports' positions in the node's list.
 */
#include "layout/layered/selfloops/routing/RoutingSlotAssigner.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_set>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/SegmentOrdering.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops::routing {

using p5edges::orthogonal::SegmentOrdering;
using p5edges::orthogonal::SegmentWeights;

namespace {

constexpr PortSide kSides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};

// The id is used as a position in the node's port list, the same numbering that indexes
// nextFreeSlot.
std::size_t portIndex(const SelfLoopPort* port) {
    return static_cast<std::size_t>(port->lPort->id);
}

}  // namespace

// Every pair of loops (i < j) weighed in holder order, so each loop's lists
// hold its neighbours in ascending order, as making them pair by pair would.
class RoutingSlotAssigner::LoopDependencies {
public:
    // Keeps references only: the assigner, holder and matrix must outlive this object, and
    // computeLoopActivity must have run before the first pair is weighed.
    LoopDependencies(const RoutingSlotAssigner& assigner, const SelfLoopHolder& holder,
                     const LabelCrossingMatrix& matrix)
        : assigner_(assigner), holder_(holder), loops_(holder.slHyperLoops), matrix_(matrix) {}

    std::size_t size() const { return loops_.size(); }

    // Adds each dependency's weight to its source's out sum and its target's in sum. Pairs left
    // open both ways weigh 0 and change nothing here.
    void tally(std::vector<SegmentWeights>& weights) const {
        // Written as a + 1 < size because size - 1 would wrap round for a node without loops.
        for (std::size_t a = 0; a + 1 < loops_.size(); ++a) {
            cancellationPoint();
            for (std::size_t b = a + 1; b < loops_.size(); ++b) {
                const PairDependencies pair = evaluate(a, b);
                for (int k = 0; k < pair.count; ++k) {
                    const auto [source, target] = ends(a, b, pair.items[k]);
                    weights[source].out += pair.items[k].weight;
                    weights[target].in += pair.items[k].weight;
                }
            }
        }
    }

    // Reports the dependencies of loop i partner by partner, in ascending index order, calling out
    // where i is the source and in where it is the target.
    template <class Skip, class Out, class In>
    void forEachDependency(std::size_t i, Skip&& skip, Out&& out, In&& in) const {
        for (std::size_t t = 0; t < loops_.size(); ++t) {
            // The skip test comes before the weighing, so a skipped partner costs no port
            // counting.
            if (t == i || skip(t)) continue;
            // The lower index goes first whichever loop asks, so both ends of a pair see the same
            // dependencies.
            const std::size_t a = std::min(i, t);
            const std::size_t b = std::max(i, t);
            const PairDependencies pair = evaluate(a, b);
            for (int k = 0; k < pair.count; ++k) {
                if (ends(a, b, pair.items[k]).first == i) out(t, pair.items[k].weight, Type::REGULAR);
            }
            // A second pass, so that for a pair open both ways the out call comes before the in
            // call whatever order the items have.
            for (int k = 0; k < pair.count; ++k) {
                if (ends(a, b, pair.items[k]).second == i) in(t, pair.items[k].weight, Type::REGULAR);
            }
        }
    }

    // Each loop's slot: the longest path of remaining dependencies from it
    // to a loop without outgoing ones, after breaking the cycles against the
    // marks (a dependency from a later mark to an earlier one dropped when
    // weightless, else turned around).
    void numberRoutingSlots(const std::vector<std::int64_t>& marks, const std::vector<Segment*>& segments) const {
        const std::size_t n = loops_.size();
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        // Latest mark first. The sort is not stable, which does not matter because any tie leads
        // to the other numbering below.
        std::sort(order.begin(), order.end(), [&marks](std::size_t a, std::size_t b) { return marks[a] > marks[b]; });
        // Sorting puts equal marks next to each other, so comparing neighbours finds every tie.
        for (std::size_t k = 1; k < n; ++k) {
            if (marks[order[k]] == marks[order[k - 1]]) {
                numberRoutingSlotsInAnyOrder(marks, segments);
                return;
            }
        }
        // With distinct marks every remaining dependency runs from the earlier
        // mark to the later one: from the latest mark down, each loop lies
        // one beyond the furthest of the later loops it shares a pair with.
        for (std::size_t k = 0; k < n; ++k) {
            cancellationPoint();
            Segment* segment = segments[order[k]];
            bool hasSuccessor = false;
            for (std::size_t h = 0; h < k; ++h) {
                // Any dependency will do, whichever way it points: a weighted one against the
                // marks is turned round, and a weightless pair keeps its forward half. With marks
                // 1, 2 and 3 and every pair linked, the loops get slots 2, 1 and 0.
                if (between(order[k], order[h]).count == 0) continue;
                hasSuccessor = true;
                segment->routingSlot = std::max(segment->routingSlot, segments[order[h]]->routingSlot + 1);
            }
            if (!hasSuccessor) segment->routingSlot = 0;
        }
    }

    // The same walk as making the dependencies would take, for marks that
    // repeat: loops without outgoing dependencies first, each loop's
    // neighbours weighed again when it is taken.
    void numberRoutingSlotsInAnyOrder(const std::vector<std::int64_t>& marks,
                                      const std::vector<Segment*>& segments) const {
        const std::size_t n = loops_.size();
        // Outgoing dependencies of each loop whose targets have not been taken from the queue yet.
        std::vector<std::int64_t> outCount(n, 0);
        for (std::size_t a = 0; a + 1 < n; ++a) {
            for (std::size_t b = a + 1; b < n; ++b) {
                const Remaining remaining = remainingBetween(a, b, marks);
                for (int k = 0; k < remaining.count; ++k) ++outCount[remaining.sources[k]];
            }
        }
        std::vector<std::size_t> queue;
        for (std::size_t i = 0; i < n; ++i) {
            if (outCount[i] != 0) continue;
            segments[i]->routingSlot = 0;
            queue.push_back(i);
        }
        // Walked by index because the queue grows inside the loop, which may move its storage.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            cancellationPoint();
            const std::size_t target = queue[head];
            // The target's slot is final by now: it was queued only once all its own outgoing
            // dependencies had been followed.
            const std::int64_t slot = segments[target]->routingSlot + 1;
            for (std::size_t u = 0; u < n; ++u) {
                if (u == target) continue;
                const Remaining remaining = remainingBetween(u, target, marks);
                for (int k = 0; k < remaining.count; ++k) {
                    if (remaining.sources[k] != u) continue;
                    segments[u]->routingSlot = std::max(segments[u]->routingSlot, slot);
                    // Counts down once per dependency, just as outCount was counted up, so a loop
                    // is queued once, when its last target has been taken.
                    if (--outCount[u] == 0) queue.push_back(u);
                }
            }
        }
    }

private:
    // The sources of the dependencies of a pair that cycle breaking leaves.
    struct Remaining {
        // Two places are enough, since pairDependencies adds at most one dependency each way.
        std::size_t sources[2];
        int count = 0;
    };

    // Weighed afresh on each call and not kept, which trades time for memory. Expects a < b, as
    // fromFirst refers to a.
    PairDependencies evaluate(std::size_t a, std::size_t b) const {
        return assigner_.pairDependencies(a, b, holder_, matrix_);
    }
    PairDependencies between(std::size_t a, std::size_t b) const { return a < b ? evaluate(a, b) : evaluate(b, a); }
    // Gives the same sources whichever of the two loops is named first.
    Remaining remainingBetween(std::size_t u, std::size_t v, const std::vector<std::int64_t>& marks) const {
        const std::size_t a = std::min(u, v);
        const std::size_t b = std::max(u, v);
        const PairDependencies pair = evaluate(a, b);
        Remaining remaining;
        for (int k = 0; k < pair.count; ++k) {
            auto [source, target] = ends(a, b, pair.items[k]);
            // Only a strictly later source points backwards; between equal marks the dependency
            // stays as it is.
            if (marks[source] > marks[target]) {
                if (pair.items[k].weight == 0) continue;
                // Turning round needs only the new source, as the target is then the pair's other
                // loop. With marks 5 and 2 and weight 3 from the first to the second, the loop
                // marked 2 becomes the source.
                source = target;
            }
            remaining.sources[remaining.count++] = source;
        }
        return remaining;
    }
    static std::pair<std::size_t, std::size_t> ends(std::size_t a, std::size_t b, const PairDependencies::Item& item) {
        return item.fromFirst ? std::make_pair(a, b) : std::make_pair(b, a);
    }

    using Type = p5edges::orthogonal::HyperEdgeSegmentDependency::DependencyType;
    const RoutingSlotAssigner& assigner_;
    const SelfLoopHolder& holder_;
    const std::vector<SelfHyperLoop*>& loops_;
    const LabelCrossingMatrix& matrix_;
};

// The order of steps matters: the matrix numbers the label blocks, the segments and spans must
// exist before pairs are weighed, and the marks are read only after the ordering has run.
void RoutingSlotAssigner::assignRoutingSlots(SelfLoopHolder& holder, Random& random) {
    loopIndices_.clear();
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i) loopIndices_.emplace(holder.slHyperLoops[i], i);
    LabelCrossingMatrix matrix = computeLabelCrossingMatrix(holder);
    createHyperEdgeSegments(holder);
    // The loops' dependencies are weighed when asked for, not made: every
    // pair of a node's loops has one, and a node may carry thousands.
    LoopDependencies dependencies(*this, holder, matrix);
    SegmentOrdering<LoopDependencies> ordering(dependencies, false, std::nullopt, random);
    ordering.run();
    dependencies.numberRoutingSlots(ordering.marks(), hyperEdgeSegments_);
    assignSlotsToLoops(holder, matrix);

    // The segments came from the pool, so the pointers to them go before it is reset. The loops
    // hold their final slots by now.
    hyperEdgeSegments_.clear();
    slLoopActivityOverPorts_.clear();
    loopPortIndices_.clear();
    loopIndices_.clear();
    pool_.reset();
}

// Also renumbers the label blocks, counting only loops that have one: if the first and third of
// three loops are labelled, they get ids 0 and 1. Later lookups rely on these ids.
RoutingSlotAssigner::LabelCrossingMatrix RoutingSlotAssigner::computeLabelCrossingMatrix(SelfLoopHolder& holder) {
    std::vector<SelfHyperLoop*> labelled;
    for (SelfHyperLoop* loop : holder.slHyperLoops) {
        if (!loop->slLabels) continue;
        loop->slLabels->id = static_cast<int>(labelled.size());
        labelled.push_back(loop);
    }
    LabelCrossingMatrix matrix(labelled.size(), std::vector<bool>(labelled.size(), false));
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        for (std::size_t j = i + 1; j < labelled.size(); ++j) {
            // Stored both ways so that lookups need not order the ids. The diagonal stays false,
            // so a block does not cross itself.
            bool overlap = labelsOverlap(*labelled[i], *labelled[j]);
            matrix[i][j] = overlap;
            matrix[j][i] = overlap;
        }
    }
    return matrix;
}

bool RoutingSlotAssigner::labelsOverlap(const SelfHyperLoop& a, const SelfHyperLoop& b) {
    if (!a.slLabels || !b.slLabels) return false;
    const SelfHyperLoopLabels& la = *a.slLabels;
    const SelfHyperLoopLabels& lb = *b.slLabels;
    // Only blocks on the same side can overlap, and those on the east and west sides are not
    // compared at all.
    if (la.side != lb.side || la.side == PortSide::EAST || la.side == PortSide::WEST) return false;
    // Touching counts as overlapping: a block from 0 to 10 overlaps one that starts at 10, but not
    // one that starts at 11.
    return la.position.x <= lb.position.x + lb.size.x && lb.position.x <= la.position.x + la.size.x;
}

bool RoutingSlotAssigner::labelsCross(const SelfHyperLoop& a, const SelfHyperLoop& b,
                                      const LabelCrossingMatrix& matrix) {
    if (!a.slLabels || !b.slLabels) return false;
    auto i = static_cast<std::size_t>(a.slLabels->id);
    auto j = static_cast<std::size_t>(b.slLabels->id);
    // An id outside the matrix counts as no crossing; a negative one becomes huge in the cast and
    // ends up here too.
    if (i >= matrix.size() || j >= matrix.size()) return false;
    return matrix[i][j];
}

// Throws std::out_of_range for a loop that is not in the holder of the current call.
std::size_t RoutingSlotAssigner::loopIndex(const SelfHyperLoop& loop) const {
    return loopIndices_.at(&loop);
}

// Makes one segment per loop, in holder order. Here a segment serves to carry the loop's slot from
// the numbering to transferSlotsToLoops.
void RoutingSlotAssigner::createHyperEdgeSegments(const SelfLoopHolder& holder) {
    pool_.reset();
    hyperEdgeSegments_.clear();
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i)
        hyperEdgeSegments_.push_back(pool_.newSegment(strategy_));
    computeLoopActivity(holder);
}

void RoutingSlotAssigner::computeLoopActivity(const SelfLoopHolder& holder) {
    const std::size_t n = holder.lNode->ports().size();
    portCount_ = n;
    slLoopActivityOverPorts_.assign(holder.slHyperLoops.size(), Activity{});
    loopPortIndices_.assign(holder.slHyperLoops.size(), {});
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i) {
        const SelfHyperLoop& loop = *holder.slHyperLoops[i];
        // Filled before the check below, so the ports of a loop without a span still count when
        // they lie in another loop's span.
        for (const SelfLoopPort* port : loop.slPorts) loopPortIndices_[i].push_back(portIndex(port));
        if (!loop.leftmostPort || !loop.rightmostPort || n == 0) continue;
        // From the leftmost port up to the rightmost, wrapping past the last
        // index; one round at most, should an end lie outside the list.
        Activity& activity = slLoopActivityOverPorts_[i];
        activity.present = true;
        // With five ports, leftmost 3 and rightmost 1 the span is 3, 4, 0, 1, kept as just its two
        // ends.
        const std::size_t first = portIndex(loop.leftmostPort);
        const std::size_t last = portIndex(loop.rightmostPort);
        if (first < n && last < n) {
            // Where the walk would end before it starts (first is last + 1)
            // the span holds no port: an empty set.
            activity.walked = first != last + 1;
            activity.first = first;
            activity.last = last;
            continue;
        }
        // The walk starts one before the first port because it steps before it marks. With four
        // ports, first 1 and last 9 mark all four, while first 6 and last 2 mark port 2 alone, as
        // 6 modulo 4 is already 2.
        std::vector<bool> active(n, false);
        auto k = static_cast<std::int64_t>(first) - 1;
        const auto size = static_cast<std::int64_t>(n);
        for (std::size_t steps = 0; steps < n && k != static_cast<std::int64_t>(last); ++steps) {
            k = (k + 1) % size;
            active[static_cast<std::size_t>(k)] = true;
        }
        activity.set = std::move(active);
    }
}

template <class F>
void RoutingSlotAssigner::forEachActive(const Activity& activity, std::size_t from, std::size_t to, F&& f) {
    if (!activity.walked) {
        for (std::size_t k = from; k <= to; ++k) {
            if (activity.active(k)) f(k);
        }
        return;
    }
    // Clips a run of the span to the range asked for; a run that lies outside it calls nothing.
    auto run = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = std::max(a, from); k <= std::min(b, to); ++k) f(k);
    };
    if (activity.first <= activity.last) {
        run(activity.first, activity.last);
    } else {
        // A wrapped span is two separate runs, the low one first so that indices still ascend:
        // first 5 and last 1 within 0 to 6 visit 0, 1, 5, 6.
        run(0, activity.last);
        // One below the largest value, so that ++k cannot wrap round and keep the loop running.
        run(activity.first, std::numeric_limits<std::size_t>::max() - 1);
    }
}

// Not symmetric: it takes the ports of a and the span of b. A loop b without a span yields 0.
int RoutingSlotAssigner::countActivePorts(std::size_t a, std::size_t b) const {
    const Activity& activity = slLoopActivityOverPorts_[b];
    if (!activity.present) return 0;
    int count = 0;
    for (std::size_t index : loopPortIndices_[a]) {
        if (index < portCount_ && activity.active(index)) ++count;
    }
    return count;
}

RoutingSlotAssigner::PairDependencies RoutingSlotAssigner::pairDependencies(std::size_t first, std::size_t second,
                                                                            const SelfLoopHolder& holder,
                                                                            const LabelCrossingMatrix& matrix) const {
    // The loop that spans fewer of the other's ports runs inside it, weighted
    // by the difference; equal spans that touch, or labels in each other's
    // way, leave the order open both ways.
    int a1 = countActivePorts(first, second);
    int a2 = countActivePorts(second, first);
    PairDependencies pair;
    if (a1 < a2) {
        pair.add(true, a2 - a1);
    } else if (a2 < a1) {
        // The source ends up with the higher slot. If the first loop has ports 1 and 2 and the
        // second spans 0 to 3 from ports 0 and 3, the counts are 2 and 0, so the dependency runs
        // from second to first with weight 2 and the second lies outside.
        pair.add(false, a1 - a2);
    } else if (a1 != 0 || labelsCross(*holder.slHyperLoops[first], *holder.slHyperLoops[second], matrix)) {
        pair.add(true, 0);
        pair.add(false, 0);
    }
    return pair;
}

void RoutingSlotAssigner::assignSlotsToLoops(SelfLoopHolder& holder, const LabelCrossingMatrix& matrix) {
    // Must come first, as each side sorts its loops by the slots written here.
    transferSlotsToLoops(holder);

    // One counter per port of the node: the lowest lane still free above that port.
    std::vector<int> nextFreeSlot(holder.lNode->ports().size(), 0);
    for (PortSide side : kSides) assignSlotsOnSide(holder, side, nextFreeSlot, matrix);
}

void RoutingSlotAssigner::transferSlotsToLoops(SelfLoopHolder& holder) {
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i) {
        SelfHyperLoop& loop = *holder.slHyperLoops[i];
        // The same slot goes to every side the loop occupies; assignSlotsOnSide then replaces it
        // side by side.
        int slot = static_cast<int>(hyperEdgeSegments_[i]->routingSlot);
        for (PortSide side : loop.occupiedPortSides.toVector()) loop.setRoutingSlot(side, slot);
    }
}

void RoutingSlotAssigner::assignSlotsOnSide(SelfLoopHolder& holder, PortSide side, std::vector<int>& nextFreeSlot,
                                            const LabelCrossingMatrix& matrix) {
    std::vector<SelfHyperLoop*> loops;
    for (SelfHyperLoop* loop : holder.slHyperLoops) {
        if (loop->occupiedPortSides.contains(side)) loops.push_back(loop);
    }
    // Lower slots are placed first, so that inner loops take the inner lanes and outer ones stack
    // on them.
    loops = sortLoopsBySlotOnSide(std::move(loops), side);

    const auto& ports = holder.lNode->ports();
    // The largest value stands for a side on which no port has been found.
    std::size_t minIndex = std::numeric_limits<std::size_t>::max();
    std::size_t maxIndex = 0;
    // Only the lowest and highest index are kept, so the ports of one side must stand together in
    // the list; otherwise the range would take in ports of other sides.
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i]->getSide() != side) continue;
        minIndex = std::min(minIndex, i);
        maxIndex = std::max(maxIndex, i);
    }
    if (minIndex == std::numeric_limits<std::size_t>::max()) {
        // With no ports to compare over, each loop gets a lane of its own in sorted order, which
        // also keeps the label blocks apart.
        for (std::size_t i = 0; i < loops.size(); ++i) loops[i]->setRoutingSlot(side, static_cast<int>(i));
        return;
    }

    // A -1 marks a block not yet placed on this side; the list is made anew for each side.
    std::vector<int> labelSlots(matrix.size(), -1);
    for (SelfHyperLoop* loop : loops) {
        const Activity& activity = slLoopActivityOverPorts_[loopIndex(*loop)];
        // A loop without a span keeps the slot transferred to it.
        if (!activity.present) continue;
        int slot = 0;
        // Takes the highest of the free lanes over the span: with counters 0, 1, 1, 0 the loop
        // gets lane 1, and all four counters then become 2. A span without ports on this side
        // starts from lane 0.
        forEachActive(activity, minIndex, maxIndex, [&](std::size_t k) { slot = std::max(slot, nextFreeSlot[k]); });
        if (loop->slLabels) {
            const std::vector<bool>& crossings = matrix[static_cast<std::size_t>(loop->slLabels->id)];
            // Lanes taken by placed blocks that overlap this one; the loop
            // moves outwards past all of them.
            std::unordered_set<int> taken;
            for (std::size_t h = 0; h < crossings.size(); ++h) {
                // Blocks placed later do not count yet; they will avoid this one in turn. With
                // lanes 0 and 1 taken, a loop starting from lane 0 ends in lane 2.
                if (crossings[h] && labelSlots[h] >= 0) taken.insert(labelSlots[h]);
            }
            while (taken.contains(slot)) ++slot;
        }
        loop->setRoutingSlot(side, slot);
        // Uses the slot after the move for labels, so that later loops over these ports also stay
        // outside it.
        forEachActive(activity, minIndex, maxIndex, [&](std::size_t k) { nextFreeSlot[k] = slot + 1; });
        if (loop->slLabels) labelSlots[static_cast<std::size_t>(loop->slLabels->id)] = slot;
    }
}

// The sort is stable, so loops with equal slots keep their holder order and the lanes come out the
// same for the same slots.
std::vector<SelfHyperLoop*> RoutingSlotAssigner::sortLoopsBySlotOnSide(std::vector<SelfHyperLoop*> loops,
                                                                       PortSide side) {
    std::stable_sort(loops.begin(), loops.end(), [side](const SelfHyperLoop* a, const SelfHyperLoop* b) {
        return a->routingSlotOnSide(side) < b->routingSlotOnSide(side);
    });
    return loops;
}

}  // namespace kavel::layered::intermediate::loops::routing
