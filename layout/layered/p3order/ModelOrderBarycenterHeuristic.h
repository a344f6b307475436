// The barycenter heuristic for graphs that force the input model order:
// barycenters are computed as usual, but the layer is ordered by model
// order first and by barycenter only where the model order does not
// decide. Every decision of one sort is remembered with its transitive
// consequences, so that the sort sees one consistent order.
#pragma once

#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/intermediate/preserveorder/TransitiveOrder.h"
#include "layout/layered/p3order/BarycenterHeuristic.h"

namespace kavel::layered::p3order {

class ModelOrderBarycenterHeuristic final : public BarycenterHeuristic {
public:
    ModelOrderBarycenterHeuristic(Ref<ForsterConstraintResolver> resolver, Ref<Random> random,
                                  Ref<AbstractBarycenterPortDistributor> distributor, const NodeOrder& order);

    using BarycenterHeuristic::minimizeCrossings;
    void minimizeCrossings(std::vector<LNode*>& layer, bool preOrdered, bool randomize, bool forward) override;
    bool isDeterministic() const override { return true; }

    // -1 when a comes first, 1 when b does, 0 when undecided.
    int compareNodes(LNode* a, LNode* b);
    int compareBarycentersAndRecord(LNode* a, LNode* b);
    int compareByRecordedOrder(LNode* a, LNode* b) { return order_.recorded(a, b); }
    // Remembers that smaller comes before bigger, with what follows from it.
    void updateBiggerAndSmallerAssociations(LNode* bigger, LNode* smaller) { order_.record(bigger, smaller); }
    void clearTransitiveOrdering() { order_.clear(); }

    static void insertionSort(std::vector<LNode*>& layer, ModelOrderBarycenterHeuristic& heuristic);

private:
    intermediate::preserveorder::TransitiveNodeOrder order_;
    std::vector<std::pair<LNode*, std::size_t>> sortItems_;
    std::vector<std::pair<LNode*, std::size_t>> sortBuffer_;
};

}  // namespace kavel::layered::p3order
