// Constraints by a sweep across the compaction axis. The nodes the sweep
// line crosses, in the order of their centres, form runs of one group each;
// when a node joins, the run before its own is linked to it by the node of
// that run that reaches furthest along x, and it is linked to the node of
// the run after its own that starts nearest. Links between neighbouring
// runs only keep the constraints linear in number; taking the run's extreme
// member, not the node next in order, keeps the chain of constraints sound
// although the boxes of one group move as one and may lie side by side.
// The nodes' spacing across the axis widens their boxes for the sweep.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "layout/layered/components/compaction/IConstraintCalculationAlgorithm.h"
#include "layout/layered/components/compaction/ScanlineOrderedSet.h"

namespace kavel::layered::components::compaction {

class CNode;

class ScanlineConstraintCalculator final : public IConstraintCalculationAlgorithm {
public:
    using NodeFilter = std::function<bool(const CNode&)>;
    using SpacingFunction = std::function<double(const CNode&)>;

    // One sweep event: the low or the high cross coordinate of a node.
    struct Timestamp {
        bool low = true;
        CNode* node = nullptr;
    };

    class ConstraintsScanlineHandler {
    public:
        explicit ConstraintsScanlineHandler(OneDimensionalCompactor& compactor);

        // Empties the sweep and numbers the graph's nodes 0..n-1.
        void reset();
        void handle(const Timestamp& timestamp);
        void insert(const Timestamp& timestamp);
        void remove(const Timestamp& timestamp);

        // The nodes the sweep line crosses, by centre x.
        ScanlineOrderedSet<CNode*> intervals;

    private:
        OneDimensionalCompactor* compactor_;
    };

    void calculateConstraints(OneDimensionalCompactor& compactor) override;

    // A sweep over the nodes the filter accepts, with hitboxes enlarged by
    // each node's spacing for its duration (s - 1 in all, see
    // blowUpHitboxes); needs a calculation before.
    void sweep(const NodeFilter& filter, const SpacingFunction& spacing);
    // Moves a box's low cross side out by s / 2 - 1/2 and grows it by s - 1
    // (unguarded sides only; nothing for s <= 1).
    void blowUpHitboxes(const NodeFilter& filter, const SpacingFunction& spacing);
    void normalizeHitboxes(const NodeFilter& filter, const SpacingFunction& spacing);

    // Whether event a comes before event b: by cross coordinate, a node's
    // end before another's start at the same coordinate.
    static bool timestampOrder(const Timestamp& a, const Timestamp& b);
    // The order of two nodes by their centre x.
    static int centerOrder(CNode* const& a, CNode* const& b);

private:
    void run(const NodeFilter& filter, const SpacingFunction& spacing);

    OneDimensionalCompactor* compactor_ = nullptr;
    std::unique_ptr<ConstraintsScanlineHandler> constraintsScanlineHandler_;
};

}  // namespace kavel::layered::components::compaction
