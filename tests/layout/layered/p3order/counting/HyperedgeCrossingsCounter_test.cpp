// Hyperedge crossings: groups of edges sharing ports count as trees.
#include <gtest/gtest.h>

#include "layout/layered/p3order/counting/HyperedgeCrossingsCounter.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::p3order::counting {
namespace {

using kavel::testing::TestGraph;

// Numbers the ports 0, 1, 2, ... layer by layer and sizes the position array to that total, so
// call it only once the graph has all its ports; the graph needs at least one layer.
std::int64_t count(TestGraph& g) {
    const NodeOrder order = g.order();
    int next = 0;
    for (const auto& layer : order) {
        for (LNode* node : layer) {
            for (LPort* port : node->ports()) port->id = next++;
        }
    }
    HyperedgeCrossingsCounter counter({}, {}, std::vector<int>(static_cast<std::size_t>(next), 0));
    // A graph with a single layer is counted against an empty right layer, since order[1] would
    // not exist.
    return counter.countCrossings(order[0], order.size() > 1 ? order[1] : std::vector<LNode*>{});
}

TEST(HyperedgeCrossingsCounterTest, AnEmptyLayerCountsNothing) {
    TestGraph g;
    // The only port has no edge and there is no layer 1, so the fallback in count is what runs
    // here.
    TestGraph::port(g.node(0), PortSide::EAST);
    EXPECT_EQ(count(g), 0);
}

TEST(HyperedgeCrossingsCounterTest, EdgesFromOnePortFormOneTree) {
    TestGraph g;
    LNode* a = g.node(0);
    LPort* out = TestGraph::port(a, PortSide::EAST);
    TestGraph::edge(out, TestGraph::port(g.node(1), PortSide::WEST));
    // Both edges leave the same port and so belong to one hyperedge, which does not cross itself.
    TestGraph::edge(out, TestGraph::port(g.node(1), PortSide::WEST));
    EXPECT_EQ(count(g), 0);
}

TEST(HyperedgeCrossingsCounterTest, LinesOutOfOrderCrossOnce) {
    // Hyperedge A from left 0 to right 1, B from left 1 to right 0.
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    LNode* top = g.node(1);
    LNode* bottom = g.node(1);
    LPort* aOut = TestGraph::port(a, PortSide::EAST);
    TestGraph::edge(aOut, TestGraph::port(bottom, PortSide::WEST));
    // Counted edge by edge, b's line to top would cross both edges of a, giving 2; sharing aOut
    // makes them one tree, so the result is 1.
    TestGraph::edge(aOut, TestGraph::port(bottom, PortSide::WEST));
    TestGraph::connect(b, top);
    EXPECT_EQ(count(g), 1);
}

TEST(HyperedgeCrossingsCounterTest, ASpanOverAnotherPortCrossesItOnce) {
    // Left ports 0 and 2 share a hyperedge; the port at 1 has its own.
    TestGraph g;
    LNode* n0 = g.node(0);
    LNode* n1 = g.node(0);
    LNode* n2 = g.node(0);
    LNode* right = g.node(1);
    LNode* other = g.node(1);
    LPort* in = TestGraph::port(right, PortSide::WEST);
    TestGraph::edge(TestGraph::port(n0, PortSide::EAST), in);
    TestGraph::edge(TestGraph::port(n2, PortSide::EAST), in);
    TestGraph::connect(n1, other);
    EXPECT_EQ(count(g), 1);
}

TEST(HyperedgeCrossingsCounterTest, MergesGroupsThatMeetAtAPort) {
    // b above a; b->x first, then a->y and a->x: one hyperedge remains.
    TestGraph g;
    LNode* upper = g.node(0);
    LNode* lower = g.node(0);
    LNode* right = g.node(1);
    LPort* b = TestGraph::port(upper, PortSide::EAST);
    LPort* a = TestGraph::port(lower, PortSide::EAST);
    LPort* x = TestGraph::port(right, PortSide::WEST);
    LPort* y = TestGraph::port(right, PortSide::WEST);
    // WEST ports are read from the last to the first, so y lies above x and the lines b->x and
    // a->y would cross as separate edges. The edge a->x joins them, which is why 0 is expected.
    LEdge* bx = TestGraph::edge(b, x);
    LEdge* ay = TestGraph::edge(a, y);
    LEdge* ax = TestGraph::edge(a, x);
    const NodeOrder order = g.order();
    int next = 0;
    for (const auto& layer : order) {
        for (LNode* node : layer) {
            for (LPort* port : node->ports()) port->id = next++;
        }
    }
    // Built here instead of through count, because the hyperedges are read from the counter after
    // it has counted.
    HyperedgeCrossingsCounter counter({}, {}, std::vector<int>(static_cast<std::size_t>(next), 0));
    EXPECT_EQ(counter.countCrossings(order[0], order[1]), 0);
    const auto hyperedges = counter.lastHyperedges();
    ASSERT_EQ(hyperedges.size(), 1u);
    // The order is part of the check: the group begun by a->y stays in front, and the earlier
    // group of b->x is appended to it.
    EXPECT_EQ(hyperedges[0]->edges, (std::vector<LEdge*>{ay, ax, bx}));
    EXPECT_EQ(hyperedges[0]->ports, (std::vector<LPort*>{a, y, b, x}));
}

}  // namespace
}  // namespace kavel::layered::p3order::counting
