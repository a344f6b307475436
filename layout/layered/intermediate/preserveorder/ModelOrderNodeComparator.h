// Decides, for two nodes of one layer, which goes first by the input model
// order, placing long-edge dummies through their neighbours and remembering
// every decision with its transitive consequences, so that the answers of
// one comparator stay consistent. Crossing minimisation counts with this
// form; the sort by input model order uses a variant of it (two of the
// steps differ, see SortByInputModelProcessor::NodeComparator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/intermediate/preserveorder/ElementIndex.h"
#include "layout/layered/intermediate/preserveorder/TransitiveOrder.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::intermediate::preserveorder {

class ModelOrderNodeComparator : public Object {
public:
    ModelOrderNodeComparator(LGraph* graph, std::vector<LNode*> previousLayer,
                             options::OrderingStrategy orderingStrategy,
                             options::LongEdgeOrderingStrategy longEdgeNodeOrder,
                             options::GroupOrderStrategy groupOrderStrategy, bool beforePorts);

    // Negative when a goes first, positive when it goes second.
    int compare(LNode* a, LNode* b);
    // Records big as coming after small, and what follows from it.
    void rememberOrder(LNode* big, LNode* small) { memory_.record(big, small); }
    // The model order of the node's first incoming edge (of its first port
    // with incoming edges), else the value of the long-edge strategy.
    virtual std::int64_t incomingEdgeModelOrder(LNode* node) const;
    // -1, 1, or 0 when the long-edge rule does not decide.
    int compareAroundLongEdgeDummies(LNode* a, LNode* b);
    void clearMemory() { memory_.clear(); }
    // Sorts a layer as an insertion sort asking this comparator would, in
    // n log n, when every pair of it is decided by where the nodes' sources
    // stand in the previous layer (each node has one there, found among its
    // owner's ports, and no two nodes are compared by model order): that
    // rule is an order by key, and its decisions leave the sort nothing to
    // remember. Leaves the list alone and answers false otherwise.
    bool sortBySourcesWhenDecisive(std::vector<LNode*>& nodes);

    static LPort* firstPortWithIncomingEdges(LNode* node);
    static LPort* firstIncomingSourcePort(LNode* node);
    static LPort* firstPortWithOutgoingEdges(LNode* node);
    static LPort* firstOutgoingTargetPort(LNode* node);

protected:
    // Two long-edge dummies: through the nodes they are attached to in
    // their own layer.
    virtual int compareTwoLongEdgeDummies(LNode* a, LNode* b);
    int incomingEdgeRule(LNode* a, LNode* b);
    // The value of the long-edge strategy for a node without a model-ordered
    // incoming edge.
    std::int64_t longEdgeNodeOrderValue() const;
    bool beforePorts() const { return beforePorts_; }

private:
    LPort* previousLayerSourcePort(LNode* node) const;
    // The node's source port in the previous layer and its owner's first
    // place there (the largest value when the layer does not list it).
    struct SourceInLayer {
        LPort* port = nullptr;
        std::size_t ownerPosition = static_cast<std::size_t>(-1);
    };
    const SourceInLayer& sourceInPreviousLayer(LNode* node);
    int byModelOrder(LNode* a, LNode* b);

    LGraph* graph_;
    std::vector<LNode*> previousLayer_;
    ElementIndex<LNode> previousPositions_;
    ElementIndex<LNode> sourceIndex_;
    std::vector<SourceInLayer> sources_;
    options::OrderingStrategy orderingStrategy_;
    options::GroupOrderStrategy groupOrderStrategy_;
    options::LongEdgeOrderingStrategy longEdgeNodeOrder_;
    bool beforePorts_;
    TransitiveNodeOrder memory_;
    // Comparisons through long-edge neighbours can lead back to the pair
    // they started from; past this depth a comparison stays undecided.
    int depth_ = 0;
};

}  // namespace kavel::layered::intermediate::preserveorder
