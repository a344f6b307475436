// The interactive cycle breaker (by the nodes' given x) and the model-order
// cycle breaker (by the nodes' ids).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout/layered/p1p2/InteractiveCycleBreaker.h"
#include "layout/layered/p1p2/ModelOrderCycleBreaker.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered::p1cycles {
namespace {

using options::InternalProperties;
using testing::PhaseGraph;

// Runs two cycle breakers on small graphs and compares the edges they turned with tables of
// expected results. The interactive cases go through this helper, which places the nodes, runs the
// phase, checks what must hold after each run and returns the reversed edges. The model-order
// cases set node ids instead and run the phase in the test body.
std::string runInteractive(PhaseGraph& g, const std::vector<double>& xs) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
        LNode* node = g.graph->layerlessNodes()[i];
        node->position().x = xs[i];
        // With one width for all nodes, left edges, centres and right edges are ordered alike, so
        // xs alone decides the arrangement.
        node->size().x = 10;
    }
    BasicProgressMonitor monitor;
    InteractiveCycleBreaker().process(*g.graph, monitor);
    EXPECT_TRUE(g.acyclic());
    // The property stays unset even when edges were turned, unlike after the model-order breaker
    // below.
    EXPECT_FALSE(g.graph->hasProperty(InternalProperties::CYCLIC));
    for (const LNode* node : g.graph->layerlessNodes()) EXPECT_EQ(node->id, 0);
    return g.reversed();
}

TEST(InteractiveCycleBreaker, KeepsTheLeftToRightArrangement) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        const char* nodes;
        const char* edges;
        std::vector<double> xs;
        // Edges carry the name they were created with: "BA" was created from B to A and now points
        // from A to B.
        const char* reversed;
    };
    const std::vector<Case> cases{
        {"edge to the left on a cycle", "AB", "AB BA", {0, 100}, "BA"},
        {"edge to the left on no cycle", "AB", "BA", {0, 100}, "BA"},
        {"edge to the right", "AB", "AB", {0, 100}, ""},
        // Equal x: the search from the first node turns the edge back to it.
        {"same column", "AB", "AB BA", {50, 50}, "BA"},
        {"x not a number", "AB", "AB BA", {nan, 0}, "BA"},
        {"no edges", "ABC", "", {3, 2, 1}, ""},
        {"self-loop", "A", "AA", {0}, ""},
        {"long cycle in one column", "ABCD", "AB BC CD DA", {5, 5, 5, 5}, "DA"},
    };
    for (const Case& c : cases) {
        PhaseGraph g(c.nodes);
        g.edges(c.edges);
        EXPECT_EQ(runInteractive(g, c.xs), c.reversed) << c.name;
    }
}

TEST(InteractiveCycleBreaker, AsksForThePortPositionerAndTheRestorer) {
    PhaseGraph g("");
    const auto configuration = InteractiveCycleBreaker().getLayoutProcessorConfiguration(*g.graph);
    // Stops the test here on a null configuration, which the lines below would dereference.
    ASSERT_TRUE(configuration);
    using intermediate::IntermediateProcessorStrategy;
    EXPECT_EQ(configuration->processors(0),
              LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::INTERACTIVE_EXTERNAL_PORT_POSITIONER});
    EXPECT_EQ(configuration->processors(9),
              LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::REVERSED_EDGE_RESTORER});
}

// All nodes keep the position they were created with. A search that recursed once per node would
// need about 100000 nested calls on this cycle.
TEST(InteractiveCycleBreaker, LongColumnsNeedNoDeepCallStack) {
    auto graph = LGraph::create();
    testing::addCycle(*graph, 100000);
    BasicProgressMonitor monitor;
    InteractiveCycleBreaker().process(*graph, monitor);
    EXPECT_TRUE(testing::isAcyclic(*graph));
}

// An edge turns only if its source id is greater than its target id. With ids 0, 1, 2 the edge CA
// runs from 2 to 0 and turns; with equal ids none does, so the cycle stays and acyclicity is not
// checked here.
TEST(ModelOrderCycleBreaker, ReversesEdgesAgainstTheIds) {
    struct Case {
        const char* name;
        const char* edges;
        std::vector<int> ids;
        const char* reversed;
    };
    const std::vector<Case> cases{
        {"cycle", "AB BC CA", {0, 1, 2}, "CA"},
        {"equal ids leave the cycle", "AB BC CA", {1, 1, 1}, ""},
        {"parallel edges", "BA BA AB", {0, 1, 2}, "BA BA"},
        {"negative ids come first", "AB", {0, -3, 2}, "AB"},
        {"self-loop", "AA", {0, 1, 2}, ""},
    };
    for (const Case& c : cases) {
        PhaseGraph g("ABC");
        g.edges(c.edges);
        for (int i = 0; i < 3; ++i) g.graph->layerlessNodes()[i]->id = c.ids[i];
        BasicProgressMonitor monitor;
        ModelOrderCycleBreaker().process(*g.graph, monitor);
        EXPECT_EQ(g.reversed(), c.reversed) << c.name;
        EXPECT_EQ(g.cyclicFlag(), !g.reversed().empty()) << c.name;
        // The ids are the phase's input and must come out unchanged.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.graph->layerlessNodes()[i]->id, c.ids[i]) << c.name;
    }
    PhaseGraph empty("");
    BasicProgressMonitor monitor;
    ModelOrderCycleBreaker().process(*empty.graph, monitor);
    EXPECT_FALSE(empty.graph->hasProperty(InternalProperties::CYCLIC));
}

}  // namespace
}  // namespace kavel::layered::p1cycles
