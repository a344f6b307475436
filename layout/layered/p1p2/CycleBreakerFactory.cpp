// The cycle breaker of each cycle-breaking strategy.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/driver/Placeholders.h"

namespace kavel::layered {

using options::CycleBreakingStrategy;

Ref<ILayoutPhase> create(CycleBreakingStrategy strategy) {
    switch (strategy) {
        case CycleBreakingStrategy::GREEDY:
            return placeholderPhase("GreedyCycleBreaker");
        case CycleBreakingStrategy::DEPTH_FIRST:
            return placeholderPhase("DepthFirstCycleBreaker");
        case CycleBreakingStrategy::INTERACTIVE:
            return placeholderPhase("InteractiveCycleBreaker");
        case CycleBreakingStrategy::MODEL_ORDER:
            return placeholderPhase("ModelOrderCycleBreaker");
        case CycleBreakingStrategy::GREEDY_MODEL_ORDER:
            return placeholderPhase("GreedyModelOrderCycleBreaker");
        case CycleBreakingStrategy::SCC_CONNECTIVITY:
            return placeholderPhase("SCConnectivity");
        case CycleBreakingStrategy::SCC_NODE_TYPE:
            return placeholderPhase("SCCNodeTypeCycleBreaker");
        case CycleBreakingStrategy::DFS_NODE_ORDER:
            return placeholderPhase("DFSNodeOrderCycleBreaker");
        case CycleBreakingStrategy::BFS_NODE_ORDER:
            return placeholderPhase("BFSNodeOrderCycleBreaker");
    }
    return placeholderPhase("GreedyCycleBreaker");
}

}  // namespace kavel::layered
