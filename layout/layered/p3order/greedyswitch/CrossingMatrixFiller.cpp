#include "layout/layered/p3order/greedyswitch/CrossingMatrixFiller.h"

#include <algorithm>

#include "layout/layered/graph/LNode.h"

namespace kavel::layered::intermediate::greedyswitch {

void CrossingMatrixStorage::prepare(std::size_t size) {
    n = size <= maxCachedLayerSize ? size : 0;
    if (counts.size() < n * n) {
        counts.resize(n * n, 0);
        filled.resize(n * n, 0);
    }
    if (++epoch == 0) {
        std::fill(filled.begin(), filled.end(), 0);
        epoch = 1;
    }
}

CrossingMatrixFiller::CrossingMatrixFiller(p3order::CrossMinType greedySwitchType, const NodeOrder& order,
                                           int freeLayerIndex, CrossingCountSide direction,
                                           CrossingMatrixStorage* storage)
    : storage_(storage ? storage : &own_),
      inBetweenLayerCrossingCounter_(makeRef<BetweenLayerEdgeTwoNodeCrossingsCounter>(order, freeLayerIndex)),
      direction_(direction),
      oneSided_(greedySwitchType == p3order::CrossMinType::ONE_SIDED_GREEDY_SWITCH) {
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
    const auto ab = static_cast<std::size_t>(a * n + b);
    const auto ba = static_cast<std::size_t>(b * n + a);
    if (storage_->filled[ab] != storage_->epoch) {
        fillEntry(upper, lower);
        storage_->counts[ab] = inBetweenLayerCrossingCounter_->upperLowerCrossings();
        storage_->counts[ba] = inBetweenLayerCrossingCounter_->lowerUpperCrossings();
        storage_->filled[ab] = storage_->epoch;
        storage_->filled[ba] = storage_->epoch;
    }
    return storage_->counts[ab];
}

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
