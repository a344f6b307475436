// Snapshots of node and port orders, and writing them back.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/SweepCopy.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::p3order {
namespace {

using kavel::testing::TestGraph;
using options::InternalProperties;
using options::LayeredOptions;

// Checks that a snapshot of node and port orders can be written back over a graph that has changed
// since. Most tests build a graph, take the snapshot, disturb the live layers or port lists,
// transfer, and compare with the order at the time of the snapshot. The flag passed to the
// transfer decides whether port constraints are set as well. The last test leaves the order alone
// and checks the port sides that the transfer adjusts.
TEST(SweepCopyTest, RestoresNodeAndPortOrdersAndPinsThePorts) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    LNode* c = g.node(1);
    LPort* p1 = TestGraph::port(a, PortSide::EAST);
    LPort* p2 = TestGraph::port(a, PortSide::EAST);
    b->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedRatio);
    const SweepCopy snapshot(g.order());
    g.layer(0)->setNodes({b, a});
    a->ports() = {p2, p1};
    snapshot.transferNodeAndPortOrdersToGraph(*g.graph, true);
    EXPECT_EQ(g.layer(0)->nodes(), (std::vector<LNode*>{a, b}));
    EXPECT_EQ(a->ports(), (std::vector<LPort*>{p1, p2}));
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(a->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedOrder);
    // A constraint already as strict as a fixed ratio is kept, while a, and c even without ports,
    // are raised to a fixed order.
    EXPECT_EQ(b->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedRatio);
    EXPECT_EQ(c->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedOrder);
}

TEST(SweepCopyTest, WritesOnlyTheOverlapOfLayersAndNothingWithoutAnOrder) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    // Taken while the graph has only layer 0; the nodes added next create layer 1, which the
    // snapshot knows nothing about and must leave as d, c.
    const SweepCopy oneLayer(g.order());
    LNode* c = g.node(1);
    LNode* d = g.node(1);
    g.layer(0)->setNodes({b, a});
    g.layer(1)->setNodes({d, c});
    oneLayer.transferNodeAndPortOrdersToGraph(*g.graph, false);
    EXPECT_EQ(g.layer(0)->nodes(), (std::vector<LNode*>{a, b}));
    EXPECT_EQ(g.layer(1)->nodes(), (std::vector<LNode*>{d, c}));
    // A default-constructed snapshot holds no order, so even with the flag set it neither reorders
    // nodes nor pins ports.
    SweepCopy().transferNodeAndPortOrdersToGraph(*g.graph, true);
    EXPECT_EQ(g.layer(0)->nodes(), (std::vector<LNode*>{a, b}));
    EXPECT_FALSE(a->hasProperty(LayeredOptions::PORT_CONSTRAINTS));
}

// A snapshot taken a layer at a time, from either end, holds what a copy of
// the whole order holds; one not yet complete writes nothing back.
TEST(SweepCopyTest, ASnapshotTakenLayerByLayerEqualsAWholeCopy) {
    TestGraph g;
    kavel::testing::fillRandomLayeredGraph(g, 3, 4, 5, 12, false);
    const NodeOrder order = g.order();
    ASSERT_EQ(order.size(), 4u);
    const SweepCopy whole(order);
    for (bool forward : {true, false}) {
        SweepCopy taken;
        taken.beginLayers(order.size(), forward);
        for (std::size_t k = 0; k < order.size(); ++k) {
            EXPECT_FALSE(taken.hasNodeOrder());
            // Layers have to arrive in the direction announced to beginLayers: 0, 1, 2, 3 forward,
            // or 3, 2, 1, 0 backward. The order counts as present only after the fourth.
            taken.takeLayer(order[forward ? k : order.size() - 1 - k]);
        }
        ASSERT_TRUE(taken.hasNodeOrder());
        EXPECT_EQ(taken.nodes(), order);
        for (std::size_t l = 0; l < order.size(); ++l) {
            // The bound is inclusive, so the index one past the layer's last node is compared too.
            for (std::size_t i = 0; i <= order[l].size(); ++i) {
                const auto a = taken.portsOf(l, i);
                const auto b = whole.portsOf(l, i);
                EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << l << " " << i;
            }
        }
        // Taken again, into the same storage, from the other end.
        taken.beginLayers(order.size(), !forward);
        // Only one of four layers is taken, so the snapshot that was complete a moment ago must
        // count as incomplete again.
        taken.takeLayer(order[forward ? order.size() - 1 : 0]);
        EXPECT_FALSE(taken.hasNodeOrder());
        // Layer 0 is reversed so that a write-back would show. This needs at least two nodes in
        // the layer, since a single node reversed is the same order.
        g.layer(0)->setNodes({order[0].rbegin(), order[0].rend()});
        taken.transferNodeAndPortOrdersToGraph(*g.graph, false);
        EXPECT_NE(g.layer(0)->nodes(), order[0]);
        g.layer(0)->setNodes(order[0]);
    }
}

TEST(SweepCopyTest, NorthSouthPortsFollowTheSideTheirDummyEndedOn) {
    // A NORTH port whose dummy ends below its node becomes a SOUTH port (an
    // explicit anchor mirrored), and a SOUTH port whose dummy ends above it
    // a NORTH port; the node's ports are regrouped by side.
    for (bool northToSouth : {true, false}) {
        TestGraph g;
        LNode* origin = g.node(0);
        LNode* dummy = g.node(0, NodeType::northSouthPort);
        LPort* west = TestGraph::port(origin, PortSide::WEST);
        LPort* moving = TestGraph::port(origin, northToSouth ? PortSide::NORTH : PortSide::SOUTH);
        LPort* east = TestGraph::port(origin, PortSide::EAST);
        origin->ports() =
            northToSouth ? std::vector<LPort*>{moving, east, west} : std::vector<LPort*>{east, moving, west};
        moving->size() = KVector(4, 10);
        moving->setExplicitlySuppliedPortAnchor(true);
        moving->anchor() = KVector(1, 2);
        dummy->setProperty(InternalProperties::IN_LAYER_LAYOUT_UNIT, origin);
        TestGraph::port(dummy, PortSide::WEST)->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(moving));
        // The dummy was created after its node and so lies below it; the south-to-north case needs
        // it above.
        if (!northToSouth) g.layer(0)->setNodes({dummy, origin});
        SweepCopy(g.order()).transferNodeAndPortOrdersToGraph(*g.graph, true);
        EXPECT_EQ(moving->getSide(), northToSouth ? PortSide::SOUTH : PortSide::NORTH);
        // The port is 10 high with its anchor at y = 2: moved to the south side it gets 10 - 2 =
        // 8, moved to the north side the same distance negated.
        EXPECT_EQ(moving->anchor().y, northToSouth ? 8 : -8);
        // The list runs north, east, south, west, so the moved port passes east in either
        // direction while west stays last.
        EXPECT_EQ(origin->ports(),
                  northToSouth ? (std::vector<LPort*>{east, moving, west}) : (std::vector<LPort*>{moving, east, west}));
        EXPECT_TRUE(origin->portSidesCached());
    }
}

}  // namespace
}  // namespace kavel::layered::p3order
