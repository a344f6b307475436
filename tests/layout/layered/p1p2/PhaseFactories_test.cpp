// Every cycle-breaking and layering strategy creates its own phase.
#include <gtest/gtest.h>

#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/p1p2/BFSNodeOrderCycleBreaker.h"
#include "layout/layered/p1p2/BreadthFirstModelOrderLayerer.h"
#include "layout/layered/p1p2/CoffmanGrahamLayerer.h"
#include "layout/layered/p1p2/DFSNodeOrderCycleBreaker.h"
#include "layout/layered/p1p2/DepthFirstCycleBreaker.h"
#include "layout/layered/p1p2/DepthFirstModelOrderLayerer.h"
#include "layout/layered/p1p2/GreedyModelOrderCycleBreaker.h"
#include "layout/layered/p1p2/InteractiveCycleBreaker.h"
#include "layout/layered/p1p2/InteractiveLayerer.h"
#include "layout/layered/p1p2/LongestPathLayerer.h"
#include "layout/layered/p1p2/MinWidthLayerer.h"
#include "layout/layered/p1p2/ModelOrderCycleBreaker.h"
#include "layout/layered/p1p2/NetworkSimplexLayerer.h"
#include "layout/layered/p1p2/SCCNodeTypeCycleBreaker.h"
#include "layout/layered/p1p2/SCConnectivity.h"
#include "layout/layered/p1p2/StretchWidthLayerer.h"

namespace kavel::layered {
namespace {

// Checks that create() turns each strategy value listed here into a phase of the matching class.
// The enum type of the argument decides whether a cycle breaker or a layerer is asked for. Both
// tests pass the returned phase to makes, which compares runtime types, so a strategy wired to
// another phase's class fails on its own line.
template <class T>
bool makes(const Ref<ILayoutPhase>& phase) {
    // The null test has to come first because the phase is dereferenced next. typeid compares the
    // exact dynamic type, so an object of a class derived from T is refused, where a dynamic_cast
    // would accept it.
    return phase && typeid(*phase) == typeid(T);
}

TEST(PhaseFactories, EveryCycleBreakingStrategy) {
    using S = options::CycleBreakingStrategy;
    EXPECT_TRUE(makes<p1cycles::GreedyCycleBreaker>(create(S::GREEDY)));
    EXPECT_TRUE(makes<p1cycles::DepthFirstCycleBreaker>(create(S::DEPTH_FIRST)));
    EXPECT_TRUE(makes<p1cycles::InteractiveCycleBreaker>(create(S::INTERACTIVE)));
    EXPECT_TRUE(makes<p1cycles::ModelOrderCycleBreaker>(create(S::MODEL_ORDER)));
    EXPECT_TRUE(makes<p1cycles::GreedyModelOrderCycleBreaker>(create(S::GREEDY_MODEL_ORDER)));
    EXPECT_TRUE(makes<p1cycles::SCConnectivity>(create(S::SCC_CONNECTIVITY)));
    EXPECT_TRUE(makes<p1cycles::SCCNodeTypeCycleBreaker>(create(S::SCC_NODE_TYPE)));
    EXPECT_TRUE(makes<p1cycles::DFSNodeOrderCycleBreaker>(create(S::DFS_NODE_ORDER)));
    EXPECT_TRUE(makes<p1cycles::BFSNodeOrderCycleBreaker>(create(S::BFS_NODE_ORDER)));
    // Both temporaries live until the comparison is done, so neither address can be reused and
    // unequal pointers mean two separate objects: repeated calls must not share one phase.
    EXPECT_NE(create(S::GREEDY).get(), create(S::GREEDY).get());
}

TEST(PhaseFactories, EveryLayeringStrategy) {
    using S = options::LayeringStrategy;
    EXPECT_TRUE(makes<p2layers::NetworkSimplexLayerer>(create(S::NETWORK_SIMPLEX)));
    EXPECT_TRUE(makes<p2layers::LongestPathLayerer>(create(S::LONGEST_PATH)));
    // This class must differ from the one for LONGEST_PATH; swapping the two strategies would fail
    // both lines.
    EXPECT_TRUE(makes<p2layers::LongestPathSourceLayerer>(create(S::LONGEST_PATH_SOURCE)));
    EXPECT_TRUE(makes<p2layers::CoffmanGrahamLayerer>(create(S::COFFMAN_GRAHAM)));
    EXPECT_TRUE(makes<p2layers::InteractiveLayerer>(create(S::INTERACTIVE)));
    EXPECT_TRUE(makes<p2layers::StretchWidthLayerer>(create(S::STRETCH_WIDTH)));
    EXPECT_TRUE(makes<p2layers::MinWidthLayerer>(create(S::MIN_WIDTH)));
    EXPECT_TRUE(makes<p2layers::BreadthFirstModelOrderLayerer>(create(S::BF_MODEL_ORDER)));
    EXPECT_TRUE(makes<p2layers::DepthFirstModelOrderLayerer>(create(S::DF_MODEL_ORDER)));
}

}  // namespace
}  // namespace kavel::layered
