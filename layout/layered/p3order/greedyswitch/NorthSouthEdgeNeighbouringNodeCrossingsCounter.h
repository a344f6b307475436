// Crossings that north/south port dummies cause with a neighbour in their
// layer: two dummies of one node, a dummy beside a long-edge dummy, and a
// normal node's north/south port edges beside a long-edge dummy.
#pragma once

#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::intermediate::greedyswitch {

class NorthSouthEdgeNeighbouringNodeCrossingsCounter final : public Object {
public:
    // Records every NORTH and SOUTH port's index within its side.
    explicit NorthSouthEdgeNeighbouringNodeCrossingsCounter(std::vector<LNode*> layer);

    // Sets both counts to 0 and runs the three checks.
    void countCrossings(LNode* upper, LNode* lower);
    void countTwoNorthSouthDummies(LNode* upper, LNode* lower);
    void countNorthSouthDummyBesideLongEdgeDummy(LNode* upper, LNode* lower);
    void countNormalNodeBesideLongEdgeDummy(LNode* upper, LNode* lower);

    int upperLowerCrossings() const { return upperLowerCrossings_; }
    int lowerUpperCrossings() const { return lowerUpperCrossings_; }
    void resetCounts() { upperLowerCrossings_ = lowerUpperCrossings_ = 0; }
    const std::vector<LNode*>& layer() const { return layer_; }

private:
    void recordPortPositions(LNode* node, PortSide side);
    void countBetweenNorthSouthDummies(LNode* first, LNode* second);
    int originPortPosition(LNode* dummy) const;
    static bool isNorthernDummy(LNode* dummy);
    static bool originsDiffer(const LNode* a, const LNode* b);

    int upperLowerCrossings_ = 0;
    int lowerUpperCrossings_ = 0;
    ElementMap<LPort, int> portPositions_;
    std::vector<LNode*> layer_;
};

}  // namespace kavel::layered::intermediate::greedyswitch
