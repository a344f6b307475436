// How many crossings the edges of two nodes of one layer cause with each
// other towards a neighbouring layer, with the first node above the second
// and the other way round. Each node's far ports are kept as a sorted list
// of positions, so a pair costs a merge of two short lists.
#pragma once

#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p3order/NodeOrder.h"

namespace kavel::layered::intermediate::greedyswitch {

using p3order::NodeOrder;

class BetweenLayerEdgeTwoNodeCrossingsCounter final : public Object {
public:
    // Numbers the ports that face the free layer when a count first needs them.
    BetweenLayerEdgeTwoNodeCrossingsCounter(const NodeOrder& order, int freeLayerIndex);

    // Numbers one side of the free layer or of one of its two neighbours
    // (other layers are not kept and number nothing).
    void numberPortsOfLayer(int layerIndex, PortSide side);

    // Each sets both counts to 0, then adds (nothing for one node twice).
    void countEasternEdgeCrossings(LNode* upper, LNode* lower);
    void countWesternEdgeCrossings(LNode* upper, LNode* lower);
    void countBothSideCrossings(LNode* upper, LNode* lower);
    // Add without resetting.
    void addEasternCrossings(LNode* upper, LNode* lower);
    void addWesternCrossings(LNode* upper, LNode* lower);

    int upperLowerCrossings() const { return upperLowerCrossings_; }
    int lowerUpperCrossings() const { return lowerUpperCrossings_; }
    void resetCounts() { upperLowerCrossings_ = lowerUpperCrossings_ = 0; }
    // The position given to a port, 0 when it has none.
    int portPosition(LPort* port);

private:
    struct Adjacency {
        int position = 0;
        int cardinality = 0;
        int currentCardinality = 0;
    };
    struct AdjacencyList {
        std::size_t begin = 0;
        std::size_t end = 0;
        int totalSize = 0;
        int currentSize = 0;
        std::size_t currentIndex = 0;
    };
    struct SideLists {
        bool built = false;
        std::vector<Adjacency> entries;
        std::vector<AdjacencyList> lists;
    };

    const std::vector<LNode*>* layerAt(int layerIndex) const;
    void numberFacingPorts();
    AdjacencyList* adjacenciesOf(LNode* node, PortSide side);
    void build(SideLists& lists, PortSide side);
    void rewind(SideLists& side, AdjacencyList& list);
    void consume(SideLists& side, AdjacencyList& list);
    void mergeAdjacencies(SideLists& side, AdjacencyList& upper, AdjacencyList& lower);
    void addCrossings(LNode* upper, LNode* lower, PortSide side);

    int upperLowerCrossings_ = 0;
    int lowerUpperCrossings_ = 0;
    int freeLayerIndex_;
    std::vector<LNode*> westLayer_;
    std::vector<LNode*> freeLayer_;
    std::vector<LNode*> eastLayer_;
    bool hasWest_ = false;
    bool hasEast_ = false;
    bool facingNumbered_ = false;
    ElementMap<LPort, int> portPositions_;
    // A node's first place in the free layer: by its id, or by name for
    // the few whose id does not lead there.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t freeIndexOf(const LNode* node) const;
    std::vector<std::size_t> indexById_;
    ElementMap<LNode, std::size_t> otherIndex_;
    SideLists eastern_;
    SideLists western_;
    std::vector<Adjacency> sortBuffer_;
};

}  // namespace kavel::layered::intermediate::greedyswitch
