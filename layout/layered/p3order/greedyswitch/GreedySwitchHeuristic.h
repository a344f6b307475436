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
    void noteLayerReordered(int layerIndex) override;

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
    // A two-sided switch of a flat graph decides from the orders of the free
    // layer and its two neighbours and their nodes' port lists alone: a pass
    // over a layer that found no switch finds none again until one of the
    // three changes. These tell and record that, by one clock per heuristic.
    bool remembersSettledLayers(const NodeOrder& order);
    bool settledSinceLastChange(const NodeOrder& order, int layerIndex);
    void recordPasses(const NodeOrder& order, int layerIndex, bool switched, bool settled);

    p3order::CrossMinType greedySwitchType_;
    Ref<SwitchDecider> switchDecider_;
    Ref<SharedIntArray> portPositions_;
    Ref<p3order::PortAdjacency> adjacency_;
    p3order::GraphInfoHolder* graphData_;
    int nPorts_ = 0;
    CrossingMatrixStorage matrix_;
    // Per layer index: -1 not looked at yet, else whether it has in-layer edges.
    std::vector<signed char> inLayerEdges_;
    // Per layer index: when it last changed, and when a pass over it last
    // found no switch (0: never).
    std::vector<std::uint64_t> changedAt_;
    std::vector<std::uint64_t> settledAt_;
    std::uint64_t clock_ = 0;
};

}  // namespace kavel::layered::intermediate::greedyswitch
