/*
 * Answers how many crossings two nodes of the free layer cause in a given order, counting a pair
 * when it is first asked for and reading it from a hash table afterwards. The table uses open
 * addressing with linear probing, and an epoch number marks which slots are live. Building a
 * filler starts a new epoch, so storage handed from filler to filler serves only the latest one.
 */
#include "layout/layered/p3order/greedyswitch/CrossingMatrixFiller.h"

#include <algorithm>

#include "layout/layered/graph/LNode.h"

namespace kavel::layered::intermediate::greedyswitch {

void CrossingMatrixStorage::prepare(std::size_t size) {
    n = size;
    used = 0;
    // When the 32-bit epoch wraps to 0, old entries could match a reused number, so all are set to
    // 0 and counting restarts at 1. Otherwise nothing is cleared and the table keeps its size.
    if (++epoch == 0) {
        for (Entry& entry : table) entry.epoch = 0;
        epoch = 1;
    }
}

std::size_t CrossingMatrixStorage::slotOf(std::uint64_t key) const {
    // Fibonacci hashing into the power-of-two table.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & (table.size() - 1);
}

CrossingMatrixStorage::Entry* CrossingMatrixStorage::find(std::uint64_t key) {
    if (table.empty()) return nullptr;
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) & (table.size() - 1)) {
        Entry& entry = table[slot];
        // A free slot ends the probe: entries are never removed singly, and insert keeps at least
        // half the slots free, so the loop ends.
        if (entry.epoch != epoch) return nullptr;
        if (entry.key == key) return &entry;
    }
}

CrossingMatrixStorage::Entry& CrossingMatrixStorage::insert(std::uint64_t key) {
    // Grows before the table is more than half full: with 64 slots, the 33rd entry gives 66 > 64.
    // An empty table grows here too.
    if (2 * (used + 1) > table.size()) grow();
    std::size_t slot = slotOf(key);
    while (table[slot].epoch == epoch) slot = (slot + 1) & (table.size() - 1);
    ++used;
    Entry& entry = table[slot];
    entry = Entry{key, 0, 0, epoch};
    return entry;
}

void CrossingMatrixStorage::grow() {
    std::vector<Entry> old = std::move(table);
    // Sizes stay powers of two, as the slot mask needs. The mask changes with the size, so live
    // entries are placed anew and stale ones dropped.
    table.assign(std::max<std::size_t>(64, 2 * old.size()), Entry{});
    used = 0;
    for (const Entry& entry : old) {
        if (entry.epoch != epoch) continue;
        std::size_t slot = slotOf(entry.key);
        while (table[slot].epoch == epoch) slot = (slot + 1) & (table.size() - 1);
        table[slot] = entry;
        ++used;
    }
}

CrossingMatrixFiller::CrossingMatrixFiller(p3order::CrossMinType greedySwitchType, const NodeOrder& order,
                                           int freeLayerIndex, CrossingCountSide direction,
                                           CrossingMatrixStorage* storage, const p3order::PortAdjacency* table)
    : storage_(storage ? storage : &own_),
      inBetweenLayerCrossingCounter_(makeRef<BetweenLayerEdgeTwoNodeCrossingsCounter>(order, freeLayerIndex, table)),
      direction_(direction),
      oneSided_(greedySwitchType == p3order::CrossMinType::ONE_SIDED_GREEDY_SWITCH) {
    // An index outside the order gives 0 nodes, so every pair is then counted without caching.
    const std::size_t n = freeLayerIndex >= 0 && static_cast<std::size_t>(freeLayerIndex) < order.size()
                              ? order[static_cast<std::size_t>(freeLayerIndex)].size()
                              : 0;
    storage_->prepare(n);
}

int CrossingMatrixFiller::getCrossingMatrixEntry(LNode* upper, LNode* lower) {
    const std::int64_t a = upper->id;
    const std::int64_t b = lower->id;
    const auto n = static_cast<std::int64_t>(storage_->n);
    if (a < 0 || b < 0 || a >= n || b >= n) {
        // Ids outside the layer's numbering: count the pair without caching.
        fillEntry(upper, lower);
        return inBetweenLayerCrossingCounter_->upperLowerCrossings();
    }
    // One count of the pair gives both of its orders.
    const bool upperSmaller = a < b;
    const auto smaller = static_cast<std::uint64_t>(std::min(a, b));
    const auto larger = static_cast<std::uint64_t>(std::max(a, b));
    // Ids 7 and 3 give the same key in either order, so ids must be unique within the layer.
    const std::uint64_t key = smaller << 32 | larger;
    CrossingMatrixStorage::Entry* entry = storage_->find(key);
    if (!entry) {
        fillEntry(upper, lower);
        const int upperLower = inBetweenLayerCrossingCounter_->upperLowerCrossings();
        const int lowerUpper = inBetweenLayerCrossingCounter_->lowerUpperCrossings();
        entry = &storage_->insert(key);
        // The counts follow the argument order, the entry the id order. With upper 7, lower 3 and
        // counts 5 and 2, smallerAbove is 2 and smallerBelow 5, and 5 is returned.
        entry->smallerAbove = upperSmaller ? upperLower : lowerUpper;
        entry->smallerBelow = upperSmaller ? lowerUpper : upperLower;
    }
    return upperSmaller ? entry->smallerAbove : entry->smallerBelow;
}

// Leaves both counts in the counter, where the next call overwrites them; the direction matters
// only when one-sided.
void CrossingMatrixFiller::fillEntry(LNode* upper, LNode* lower) {
    BetweenLayerEdgeTwoNodeCrossingsCounter& counter = *inBetweenLayerCrossingCounter_;
    if (oneSided_) {
        if (direction_ == CrossingCountSide::EAST) {
            counter.countEasternEdgeCrossings(upper, lower);
        } else {
            counter.countWesternEdgeCrossings(upper, lower);
        }
    } else {
        counter.countBothSideCrossings(upper, lower);
    }
}

}  // namespace kavel::layered::intermediate::greedyswitch
