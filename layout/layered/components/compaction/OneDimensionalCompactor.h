// Compacts a compaction graph one direction at a time. Every direction is
// reduced to compaction towards smaller x: the hitboxes are mirrored and/or
// transposed into a working frame, the constraints are computed there, the
// groups are moved, and the frame is turned back when the direction
// changes. finish() leaves the hitboxes in the graph's own coordinates.
//
// Every operation returns the compactor, so calls can be chained.
#pragma once

#include <functional>
#include <memory>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/components/compaction/ICompactionAlgorithm.h"
#include "layout/layered/components/compaction/IConstraintCalculationAlgorithm.h"

namespace kavel::layered::components::compaction {

class CGraph;
class CNode;

class OneDimensionalCompactor {
public:
    // Whether a node may move towards the direction.
    using LockingStrategy = std::function<bool(const CNode* node, Direction direction)>;

    // The stateless algorithms, made once and shared by every compactor.
    static std::shared_ptr<ICompactionAlgorithm> LONGEST_PATH_COMPACTION();
    static std::shared_ptr<IConstraintCalculationAlgorithm> QUADRATIC_CONSTRAINTS();
    // The scanline calculation keeps the state of the calculation in
    // progress, so every compactor gets an instance of its own: layouts run
    // on several threads at once.
    static std::shared_ptr<IConstraintCalculationAlgorithm> newScanlineConstraints();

    // Unlocked by default: a group may move unless nothing pushes it.
    static bool defaultLockingStrategy(const CNode* node, Direction direction);

    // Computes the group offsets and gives every node without a group a
    // group of its own (appended to the graph's groups).
    explicit OneDimensionalCompactor(std::shared_ptr<CGraph> graph);

    // Turns the graph into the working frame of the direction; nothing when
    // finished, unsupported or already current.
    OneDimensionalCompactor& changeDirection(Direction direction);
    // One compaction run in the current direction (LEFT when none yet).
    OneDimensionalCompactor& compact();
    // Turns back to LEFT and freezes the compactor.
    OneDimensionalCompactor& finish();

    OneDimensionalCompactor& calculateGroupOffsets();
    OneDimensionalCompactor& calculateConstraints();
    OneDimensionalCompactor& applyLockingStrategy();
    OneDimensionalCompactor& applyLockingStrategy(Direction direction);
    OneDimensionalCompactor& setLockingStrategy(LockingStrategy strategy);
    OneDimensionalCompactor& setConstraintAlgorithm(std::shared_ptr<IConstraintCalculationAlgorithm> algorithm);
    OneDimensionalCompactor& setCompactionAlgorithm(std::shared_ptr<ICompactionAlgorithm> algorithm);

    const std::shared_ptr<IConstraintCalculationAlgorithm>& constraintAlgorithm() const { return constraintAlgorithm_; }
    const LockingStrategy& lockingStrategy() const { return lockingStrategy_; }
    CGraph& cGraph() { return *graph_; }
    const std::shared_ptr<CGraph>& graph() const { return graph_; }
    Direction getDirection() const { return direction_; }
    bool isFinished() const { return finished_; }

private:
    void mirror();
    void transpose();
    void reverseConstraints();
    void calculateConstraintsForCGroups();

    std::shared_ptr<ICompactionAlgorithm> compactionAlgorithm_;
    std::shared_ptr<IConstraintCalculationAlgorithm> constraintAlgorithm_;
    std::shared_ptr<CGraph> graph_;
    Direction direction_ = Direction::UNDEFINED;
    LockingStrategy lockingStrategy_;
    bool finished_ = false;
};

}  // namespace kavel::layered::components::compaction
