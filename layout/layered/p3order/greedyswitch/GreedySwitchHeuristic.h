// Greedy switching: walks a free layer from top to bottom and swaps two
// neighbouring nodes whenever that strictly lowers the crossings they cause,
// the neighbouring layers staying fixed; one-sided counts only the layer the
// sweep comes from, two-sided both (and the parent graph for external-port
// dummies of a nested graph).
#pragma once

#include "layout/core/SharedIntArray.h"
#include "layout/layered/p3order/CrossMinType.h"
#include "layout/layered/p3order/ICrossingMinimizationHeuristic.h"
#include "layout/layered/p3order/greedyswitch/CrossingMatrixFiller.h"
#include "layout/layered/p3order/greedyswitch/SwitchDecider.h"

namespace kavel::layered::intermediate::greedyswitch {

class GreedySwitchHeuristic final : public p3order::ICrossingMinimizationHeuristic {
public:
    GreedySwitchHeuristic(p3order::CrossMinType greedySwitchType, p3order::GraphInfoHolder& graphData);

    bool alwaysImproves() const override { return greedySwitchType_ != p3order::CrossMinType::ONE_SIDED_GREEDY_SWITCH; }
    bool setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) override;
    bool minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep, bool isFirstSweep) override;
    bool isDeterministic() const override { return true; }

    // Hooks of the graph info holder's walk.
    void initAtLayerLevel(int l, const NodeOrder& order);
    void initAtPortLevel(int l, int n, int p, const NodeOrder& order);
    void initAfterTraversal();

    p3order::CrossMinType greedySwitchType() const { return greedySwitchType_; }
    const Ref<SharedIntArray>& portPositions() const { return portPositions_; }
    int nPorts() const { return nPorts_; }
    SwitchDecider* switchDecider() const { return switchDecider_.get(); }
    // The sweep's port table, read by the counts where its side lists are on.
    void usePortAdjacency(Ref<p3order::PortAdjacency> adjacency) { adjacency_ = std::move(adjacency); }

private:
    Ref<SwitchDecider> createSwitchDecider(NodeOrder& order, int freeLayerIndex, CrossingCountSide side);
    bool sweepOnce(NodeOrder& order, int freeLayerIndex);
    bool hasNoPair(const NodeOrder& order, int freeLayerIndex);
    void switchNodes(NodeOrder& order, int upper, int lower, int layerIndex);
    // Whether an edge joins two nodes of the layer (true for no such layer).
    bool hasInLayerEdges(const NodeOrder& order, int layerIndex);

    p3order::CrossMinType greedySwitchType_;
    Ref<SwitchDecider> switchDecider_;
    Ref<SharedIntArray> portPositions_;
    Ref<p3order::PortAdjacency> adjacency_;
    p3order::GraphInfoHolder* graphData_;
    int nPorts_ = 0;
    CrossingMatrixStorage matrix_;
    // Per layer index: -1 not looked at yet, else whether it has in-layer edges.
    std::vector<signed char> inLayerEdges_;
};

}  // namespace kavel::layered::intermediate::greedyswitch
