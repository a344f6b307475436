// Ordered insertion and removal by identity.
#include "layout/layered/components/compaction/OverlapSortedSet.h"

#include <algorithm>

namespace kavel::layered::components::compaction {

void OverlapSortedSet::add(Node* node) {
    // With right borders 10, 20, 30 in the list, a new 20 passes the 10, stops at the old 20 and
    // lands at index 1.
    auto at = elements_.begin();
    while (at != elements_.end() && compare_(**at, *node)) ++at;
    elements_.insert(at, node);
}

void OverlapSortedSet::remove(const Node* node) {
    // Pointers are compared, since different nodes can tie under compare_.
    auto it = std::find(elements_.begin(), elements_.end(), node);
    if (it != elements_.end()) elements_.erase(it);
}

}  // namespace kavel::layered::components::compaction
