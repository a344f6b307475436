// Before crossing minimisation, orders the nodes of every layer and the
// ports of every node by the order in which the input listed them, so that
// crossing minimisation starts from the input order wherever the edges do
// not decide otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/intermediate/preserveorder/ModelOrderNodeComparator.h"
#include "layout/layered/intermediate/preserveorder/TransitiveOrder.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::intermediate {

class SortByInputModelProcessor final : public ILayoutProcessor {
public:
    using TargetNodeModelOrder = ElementMap<LNode, std::int64_t>;

    // The node comparison of this sort: the crossing minimisation's, except
    // that a node's incoming-edge model order is the first one over all its
    // ports, and that two long-edge dummies compare by the incoming-edge
    // rule before the ports are sorted and through their neighbours in
    // their own layer after.
    class NodeComparator final : public preserveorder::ModelOrderNodeComparator {
    public:
        NodeComparator(LGraph* graph, std::vector<LNode*> previousLayer, options::OrderingStrategy orderingStrategy,
                       options::GroupOrderStrategy groupOrderStrategy,
                       options::LongEdgeOrderingStrategy longEdgeNodeOrder, bool beforePorts);

        std::int64_t incomingEdgeModelOrder(LNode* node) const override;
        // The node at the far end of the node's first edge (incoming first,
        // then outgoing) that stands in the node's own layer; null for none.
        static LNode* sameLayerNeighbour(LNode* node);

    protected:
        int compareTwoLongEdgeDummies(LNode* a, LNode* b) override;
    };

    // Orders two ports of one node: by side, then by where their edges come
    // from or lead to, then by input model order. Remembers its decisions.
    class PortComparator final {
    public:
        PortComparator(LGraph* graph, std::vector<LNode*> previousLayer, options::OrderingStrategy strategy,
                       const TargetNodeModelOrder* targetNodeModelOrder, bool portModelOrder);

        // Negative when a goes first, positive when it goes second.
        int compare(LPort* a, LPort* b);
        // -1, 0 or 1 by the ports' own model orders; 0 unless both have one.
        int compareByPortModelOrder(LPort* a, LPort* b) const;
        void clearMemory() { memory_.clear(); }

    private:
        // Remembers x as bigger than y for a sign of 0 or more, else y as
        // bigger than x.
        void record(LPort* x, LPort* y, int sign);
        // Records by the sign and answers it: the comparison's usual ending.
        int decide(LPort* x, LPort* y, int sign);
        int byIncomingEdges(LPort* a, LPort* b, PortSide side, int& sign);
        int byOutgoingEdges(LPort* a, LPort* b, PortSide side, int& sign);

        LGraph* graph_;
        std::vector<LNode*> previousLayer_;
        options::OrderingStrategy strategy_;
        const TargetNodeModelOrder* targetNodeModelOrder_;
        bool portModelOrder_;
        preserveorder::TransitiveOrder<LPort> memory_;
    };

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The smallest model order of the node's edges to each node they lead
    // to (through long-edge dummies), computed once and kept on the node.
    static const TargetNodeModelOrder& targetNodeModelOrder(LNode& node);
    // The node the port's first outgoing edge finally leads to, past
    // long-edge and other dummies; null when there is none.
    static LNode* findTargetNode(const LPort& port);

    // A stable insertion sort; the comparator's memory is emptied at the end.
    // The comparisons are not strict weak orders, so no library sort may
    // take their place (but see sortBySourcesWhenDecisive, for the layers
    // where one rule decides every pair).
    template <class T, class Comparator>
    static void insertionSort(std::vector<T*>& list, Comparator& comparator) {
        for (std::size_t k = 1; k < list.size(); ++k) {
            T* key = list[k];
            std::size_t j = k;
            while (j > 0 && comparator.compare(list[j - 1], key) > 0) {
                list[j] = list[j - 1];
                --j;
            }
            list[j] = key;
        }
        comparator.clearMemory();
    }
};

}  // namespace kavel::layered::intermediate
