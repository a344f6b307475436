// The cycle breaker of each cycle-breaking strategy.
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/p1p2/BFSNodeOrderCycleBreaker.h"
#include "layout/layered/p1p2/DFSNodeOrderCycleBreaker.h"
#include "layout/layered/p1p2/DepthFirstCycleBreaker.h"
#include "layout/layered/p1p2/GreedyCycleBreaker.h"
#include "layout/layered/p1p2/GreedyModelOrderCycleBreaker.h"
#include "layout/layered/p1p2/InteractiveCycleBreaker.h"
#include "layout/layered/p1p2/ModelOrderCycleBreaker.h"
#include "layout/layered/p1p2/SCCNodeTypeCycleBreaker.h"
#include "layout/layered/p1p2/SCConnectivity.h"

namespace kavel::layered {

using options::CycleBreakingStrategy;

// Each case returns directly and there is no default label, so a strategy without a case still
// compiles and drops to the return after the switch. A new strategy therefore needs its own case
// here, or it silently gets the greedy breaker.
Ref<ILayoutPhase> create(CycleBreakingStrategy strategy) {
    switch (strategy) {
        case CycleBreakingStrategy::GREEDY:
            return makeRef<p1cycles::GreedyCycleBreaker>();
        case CycleBreakingStrategy::DEPTH_FIRST:
            return makeRef<p1cycles::DepthFirstCycleBreaker>();
        case CycleBreakingStrategy::INTERACTIVE:
            return makeRef<p1cycles::InteractiveCycleBreaker>();
        case CycleBreakingStrategy::MODEL_ORDER:
            return makeRef<p1cycles::ModelOrderCycleBreaker>();
        case CycleBreakingStrategy::GREEDY_MODEL_ORDER:
            return makeRef<p1cycles::GreedyModelOrderCycleBreaker>();
        case CycleBreakingStrategy::SCC_CONNECTIVITY:
            return makeRef<p1cycles::SCConnectivity>();
        case CycleBreakingStrategy::SCC_NODE_TYPE:
            return makeRef<p1cycles::SCCNodeTypeCycleBreaker>();
        // Unlike DEPTH_FIRST, which follows a node's edges one at a time through a port cursor,
        // this search takes them in bundles, so parallel edges are reversed together.
        case CycleBreakingStrategy::DFS_NODE_ORDER:
            return makeRef<p1cycles::DFSNodeOrderCycleBreaker>();
        case CycleBreakingStrategy::BFS_NODE_ORDER:
            return makeRef<p1cycles::BFSNodeOrderCycleBreaker>();
    }
    // Reached when the value matches no case, for instance a number cast to the enum; the caller
    // then gets a working breaker rather than an empty reference.
    return makeRef<p1cycles::GreedyCycleBreaker>();
}

}  // namespace kavel::layered
