// The order decisions a model-order comparison has made, with everything
// they imply: once a comes before b and b before c, a comes before c. A
// comparison that asks here first stays consistent with what it answered
// before, so that a sort sees one order. Kept for nodes of a layer or for
// ports of a node.
#pragma once

#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::intermediate::preserveorder {

template <class E>
class TransitiveOrder {
public:
    // Records that smaller comes before bigger, with what follows from it.
    void record(E* bigger, E* smaller) {
        // Snapshots: the sets below change while they are walked. Their order
        // only decides the order of insertions, never a result.
        below_.assign(biggerThan_[smaller].begin(), biggerThan_[smaller].end());
        above_.assign(smallerThan_[bigger].begin(), smallerThan_[bigger].end());
        biggerThan_[bigger].insert(smaller);
        smallerThan_[smaller].insert(bigger);
        for (E* below : below_) {
            biggerThan_[bigger].insert(below);
            Set& after = smallerThan_[below];
            after.insert(bigger);
            after.insert(above_.begin(), above_.end());
        }
        for (E* above : above_) {
            smallerThan_[smaller].insert(above);
            Set& before = biggerThan_[above];
            before.insert(smaller);
            before.insert(below_.begin(), below_.end());
        }
    }

    // 1 when a is known to come after b, -1 when before, 0 when undecided.
    int recorded(E* a, E* b) const {
        // Every record lists a pair in both maps, so the "bigger" sets decide
        // on their own.
        if (after(a, b)) return 1;
        if (after(b, a)) return -1;
        return 0;
    }

    void clear() {
        biggerThan_.clear();
        smallerThan_.clear();
    }

    bool empty() const { return biggerThan_.empty() && smallerThan_.empty(); }

private:
    using Set = ElementSet<E>;

    // Whether x is known to come after y.
    bool after(E* x, E* y) const {
        auto it = biggerThan_.find(x);
        return it != biggerThan_.end() && it->second.contains(y);
    }

    // biggerThan_[x]: elements known to come before x; smallerThan_[x]: after x.
    ElementMap<E, Set> biggerThan_;
    ElementMap<E, Set> smallerThan_;
    std::vector<E*> below_;
    std::vector<E*> above_;
};

using TransitiveNodeOrder = TransitiveOrder<LNode>;

}  // namespace kavel::layered::intermediate::preserveorder
