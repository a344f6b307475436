#include "layout/layered/selfloops/routing/RoutingSlotAssigner.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_set>

#include "layout/core/Errors.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops::routing {

using p5edges::orthogonal::HyperEdgeSegmentDependency;
using p5edges::orthogonal::OrthogonalRoutingGenerator;

namespace {

constexpr PortSide kSides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};

std::size_t portIndex(const SelfLoopPort* port) {
    return static_cast<std::size_t>(port->lPort->id);
}

}  // namespace

void RoutingSlotAssigner::assignRoutingSlots(SelfLoopHolder& holder, Random& random) {
    // Every pair of a node's loops is weighed against each other: a node with
    // more loops than a routing gap may weigh is refused before the pairs take
    // the memory.
    const auto loops = static_cast<std::int64_t>(holder.slHyperLoops.size());
    const std::int64_t pairs = loops * (loops - 1) / 2;
    if (pairs > OrthogonalRoutingGenerator::maxWeighedPairs) {
        throw VazError::runtimeError("Too many self-loops on one node to route them: " + std::to_string(loops) +
                                     " loops, " + std::to_string(pairs) + " pairs (at most " +
                                     std::to_string(OrthogonalRoutingGenerator::maxWeighedPairs) + " pairs).");
    }
    loopIndices_.clear();
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i) loopIndices_.emplace(holder.slHyperLoops[i], i);
    LabelCrossingMatrix matrix = computeLabelCrossingMatrix(holder);
    createHyperEdgeSegments(holder, matrix);
    OrthogonalRoutingGenerator::breakDependencyCycles(hyperEdgeSegments_, random);
    assignSlotsToSegments(holder, matrix);

    hyperEdgeSegments_.clear();
    slLoopActivityOverPorts_.clear();
    loopIndices_.clear();
    pool_.reset();
}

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
    if (la.side != lb.side || la.side == PortSide::EAST || la.side == PortSide::WEST) return false;
    return la.position.x <= lb.position.x + lb.size.x && lb.position.x <= la.position.x + la.size.x;
}

bool RoutingSlotAssigner::labelsCross(const SelfHyperLoop& a, const SelfHyperLoop& b,
                                      const LabelCrossingMatrix& matrix) {
    if (!a.slLabels || !b.slLabels) return false;
    auto i = static_cast<std::size_t>(a.slLabels->id);
    auto j = static_cast<std::size_t>(b.slLabels->id);
    if (i >= matrix.size() || j >= matrix.size()) return false;
    return matrix[i][j];
}

std::size_t RoutingSlotAssigner::loopIndex(const SelfHyperLoop& loop) const {
    return loopIndices_.at(&loop);
}

void RoutingSlotAssigner::createHyperEdgeSegments(const SelfLoopHolder& holder, const LabelCrossingMatrix& matrix) {
    pool_.reset();
    hyperEdgeSegments_.clear();
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i)
        hyperEdgeSegments_.push_back(pool_.newSegment(strategy_));
    computeLoopActivity(holder);
    const auto& loops = holder.slHyperLoops;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        for (std::size_t j = i + 1; j < loops.size(); ++j) createDependencies(*loops[i], *loops[j], matrix);
    }
}

void RoutingSlotAssigner::computeLoopActivity(const SelfLoopHolder& holder) {
    std::size_t n = holder.lNode->ports().size();
    slLoopActivityOverPorts_.assign(holder.slHyperLoops.size(), {});
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i) {
        const SelfHyperLoop& loop = *holder.slHyperLoops[i];
        if (!loop.leftmostPort || !loop.rightmostPort || n == 0) continue;
        std::vector<bool> active(n, false);
        // From the leftmost port up to the rightmost, wrapping past the last
        // index; one round at most, should an end lie outside the list.
        auto last = static_cast<std::int64_t>(portIndex(loop.rightmostPort));
        auto k = static_cast<std::int64_t>(portIndex(loop.leftmostPort)) - 1;
        auto size = static_cast<std::int64_t>(n);
        for (std::size_t steps = 0; steps < n && k != last; ++steps) {
            k = (k + 1) % size;
            active[static_cast<std::size_t>(k)] = true;
        }
        slLoopActivityOverPorts_[i] = std::move(active);
    }
}

int RoutingSlotAssigner::countActivePorts(const SelfHyperLoop& a, const SelfHyperLoop& b) const {
    const std::vector<bool>& active = slLoopActivityOverPorts_[loopIndex(b)];
    int count = 0;
    for (const SelfLoopPort* port : a.slPorts) {
        std::size_t index = portIndex(port);
        if (index < active.size() && active[index]) ++count;
    }
    return count;
}

void RoutingSlotAssigner::createDependencies(const SelfHyperLoop& first, const SelfHyperLoop& second,
                                             const LabelCrossingMatrix& matrix) {
    int a1 = countActivePorts(first, second);
    int a2 = countActivePorts(second, first);
    Segment* s1 = hyperEdgeSegments_[loopIndex(first)];
    Segment* s2 = hyperEdgeSegments_[loopIndex(second)];
    if (a1 < a2) {
        HyperEdgeSegmentDependency::createRegular(s1, s2, a2 - a1);
    } else if (a2 < a1) {
        HyperEdgeSegmentDependency::createRegular(s2, s1, a1 - a2);
    } else if (a1 != 0 || labelsCross(first, second, matrix)) {
        HyperEdgeSegmentDependency::createRegular(s1, s2, 0);
        HyperEdgeSegmentDependency::createRegular(s2, s1, 0);
    }
}

void RoutingSlotAssigner::assignSlotsToSegments(SelfLoopHolder& holder, const LabelCrossingMatrix& matrix) {
    std::vector<Segment*> queue;
    for (Segment* segment : hyperEdgeSegments_) {
        segment->outDepWeight = static_cast<std::int64_t>(segment->outgoingSegmentDeps.size());
        if (segment->outDepWeight == 0) {
            segment->routingSlot = 0;
            queue.push_back(segment);
        }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        Segment* segment = queue[head];
        std::int64_t slot = segment->routingSlot + 1;
        for (HyperEdgeSegmentDependency* dependency : segment->incomingSegmentDeps) {
            Segment* source = dependency->source;
            source->routingSlot = std::max(source->routingSlot, slot);
            if (--source->outDepWeight == 0) queue.push_back(source);
        }
    }

    transferSlotsToLoops(holder);

    std::vector<int> nextFreeSlot(holder.lNode->ports().size(), 0);
    for (PortSide side : kSides) assignSlotsOnSide(holder, side, nextFreeSlot, matrix);
}

void RoutingSlotAssigner::transferSlotsToLoops(SelfLoopHolder& holder) {
    for (std::size_t i = 0; i < holder.slHyperLoops.size(); ++i) {
        SelfHyperLoop& loop = *holder.slHyperLoops[i];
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
    loops = sortLoopsBySlotOnSide(std::move(loops), side);

    const auto& ports = holder.lNode->ports();
    std::size_t minIndex = std::numeric_limits<std::size_t>::max();
    std::size_t maxIndex = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i]->getSide() != side) continue;
        minIndex = std::min(minIndex, i);
        maxIndex = std::max(maxIndex, i);
    }
    if (minIndex == std::numeric_limits<std::size_t>::max()) {
        for (std::size_t i = 0; i < loops.size(); ++i) loops[i]->setRoutingSlot(side, static_cast<int>(i));
        return;
    }

    std::vector<int> labelSlots(matrix.size(), -1);
    for (SelfHyperLoop* loop : loops) {
        const std::vector<bool>& active = slLoopActivityOverPorts_[loopIndex(*loop)];
        if (active.empty()) continue;
        int slot = 0;
        for (std::size_t k = minIndex; k <= maxIndex; ++k) {
            if (active[k]) slot = std::max(slot, nextFreeSlot[k]);
        }
        if (loop->slLabels) {
            const std::vector<bool>& crossings = matrix[static_cast<std::size_t>(loop->slLabels->id)];
            // Lanes taken by placed blocks that overlap this one; the loop
            // moves outwards past all of them.
            std::unordered_set<int> taken;
            for (std::size_t h = 0; h < crossings.size(); ++h) {
                if (crossings[h] && labelSlots[h] >= 0) taken.insert(labelSlots[h]);
            }
            while (taken.contains(slot)) ++slot;
        }
        loop->setRoutingSlot(side, slot);
        for (std::size_t k = minIndex; k <= maxIndex; ++k) {
            if (active[k]) nextFreeSlot[k] = slot + 1;
        }
        if (loop->slLabels) labelSlots[static_cast<std::size_t>(loop->slLabels->id)] = slot;
    }
}

std::vector<SelfHyperLoop*> RoutingSlotAssigner::sortLoopsBySlotOnSide(std::vector<SelfHyperLoop*> loops,
                                                                       PortSide side) {
    std::stable_sort(loops.begin(), loops.end(), [side](const SelfHyperLoop* a, const SelfHyperLoop* b) {
        return a->routingSlotOnSide(side) < b->routingSlotOnSide(side);
    });
    return loops;
}

}  // namespace kavel::layered::intermediate::loops::routing
