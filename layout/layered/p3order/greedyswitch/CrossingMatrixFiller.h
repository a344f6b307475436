// Between-layer crossings of the pairs of free-layer nodes, counted on
// first demand and kept in a matrix indexed by node id, so that each pair
// is counted once per decider whatever the swaps in between.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/layered/p3order/CrossMinType.h"
#include "layout/layered/p3order/greedyswitch/BetweenLayerEdgeTwoNodeCrossingsCounter.h"
#include "layout/layered/p3order/greedyswitch/CrossingCountSide.h"

namespace kavel::layered::intermediate::greedyswitch {

// The matrix storage, kept by the heuristic and handed to every filler it
// makes, so that a sweep does not allocate one matrix per layer.
struct CrossingMatrixStorage {
    // Layers with more nodes keep no matrix: their pairs are counted on every
    // demand, with the same results. The matrix grows with the square of the
    // layer (a 20,000-node layer would take 3.2 GB); this one takes 128 MB.
    static constexpr std::size_t maxCachedLayerSize = 4096;

    std::vector<int> counts;
    std::vector<std::uint32_t> filled;
    std::uint32_t epoch = 0;
    std::size_t n = 0;
    // Makes an empty n by n matrix (all entries unfilled), or none (n = 0)
    // above maxCachedLayerSize.
    void prepare(std::size_t size);
};

class CrossingMatrixFiller final : public Object {
public:
    // Without storage the filler keeps a matrix of its own.
    CrossingMatrixFiller(p3order::CrossMinType greedySwitchType, const NodeOrder& order, int freeLayerIndex,
                         CrossingCountSide direction, CrossingMatrixStorage* storage = nullptr);

    // Crossings between the two nodes' edges with upper above lower.
    int getCrossingMatrixEntry(LNode* upper, LNode* lower);
    bool isOneSided() const { return oneSided_; }
    CrossingCountSide direction() const { return direction_; }

private:
    void fillEntry(LNode* upper, LNode* lower);

    CrossingMatrixStorage own_;
    CrossingMatrixStorage* storage_;
    Ref<BetweenLayerEdgeTwoNodeCrossingsCounter> inBetweenLayerCrossingCounter_;
    CrossingCountSide direction_;
    bool oneSided_;
};

}  // namespace kavel::layered::intermediate::greedyswitch
