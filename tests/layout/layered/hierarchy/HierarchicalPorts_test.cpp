// The external-port dummies of a nested graph through its layout: chained
// and replaced before ordering, staggered before placement, placed on
// their ports' heights, routed through the bands above and below the graph,
// put onto its border, and the graph closed with its size handed to the
// enclosing node.
#include <gtest/gtest.h>

#include <vector>

#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/hierarchy/HierarchicalNodeResizingProcessor.h"
#include "layout/layered/hierarchy/HierarchicalPortConstraintProcessor.h"
#include "layout/layered/hierarchy/HierarchicalPortDummySizeProcessor.h"
#include "layout/layered/hierarchy/HierarchicalPortOrthogonalEdgeRouter.h"
#include "layout/layered/hierarchy/HierarchicalPortPositionProcessor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"
#include "tests/layout/layered/hierarchy/CompoundTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::HierarchicalNodeResizingProcessor;
using layered::intermediate::HierarchicalPortConstraintProcessor;
using layered::intermediate::HierarchicalPortDummySizeProcessor;
using layered::intermediate::HierarchicalPortOrthogonalEdgeRouter;
using layered::intermediate::HierarchicalPortPositionProcessor;
using layered::options::GraphProperties;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using testing::LayeredTestGraph;

// An external-port dummy of the side, with its one port where the dummy
// making puts it: facing the graph.
LNode* dummy(LayeredTestGraph& g, Layer* layer, PortSide side, double place = 0) {
    // The layer may be null: several tests below want a dummy that stands outside the layers, as
    // one does once a replacement has taken its place.
    LNode* d = g.node(layer, 0, 0, 0);
    d->setType(NodeType::externalPort);
    d->setProperty(InternalProperties::EXT_PORT_SIDE, side);
    // One property holds either meaning of the place: a fraction of the border under fixedRatio, a
    // coordinate under fixedPos. The ordering test uses it merely as a sort key.
    d->setProperty(InternalProperties::PORT_RATIO_OR_POSITION, place);
    // This port must be created first, because the tests reach it as ports()[0]. A north dummy
    // gets a south port, a west dummy an east one.
    g.port(d, opposed(side));
    return d;
}

// Runs one whole processor on the graph with a fresh monitor and checks that the processor closed
// it. Tests of a single step call the processor's static method directly instead, so nothing else
// touches the graph they set up.
template <class P>
void run(LGraph& graph) {
    BasicProgressMonitor monitor;
    P().process(graph, monitor);
    EXPECT_TRUE(monitor.isClosed());
}

// Reads the stored value and falls back to an empty list, so a node without the constraint
// compares the same as one with no successors.
std::vector<LNode*> successorsOf(const LNode* node) {
    return node->storedValue<std::vector<LNode*>>(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS)
        .value_or(std::vector<LNode*>{});
}

// --- constraint processor -----------------------------------------------------

TEST(HierarchicalPortConstraintProcessorTest, ChainsEastAndWestDummiesByTheirPlaceUnderFixedOrder) {
    struct Case {
        std::optional<PortConstraints> constraints;
        bool chained;
    };
    // A chain is expected when the order of the ports is given, by fixedOrder or the stricter
    // fixedPos. With fixedSide or no constraint at all, the dummies stay free to be reordered.
    for (const Case& c : {Case{PortConstraints::fixedOrder, true}, Case{PortConstraints::fixedPos, true},
                          Case{PortConstraints::fixedSide, false}, Case{std::nullopt, false}}) {
        LayeredTestGraph g;
        if (c.constraints) g.graph->setProperty(LayeredOptions::PORT_CONSTRAINTS, *c.constraints);
        Layer* first = g.layer();
        // The layer order is 3, plain node, 1, 2, 2, so the expected chain 1, 2, 2, 3 can't come
        // from layer order alone. The plain node in between must not interrupt or join the chain.
        LNode* three = dummy(g, first, PortSide::WEST, 3);
        g.node(first);
        LNode* one = dummy(g, first, PortSide::WEST, 1);
        LNode* two = dummy(g, first, PortSide::WEST, 2);
        LNode* twoAgain = dummy(g, first, PortSide::WEST, 2);
        // An empty second layer keeps the first layer from also being the last, so the west
        // dummies sit in a layer that is an outer one on one side only.
        g.layer();
        HierarchicalPortConstraintProcessor::orderOuterLayerPortDummies(*g.graph);
        if (c.chained) {
            EXPECT_EQ(successorsOf(one), std::vector<LNode*>{two});
            EXPECT_EQ(successorsOf(two), std::vector<LNode*>{twoAgain});  // equal places keep layer order
            EXPECT_EQ(successorsOf(twoAgain), std::vector<LNode*>{three});
        }
        // This holds in both kinds of case: the dummy with the highest place ends the chain, and
        // without a chain it has no successor either.
        EXPECT_EQ(successorsOf(three).empty(), true);
        if (!c.chained) {
            EXPECT_TRUE(successorsOf(one).empty());
        }
    }
}

TEST(HierarchicalPortConstraintProcessorTest, ANorthDummyIsReplacedNextToTheNodesItConnects) {
    // Edges into two nodes of one layer share a replacement in the layer
    // before; an edge from layer 0 and one into layer 2 share one in layer 1.
    LayeredTestGraph g;
    // A fixed side is enough to have north dummies replaced, although it isn't enough to chain the
    // east and west ones.
    g.graph->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    Layer* l2 = g.layer();
    LNode* a = g.node(l0);
    // The dummy starts in the very layer its replacement will go to. The later check for exactly
    // one node in that layer therefore shows both that the old dummy left and that the three edges
    // share one replacement.
    LNode* north = dummy(g, l1, PortSide::NORTH);
    LNode* b = g.node(l2);
    LNode* c = g.node(l2);
    // The replacement goes one layer after the source of an incoming edge and one layer before the
    // target of an outgoing edge. Here that is 0 + 1 = 1 and 2 - 1 = 1, so both rules meet in
    // layer 1.
    LEdge* into = g.edge(g.port(a, PortSide::EAST), north->ports()[0]);
    LEdge* toB = g.edge(north->ports()[0], g.port(b, PortSide::WEST));
    LEdge* toC = g.edge(north->ports()[0], g.port(c, PortSide::WEST));
    run<HierarchicalPortConstraintProcessor>(*g.graph);

    // The replaced dummy leaves its layer but stays listed on the graph, and its replacement
    // points back to it. The router needs both links later to restore the dummy and hand the edges
    // back.
    EXPECT_EQ(north->getLayer(), nullptr);
    EXPECT_EQ(g.graph->getProperty(InternalProperties::EXT_PORT_REPLACED_DUMMIES), std::vector<LNode*>{north});
    ASSERT_EQ(l1->nodes().size(), 1u);
    LNode* replacement = l1->nodes()[0];
    EXPECT_EQ(replacement->getType(), NodeType::externalPort);
    EXPECT_EQ(replacement->getProperty(InternalProperties::EXT_PORT_REPLACED_DUMMY), north);
    EXPECT_EQ(replacement->getProperty(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedPos);
    EXPECT_EQ(replacement->getProperty(InternalProperties::EXT_PORT_SIDE), PortSide::NORTH);
    // The first port, on the west side, collects incoming edges; the second is shared by the
    // outgoing ones. The edges themselves are kept and merely attached to new ports.
    ASSERT_EQ(replacement->ports().size(), 2u);
    EXPECT_EQ(into->getTarget(), replacement->ports()[0]);
    EXPECT_EQ(replacement->ports()[0]->getSide(), PortSide::WEST);
    EXPECT_EQ(toB->getSource(), replacement->ports()[1]);
    EXPECT_EQ(toC->getSource(), replacement->ports()[1]);
    // Layer 1 could take the replacement, so no extra layer was added at either end.
    EXPECT_EQ(g.graph->layers().size(), 3u);
}

// No port constraints are set here, so the north dummy must stay an ordinary member of its layer.
// The last check asks whether the property exists at all, since reading it could not tell an unset
// list from an empty one.
TEST(HierarchicalPortConstraintProcessorTest, FreePortsLeaveTheGraphAlone) {
    LayeredTestGraph g;
    Layer* l0 = g.layer();
    LNode* north = dummy(g, l0, PortSide::NORTH);
    g.edge(north->ports()[0], g.port(g.node(g.layer()), PortSide::WEST));
    run<HierarchicalPortConstraintProcessor>(*g.graph);
    EXPECT_EQ(north->getLayer(), l0);
    EXPECT_FALSE(g.graph->containsProperty(InternalProperties::EXT_PORT_REPLACED_DUMMIES));
}

// --- dummy sizes ----------------------------------------------------------------

TEST(HierarchicalPortDummySizeProcessorTest, NorthAndSouthDummiesGetStaggeredWidths) {
    // The first round leaves the spacing unset and expects widths that grow in steps of 20; the
    // second sets it to 5 and expects steps of 10.
    for (std::optional<double> spacing : {std::optional<double>(), std::optional<double>(5.0)}) {
        LayeredTestGraph g;
        if (spacing) g.graph->setProperty(LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS, *spacing);
        double step = spacing ? 10 : 20;
        Layer* layer = g.layer();
        std::vector<LNode*> north;
        std::vector<LNode*> south;
        for (int i = 0; i < 3; ++i) {
            // North and south dummies alternate in the layer, so each side has to be counted
            // separately. The extra east port on each north dummy is there to show that ports on
            // the right edge move along with the width.
            north.push_back(dummy(g, layer, PortSide::NORTH));
            g.port(north.back(), PortSide::EAST);
            south.push_back(dummy(g, layer, PortSide::SOUTH));
        }
        LNode* east = dummy(g, layer, PortSide::EAST);
        run<HierarchicalPortDummySizeProcessor>(*g.graph);
        for (int i = 0; i < 3; ++i) {
            // With a step of 20 the north widths are 0, 20, 40 from first to last, while the south
            // widths run the other way: 40, 20, 0.
            EXPECT_EQ(north[i]->size().x, i * step);
            EXPECT_EQ(north[i]->ports()[1]->position().x, i * step);
            EXPECT_EQ(south[i]->size().x, (2 - i) * step);
            EXPECT_EQ(north[i]->getProperty(LayeredOptions::ALIGNMENT), Alignment::center);
        }
        // East and west borders need no staggering, so an east dummy keeps its zero width and gets
        // no alignment.
        EXPECT_EQ(east->size().x, 0);
        EXPECT_FALSE(east->containsProperty(LayeredOptions::ALIGNMENT));
    }
}

// --- port positions ---------------------------------------------------------------

TEST(HierarchicalPortPositionProcessorTest, EastAndWestDummiesSitAtTheirPortsHeight) {
    struct Case {
        std::optional<PortConstraints> constraints;
        double place;
        double expectedY;
    };
    // Padding top 12 and bottom 8 around a content height of 100.
    const Case cases[] = {
        {PortConstraints::fixedPos, 30, 30 - 2 - 12},
        {PortConstraints::fixedRatio, 0.5, 60 - 2 - 12},
        {PortConstraints::fixedSide, 30, 7},
        {std::nullopt, 30, 7},
    };
    // The place counts from the node's outer top border, while the dummy's y counts from the
    // content, so the top padding and the port anchor come off. Position 30 gives 30 - 2 - 12 =
    // 16. Ratio 0.5 is taken of the full height 12 + 100 + 8 = 120, which gives 60 - 2 - 12 = 46.
    // The other two cases keep the y they had.
    for (const Case& c : cases) {
        LayeredTestGraph g;
        if (c.constraints) g.graph->setProperty(LayeredOptions::PORT_CONSTRAINTS, *c.constraints);
        g.graph->size().set(50, 100);
        g.graph->padding().top = 12;
        g.graph->padding().bottom = 8;
        LNode* west = dummy(g, g.layer(), PortSide::WEST, c.place);
        // A value that neither formula yields, so a dummy that was wrongly moved shows up in the
        // cases that should leave it alone.
        west->position().y = 7;
        west->setProperty(LayeredOptions::PORT_ANCHOR, KVector(0, 2));
        run<HierarchicalPortPositionProcessor>(*g.graph);
        EXPECT_DOUBLE_EQ(west->position().y, c.expectedY);
    }
}

// --- resizing --------------------------------------------------------------------

TEST(HierarchicalNodeResizingProcessorTest, TheGraphTakesItsMinimumSizeWithoutChangingTheOption) {
    struct Case {
        const char* name;
        bool constraint;
        bool defaultMinimum;
        KVector minimum;
        ContentAlignmentSet alignment;
        KVector expectedSize;
        double expectedOffsetX;
    };
    using CA = ContentAlignment;
    // The graph starts at 12 x 8. A zero minimum becomes 20 x 20 when the default minimum is
    // enabled, and the minimum has no effect unless the size constraint asks for it. Width 40
    // leaves 40 - 12 = 28 spare: centring shifts the content by 14, right alignment by 28, left by
    // 0. Centring wins when both it and right are set.
    const Case cases[] = {
        {"default minimum", true, true, {0, 0}, {}, {20, 20}, 0},
        {"no default", true, false, {0, 0}, {}, {12, 8}, 0},
        {"not asked", false, true, {30, 30}, {}, {12, 8}, 0},
        {"centred", true, false, {40, 8}, {CA::hCenter, CA::hRight}, {40, 8}, 14},
        {"right", true, false, {40, 8}, {CA::hRight}, {40, 8}, 28},
        {"left", true, false, {40, 8}, {CA::hLeft}, {40, 8}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayeredTestGraph g;
        g.graph->size().set(12, 8);
        if (c.constraint) {
            g.graph->setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::minimumSize});
        }
        if (c.defaultMinimum) {
            g.graph->setProperty(LayeredOptions::NODE_SIZE_OPTIONS, SizeOptionsSet{SizeOptions::defaultMinimumSize});
        }
        g.graph->setProperty(LayeredOptions::NODE_SIZE_MINIMUM, c.minimum);
        g.graph->setProperty(LayeredOptions::CONTENT_ALIGNMENT, c.alignment);
        run<HierarchicalNodeResizingProcessor>(*g.graph);
        EXPECT_EQ(g.graph->size(), c.expectedSize);
        EXPECT_EQ(g.graph->offset().x, c.expectedOffsetX);
        // The default minimum of 20 must be applied to a copy: written back into the option, it
        // would change what a later reader of the graph sees.
        EXPECT_EQ(g.graph->getProperty(LayeredOptions::NODE_SIZE_MINIMUM), c.minimum);
    }
}

TEST(HierarchicalNodeResizingProcessorTest, TheEnclosingNodeTakesTheSizeAndThePortPlaces) {
    // When the nested graph runs in another direction than its parent, its x and y have to be
    // swapped before they mean anything to the enclosing node. Both rounds use the same inner
    // coordinates, so the expected values differ by that swap alone.
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "laid out downwards inside a rightward graph" : "same direction");
        testing::CompoundTestGraph g;
        g.top->setProperty(LayeredOptions::DIRECTION, Direction::RIGHT);
        // The parent graph starts with an empty set, so the flag checked at the end must have been
        // added by the processor.
        g.top->setProperty(InternalProperties::GRAPH_PROPERTIES, EnumSet<GraphProperties>{});
        LNode* x = g.node(*g.top, 10, 10);
        LGraph* inside = g.nest(x);
        inside->setProperty(LayeredOptions::DIRECTION, turned ? Direction::DOWN : Direction::RIGHT);
        inside->setProperty(InternalProperties::GRAPH_PROPERTIES,
                            EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
        inside->size().set(80, 40);
        inside->padding().setValues(5, 5, 5, 5);
        LPort* port = g.port(x, PortSide::EAST);
        LNode* eastDummy = g.node(*inside, 0, 0);
        eastDummy->setType(NodeType::externalPort);
        eastDummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::EAST);
        // This link is how the dummy's place finds its way to the real port. The cast stores it as
        // the base type Object, which is the type given to the property here.
        eastDummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(port));
        // On the right border of the 80 x 40 content, halfway down.
        eastDummy->position().set(80, 20);
        // A node still in a layer is taken out.
        Layer* layer = Layer::create(*inside);
        inside->layers().push_back(layer);
        LNode* inLayer = LNode::create(*inside);
        inLayer->setLayer(layer);
        run<HierarchicalNodeResizingProcessor>(*inside);

        // Closing the graph dissolves its layers. Their nodes are appended to the layerless ones,
        // after the dummy that was already there.
        EXPECT_TRUE(inside->layers().empty());
        EXPECT_EQ(inLayer->getLayer(), nullptr);
        EXPECT_EQ(inside->layerlessNodes().back(), inLayer);
        // The outer size is the content plus padding on both sides: 80 + 10 = 90 by 40 + 10 = 50.
        // The port is the dummy's place shifted by the padding: (80 + 5, 20 + 5), with x carried
        // on to the border at 90. The turned graph swaps each pair.
        EXPECT_EQ(x->size(), turned ? KVector(50, 90) : KVector(90, 50));
        KVector place = turned ? KVector(25, 90) : KVector(90, 25);
        EXPECT_EQ(port->position(), place);
        // The port places now follow from the finished inner layout, so the enclosing node fixes
        // them, and its graph is marked as having ports that aren't free.
        EXPECT_EQ(x->getProperty(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedPos);
        EXPECT_TRUE(g.top->getProperty(InternalProperties::GRAPH_PROPERTIES).contains(GraphProperties::NON_FREE_PORTS));
    }
}

// --- the router -----------------------------------------------------------------------

TEST(HierarchicalPortOrthogonalEdgeRouterTest, ANorthPortsEdgeRunsThroughABandAboveTheGraph) {
    // A north port at x 50 feeds node X; its dummy was replaced in layer 0.
    LayeredTestGraph g;
    g.graph->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    g.graph->size().set(100, 40);
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    LNode* north = dummy(g, l0, PortSide::NORTH, 50);
    LNode* x = g.node(l1, 10);
    x->position().x = 40;
    LEdge* e = g.edge(north->ports()[0], g.port(x, PortSide::WEST, 10));
    // The constraint processor must run first: it makes the replacement and the list of replaced
    // dummies that the router works from.
    run<HierarchicalPortConstraintProcessor>(*g.graph);
    LNode* replacement = l0->nodes().at(0);
    // Stands in for node placement, which this test doesn't run. The routed path has to end at
    // exactly this point.
    replacement->position().set(0, 20);
    ASSERT_EQ(e->sourceNode(), replacement);

    run<HierarchicalPortOrthogonalEdgeRouter>(*g.graph);

    // One routing slot: the band is the node spacing high, and the content
    // moves down by it.
    EXPECT_EQ(g.graph->offset().y, 20);
    // The band of 20 is added to the height: 40 + 20 = 60. Coordinates inside the graph aren't
    // rewritten; the offset moves them, so the dummy's y of -20 ends at 0, the top border.
    EXPECT_EQ(g.graph->size().y, 60);
    EXPECT_EQ(replacement->getLayer(), nullptr);
    EXPECT_EQ(north->getLayer(), g.graph->layers().back());
    EXPECT_EQ(e->sourceNode(), north);
    // From the dummy on the graph's top border up into the band, across to
    // the replacement's place and down to it.
    EXPECT_EQ(north->position(), KVector(50, -20));
    EXPECT_EQ(e->bendPoints().elements(), (std::vector<KVector>{{50, -20}, {0, -20}, {0, 20}}));
}

// Sets up by hand the state after routing: an edge from the replacement to the replaced dummy
// carries the path through the band. Removing the replacement must splice that path into each of
// its real edges.
TEST(HierarchicalPortOrthogonalEdgeRouterTest, AReplacementsEdgesAreHandedToTheDummyWithTheRoutedPath) {
    LayeredTestGraph g;
    Layer* layer = g.layer();
    LNode* replaced = dummy(g, nullptr, PortSide::NORTH);
    LNode* replacement = g.node(layer, 0, 0, 0);
    replacement->position().set(10, 30);
    replacement->setType(NodeType::externalPort);
    replacement->setProperty(InternalProperties::EXT_PORT_REPLACED_DUMMY, replaced);
    LPort* in = g.port(replacement, PortSide::WEST);
    LPort* out = g.port(replacement, PortSide::EAST);
    LPort* origin = g.port(replacement, PortSide::NORTH);
    // The routed edge runs from the replacement to the dummy, so its bend points are in the right
    // order for an incoming edge and have to be reversed for an outgoing one.
    LEdge* routed = g.edge(origin, replaced->ports()[0]);
    routed->bendPoints() = KVectorChain{{10, -5}, {40, -5}};
    LEdge* incoming = g.edge(g.port(g.node(layer), PortSide::EAST), in);
    incoming->bendPoints() = KVectorChain{{1, 1}, {2, 2}};
    LEdge* outgoing = g.edge(out, g.port(g.node(layer), PortSide::WEST));
    outgoing->bendPoints() = KVectorChain{{3, 3}};

    HierarchicalPortOrthogonalEdgeRouter::removeTemporaryPortDummies(*g.graph);

    EXPECT_EQ(incoming->getTarget(), replaced->ports()[0]);
    // The edge's own bends come first, then the replacement's place (10, 30), then the band from
    // the replacement to the dummy.
    EXPECT_EQ(incoming->bendPoints().elements(), (std::vector<KVector>{{1, 1}, {2, 2}, {10, 30}, {10, -5}, {40, -5}}));
    EXPECT_EQ(outgoing->getSource(), replaced->ports()[0]);
    // The mirror image: the band backwards from the dummy, the replacement's place, then the
    // edge's own bend.
    EXPECT_EQ(outgoing->bendPoints().elements(), (std::vector<KVector>{{40, -5}, {10, -5}, {10, 30}, {3, 3}}));
    // The helper edge is detached at both ends, so it doesn't stay behind on the dummy's port next
    // to the real edges.
    EXPECT_EQ(routed->getSource(), nullptr);
    EXPECT_EQ(routed->getTarget(), nullptr);
    EXPECT_EQ(replacement->getLayer(), nullptr);
}

TEST(HierarchicalPortOrthogonalEdgeRouterTest, OuterLayerDummiesGoOntoTheBorder) {
    struct Case {
        PortConstraints constraints;
        PortSide side;
        double place;
        double anchorY;
        KVector expected;
        double expectedHeight;
    };
    // A 60 x 100 graph; the ports are 10 high. A fixed position below the
    // graph's height makes the graph taller; without fixed places only x
    // changes.
    const Case cases[] = {
        {PortConstraints::fixedRatio, PortSide::EAST, 0.5, 5, {60, 45}, 100},
        {PortConstraints::fixedPos, PortSide::WEST, 120, 0, {0, 120}, 130},
        {PortConstraints::free, PortSide::EAST, 120, 0, {60, 7}, 100},
    };
    // Ratio 0.5 of height 100 gives 50, less the anchor 5 is y 45. Position 120 is kept and the
    // graph grows to hold the port: 120 + 10 = 130. With free ports y stays at 7. East dummies
    // take x 60, the graph's width, and west ones x 0.
    for (const Case& c : cases) {
        LayeredTestGraph g;
        g.graph->setProperty(LayeredOptions::PORT_CONSTRAINTS, c.constraints);
        g.graph->size().set(60, 100);
        // The single layer is both first and last, so the same setup serves the west and the east
        // cases.
        LNode* d = dummy(g, g.layer(), c.side, c.place);
        d->position().y = 7;
        d->setProperty(LayeredOptions::PORT_ANCHOR, KVector(0, c.anchorY));
        d->setProperty(InternalProperties::EXT_PORT_SIZE, KVector(4, 10));
        HierarchicalPortOrthogonalEdgeRouter::fixPortDummyCoordinates(*g.graph);
        EXPECT_EQ(d->position(), c.expected);
        EXPECT_EQ(g.graph->size().y, c.expectedHeight);
    }
}

TEST(HierarchicalPortOrthogonalEdgeRouterTest, ARestoredDummyStacksItsPortLabelsInsideAndCoversThem) {
    LayeredTestGraph g;
    g.graph->setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::portLabels});
    g.graph->setProperty(LayeredOptions::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{PortLabelPlacement::inside});
    LNode* north = dummy(g, nullptr, PortSide::NORTH);
    north->size().x = 20;
    LPort* port = north->ports()[0];
    port->position().set(10, 0);
    for (double height : {10.0, 12.0}) {
        LLabel* label = LLabel::create(g.arena(), "label");
        label->size().set(8, height);
        port->labels().push_back(label);
    }
    // Each label is centred on the port: width 8 gives x -4. The stack starts 1 below the port,
    // and the second label follows directly at 1 + 10 = 11. It ends at 11 + 12 = 23, which the
    // bottom margin must cover so that nothing is put over the labels.
    HierarchicalPortOrthogonalEdgeRouter::restoreNorthSouthDummy(*north, *g.graph);
    EXPECT_EQ(port->getSide(), PortSide::SOUTH);
    EXPECT_EQ(port->labels()[0]->position(), KVector(-4, 1));
    EXPECT_EQ(port->labels()[1]->position(), KVector(-4, 11));
    EXPECT_GE(north->margin().bottom, 23);
}

TEST(HierarchicalPortOrthogonalEdgeRouterTest, EdgeEndsAtEastDummiesRunLevelWithThePort) {
    LayeredTestGraph g;
    // An empty layer in front, so the one under test is the last but not the first.
    g.layer();
    Layer* last = g.layer();
    LNode* a = g.node(last, 0);
    LNode* east = dummy(g, last, PortSide::EAST);
    east->position().set(100, 40);
    // With bend points the last one moves onto the port's level.
    LEdge* bent = g.edge(g.port(a, PortSide::EAST, 10), east->ports()[0]);
    bent->bendPoints() = KVectorChain{{50, 10}, {50, 35}};
    // A straight edge whose dummy moved off its level turns twice halfway.
    LEdge* straight = g.edge(g.port(a, PortSide::EAST, 10), east->ports()[0]);
    // One still level stays straight.
    LNode* level = dummy(g, last, PortSide::EAST);
    level->position().set(100, 10);
    LEdge* flat = g.edge(g.port(a, PortSide::EAST, 10), level->ports()[0]);

    HierarchicalPortOrthogonalEdgeRouter::straightenPortDummyEdges(*last);
    // The last bend keeps its x and takes the dummy's y of 40, so the final segment is horizontal.
    // For the straight edge, 60 is halfway between its start at x 20 and the dummy at x 100, and
    // the two turns go from level 10 to level 40 there.
    EXPECT_EQ(bent->bendPoints().elements(), (std::vector<KVector>{{50, 10}, {50, 40}}));
    EXPECT_EQ(straight->bendPoints().elements(), (std::vector<KVector>{{60, 10}, {60, 40}}));
    EXPECT_TRUE(flat->bendPoints().empty());
}

TEST(HierarchicalPortOrthogonalEdgeRouterTest, DummiesAlongABorderKeepThePortSpacing) {
    LayeredTestGraph g;
    g.graph->size().set(25, 40);
    LNode* first = dummy(g, nullptr, PortSide::NORTH);
    LNode* second = dummy(g, nullptr, PortSide::NORTH);
    first->size().x = 10;
    second->size().x = 10;
    // The list order decides who stays: the first dummy keeps x 0, and the second is pushed to 0 +
    // 10 wide + 10 spacing = 20. It then ends at 30, past the graph's width of 25, so the graph is
    // widened to 30.
    HierarchicalPortOrthogonalEdgeRouter::separateDummiesAlongBorder({first, second}, *g.graph);
    EXPECT_EQ(first->position().x, 0);
    EXPECT_EQ(second->position().x, 20);
    EXPECT_EQ(g.graph->size().x, 30);

    // Without edges a dummy goes to x 0; with edges, to the middle of their ends.
    LNode* lonely = dummy(g, nullptr, PortSide::NORTH);
    // Any nonzero start will do; it makes the move to x 0 visible.
    lonely->position().x = 9;
    HierarchicalPortOrthogonalEdgeRouter::centerDummyOnConnectedPorts(*lonely);
    EXPECT_EQ(lonely->position().x, 0);
    LNode* a = g.node(nullptr);
    a->position().x = 10;
    LNode* b = g.node(nullptr);
    b->position().x = 30;
    // One edge comes in and one goes out, so both directions must count towards the middle: (10 +
    // 30) / 2 = 20.
    g.edge(g.port(a, PortSide::NORTH), lonely->ports()[0]);
    g.edge(lonely->ports()[0], g.port(b, PortSide::NORTH));
    HierarchicalPortOrthogonalEdgeRouter::centerDummyOnConnectedPorts(*lonely);
    EXPECT_EQ(lonely->position().x, 20);
}

}  // namespace
}  // namespace kavel
