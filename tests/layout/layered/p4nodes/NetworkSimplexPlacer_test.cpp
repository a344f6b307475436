// Network-simplex placement: the auxiliary problem (separations, edge
// representations and weights, north/south and in-layer edges), flexible
// nodes, the straight-edge preference, solved layouts, and the rounding of
// coordinates that cannot overflow.
#include "layout/layered/p4nodes/NetworkSimplexPlacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/networksimplex/NEdge.h"
#include "layout/layered/networksimplex/NNode.h"
#include "tests/layout/layered/p4nodes/PlacementFixtures.h"

namespace kavel {
namespace {

using namespace layered::options;
using layered::p4nodes::NetworkSimplexPlacer;
using NNode = NetworkSimplexPlacer::NNode;
using NEdge = NetworkSimplexPlacer::NEdge;
using testing::PlacementGraph;

// The (first) auxiliary edge from one node to another, or with a given
// weight among parallel ones; null when there is none.
NEdge* between(NNode* from, NNode* to, std::optional<double> weight = std::nullopt) {
    // Parallel auxiliary edges are common, as a separation edge and a pulling edge may join the
    // same two nodes. Without a weight the first in list order is returned. The weight is compared
    // exactly, so callers must pass the same literal the placer uses.
    for (NEdge* edge : from->outgoingEdgeList()) {
        if (edge->target == to && (!weight || edge->weight == *weight)) return edge;
    }
    return nullptr;
}

// Runs the complete phase with a placer of its own. Tests that inspect an auxiliary problem build
// it with a separate placer and call cleanup on that one before they place the same graph.
void place(LGraph& graph) {
    BasicProgressMonitor monitor;
    NetworkSimplexPlacer().process(graph, monitor);
}

// Solver layers are whole numbers, so a distance is rounded up to keep at least the wanted
// spacing: 20 + 10 gives 30, and 20 + 10.2 = 30.2 gives 31.
TEST(NetworkSimplexPlacerTest, SeparationEdgesRoundUpAndKeepNodesApart) {
    for (double spacing : {10.0, 10.2}) {
        PlacementGraph g = PlacementGraph::withSpacings(spacing);
        auto layers = g.layers(2);
        LNode* a = g.node(layers[0]);
        LNode* b = g.node(layers[0]);
        LNode* c = g.node(layers[0]);
        LNode* t = g.node(layers[1]);
        // All three pulled towards t, so the separations end tight.
        for (LNode* n : {a, b, c}) PlacementGraph::edge(n, t);

        NetworkSimplexPlacer placer;
        placer.buildAuxiliaryProblem(*g.graph);
        const std::int64_t expected = spacing == 10.0 ? 30 : 31;
        // The separation runs from the tail of the upper node to the head of the lower one.
        NEdge* ab = between(placer.repOf(a)->tail, placer.repOf(b)->head);
        ASSERT_NE(ab, nullptr);
        EXPECT_EQ(ab->delta, expected);
        // Weight 0 makes the edge a pure constraint: it enforces the minimum distance but does not
        // pull the two nodes together.
        EXPECT_EQ(ab->weight, 0.0);
        placer.cleanup();

        place(*g.graph);
        // The distance is exactly the rounded delta, not the 30.2 asked for, because the solved
        // layers become the coordinates.
        EXPECT_EQ(b->position().y - a->position().y, static_cast<double>(expected));
        EXPECT_EQ(c->position().y - b->position().y, static_cast<double>(expected));
    }
}

TEST(NetworkSimplexPlacerTest, AnEdgeBecomesAnExtraNodeWhoseDeltasMakeItHorizontal) {
    PlacementGraph g = PlacementGraph::withSpacings();
    auto layers = g.layers(2);
    LNode* a = g.node(layers[0]);
    LNode* b = g.node(layers[1]);
    LEdge* edge = PlacementGraph::edge(a, b, 10.0, 0.0);

    NetworkSimplexPlacer placer;
    placer.buildAuxiliaryProblem(*g.graph);
    auto* rep = placer.repOf(edge);
    ASSERT_NE(rep, nullptr);
    // The edge is horizontal when the second node lies 10 lower than the first, as its port sits
    // 10 higher within its node. The extra node has to stay at least 0 above the first and 10
    // above the second. When both deltas are tight, the nodes are exactly 10 apart.
    EXPECT_EQ(rep->left->delta, 0);
    EXPECT_EQ(rep->right->delta, 10);
    EXPECT_EQ(rep->left->target, placer.repOf(a)->head);
    EXPECT_EQ(rep->right->target, placer.repOf(b)->head);
    EXPECT_EQ(rep->left->source->type, "edge");
    placer.cleanup();

    place(*g.graph);
    EXPECT_EQ(b->position().y - a->position().y, 10.0);
    EXPECT_TRUE(testing::isStraight(edge));
    // Nodes and edges are numbered separately, each from 0, which is why the first node and the
    // first edge may share an id.
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(edge->id, 0);
}

TEST(NetworkSimplexPlacerTest, EdgeWeightsFollowEndTypesAndStraightnessPriority) {
    PlacementGraph g;
    auto layers = g.layers(2);
    LNode* n = g.node(layers[0]);
    LNode* d = g.node(layers[0], 2.0, NodeType::longEdge);
    LNode* n2 = g.node(layers[1]);
    LNode* d2 = g.node(layers[1], 2.0, NodeType::longEdge);
    struct Case {
        LEdge* edge;
        std::optional<int> priority;
        double weight;
    };
    // The ends set a base of 4 for two normal nodes, 8 for a normal node and a dummy in either
    // direction, and 32 for two dummies. The straightness priority multiplies it, as in 8 * 3 =
    // 24. An unset or negative priority counts as 1, so the last case stays at 4.
    for (const Case& c : {Case{PlacementGraph::edge(n, n2), {}, 4.0}, Case{PlacementGraph::edge(n, d2), 3, 24.0},
                          Case{PlacementGraph::edge(d, n2), 1, 8.0}, Case{PlacementGraph::edge(d, d2), {}, 32.0},
                          Case{PlacementGraph::edge(n, n2), -4, 4.0}}) {
        if (c.priority) c.edge->setProperty(LayeredOptions::PRIORITY_STRAIGHTNESS, *c.priority);
        EXPECT_EQ(NetworkSimplexPlacer::edgeWeight(*c.edge), c.weight);
    }
}

TEST(NetworkSimplexPlacerTest, PortsAreRoundedOntoWholeCoordinates) {
    PlacementGraph g;
    auto layers = g.layers(2);
    LNode* a = g.node(layers[0]);
    LNode* b = g.node(layers[1]);
    LPort* port = PlacementGraph::port(a, PortSide::EAST, 0.0);
    // The port sits at 0 and its anchor at 7.5, so the edge would leave at a fraction that whole
    // solver layers cannot match.
    port->anchor().y = 7.5;
    PlacementGraph::edge(port, PlacementGraph::port(b, PortSide::WEST, 3.0));
    place(*g.graph);
    // The port's position takes up the difference, 8 - 7.5 = 0.5, so position plus anchor is
    // whole.
    EXPECT_EQ(port->position().y, 0.5) << "7.5 rounds to 8; the anchor of a fixed node stays";
    EXPECT_EQ(port->anchor().y, 7.5);
}

TEST(NetworkSimplexPlacerTest, NorthSouthInLayerAndSelfLoopEdges) {
    PlacementGraph g = PlacementGraph::withSpacings();
    auto layers = g.layers(2);
    LNode* node = g.node(layers[0]);
    LNode* dummy = g.node(layers[0], 2.0, NodeType::northSouthPort);
    LNode* other = g.node(layers[0]);
    LNode* next = g.node(layers[1]);
    LPort* south = PlacementGraph::port(node, PortSide::SOUTH, 20.0);
    // This property links the south port to the dummy that stands for it in the layer. The
    // auxiliary edge checked below comes from this link and not from an edge of the graph.
    south->setProperty(InternalProperties::PORT_DUMMY, dummy);
    // An edge from a south port has no port node and no representation.
    LEdge* fromSouth = PlacementGraph::edge(south, PlacementGraph::port(next, PortSide::WEST, 5.0));
    // The edge runs upwards, from the lower node to the upper one, to show that the auxiliary edge
    // follows the order in the layer and not the direction of the edge.
    LEdge* inLayer = PlacementGraph::edge(other, node, 5.0, 5.0);
    LEdge* loop = PlacementGraph::edge(other, other, 5.0, 15.0);

    NetworkSimplexPlacer placer;
    placer.buildAuxiliaryProblem(*g.graph);
    // The separation edge joins the same two auxiliary nodes, so the weight of 0.1 is needed to
    // pick out the pulling edge.
    NEdge* toDummy = between(placer.repOf(node)->tail, placer.repOf(dummy)->head, 0.1);
    ASSERT_NE(toDummy, nullptr);
    // The pulling edge demands no distance of its own; keeping the two nodes apart is left to the
    // separation edge.
    EXPECT_EQ(toDummy->delta, 0);
    EXPECT_EQ(placer.repOf(fromSouth), nullptr);
    EXPECT_EQ(placer.repOf(inLayer), nullptr);
    // Both ends of a self loop sit on the same node, so there is nothing between two nodes to
    // align.
    EXPECT_EQ(placer.repOf(loop), nullptr);
    // other lies below node: its head leads to node's east port node.
    NEdge* inLayerAux = between(placer.repOf(node)->head, placer.repOf(other)->head, 4.0);
    ASSERT_NE(inLayerAux, nullptr);
    EXPECT_EQ(inLayerAux->weight, 4.0);
    placer.cleanup();
    // cleanup has to empty the lookup maps, as they refer to auxiliary nodes of a problem that is
    // finished.
    EXPECT_TRUE(placer.portMap.empty());
    EXPECT_TRUE(placer.nodeReps.empty());

    place(*g.graph);
    EXPECT_TRUE(testing::keepsOrder(*g.graph, true));
}

TEST(NetworkSimplexPlacerTest, UnconnectedPartsAndTheIterationLimit) {
    struct Case {
        Value thoroughness;
        std::int64_t factor;
    };
    // Unset, 0 and 1 all give a factor of 1. The largest 64-bit value is bounded before it is
    // multiplied by the node count, since a product such as that value times 6 would not fit into
    // 64 bits.
    for (const Case& c :
         {Case{Value(), 1}, Case{Value::of(0), 1}, Case{Value::of(1), 1}, Case{Value::of(7), 7},
          // Beyond the bound the thoroughness counts as the bound.
          Case{Value::of(std::numeric_limits<std::int64_t>::max()), LayeredOptions::MAX_THOROUGHNESS}}) {
        PlacementGraph g = PlacementGraph::withSpacings();
        if (c.thoroughness.kind() != ValueKind::None)
            g.graph->setProperty(LayeredOptions::THOROUGHNESS, c.thoroughness);
        auto layers = g.layers(2);
        LNode* a = g.node(layers[0]);
        LNode* b = g.node(layers[1]);
        LNode* x = g.node(layers[0], 40.0);
        LNode* y = g.node(layers[1]);
        PlacementGraph::edge(a, b, 10.0, 10.0);
        PlacementGraph::edge(x, y, 35.0, 10.0);
        NetworkSimplexPlacer placer;
        placer.buildAuxiliaryProblem(*g.graph);
        // 4 node reps, 2 edge nodes and the node that joins the two parts.
        const auto nodes = static_cast<std::int64_t>(placer.nGraph->nodes.size());
        // Each fixed node needs one auxiliary node and each edge another, so 4 + 2 = 6. The
        // separation within the layers already ties both edges together, and no joining node is
        // added.
        EXPECT_EQ(nodes, 6) << "one part: the separation edge joins a and x";
        // The limit grows with the problem: thoroughness 7 on 6 auxiliary nodes allows 42
        // iterations.
        EXPECT_EQ(placer.iterationLimit(), c.factor * nodes);
        placer.cleanup();
    }

    PlacementGraph g = PlacementGraph::withSpacings();
    // With one node per layer there are no separations, so the third node is a part of its own.
    // The count is 3 nodes, 1 edge node and 1 joining node, which makes 5.
    auto layers = g.layers(3);
    LNode* a = g.node(layers[0]);
    LNode* b = g.node(layers[1]);
    LNode* lone = g.node(layers[2]);
    LEdge* ab = PlacementGraph::edge(a, b, 3.0, 17.0);
    NetworkSimplexPlacer placer;
    placer.buildAuxiliaryProblem(*g.graph);
    EXPECT_EQ(placer.nGraph->nodes.size(), 5u) << "two parts joined by one more node";
    placer.cleanup();
    place(*g.graph);
    EXPECT_TRUE(testing::isStraight(ab));
    // No edge pulls on this node, so its exact place is left open; it only has to be a finite
    // number.
    EXPECT_TRUE(std::isfinite(lone->position().y));
}

// A node v with flexibility f and two east ports feeding t1 and t2, which
// are stacked 32 apart (20 high, spacing 12): straight edges need v's ports
// 32 apart.
struct FlexibleFan {
    PlacementGraph g = PlacementGraph::withSpacings(12.0);
    LNode* v;
    LNode* t1;
    LNode* t2;
    LEdge* e1;
    LEdge* e2;
    LPort* south;
    LLabel* label;
    // The height also places the south port, which starts on the bottom edge of the node and
    // should still be there after the node has grown.
    explicit FlexibleFan(NodeFlexibility f, double height = 20.0) {
        auto layers = g.layers(2);
        v = g.node(layers[0], height);
        v->setProperty(LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY, f);
        t1 = g.node(layers[1]);
        t2 = g.node(layers[1]);
        // The two ports start 10 apart while their targets need 32, which a node only 20 high
        // cannot offer. It has to grow to 32, with the ports at its two ends.
        e1 = PlacementGraph::edge(v, t1, 5.0, 10.0);
        e2 = PlacementGraph::edge(v, t2, 15.0, 10.0);
        south = PlacementGraph::port(v, PortSide::SOUTH, height);
        label = LLabel::create(v->arena());
        v->labels().push_back(label);
        label->position().y = 4.0;
    }
};

TEST(NetworkSimplexPlacerTest, WhichNodesAreFlexible) {
    PlacementGraph g;
    Layer* layer = g.layer();
    // Every node gets its flexibility set explicitly, so the graph's default plays no part until
    // the last check of this test.
    auto make = [&](NodeFlexibility f, int westPorts, double height, NodeType type = NodeType::normal) {
        LNode* n = g.node(layer, height, type);
        n->setProperty(LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY, f);
        for (int i = 0; i < westPorts; ++i) PlacementGraph::port(n, PortSide::WEST, 0.0);
        return n;
    };
    // The placer never processes a graph here. isFlexibleNode finds what it needs through the node
    // it is given, and therefore also works for the second graph below.
    NetworkSimplexPlacer placer;
    EXPECT_TRUE(placer.isFlexibleNode(make(NodeFlexibility::NODE_SIZE, 2, 10)));
    EXPECT_FALSE(placer.isFlexibleNode(make(NodeFlexibility::NODE_SIZE, 1, 10))) << "one port";
    EXPECT_FALSE(placer.isFlexibleNode(make(NodeFlexibility::NODE_SIZE, 2, 10, NodeType::longEdge)));
    LNode* fixed = make(NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS, 2, 10);
    // Fixed port positions rule out flexibility even though the node has two ports and a flexible
    // setting.
    fixed->setProperty(CoreOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    EXPECT_FALSE(placer.isFlexibleNode(fixed));
    EXPECT_FALSE(placer.isFlexibleNode(make(NodeFlexibility::NONE, 2, 10)));

    // Port positions: 3 west ports, spacing 10, surrounding 5 and 5 need 30.
    for (double height : {30.0, 29.0}) {
        // The size of such a node may not change, so the ports must fit into the height it has: 5
        // + 10 + 10 + 5 = 30. A height equal to the need is enough, and 29 is too little.
        LNode* n = make(NodeFlexibility::PORT_POSITION, 3, height);
        n->setProperty(CoreOptions::SPACING_PORT_PORT, 10.0);
        n->setProperty(CoreOptions::SPACING_PORTS_SURROUNDING, VazMargin(5.0, 0.0, 5.0, 0.0));
        EXPECT_EQ(placer.isFlexibleNode(n), height == 30.0);
    }
    // Without a surrounding margin the port spacing counts on every side.
    for (double height : {30.0, 29.0}) {
        // Two ports have one gap between them and one at each end, which gives 10 + 10 + 10 = 30.
        LNode* n = g.node(layer, height);
        n->setProperty(LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY, NodeFlexibility::PORT_POSITION);
        n->setProperty(CoreOptions::SPACING_PORT_PORT, 10.0);
        PlacementGraph::port(n, PortSide::EAST, 0.0);
        PlacementGraph::port(n, PortSide::EAST, 0.0);
        EXPECT_EQ(placer.isFlexibleNode(n), height == 30.0);
    }
    // The graph's default applies to nodes without their own value.
    PlacementGraph d;
    d.graph->setProperty(LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY_DEFAULT,
                         NodeFlexibility::NODE_SIZE);
    LNode* inherits = d.node(d.layer());
    // One port on each side is enough, since the minimum of two counts the ports of the whole node
    // and not those of one side.
    PlacementGraph::port(inherits, PortSide::EAST, 0.0);
    PlacementGraph::port(inherits, PortSide::WEST, 0.0);
    EXPECT_TRUE(placer.isFlexibleNode(inherits));
}

TEST(NetworkSimplexPlacerTest, FlexibleNodesChainTheirPortsAndGrow) {
    // The problem: head to tail ceil(25.5) = 26; west ports chained in
    // reverse list order.
    {
        PlacementGraph g;
        LNode* v = g.node(g.layer(), 25.5);
        v->setProperty(LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY, NodeFlexibility::NODE_SIZE);
        v->setProperty(CoreOptions::SPACING_PORT_PORT, 10.0);
        v->setProperty(CoreOptions::SPACING_PORTS_SURROUNDING, VazMargin(3.0, 0.0, 2.0, 0.0));
        LPort* w1 = PlacementGraph::port(v, PortSide::WEST, 0.0);
        LPort* w2 = PlacementGraph::port(v, PortSide::WEST, 0.0);
        w1->size().y = 4.0;
        w2->size().y = 4.0;
        NetworkSimplexPlacer placer;
        placer.buildAuxiliaryProblem(*g.graph);
        auto* rep = placer.repOf(v);
        ASSERT_TRUE(rep->isFlexible);
        // The delta is the minimum height, rounded up to a whole layer. The weight of 1 pulls the
        // tail back towards the head, so the node does not grow without need.
        EXPECT_EQ(between(rep->head, rep->tail)->delta, 26);
        EXPECT_EQ(between(rep->head, rep->tail)->weight, 1.0);
        // The port added last comes first in the chain, so the lookups are swapped on purpose.
        NNode* first = placer.portMap.at(w2);
        NNode* second = placer.portMap.at(w1);
        // The chain from head to tail consists of the top margin of 3, then port height plus
        // spacing 4 + 10 = 14, then port height plus bottom margin 4 + 2 = 6. The sum of 23 fits
        // into 26, so the ports do not force the node to grow.
        EXPECT_EQ(between(rep->head, first)->delta, 3);
        EXPECT_EQ(between(first, second)->delta, 14);
        EXPECT_EQ(between(second, rep->tail)->delta, 6);
        EXPECT_EQ(first->type, "port");
        placer.cleanup();
        place(*g.graph);
        // The node ends with the rounded height, because head and tail are whole layers even when
        // nothing stretches it.
        EXPECT_EQ(v->size().y, 26.0);
    }

    // Solved: a node of flexible size grows by 12 to straighten both edges;
    // its south port and its label follow.
    struct Case {
        NodeFlexibility flexibility;
        const char* placement;
        double size;
        double southY;
        double labelY;
    };
    // The node grows by 12, from 20 to 32. A bottom label moves by all of it, 4 + 12 = 16, a
    // centred one by half, 4 + 6 = 10, and one with only a horizontal placement stays at 4.
    for (const Case& c : {Case{NodeFlexibility::NODE_SIZE, "V_BOTTOM", 32, 32, 16},
                          Case{NodeFlexibility::NODE_SIZE, "V_CENTER", 32, 32, 10},
                          Case{NodeFlexibility::NODE_SIZE, "H_LEFT", 32, 32, 4},
                          Case{NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS, "V_BOTTOM", 32, 32, 16}}) {
        FlexibleFan fan(c.flexibility);
        fan.v->setProperty(CoreOptions::NODE_LABELS_PLACEMENT,
                           Value::of(std::string(c.placement)).as<NodeLabelPlacementSet>().value());
        place(*fan.g.graph);
        EXPECT_TRUE(testing::isStraight(fan.e1)) << c.placement;
        EXPECT_TRUE(testing::isStraight(fan.e2)) << c.placement;
        EXPECT_EQ(fan.v->size().y, c.size);
        // The south port has to move with the bottom edge from 20 to 32; otherwise it would be
        // left inside the grown node.
        EXPECT_EQ(fan.south->position().y, c.southY);
        EXPECT_EQ(fan.label->position().y, c.labelY) << c.placement;
        EXPECT_TRUE(testing::keepsOrder(*fan.g.graph, true));
    }

    // Port positions only: the size stays; three 10-high ports need 30, so
    // a bottom label moves by the 10 the body had to stretch.
    PlacementGraph g;
    LNode* v = g.node(g.layer(), 20.0);
    v->setProperty(LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY, NodeFlexibility::PORT_POSITION);
    v->setProperty(CoreOptions::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NodeLabelPlacement::vBottom});
    std::vector<LPort*> ports;
    for (int i = 0; i < 3; ++i) {
        ports.push_back(PlacementGraph::port(v, PortSide::EAST, 0.0));
        ports.back()->size().y = 10.0;
    }
    LLabel* label = LLabel::create(v->arena());
    v->labels().push_back(label);
    place(*g.graph);
    // Solving stretches the body to 30, but with this flexibility the stretched height is not
    // written back to the node.
    EXPECT_EQ(v->size().y, 20.0);
    // The ports are chained end to end without a gap, each starting where the one before ends: 0,
    // 10 and 20.
    EXPECT_EQ(ports[0]->position().y, 0.0);
    EXPECT_EQ(ports[1]->position().y, 10.0);
    EXPECT_EQ(ports[2]->position().y, 20.0);
    EXPECT_EQ(label->position().y, 10.0);
}

TEST(NetworkSimplexPlacerTest, WhereSpacePermitsAddsAGlobalFrameAndSolvesTwice) {
    FlexibleFan fan(NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS);
    NetworkSimplexPlacer placer;
    placer.buildAuxiliaryProblem(*fan.g.graph);
    ASSERT_EQ(placer.flexibleWhereSpacePermitsEdges.size(), 1u);
    // Compared with the weight of 1 for a plainly flexible size, 10000 makes growing the node far
    // more costly than leaving an ordinary edge of weight 4 bent.
    EXPECT_EQ(placer.flexibleWhereSpacePermitsEdges[0]->weight, 10000.0);
    // The count is taken first because the two new nodes are appended, the source before the sink,
    // and are found by their index.
    const std::size_t before = placer.nGraph->nodes.size();
    placer.insertGlobalSourceAndSink();
    ASSERT_EQ(placer.nGraph->nodes.size(), before + 2);
    NNode* source = placer.nGraph->nodes[before];
    NNode* sink = placer.nGraph->nodes[before + 1];
    EXPECT_EQ(source->type, "global-source");
    ASSERT_NE(between(source, sink), nullptr);
    // Twice the weight of the node's height edge, so stretching the whole frame costs more than
    // stretching the node inside it.
    EXPECT_EQ(between(source, sink)->weight, 20000.0);
    // Only v has two or more ports.
    EXPECT_NE(between(source, placer.repOf(fan.v)->tail), nullptr);
    EXPECT_NE(between(placer.repOf(fan.v)->head, sink), nullptr);
    // The target has a single port, so it is not tied to the frame.
    EXPECT_EQ(between(source, placer.repOf(fan.t1)->tail), nullptr);
    placer.cleanup();

    // Without such a node there is no global frame.
    FlexibleFan plain(NodeFlexibility::NODE_SIZE);
    NetworkSimplexPlacer other;
    other.buildAuxiliaryProblem(*plain.g.graph);
    // The list holds the height edges of nodes that may grow only where space permits. A plainly
    // flexible size leaves it empty.
    EXPECT_TRUE(other.flexibleWhereSpacePermitsEdges.empty());
    other.cleanup();
}

TEST(NetworkSimplexPlacerTest, StraightEdgePreferencePreparesChainsAndCrossings) {
    // A -> C -> D -> B of fixed normal nodes, and a two-edge chain P -> w -> Q.
    PlacementGraph g = PlacementGraph::withSpacings();
    g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES, true);
    auto layers = g.layers(4);
    LNode* a = g.node(layers[0]);
    LNode* p = g.node(layers[0]);
    LNode* c = g.node(layers[1]);
    LNode* w = g.node(layers[1]);
    LNode* d = g.node(layers[2]);
    LNode* q = g.node(layers[2]);
    LNode* b = g.node(layers[3]);
    LEdge* ac = PlacementGraph::edge(a, c);
    LEdge* cd = PlacementGraph::edge(c, d);
    LEdge* db = PlacementGraph::edge(d, b);
    // Priority 20 times the base of 4 gives 80, more than the preparation would assign, so this
    // edge shows that weights are raised and never lowered.
    db->setProperty(LayeredOptions::PRIORITY_STRAIGHTNESS, 20);  // weight 80 already
    LEdge* pw = PlacementGraph::edge(p, w);
    LEdge* wq = PlacementGraph::edge(w, q);

    NetworkSimplexPlacer placer;
    placer.buildAuxiliaryProblem(*g.graph);
    // The state is looked up by node id, and those ids are assigned while the problem is built, so
    // it can be read only after that call.
    EXPECT_EQ(placer.nodeState[a->id], 2);
    EXPECT_EQ(placer.nodeState[b->id], 2);
    // Both ordinary edges start at 4. The one at the end of the chain is raised to 16 and the one
    // between the two inner nodes to 64, which makes a bend more costly inside the chain than at
    // its end.
    EXPECT_EQ(placer.repOf(ac)->left->weight, 16.0);
    EXPECT_EQ(placer.repOf(cd)->right->weight, 64.0);
    EXPECT_EQ(placer.repOf(db)->left->weight, 80.0);
    ASSERT_EQ(placer.twoPaths.size(), 1u);
    // The two edges are stored in the direction of flow, and the longer chain of three edges is
    // not listed.
    EXPECT_EQ(placer.twoPaths[0].edges, (std::vector<LEdge*>{pw, wq}));
    // The edges of the two chains run side by side without crossing, so no mark may be set.
    EXPECT_EQ(std::count(placer.crossing.begin(), placer.crossing.end(), 1), 0);
    placer.cleanup();

    // Crossing edges a->y and b->x (a above b, x above y) are marked.
    PlacementGraph x;
    auto xl = x.layers(2);
    LNode* xa = x.node(xl[0]);
    LNode* xb = x.node(xl[0]);
    LNode* xx = x.node(xl[1]);
    LNode* xy = x.node(xl[1]);
    LEdge* ay = PlacementGraph::edge(xa, xy);
    LEdge* bx = PlacementGraph::edge(xb, xx);
    NetworkSimplexPlacer crossingPlacer;
    // These steps are called without building the problem, so the graph is set by hand. preprocess
    // has to run before markCrossings, as the marks are looked up by edge id.
    crossingPlacer.lGraph = x.graph.get();
    crossingPlacer.preprocess();
    crossingPlacer.markCrossings();
    // Both edges of a crossing are marked, whichever of them is met first.
    EXPECT_TRUE(crossingPlacer.crossing[ay->id]);
    EXPECT_TRUE(crossingPlacer.crossing[bx->id]);
    crossingPlacer.cleanup();

    // The counterpart: the same four nodes joined in matching order, where neither edge may be
    // marked.
    PlacementGraph y;
    auto yl = y.layers(2);
    LNode* ya = y.node(yl[0]);
    LNode* yb = y.node(yl[0]);
    LNode* yx = y.node(yl[1]);
    LNode* yy = y.node(yl[1]);
    LEdge* parallel1 = PlacementGraph::edge(ya, yx);
    LEdge* parallel2 = PlacementGraph::edge(yb, yy);
    NetworkSimplexPlacer parallelPlacer;
    parallelPlacer.lGraph = y.graph.get();
    parallelPlacer.preprocess();
    parallelPlacer.markCrossings();
    EXPECT_FALSE(parallelPlacer.crossing[parallel1->id]);
    EXPECT_FALSE(parallelPlacer.crossing[parallel2->id]);
    parallelPlacer.cleanup();
}

TEST(NetworkSimplexPlacerTest, TwoEdgeChainsAreStraightenedWhereThereIsRoom) {
    // P (0) -> w -> Q (20), all ports at 10: the solution leaves w between;
    // straightening moves it level with P.
    PlacementGraph g = PlacementGraph::withSpacings();
    g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES, true);
    auto layers = g.layers(3);
    LNode* p = g.node(layers[0]);
    LNode* w = g.node(layers[1]);
    LNode* q = g.node(layers[2]);
    LEdge* pw = PlacementGraph::edge(p, w);
    LEdge* wq = PlacementGraph::edge(w, q);
    NetworkSimplexPlacer placer;
    placer.buildAuxiliaryProblem(*g.graph);
    ASSERT_EQ(placer.twoPaths.size(), 1u);
    auto* t = placer.repOf(pw);
    auto* u = placer.repOf(wq);
    // Stands in for the solver by setting its layers directly. With all ports at the same offset,
    // an edge node may lie no lower than the higher of its two ends, hence the minimum of both
    // layers.
    auto setLayers = [&](std::int64_t pl, std::int64_t wl, std::int64_t ql) {
        placer.repOf(p)->head->layer = pl;
        placer.repOf(w)->head->layer = wl;
        placer.repOf(q)->head->layer = ql;
        t->left->source->layer = std::min(pl, wl);
        u->left->source->layer = std::min(wl, ql);
    };
    setLayers(0, 5, 20);
    placer.straightenTwoPaths();
    // The middle node was 5 below its predecessor and 15 above its successor. It moves up to the
    // predecessor's layer 0, and the remaining bend goes entirely into the second edge. It is
    // alone in its layer, so nothing blocks the move.
    EXPECT_EQ(placer.repOf(w)->head->layer, 0);

    // Above both ends, nothing moves; already straight, nothing either.
    setLayers(10, 0, 20);
    placer.straightenTwoPaths();
    EXPECT_EQ(placer.repOf(w)->head->layer, 0);
    setLayers(7, 7, 7);
    // The result tells whether something was moved, so a chain that is already level must return
    // false and leave its layers as they are.
    EXPECT_FALSE(placer.straightenTwoPath(placer.twoPaths[0], true));
    EXPECT_EQ(placer.repOf(w)->head->layer, 7);
    placer.cleanup();

    place(*g.graph);
    // The straightening levels the middle node with one of its neighbours, so one straight edge is
    // enough here.
    EXPECT_TRUE(testing::isStraight(pw) || testing::isStraight(wq));
}

TEST(NetworkSimplexPlacerTest, RandomGraphsAndHugeOrBrokenCoordinatesStayInRange) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        for (bool straighten : {false, true}) {
            auto g = testing::randomLayeredGraph(seed, 5, 4, 14);
            g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES, straighten);
            // Every third seed also makes all nodes flexible where space permits, so that the
            // global frame is tested together with both straightening settings.
            if (seed % 3 == 0) {
                g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY_DEFAULT,
                                     NodeFlexibility::NODE_SIZE_WHERE_SPACE_PERMITS);
            }
            place(*g.graph);
            EXPECT_TRUE(testing::keepsOrder(*g.graph, true)) << "seed " << seed << " straighten " << straighten;
        }
    }

    // Halves are rounded away from zero on both sides, so 2.5 and -2.5 give results of equal size.
    EXPECT_EQ(NetworkSimplexPlacer::toLayer(2.5), 3);
    EXPECT_EQ(NetworkSimplexPlacer::toLayer(-2.5), -3);
    // Converting a double that does not fit into the integer type is undefined in C++, so large
    // and infinite values are clamped to the limit and NaN becomes 0 before the conversion.
    EXPECT_EQ(NetworkSimplexPlacer::toLayer(1e300), NetworkSimplexPlacer::LAYER_LIMIT);
    EXPECT_EQ(NetworkSimplexPlacer::toLayer(-std::numeric_limits<double>::infinity()),
              -NetworkSimplexPlacer::LAYER_LIMIT);
    EXPECT_EQ(NetworkSimplexPlacer::toLayer(std::numeric_limits<double>::quiet_NaN()), 0);

    // Sizes and positions far beyond any layer range, and NaN, still end.
    PlacementGraph g = PlacementGraph::withSpacings(1e300);
    auto layers = g.layers(2);
    LNode* huge = g.node(layers[0], 1e308);
    huge->position().y = -1e308;
    LNode* nan = g.node(layers[0], std::numeric_limits<double>::quiet_NaN());
    LNode* next = g.node(layers[1]);
    PlacementGraph::edge(huge, next, 1e200, 0.0);
    PlacementGraph::edge(nan, next, 0.0, 0.0);
    place(*g.graph);
    // Only finite results are demanded, as real distances cannot be kept at this scale. The
    // position of the node with a NaN height is not checked.
    EXPECT_TRUE(std::isfinite(huge->position().y));
    EXPECT_TRUE(std::isfinite(next->position().y));
}

TEST(NetworkSimplexPlacerTest, FactoryAndProcessors) {
    auto phase = layered::create(NodePlacementStrategy::NETWORK_SIMPLEX);
    ASSERT_NE(dynamic_cast<NetworkSimplexPlacer*>(phase.get()), nullptr);
    PlacementGraph g;
    // Without external ports the phase asks for no additional processors and returns an empty
    // result.
    EXPECT_FALSE(phase->getLayoutProcessorConfiguration(*g.graph));
    g.graph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                         EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
    ASSERT_TRUE(phase->getLayoutProcessorConfiguration(*g.graph));
    BasicProgressMonitor monitor;
    // The graph has no layers at this point, so the phase must also return when there is nothing
    // to build or solve.
    phase->process(*g.graph, monitor);
}

}  // namespace
}  // namespace kavel
