// Reversed edges turn back to their real direction once the layout is done.
#include <gtest/gtest.h>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/intermediate/ReversedEdgeRestorer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::ReversedEdgeRestorer;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;

// Turning an edge back swaps its ends, reverses its bend points and moves a head label to the
// tail. The mark is cleared as well, so a second run would find nothing left to turn.
TEST(ReversedEdgeRestorerTest, TurnsMarkedEdgesBackWithRouteAndLabels) {
    testing::LayeredTestGraph g;
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    LPort* a = g.port(g.node(l0), PortSide::EAST);
    LPort* b = g.port(g.node(l1), PortSide::WEST);
    // Already runs from b to a, so it fills the first place in the lists that the restored edge
    // joins. Without it, the check for last place could not fail.
    LEdge* other = g.edge(b, a);
    LEdge* edge = g.edge(a, b);
    LEdge* plain = g.edge(a, b);
    edge->setProperty(InternalProperties::REVERSED, true);
    // The two bends differ, so a route left in its old order is noticed.
    edge->bendPoints().add(10, 0);
    edge->bendPoints().add(10, 20);
    LLabel* head = LLabel::create(g.arena());
    head->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::head);
    edge->labels().push_back(head);

    BasicProgressMonitor monitor;
    ReversedEdgeRestorer().process(*g.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Restoring reversed edges");
    EXPECT_TRUE(monitor.isClosed());
    EXPECT_EQ(edge->getSource(), b);
    EXPECT_EQ(edge->getTarget(), a);
    EXPECT_EQ(edge->bendPoints(), (KVectorChain{{10, 20}, {10, 0}}));
    EXPECT_FALSE(edge->getProperty(InternalProperties::REVERSED));
    EXPECT_EQ(head->getProperty(LayeredOptions::EDGE_LABELS_PLACEMENT), EdgeLabelPlacement::tail);
    // Last in the lists of its new ports; the unmarked edges stay.
    EXPECT_EQ(b->outgoingEdges(), (std::vector<LEdge*>{other, edge}));
    EXPECT_EQ(a->incomingEdges(), (std::vector<LEdge*>{other, edge}));
    EXPECT_EQ(plain->getSource(), a);
}

// The restorer reaches edges through the nodes in the layers. Both nodes here are layerless, so
// the marked edge keeps its direction and its mark.
TEST(ReversedEdgeRestorerTest, EdgesOfNodesOutsideTheLayersAreNotVisited) {
    testing::LayeredTestGraph g;
    LPort* a = g.port(g.node(nullptr), PortSide::EAST);
    LPort* b = g.port(g.node(nullptr), PortSide::WEST);
    LEdge* edge = g.edge(a, b);
    edge->setProperty(InternalProperties::REVERSED, true);
    BasicProgressMonitor monitor;
    ReversedEdgeRestorer().process(*g.graph, monitor);
    EXPECT_EQ(edge->getSource(), a);
    EXPECT_TRUE(edge->getProperty(InternalProperties::REVERSED));
}

}  // namespace
}  // namespace kavel
