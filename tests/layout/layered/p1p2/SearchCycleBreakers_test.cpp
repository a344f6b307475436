// The breadth-first and depth-first node-order cycle breakers and the
// depth-first cycle breaker: which edges each reverses on the worked graphs.
#include <gtest/gtest.h>

#include "layout/layered/p1p2/BFSNodeOrderCycleBreaker.h"
#include "layout/layered/p1p2/DFSNodeOrderCycleBreaker.h"
#include "layout/layered/p1p2/DepthFirstCycleBreaker.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered::p1cycles {
namespace {

using options::InternalProperties;
using testing::PhaseGraph;

template <class Breaker>
std::string run(PhaseGraph& g) {
    BasicProgressMonitor monitor;
    Breaker breaker;
    breaker.process(*g.graph, monitor);
    EXPECT_TRUE(g.acyclic());
    // The cyclic flag must be set exactly when at least one edge was turned, so the acyclic cases
    // check that it stays unset.
    EXPECT_EQ(g.cyclicFlag(), !g.reversed().empty());
    return g.reversed();
}

struct Case {
    const char* name;
    const char* nodes;
    const char* edges;
    const char* bfs;
    const char* dfsNodeOrder;
    const char* depthFirst;
};

// In "forward edge behind a sibling" the depth-first searches finish B before they meet C->B, so
// it closes no cycle and stays. In "search from the source" the walk is S, Q, P and turns PQ;
// starting at P would turn QP. In "node order against port order" port order walks X, Z, Y, so
// Y->Z is the edge leading back.
TEST(SearchCycleBreakers, WorkedGraphs) {
    const std::vector<Case> cases{
        {"empty", "", "", "", "", ""},
        {"acyclic with a self-loop", "ABC", "AB BC AC BB", "", "", ""},
        // The walk expands A, B, C, D; C->B reaches an expanded node.
        {"forward edge behind a sibling", "ABCD", "AB AC CB BD", "CB", "", ""},
        {"cycle behind a source", "SXY", "SX XY YX", "YX", "YX", "YX"},
        {"edge from a second source", "ABTW", "AT BT TW", "", "", ""},
        {"edge into a sink", "AKB", "AK AB BK", "", "", ""},
        // X's ports list X->Z before X->Y: node order follows Y first, port
        // order Z first.
        {"node order against port order", "XYZ", "XZ XY YZ ZY", "ZY", "ZY", "YZ"},
        {"parallel back edges", "XYZ", "XZ XY YZ ZY ZY", "ZY ZY", "ZY ZY", "YZ"},
        {"two nodes without sources", "AB", "AB BA", "BA", "BA", "BA"},
        {"two parallel edges back", "AB", "AB BA BA", "BA BA", "BA BA", "BA BA"},
        {"search from the source, not the first node", "PQS", "SQ QP PQ", "PQ", "PQ", "PQ"},
        {"cycle without sources", "ABC", "AB BC CA", "CA", "CA", "CA"},
        {"chain into a cycle", "SABC", "SA AB BC CA", "CA", "CA", "CA"},
        {"self-loop only", "A", "AA", "", "", ""},
    };
    for (const Case& c : cases) {
        // Three copies of the graph, since a run turns edges in place and would change the input
        // of the next breaker.
        PhaseGraph bfs(c.nodes), dfs(c.nodes), df(c.nodes);
        bfs.edges(c.edges);
        dfs.edges(c.edges);
        df.edges(c.edges);
        EXPECT_EQ(run<BFSNodeOrderCycleBreaker>(bfs), c.bfs) << c.name;
        EXPECT_EQ(run<DFSNodeOrderCycleBreaker>(dfs), c.dfsNodeOrder) << c.name;
        EXPECT_EQ(run<DepthFirstCycleBreaker>(df), c.depthFirst) << c.name;
    }
}

// These breakers overwrite the node ids with list positions, so C gets 2 although it comes before
// A along the edge. Ids set by a caller do not survive a run.
TEST(SearchCycleBreakers, NodesAreNumberedByListPosition) {
    PhaseGraph g("ABC");
    g.edges("CA");
    run<DFSNodeOrderCycleBreaker>(g);
    EXPECT_EQ(g['A']->id, 0);
    EXPECT_EQ(g['C']->id, 2);
    PhaseGraph empty("");
    run<BFSNodeOrderCycleBreaker>(empty);
    EXPECT_FALSE(empty.graph->hasProperty(InternalProperties::CYCLIC));
}

TEST(SearchCycleBreakers, LongCyclesNeedNoDeepCallStack) {
    auto check = [](auto breaker) {
        auto graph = LGraph::create();
        // Every node of the cycle has an incoming edge, so there is no source to start from, and
        // one walk covers all 100000 nodes.
        std::vector<LNode*> nodes = testing::addCycle(*graph, 100000);
        BasicProgressMonitor monitor;
        breaker.process(*graph, monitor);
        int reversed = 0;
        for (LNode* node : nodes) {
            // An edge has one source, so summing over outgoing edges counts it once, turned or
            // not. Turning a single edge is enough to break one cycle.
            for (LEdge* edge : node->getOutgoingEdges()) reversed += edge->getProperty(InternalProperties::REVERSED);
        }
        EXPECT_EQ(reversed, 1);
    };
    check(DepthFirstCycleBreaker());
    check(DFSNodeOrderCycleBreaker());
    check(BFSNodeOrderCycleBreaker());
}

TEST(SearchCycleBreakers, AskForTheReversedEdgeRestorerAfterTheLastPhase) {
    const auto expected = LayoutProcessorConfiguration().addAfter(
        LayeredPhases::p5EdgeRouting, intermediate::IntermediateProcessorStrategy::REVERSED_EDGE_RESTORER);
    PhaseGraph g("");
    EXPECT_EQ(BFSNodeOrderCycleBreaker().getLayoutProcessorConfiguration(*g.graph), expected);
    EXPECT_EQ(DFSNodeOrderCycleBreaker().getLayoutProcessorConfiguration(*g.graph), expected);
    EXPECT_EQ(DepthFirstCycleBreaker().getLayoutProcessorConfiguration(*g.graph), expected);
    // The comparisons above would also hold if all configurations were empty; this shows that the
    // expected one really contains a processor.
    EXPECT_EQ(expected.processors(9).size(), 1u);
}

}  // namespace
}  // namespace kavel::layered::p1cycles
