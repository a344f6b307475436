/*
 * Rewrites a compaction graph in place so that the requested direction points towards smaller x,
 * keeps the constraints matched to that frame and leaves the actual movement to an exchangeable
 * algorithm. changeDirection() turns the hitboxes and then reverses or recalculates the constraint
 * lists; compact() resets the counters of a run and starts the algorithm. The working state lives
 * in the nodes and groups of the shared graph, so until finish() has turned it back, its hitboxes
 * may be mirrored or transposed. Locks are applied between choosing a direction and compacting.
 */
#include "layout/layered/components/compaction/OneDimensionalCompactor.h"

#include <limits>
#include <utility>
#include <vector>

#include "layout/layered/components/compaction/CGraph.h"
#include "layout/layered/components/compaction/LongestPathCompaction.h"
#include "layout/layered/components/compaction/QuadraticConstraintCalculation.h"
#include "layout/layered/components/compaction/ScanlineConstraintCalculator.h"

namespace kavel::layered::components::compaction {

std::shared_ptr<ICompactionAlgorithm> OneDimensionalCompactor::LONGEST_PATH_COMPACTION() {
    static const std::shared_ptr<ICompactionAlgorithm> instance = std::make_shared<LongestPathCompaction>();
    return instance;
}

std::shared_ptr<IConstraintCalculationAlgorithm> OneDimensionalCompactor::QUADRATIC_CONSTRAINTS() {
    static const std::shared_ptr<IConstraintCalculationAlgorithm> instance =
        std::make_shared<QuadraticConstraintCalculation>();
    return instance;
}

std::shared_ptr<IConstraintCalculationAlgorithm> OneDimensionalCompactor::newScanlineConstraints() {
    return std::make_shared<ScanlineConstraintCalculator>();
}

// outDegree counts the constraints that point at the group, as calculateConstraintsForCGroups()
// and compact() tally them, so a group that is no constraint's target stays put. A null node or
// one without a group counts as movable.
bool OneDimensionalCompactor::defaultLockingStrategy(const CNode* node, Direction) {
    if (!node || !node->cGroup) return true;
    return node->cGroup->outDegree != 0;
}

OneDimensionalCompactor::OneDimensionalCompactor(std::shared_ptr<CGraph> graph)
    : compactionAlgorithm_(LONGEST_PATH_COMPACTION()),
      constraintAlgorithm_(newScanlineConstraints()),
      graph_(std::move(graph)),
      lockingStrategy_(&OneDimensionalCompactor::defaultLockingStrategy) {
    // Offsets are computed for the groups the caller supplied, before the single-node groups are
    // appended. The graph must not be null, and no constraints exist until a direction is set.
    calculateGroupOffsets();
    for (CNode* node : graph_->cNodes) {
        if (node->cGroup) continue;
        graph_->cGroups.push_back(graph_->makeGroup({node}));
    }
}

OneDimensionalCompactor& OneDimensionalCompactor::calculateGroupOffsets() {
    for (CGroup* group : graph_->cGroups) {
        group->reference = nullptr;
        for (CNode* node : group->cNodes) {
            node->cGroupOffset.reset();
            // The leftmost member becomes the reference, and the strict comparison keeps the first
            // of several at the same x. Members at x 10 and 4 get the x offsets 6 and 0, which is
            // why the offsets need a second pass.
            if (!group->reference || group->reference->hitbox.x > node->hitbox.x) group->reference = node;
        }
        if (const CNode* reference = group->reference) {
            for (CNode* node : group->cNodes) {
                node->cGroupOffset.set(node->hitbox.x - reference->hitbox.x, node->hitbox.y - reference->hitbox.y);
            }
        }
    }
    return *this;
}

void OneDimensionalCompactor::mirror() {
    for (CNode* node : graph_->cNodes) {
        // The new left edge is the negated right edge: x 10 with width 20 becomes -30, and a
        // second mirroring gives 10 again.
        node->hitbox.x = -node->hitbox.x - node->hitbox.width;
        if (node->parentNode) node->cGroupOffset.x = node->parentNode->hitbox.width - node->cGroupOffset.x;
    }
    // Mirroring can make another member the leftmost one, so the references and offsets have to be
    // chosen anew.
    calculateGroupOffsets();
}

void OneDimensionalCompactor::transpose() {
    for (CNode* node : graph_->cNodes) {
        VazRectangle& box = node->hitbox;
        std::swap(box.x, box.y);
        std::swap(box.width, box.height);
        std::swap(node->cGroupOffset.x, node->cGroupOffset.y);
    }
    calculateGroupOffsets();
}

OneDimensionalCompactor& OneDimensionalCompactor::changeDirection(Direction direction) {
    if (finished_ || !graph_->supports(direction) || direction == direction_) return *this;
    const Direction old = direction_;
    direction_ = direction;
    if (direction == Direction::UNDEFINED) return *this;

    // Which way the old frame lies from the graph's own coordinates: back to
    // them first (undo mirroring, then transposing), then into the new frame.
    const bool oldTransposed = old == Direction::UP || old == Direction::DOWN;
    const bool oldMirrored = old == Direction::RIGHT || old == Direction::DOWN;
    const bool newTransposed = direction == Direction::UP || direction == Direction::DOWN;
    const bool newMirrored = direction == Direction::RIGHT || direction == Direction::DOWN;

    // Mirroring leaves the y extents alone and only swaps before and after in x, so turning each
    // constraint round replaces a full recalculation. UNDEFINED is kept out because no constraints
    // have been calculated yet that could be reversed.
    if (oldTransposed == newTransposed && old != Direction::UNDEFINED) {
        // The opposite direction on the same axis: mirror and reverse.
        mirror();
        reverseConstraints();
        return *this;
    }
    // Mirroring always acts on the working x axis, so the old mirroring must be undone before the
    // axes are swapped. RIGHT to DOWN therefore mirrors, transposes and mirrors again, while LEFT
    // to UP only transposes.
    if (oldMirrored) mirror();
    if (oldTransposed != newTransposed) transpose();
    if (newMirrored) mirror();
    return calculateConstraints();
}

void OneDimensionalCompactor::reverseConstraints() {
    // The nodes are numbered in list order, as a constraint calculation
    // would number them. The reversed lists are gathered in one flat array
    // first and then copied into the nodes' own lists, which keeps their
    // storage: a compaction reverses many times.
    auto& nodes = graph_->cNodes;
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) nodes[i]->id = static_cast<int>(i);
    auto indexOf = [&nodes, n](const CNode* target) -> std::size_t {
        const auto index = static_cast<std::size_t>(target->id);
        // A target outside the graph has no list to join.
        return index < n && nodes[index] == target ? index : n;
    };
    // Counts are stored two slots up, so after the running sum start[i + 1] is where list i
    // begins; filling advances it to the end of that list, which leaves list i between start[i]
    // and start[i + 1]. With A to B, A to C and B to C, the array ends as 0, 0, 1, 3, 3, 3: A gets
    // nothing, B gets A, and C gets A and B. Bucket n collects the targets outside the graph.
    std::vector<std::size_t> start(n + 3, 0);
    for (const CNode* node : nodes) {
        for (const CNode* target : node->constraints) ++start[indexOf(target) + 2];
    }
    for (std::size_t i = 2; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<CNode*> flat(start.back());
    for (CNode* node : nodes) {
        node->startPos = std::numeric_limits<double>::max();
        for (const CNode* target : node->constraints) flat[start[indexOf(target) + 1]++] = node;
    }
    for (std::size_t i = 0; i < n; ++i) {
        nodes[i]->constraints.assign(flat.begin() + static_cast<std::ptrdiff_t>(start[i]),
                                     flat.begin() + static_cast<std::ptrdiff_t>(start[i + 1]));
    }
    calculateConstraintsForCGroups();
}

OneDimensionalCompactor& OneDimensionalCompactor::calculateConstraints() {
    for (CNode* node : graph_->cNodes) node->constraints.clear();
    constraintAlgorithm_->calculateConstraints(*this);
    calculateConstraintsForCGroups();
    return *this;
}

void OneDimensionalCompactor::calculateConstraintsForCGroups() {
    // All groups are cleared before any is counted, because the second loop raises the outDegree
    // of other groups than the one it visits.
    for (CGroup* group : graph_->cGroups) {
        group->outDegree = 0;
        group->incomingConstraints.clear();
    }
    for (CGroup* group : graph_->cGroups) {
        for (CNode* member : group->cNodes) {
            for (CNode* target : member->constraints) {
                if (target->cGroup == group) continue;
                group->incomingConstraints.insert(target);
                if (target->cGroup) ++target->cGroup->outDegree;
            }
        }
    }
}

OneDimensionalCompactor& OneDimensionalCompactor::compact() {
    if (finished_) return *this;
    if (direction_ == Direction::UNDEFINED) changeDirection(Direction::LEFT);

    // Counting afresh gives repeated runs in one direction the same starting numbers. There is no
    // same-group test here, so the result equals that of calculateConstraintsForCGroups() only
    // while constraints link different groups.
    for (CGroup* group : graph_->cGroups) group->outDegree = 0;
    for (CNode* node : graph_->cNodes) {
        node->startPos = std::numeric_limits<double>::max();
        for (CNode* target : node->constraints) {
            if (target->cGroup) ++target->cGroup->outDegree;
        }
    }
    compactionAlgorithm_->compact(*this);
    // Node locks hold for a single run and must be applied again before the next; the group flags
    // are not reset here.
    for (CNode* node : graph_->cNodes) node->reposition = true;
    return *this;
}

OneDimensionalCompactor& OneDimensionalCompactor::finish() {
    // This must come before finished_ is set, since changeDirection() does nothing afterwards.
    changeDirection(Direction::LEFT);
    finished_ = true;
    return *this;
}

OneDimensionalCompactor& OneDimensionalCompactor::applyLockingStrategy() {
    return applyLockingStrategy(direction_);
}

OneDimensionalCompactor& OneDimensionalCompactor::applyLockingStrategy(Direction direction) {
    // Each group starts movable and is then ANDed with its members, so one locked node locks the
    // whole group. An empty strategy lets every node move.
    for (CGroup* group : graph_->cGroups) group->reposition = true;
    for (CNode* node : graph_->cNodes) {
        node->reposition = lockingStrategy_ ? lockingStrategy_(node, direction) : true;
        if (node->cGroup) node->cGroup->reposition = node->cGroup->reposition && node->reposition;
    }
    return *this;
}

OneDimensionalCompactor& OneDimensionalCompactor::setLockingStrategy(LockingStrategy strategy) {
    lockingStrategy_ = std::move(strategy);
    return *this;
}

OneDimensionalCompactor& OneDimensionalCompactor::setConstraintAlgorithm(
    std::shared_ptr<IConstraintCalculationAlgorithm> algorithm) {
    // Null keeps the current algorithm. A new one does not touch existing constraints; it takes
    // effect at the next calculation.
    if (algorithm) constraintAlgorithm_ = std::move(algorithm);
    return *this;
}

OneDimensionalCompactor& OneDimensionalCompactor::setCompactionAlgorithm(
    std::shared_ptr<ICompactionAlgorithm> algorithm) {
    if (algorithm) compactionAlgorithm_ = std::move(algorithm);
    return *this;
}

}  // namespace kavel::layered::components::compaction
