// Port distribution by greedy switching: walks down the ports of each
// handled node side and swaps two neighbouring ports whenever that strictly
// lowers the crossings at those two ports, until a pass makes no swap. For
// a node with a nested graph, the crossings the two ports' dummies cause
// inside that graph count too.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/p3order/ISweepPortDistributor.h"
#include "layout/layered/p3order/counting/CrossingsCounter.h"
#include "layout/layered/p3order/greedyswitch/BetweenLayerEdgeTwoNodeCrossingsCounter.h"

namespace kavel::layered::p3order {

class GreedyPortDistributor final : public ISweepPortDistributor {
public:
    GreedyPortDistributor();

    bool distributePortsWhileSweeping(const NodeOrder& order, int currentIndex, bool isForwardSweep) override;

    // Hooks of the graph info holder's walk.
    void initAtNodeLevel(int l, int n, const NodeOrder& order);
    void initAfterTraversal();

    std::int64_t nPorts() const { return nPorts_; }
    counting::CrossingsCounter& crossingsCounter() { return *crossingsCounter_; }
    // The table whose side lists follow the port orders this distributor sets.
    void usePortAdjacency(Ref<PortAdjacency> adjacency) { adjacency_ = std::move(adjacency); }

private:
    void initialize(const NodeOrder& order, int currentIndex, bool isForwardSweep);
    bool distributePortsInLayer(const NodeOrder& order, int currentIndex, bool isForwardSweep);
    bool distributePortsOnNode(LNode* node, PortSide side, bool useHierarchicalCrossCounter);
    bool switchingDecreasesCrossings(LPort* upper, LPort* lower, bool useHierarchicalCrossCounter);

    Ref<counting::CrossingsCounter> crossingsCounter_;
    Ref<PortAdjacency> adjacency_;
    std::int64_t nPorts_ = 0;
    std::vector<int> portPos_;
    Ref<intermediate::greedyswitch::BetweenLayerEdgeTwoNodeCrossingsCounter> hierarchicalCrossingsCounter_;
    std::vector<LPort*> ports_;
    NodeOrder nestedOrder_;
};

}  // namespace kavel::layered::p3order
