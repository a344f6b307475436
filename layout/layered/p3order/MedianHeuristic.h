// The median heuristic: the first layer of a sweep is shuffled and weighted
// by its positions; every later layer is ordered by the median weight of
// each node's neighbours in the fixed layer, which becomes the node's own
// weight for the next layer. Weights live on the nodes ("weight").
#pragma once

#include <vector>

#include "layout/core/Property.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/p3order/ICrossingMinimizationHeuristic.h"

namespace kavel::layered::p3order {

class MedianHeuristic final : public ICrossingMinimizationHeuristic {
public:
    static const Property<double> WEIGHT_KEY;

    // The shuffle of the first layer draws from the graph's generator;
    // without one, the first layer keeps its order.
    explicit MedianHeuristic(Ref<Random> random = nullptr);

    bool alwaysImproves() const override { return false; }
    bool setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) override;
    bool minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep, bool isFirstSweep) override;
    bool isDeterministic() const override { return true; }

    void calculateMedians(const std::vector<LNode*>& layer, int fixedLayerIndex);
    // Ascending weights; nodes without a weight last; equal weights (and a
    // NaN, which sorts after every number) keep their input order.
    void stableSortByWeight(std::vector<LNode*>& nodes);

private:
    Ref<Random> random_;
    std::vector<LNode*> neighbours_;
    std::vector<LNode*> noNeighbours_;
    // A node with its weight read once for a sort: category 0 for a number,
    // 1 for NaN, 2 for no weight.
    struct SortItem {
        int category;
        double weight;
        LNode* node;
    };
    std::vector<SortItem> sortItems_;
    std::vector<SortItem> sortBuffer_;
};

}  // namespace kavel::layered::p3order
