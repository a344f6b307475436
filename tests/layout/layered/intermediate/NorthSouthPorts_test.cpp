// North and south ports become dummy nodes above and below their node for
// crossing minimisation, placement and routing, and hand their edges back
// with turning points afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/intermediate/NorthSouthPortPostprocessor.h"
#include "layout/layered/intermediate/NorthSouthPortPreprocessor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::NorthSouthPortPostprocessor;
using layered::intermediate::NorthSouthPortPreprocessor;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::options::OrderingStrategy;

using Nodes = std::vector<LNode*>;

// Each test builds a small graph around one layer, runs the preprocessor and reaches the resulting
// dummies through the PORT_DUMMY property of the ports. Tests that check the way back run the
// postprocessor on the same graph, and where coordinates matter they first set positions and bend
// points by hand, since no placement or routing runs here. The preprocessor has to come first,
// because the dummies that get positioned do not exist before it.
class NorthSouthPortsTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;
    Layer* layer = g.layer();
    // The other end of the edges made by into() and outOf(). It is created without a layer, so it
    // does not appear in the node lists the tests compare.
    LNode* far = g.node(nullptr);

    // The constraint decides whether a node is processed at all: a plain g.node(layer), such as b
    // in the stacking test, comes out without a layout unit.
    LNode* sideFixedNode(PortConstraints constraints = PortConstraints::fixedOrder) {
        LNode* node = g.node(layer);
        node->setProperty(LayeredOptions::PORT_CONSTRAINTS, constraints);
        return node;
    }
    // Every call makes a new port on far, so two edges into the same port share that port but not
    // their source port.
    LEdge* into(LPort* port) { return g.edge(g.port(far, PortSide::EAST), port); }
    LEdge* outOf(LPort* port) { return g.edge(port, g.port(far, PortSide::WEST)); }
    void preprocess() {
        BasicProgressMonitor monitor;
        NorthSouthPortPreprocessor().process(*g.graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Odd port side processing");
    }
    void postprocess() {
        BasicProgressMonitor monitor;
        NorthSouthPortPostprocessor().process(*g.graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Odd port side processing");
    }
    // A port that never got a dummy reads as null rather than as an empty optional, so tests can
    // compare pointers directly.
    static LNode* dummyOf(const LPort* port) {
        return port->typedValue(InternalProperties::PORT_DUMMY).value_or(nullptr);
    }
    // A node without the property reads as an empty list, so "no constraint" and "empty constraint
    // list" count as the same here.
    static Nodes successors(const LNode* node) {
        return node->typedValue(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS).value_or(Nodes{});
    }
};

TEST_F(NorthSouthPortsTest, ANorthPortBecomesADummyAboveItsNodeTiedToIt) {
    for (bool mayswitch : {false, true}) {
        SCOPED_TRACE(mayswitch ? "may switch sides" : "keeps its side");
        testing::LayeredTestGraph fresh;
        // The swap gives each round an empty graph and leaves the previous one in fresh, which is
        // destroyed at the end of the round. layer and far still point into that old graph, so
        // both must be set again before anything is built.
        std::swap(g, fresh);
        layer = g.layer();
        far = g.node(nullptr);
        LNode* node = sideFixedNode();
        LPort* east = g.port(node, PortSide::EAST);
        LPort* north = g.port(node, PortSide::NORTH);
        if (mayswitch) north->setProperty(LayeredOptions::ALLOW_NON_FLOW_PORTS_TO_SWITCH_SIDES, true);
        LEdge* edge = into(north);
        preprocess();

        LNode* dummy = dummyOf(north);
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(layer->nodes(), (Nodes{dummy, node}));
        EXPECT_EQ(dummy->getType(), NodeType::northSouthPort);
        EXPECT_EQ(dummy->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedPos);
        ASSERT_EQ(dummy->ports().size(), 1u);
        // The port has incoming edges only, so its dummy gets a single port, on the west side, and
        // the edge now ends there instead of at the north port.
        EXPECT_EQ(dummy->ports()[0]->getSide(), PortSide::WEST);
        EXPECT_EQ(edge->getTarget(), dummy->ports()[0]);
        EXPECT_TRUE(north->incomingEdges().empty());
        EXPECT_EQ(node->typedValue(InternalProperties::IN_LAYER_LAYOUT_UNIT), node);
        EXPECT_EQ(dummy->typedValue(InternalProperties::IN_LAYER_LAYOUT_UNIT), node);
        // This is the one expectation that depends on the flag: permission to switch sides drops
        // the constraint that the dummy precedes its node. The shared layout unit and the
        // barycenter association stay in both rounds.
        EXPECT_EQ(successors(dummy), mayswitch ? Nodes{} : Nodes{node});
        EXPECT_EQ(node->typedValue(InternalProperties::BARYCENTER_ASSOCIATES), Nodes{dummy});
        // A fixed-order node keeps its port list.
        EXPECT_EQ(node->ports(), (std::vector<LPort*>{east, north}));
    }
}

TEST_F(NorthSouthPortsTest, DummiesStackAboveAndBelowInListOrder) {
    LNode* a = sideFixedNode();
    LNode* b = g.node(layer);
    LPort* n1 = g.port(a, PortSide::NORTH, 10);
    LPort* n2 = g.port(a, PortSide::NORTH, 20);
    LPort* s1 = g.port(a, PortSide::SOUTH, 10);
    LPort* bare = g.port(a, PortSide::SOUTH, 20);
    into(n1);
    into(n2);
    outOf(s1);
    preprocess();
    LNode* d1 = dummyOf(n1);
    LNode* d2 = dummyOf(n2);
    LNode* ds = dummyOf(s1);
    // Stacking grows away from the node: n1 is first in the port list, so d1 sits next to a and d2
    // goes above it. The south dummy comes directly after a and before the unrelated b.
    EXPECT_EQ(layer->nodes(), (Nodes{d2, d1, a, ds, b}));
    EXPECT_EQ(dummyOf(bare), nullptr);  // a port without edges gets no dummy
    // Constraints run from upper to lower, so a has its south dummy as successor, while for a
    // north dummy the node itself is the successor.
    EXPECT_EQ(successors(a), Nodes{ds});
    // The associates are listed in port order, d1 before d2, not in the top-down order of the
    // layer.
    EXPECT_EQ(a->typedValue(InternalProperties::BARYCENTER_ASSOCIATES), (Nodes{d1, d2, ds}));
    // Nodes that are not processed keep their ports and get no layout unit.
    EXPECT_FALSE(b->containsProperty(InternalProperties::IN_LAYER_LAYOUT_UNIT));

    // Afterwards the dummies leave the layer again.
    postprocess();
    EXPECT_EQ(layer->nodes(), (Nodes{a, b}));
    EXPECT_EQ(d1->getLayer(), nullptr);
}

TEST_F(NorthSouthPortsTest, APortWithEdgesBothWaysGetsOneDummyWithTwoPortsOfOneOrigin) {
    LNode* node = sideFixedNode();
    LPort* north = g.port(node, PortSide::NORTH);
    into(north);
    into(north);
    outOf(north);
    preprocess();
    LNode* dummy = dummyOf(north);
    ASSERT_EQ(dummy->ports().size(), 2u);
    // The indexes rely on the port for incoming edges being added before the one for outgoing
    // edges.
    const LPort* west = dummy->ports()[0];
    const LPort* east = dummy->ports()[1];
    EXPECT_EQ(west->getSide(), PortSide::WEST);
    EXPECT_EQ(east->getSide(), PortSide::EAST);
    EXPECT_EQ(west->incomingEdges().size(), 2u);
    EXPECT_EQ(east->outgoingEdges().size(), 1u);
    // Both dummy ports name the same origin, so the edges on either of them can be traced back to
    // the one north port.
    EXPECT_EQ(west->typedObjectValue<LPort>(InternalProperties::ORIGIN), north);
    EXPECT_EQ(east->typedObjectValue<LPort>(InternalProperties::ORIGIN), north);
}

TEST_F(NorthSouthPortsTest, SideFixedPortListsAreSortedByConnectionsUnlessModelOrderIsAsked) {
    for (bool modelOrder : {false, true}) {
        SCOPED_TRACE(modelOrder ? "NODES_AND_EDGES" : "no strategy");
        testing::LayeredTestGraph fresh;
        std::swap(g, fresh);
        layer = g.layer();
        far = g.node(nullptr);
        if (modelOrder)
            g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY, OrderingStrategy::NODES_AND_EDGES);
        // With fixedSide the order of ports within a side is still free, so the preprocessor may
        // rearrange the list, unlike in the fixed-order tests above.
        LNode* node = sideFixedNode(PortConstraints::fixedSide);
        LPort* in1 = g.port(node, PortSide::NORTH);
        LPort* out1 = g.port(node, PortSide::NORTH);
        LPort* both = g.port(node, PortSide::NORTH);
        LPort* in2 = g.port(node, PortSide::NORTH);
        LPort* bare = g.port(node, PortSide::NORTH);
        LPort* east1 = g.port(node, PortSide::EAST);
        LPort* east2 = g.port(node, PortSide::EAST);
        into(in1);
        outOf(out1);
        into(both);
        outOf(both);
        into(in2);
        preprocess();
        LNode* d1 = dummyOf(in1);
        LNode* d2 = dummyOf(in2);
        if (modelOrder) {
            EXPECT_EQ(node->ports(), (std::vector<LPort*>{in1, out1, both, in2, bare, east1, east2}));
            // The ports with incoming edges are taken in reverse.
            EXPECT_EQ(layer->nodes(), (Nodes{dummyOf(both), dummyOf(out1), d1, d2, node}));
        } else {
            // North: incoming only or unconnected, both, outgoing only.
            EXPECT_EQ(node->ports(), (std::vector<LPort*>{in1, in2, bare, both, out1, east1, east2}));
            EXPECT_EQ(east1->id, -1);
            // Read from the node upwards: in1 and in2 in list order, then out1, then the port with
            // edges both ways on top. The unconnected port has no dummy, which leaves four dummies
            // and the node.
            EXPECT_EQ(layer->nodes(), (Nodes{dummyOf(both), dummyOf(out1), d2, d1, node}));
        }
    }
}

TEST_F(NorthSouthPortsTest, SelfLoopsGetDummiesOfTheirOwn) {
    // North to south: one dummy above, one below, the loop between them.
    LNode* node = sideFixedNode(PortConstraints::fixedPos);
    // The third argument is the port's x offset in the node; the turning points expected below are
    // computed from it.
    LPort* north = g.port(node, PortSide::NORTH, 5);
    LPort* south = g.port(node, PortSide::SOUTH, 5);
    LEdge* loop = g.edge(north, south);
    // Between two north ports: one dummy without edges.
    LPort* from = g.port(node, PortSide::NORTH, 20);
    LPort* to = g.port(node, PortSide::NORTH, 60);
    LEdge* sameSide = g.edge(from, to);
    preprocess();
    LNode* above = dummyOf(north);
    LNode* below = dummyOf(south);
    ASSERT_TRUE(above && below);
    EXPECT_EQ(loop->getSource()->getNode(), above);
    EXPECT_EQ(loop->getTarget()->getNode(), below);
    // Both ends leave on the east side, so the loop runs beside the node from the upper dummy to
    // the lower one.
    EXPECT_EQ(loop->getSource()->getSide(), PortSide::EAST);
    EXPECT_EQ(loop->getTarget()->getSide(), PortSide::EAST);
    LNode* loopDummy = dummyOf(from);
    EXPECT_EQ(dummyOf(to), loopDummy);
    // The edge is detached from both ports, so the dummy's origin is the edge itself, not a port;
    // that reference is the link back to it.
    EXPECT_EQ(loopDummy->typedObjectValue<LEdge>(InternalProperties::ORIGIN), sameSide);
    EXPECT_EQ(sameSide->getSource(), nullptr);
    EXPECT_EQ(sameSide->getTarget(), nullptr);
    EXPECT_EQ(layer->nodes(), (Nodes{loopDummy, above, node, below}));
    // Dummies that stem from self-loops alone do not count towards the node's barycenter, so the
    // property is not even set.
    EXPECT_FALSE(node->containsProperty(InternalProperties::BARYCENTER_ASSOCIATES));

    // Placed and routed: the loops return to their ports with turning points.
    node->position().set(0, 0);
    // The dummies' x of 30 differs from every port offset on purpose: it must not show up in the
    // restored bend points, which take only y from the dummies.
    above->position().set(30, -10);
    below->position().set(30, 50);
    loopDummy->position().set(30, -15);
    loop->bendPoints().add(40, -10);
    loop->bendPoints().add(40, 50);
    postprocess();
    EXPECT_EQ(loop->getSource(), north);
    EXPECT_EQ(loop->getTarget(), south);
    // The two routed points at x = 40 stay in the middle. A turning point is added at each end,
    // with x = 0 + 5 from node and port and y = -10 or 50 from the dummy.
    EXPECT_EQ(loop->bendPoints().elements(), (std::vector<KVector>{{5, -10}, {40, -10}, {40, 50}, {5, 50}}));
    EXPECT_EQ(sameSide->getSource(), from);
    EXPECT_EQ(sameSide->getTarget(), to);
    // The dummy had no edges to route, so both points are new: the port offsets 20 and 60, each at
    // the dummy's y of -15.
    EXPECT_EQ(sameSide->bendPoints().elements(), (std::vector<KVector>{{20, -15}, {60, -15}}));
    EXPECT_EQ(layer->nodes(), Nodes{node});
}

TEST_F(NorthSouthPortsTest, EdgesReturnWithATurningPointAndJunctionsWhereAPortHasEdgesBothWays) {
    for (EdgeRouting routing : {EdgeRouting::ORTHOGONAL, EdgeRouting::SPLINES}) {
        SCOPED_TRACE(std::string(enumName(routing)));
        testing::LayeredTestGraph fresh;
        std::swap(g, fresh);
        layer = g.layer();
        far = g.node(nullptr);
        // Spline routes are orthogonal here as well: they keep the turning
        // points.
        g.graph->setProperty(LayeredOptions::EDGE_ROUTING, routing);
        LNode* node = sideFixedNode();
        node->position().set(40, 0);
        LPort* north = g.port(node, PortSide::NORTH, 10);  // absolute anchor x = 50
        LPort* south = g.port(node, PortSide::SOUTH, 10);
        LEdge* in = into(north);
        LEdge* in1 = into(south);
        LEdge* in2 = into(south);
        LEdge* out = outOf(south);
        auto earlier = makeRef<KVectorChain>();
        earlier->add(1, 1);
        in1->setProperty(LayeredOptions::JUNCTION_POINTS, earlier);
        preprocess();
        // Setting y is enough, since the x of a turning point comes from the port: 40 + 10 = 50.
        dummyOf(north)->position().y = -30;
        dummyOf(south)->position().y = 70;
        for (KVector p : {KVector(10, 5), KVector(30, 5), KVector(30, -30)}) in->bendPoints().add(p);
        postprocess();

        EXPECT_EQ(in->getTarget(), north);
        // The route ended at the dummy's height at (30, -30); the added point (50, -30) carries it
        // across to the port's x, from where it drops vertically.
        EXPECT_EQ(in->bendPoints().elements(), (std::vector<KVector>{{10, 5}, {30, 5}, {30, -30}, {50, -30}}));
        // All edges of the north port point the same way, so no junction is marked there.
        EXPECT_FALSE(in->containsProperty(LayeredOptions::JUNCTION_POINTS));
        EXPECT_EQ(out->getSource(), south);
        // An outgoing edge starts at the port, so its turning point goes to the front of the bend
        // points, not to the end.
        EXPECT_EQ(out->bendPoints().elements().front(), KVector(50, 70));
        // The south port has edges in both directions, so all three of its edges get the shared
        // turning point (50, 70) as a junction.
        for (LEdge* e : {in1, in2, out}) {
            auto* junctions = e->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
            ASSERT_NE(junctions, nullptr);
            EXPECT_EQ(junctions->elements().back(), KVector(50, 70));
        }
        EXPECT_EQ(in2->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS)->size(), 1u);
        // The chain the edge had is extended on the edge, not on the
        // object a caller kept.
        EXPECT_EQ(in1->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS)->elements(),
                  (std::vector<KVector>{{1, 1}, {50, 70}}));
        EXPECT_EQ(earlier->size(), 1u);
        // Moving the edges to the dummy and back must keep their order at the port.
        EXPECT_EQ(south->incomingEdges(), (std::vector<LEdge*>{in1, in2}));
    }
}

}  // namespace
}  // namespace kavel
