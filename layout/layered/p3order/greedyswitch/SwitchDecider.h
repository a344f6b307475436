// Decides whether two neighbouring nodes of a free layer are swapped: they
// are when the swap strictly lowers the crossings the two cause (between
// layers, in-layer, north/south and, for external-port dummies of a nested
// graph, in the parent graph) and no in-layer constraint forbids it.
#pragma once

#include <vector>

#include "layout/core/SharedIntArray.h"
#include "layout/layered/p3order/counting/CrossingsCounter.h"
#include "layout/layered/p3order/greedyswitch/CrossingCountSide.h"
#include "layout/layered/p3order/greedyswitch/CrossingMatrixFiller.h"
#include "layout/layered/p3order/greedyswitch/NorthSouthEdgeNeighbouringNodeCrossingsCounter.h"

namespace kavel::layered::p3order {
class GraphInfoHolder;
}

namespace kavel::layered::intermediate::greedyswitch {

class SwitchDecider final : public Object {
public:
    using CrossingCountSide = greedyswitch::CrossingCountSide;

    // Told that no edge of the free layer joins two of its nodes, the
    // decider counts no in-layer crossings (there are none to count) and
    // keeps no port positions for them.
    SwitchDecider(int freeLayerIndex, const NodeOrder& order, Ref<CrossingMatrixFiller> crossingMatrixFiller,
                  Ref<SharedIntArray> portPositions, p3order::GraphInfoHolder& graphData, bool oneSided,
                  bool inLayerEdges = true);

    // Whether swapping the nodes at the two indices of the free layer
    // strictly lowers the crossings; false when a constraint forbids it.
    bool doesSwitchReduceCrossings(int upperIndex, int lowerIndex);
    // Keeps the decider's copy of the layer and its counters in step.
    void notifyOfSwitch(LNode* upperNode, LNode* lowerNode);
    // The same, told where the two stand (checked before it is trusted).
    void notifyOfSwitch(LNode* upperNode, LNode* lowerNode, int upperIndex, int lowerIndex);

    bool countsCrossingsCausedByPortSwitch() const { return countCrossingsCausedByPortSwitch_; }
    const std::vector<LNode*>& freeLayer() const { return freeLayer_; }

    static bool switchForbidden(LNode* upper, LNode* lower);
    static bool layoutUnitsForbidSwitch(LNode* upper, LNode* lower);

private:
    void setUpParentCounter(int freeLayerIndex, std::size_t layerCount);

    std::vector<LNode*> freeLayer_;
    Ref<p3order::counting::CrossingsCounter> leftInLayerCounter_;
    Ref<p3order::counting::CrossingsCounter> rightInLayerCounter_;
    Ref<NorthSouthEdgeNeighbouringNodeCrossingsCounter> northSouthCounter_;
    Ref<CrossingMatrixFiller> crossingMatrixFiller_;
    p3order::GraphInfoHolder* graphData_;
    Ref<p3order::counting::CrossingsCounter> parentCrossCounter_;
    bool countCrossingsCausedByPortSwitch_ = false;
};

}  // namespace kavel::layered::intermediate::greedyswitch
