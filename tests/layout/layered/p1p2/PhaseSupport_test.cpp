// The edge walk and the edge reversal that the searching cycle breakers and
// layerers share.
#include <gtest/gtest.h>

#include "layout/layered/p1p2/PhaseSupport.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered {
namespace {

using options::InternalProperties;
using testing::PhaseGraph;

std::string walk(const PhaseGraph& g, char name, bool outgoing) {
    PortEdgeCursor cursor;
    std::string seen;
    while (LEdge* edge = cursor.next(*g[name], outgoing)) {
        seen += std::string{g.nameOf(edge->sourceNode()), g.nameOf(edge->targetNode()), ' '};
    }
    return seen;
}

// Port by port, each port's edges in list order; ports without edges of the
// direction are passed over, and an exhausted cursor stays exhausted.
TEST(PhaseSupport, CursorHandsOutEdgesInPortOrder) {
    PhaseGraph g("ABCD");
    LEdge* ab = g.edge('A', 'B');
    LPort* shared = ab->getSource();
    g.edge('A', 'C');
    g.edge('D', 'A');
    LEdge* ad = LEdge::create(g.graph->arena());
    ad->setSource(shared);
    ad->setTarget(g.edge('B', 'D')->getTarget());

    EXPECT_EQ(walk(g, 'A', true), "AB AD AC ");
    EXPECT_EQ(walk(g, 'A', false), "DA ");
    EXPECT_EQ(walk(g, 'D', false), "BD AD ");
    EXPECT_EQ(walk(g, 'C', true), "");

    PortEdgeCursor cursor;
    while (cursor.next(*g['A'])) {
    }
    EXPECT_EQ(cursor.next(*g['A']), nullptr);
}

TEST(PhaseSupport, ReversingMarksTheGraphOnlyWhenAnEdgeTurns) {
    PhaseGraph g("AB");
    LEdge* ab = g.edge('A', 'B');
    reverseEdges(*g.graph, {});
    EXPECT_FALSE(g.graph->containsProperty(InternalProperties::CYCLIC));
    reverseEdges(*g.graph, {ab});
    EXPECT_EQ(ab->sourceNode(), g['B']);
    EXPECT_EQ(ab->targetNode(), g['A']);
    EXPECT_TRUE(g.graph->getProperty(InternalProperties::CYCLIC));
}

TEST(PhaseSupport, IncomingAndOutgoingEdges) {
    PhaseGraph g("ABC");
    g.edge('A', 'B');
    EXPECT_TRUE(hasOutgoingEdges(*g['A']));
    EXPECT_FALSE(hasIncomingEdges(*g['A']));
    EXPECT_TRUE(hasIncomingEdges(*g['B']));
    EXPECT_FALSE(hasOutgoingEdges(*g['B']));
    EXPECT_FALSE(hasIncomingEdges(*g['C']) || hasOutgoingEdges(*g['C']));
}

}  // namespace
}  // namespace kavel::layered
