// Edges at inverted ports (inputs on the east side, outputs on the west
// side) of nodes with fixed port sides run through a long-edge dummy in the
// node's own layer.
#include "layout/layered/hierarchy/InvertedPortProcessor.h"

#include <gtest/gtest.h>

#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::InvertedPortProcessor;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using testing::LayeredTestGraph;

void run(LGraph& graph) {
    BasicProgressMonitor monitor;
    InvertedPortProcessor().process(graph, monitor);
    // Checked here so that each caller also proves the processor closes the monitor, even when the
    // graph needs no change.
    EXPECT_TRUE(monitor.isClosed());
}

// a in layer 0, b in layer 1 with an input port on its east side.
struct EastInput {
    // Members are initialised in the order they are declared, so the graph must come first and the
    // ports' nodes before the edge that joins them.
    LayeredTestGraph g;
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    LNode* a = g.node(l0);
    LNode* b = g.node(l1);
    // With a second node in the layer, a dummy appended at the end lands at index 2 and cannot be
    // confused with one placed directly after b.
    LNode* other = g.node(l1);
    LPort* inverted = g.port(b, PortSide::EAST);
    LEdge* edge = g.edge(g.port(a, PortSide::EAST), inverted);
};

TEST(InvertedPortProcessorTest, AnEastInputOfAFixedSideNodeGetsADummyInItsLayer) {
    EastInput s;
    s.b->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    // Junction points and thickness are both set on the original edge to tell the two apart: the
    // new half keeps the thickness but must not carry the junction points.
    Ref<KVectorChain> junctions = makeRef<KVectorChain>(KVectorChain{{1, 1}});
    s.edge->setProperty(LayeredOptions::JUNCTION_POINTS, junctions);
    s.edge->setProperty(LayeredOptions::EDGE_THICKNESS, 2.0);
    LLabel* head = LLabel::create(s.g.arena(), "head");
    head->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::head);
    LLabel* tail = LLabel::create(s.g.arena(), "tail");
    tail->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::tail);
    s.edge->labels() = {head, tail};
    run(*s.g.graph);

    ASSERT_EQ(s.l1->nodes().size(), 3u);
    LNode* dummy = s.l1->nodes()[2];  // after the layer's own nodes
    EXPECT_EQ(dummy->getType(), NodeType::longEdge);
    EXPECT_EQ(dummy->getProperty(InternalProperties::ORIGIN), s.edge);
    // The original edge keeps its source and now ends at the dummy, while a new edge covers the
    // rest of the way to the inverted port.
    EXPECT_EQ(s.edge->targetNode(), dummy);
    ASSERT_EQ(s.inverted->incomingEdges().size(), 1u);
    LEdge* rest = s.inverted->incomingEdges()[0];
    EXPECT_EQ(rest->sourceNode(), dummy);
    EXPECT_EQ(rest->getProperty(LayeredOptions::EDGE_THICKNESS), 2.0);
    EXPECT_FALSE(rest->containsProperty(LayeredOptions::JUNCTION_POINTS));
    // The head label moves to the half that reaches the real target, and the tail label stays on
    // the half that leaves the real source.
    EXPECT_EQ(rest->labels(), std::vector<LLabel*>{head});
    EXPECT_EQ(s.edge->labels(), std::vector<LLabel*>{tail});
    // The moved label still names the original edge, although it now sits in the label list of the
    // new one.
    EXPECT_EQ(head->getProperty(InternalProperties::END_LABEL_EDGE), s.edge);
    EXPECT_EQ(dummy->getProperty(InternalProperties::LONG_EDGE_SOURCE), s.a->ports()[0]);
    EXPECT_EQ(dummy->getProperty(InternalProperties::LONG_EDGE_TARGET), s.inverted);
}

TEST(InvertedPortProcessorTest, FreeNodesAndSelfLoopsAreLeftAlone) {
    // The first round leaves the port constraints unset. The second fixes the sides but makes the
    // edge a self-loop, so each round has just one reason to skip the edge.
    for (bool selfLoop : {false, true}) {
        EastInput s;
        if (selfLoop) {
            s.b->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
            // Moving the source to b puts both ends on the same node, while the target stays on
            // the east side and so still counts as inverted.
            s.edge->setSource(s.g.port(s.b, PortSide::WEST));
        }
        run(*s.g.graph);
        EXPECT_EQ(s.l1->nodes().size(), 2u);
        EXPECT_EQ(s.edge->getTarget(), s.inverted);
    }
}

TEST(InvertedPortProcessorTest, AWestOutputRunsThroughADummyToItsTarget) {
    LayeredTestGraph g;
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    LNode* b = g.node(l0);
    b->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
    LNode* c = g.node(l1);
    LPort* target = g.port(c, PortSide::WEST);
    LPort* inverted = g.port(b, PortSide::WEST);
    LEdge* edge = g.edge(inverted, target);
    // Both edges leave the same port, so the processor has to redirect one edge after another
    // while it works through that port's edges.
    LEdge* second = g.edge(inverted, g.port(g.node(l1), PortSide::WEST));
    // A head label already marked by an earlier split is marked again.
    LLabel* head = LLabel::create(g.arena(), "head");
    head->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::head);
    // The label starts out marked with the other edge, so the check at the end passes only if the
    // old mark is overwritten.
    head->setProperty(InternalProperties::END_LABEL_EDGE, second);
    edge->labels() = {head};
    run(*g.graph);

    // One dummy per edge, in b's layer, in the order of the port's edges.
    ASSERT_EQ(l0->nodes().size(), 3u);
    // Index 0 is b itself. The dummies follow at 1 and 2, matching the order in which the two
    // edges were added.
    EXPECT_EQ(edge->targetNode(), l0->nodes()[1]);
    EXPECT_EQ(second->targetNode(), l0->nodes()[2]);
    EXPECT_EQ(target->incomingEdges().at(0)->sourceNode(), l0->nodes()[1]);
    EXPECT_EQ(head->getProperty(InternalProperties::END_LABEL_EDGE), edge);
}

TEST(InvertedPortProcessorTest, ADummyAfterALongEdgeDummyNamesTheLongEdgesSource) {
    EastInput s;
    s.b->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    s.a->setType(NodeType::longEdge);
    // This port differs from the one the edge starts at, so the expectation can tell a source
    // taken over from the long-edge dummy from the edge's direct source port.
    LPort* farSource = s.g.port(s.g.node(nullptr), PortSide::EAST);
    s.a->setProperty(InternalProperties::LONG_EDGE_SOURCE, farSource);
    run(*s.g.graph);
    EXPECT_EQ(s.l1->nodes()[2]->getProperty(InternalProperties::LONG_EDGE_SOURCE), farSource);
}

}  // namespace
}  // namespace kavel
