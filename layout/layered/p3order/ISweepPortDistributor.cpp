/*
 * Chooses the port distributor that goes with a crossing minimisation type, leaving the remaining
 * choice to the random generator when there is one.
 */
#include "layout/layered/p3order/ISweepPortDistributor.h"

#include "layout/layered/p3order/GreedyPortDistributor.h"
#include "layout/layered/p3order/LayerTotalPortDistributor.h"
#include "layout/layered/p3order/NodeRelativePortDistributor.h"

namespace kavel::layered::p3order {

Ref<ISweepPortDistributor> ISweepPortDistributor::create(CrossMinType type, Random* random, const NodeOrder& order) {
    if (type == CrossMinType::TWO_SIDED_GREEDY_SWITCH) return makeRef<GreedyPortDistributor>();
    const int layers = static_cast<int>(order.size());
    // One boolean is drawn only when a generator exists; the two-sided greedy case above returns
    // without drawing.
    const bool nodeRelative = !random || random->nextBool();
    if (nodeRelative) return makeRef<NodeRelativePortDistributor>(layers);
    return makeRef<LayerTotalPortDistributor>(layers);
}

}  // namespace kavel::layered::p3order
