// Between-layer crossings of the pairs of free-layer nodes, counted on
// first demand and kept by their node ids, so that each pair is counted once
// per decider whatever the swaps in between.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/layered/p3order/CrossMinType.h"
#include "layout/layered/p3order/greedyswitch/BetweenLayerEdgeTwoNodeCrossingsCounter.h"
#include "layout/layered/p3order/greedyswitch/CrossingCountSide.h"

namespace kavel::layered::intermediate::greedyswitch {

// The counted pairs, kept by the heuristic and handed to every filler it
// makes, so that a sweep does not allocate one table per layer. Only the
// pairs a sweep asks for are kept (it asks about neighbours in the layer),
// by their two node ids: a full matrix grows with the square of the layer
// (a 4,000-node layer would take 128 MB) and is mostly never read.
struct CrossingMatrixStorage {
    struct Entry {
        // The smaller node id in the high half, the larger in the low half.
        std::uint64_t key = 0;
        // Crossings with the smaller id above the larger one, and below it.
        int smallerAbove = 0;
        int smallerBelow = 0;
        // Entries of an earlier epoch count as free.
        std::uint32_t epoch = 0;
    };

    std::vector<Entry> table;
    std::size_t used = 0;
    std::uint32_t epoch = 0;
    // Node ids from 0 to n - 1 are kept; others are counted on every demand.
    std::size_t n = 0;

    // Forgets every entry; the layer has `size` nodes.
    void prepare(std::size_t size);
    // The pair's entry of this epoch, or null.
    Entry* find(std::uint64_t key);
    // A new entry for the pair, which must not have one yet.
    Entry& insert(std::uint64_t key);

private:
    std::size_t slotOf(std::uint64_t key) const;
    void grow();
};

class CrossingMatrixFiller final : public Object {
public:
    // Without storage the filler keeps a matrix of its own; its counts read
    // the port table where it lists the nodes.
    CrossingMatrixFiller(p3order::CrossMinType greedySwitchType, const NodeOrder& order, int freeLayerIndex,
                         CrossingCountSide direction, CrossingMatrixStorage* storage = nullptr,
                         const p3order::PortAdjacency* table = nullptr);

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
