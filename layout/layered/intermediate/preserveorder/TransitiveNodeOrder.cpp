#include "layout/layered/intermediate/preserveorder/TransitiveNodeOrder.h"

namespace kavel::layered::intermediate::preserveorder {

void TransitiveNodeOrder::record(LNode* bigger, LNode* smaller) {
    // Snapshots: the sets below change while they are walked. Their order
    // only decides the order of insertions, never a result.
    below_.assign(biggerThan_[smaller].begin(), biggerThan_[smaller].end());
    above_.assign(smallerThan_[bigger].begin(), smallerThan_[bigger].end());
    biggerThan_[bigger].insert(smaller);
    smallerThan_[smaller].insert(bigger);
    for (LNode* below : below_) {
        biggerThan_[bigger].insert(below);
        NodeSet& after = smallerThan_[below];
        after.insert(bigger);
        after.insert(above_.begin(), above_.end());
    }
    for (LNode* above : above_) {
        smallerThan_[smaller].insert(above);
        NodeSet& before = biggerThan_[above];
        before.insert(smaller);
        before.insert(below_.begin(), below_.end());
    }
}

int TransitiveNodeOrder::recorded(LNode* a, LNode* b) const {
    // Whether x is known to come after y.
    auto after = [this](LNode* x, LNode* y) {
        auto it = biggerThan_.find(x);
        return it != biggerThan_.end() && it->second.contains(y);
    };
    // Every record lists a pair in both maps, so the "bigger" sets decide
    // on their own.
    if (after(a, b)) return 1;
    if (after(b, a)) return -1;
    return 0;
}

void TransitiveNodeOrder::clear() {
    biggerThan_.clear();
    smallerThan_.clear();
}

}  // namespace kavel::layered::intermediate::preserveorder
