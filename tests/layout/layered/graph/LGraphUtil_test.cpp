// The shared operations on the layered graph, mostly by table.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;
namespace {

using layered::options::GraphProperties;
using layered::options::PortType;

// Drives the shared operations on the layered graph through small hand-built graphs and compares
// the results with values worked out by hand. The fixture owns one root graph, and its helpers add
// nodes, ports, edges and nested graphs with just the fields a test needs. A test then calls an
// LGraphUtil function and reads back what it returned and what it changed on the graph's elements.
// Where a call leaves properties or positions behind, the table tests build a new graph, node or
// property holder for each row, so that one row cannot influence the next.
class LGraphUtilTest : public ::testing::Test {
protected:
    std::shared_ptr<LGraph> graph = LGraph::create();
    // Refers into the object that graph holds. Members are initialised in the order they are
    // declared, so this must stay below graph.
    LGraphArena& arena = graph->arena();

    // Appends the node to the layerless list by hand, since creating it for a graph does not do
    // that. Tests that need a node inside a layer, or in no list at all, call LNode::create
    // directly instead.
    LNode* node(LGraph& g, KVector size = {}) {
        LNode* n = LNode::create(g);
        n->size() = size;
        g.layerlessNodes().push_back(n);
        return n;
    }
    // Writes the side through the reference that side() returns, so a test gets exactly the side
    // and position it passes, and the anchor is left for the tested call to work out.
    LPort* port(LNode* owner, PortSide side = PortSide::UNDEFINED, KVector position = {}, KVector size = {}) {
        LPort* p = LPort::create(arena);
        p->setNode(owner);
        p->side() = side;
        p->position() = position;
        p->size() = size;
        return p;
    }
    LEdge* edge(LPort* from, LPort* to) {
        LEdge* e = LEdge::create(arena);
        e->setSource(from);
        e->setTarget(to);
        return e;
    }
    // A graph nested in a node of the graph given.
    LGraph* nest(LNode* parent) {
        // Sets both directions of the link: the inner graph can be followed up to its parent node,
        // and the node down to its nested graph.
        LGraph* inner = LGraph::create(arena);
        inner->setParentNode(parent);
        parent->setNestedGraph(inner);
        return inner;
    }
};

// An explicit direction wins over the aspect ratio: UP with ratio 2.0 stays UP. If the direction
// is unset or UNDEFINED the ratio decides, with 1.0 already giving RIGHT and 0.5 giving DOWN. No
// ratio at all gives RIGHT, while NaN gives DOWN, because a comparison such as NaN >= 1 is false.
TEST_F(LGraphUtilTest, DirectionByTable) {
    struct Case {
        std::optional<Direction> direction;
        std::optional<double> aspectRatio;
        Direction expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, Direction::RIGHT},
        {Direction::UNDEFINED, 0.5, Direction::DOWN},
        {Direction::UNDEFINED, 1.0, Direction::RIGHT},
        {std::nullopt, std::numeric_limits<double>::quiet_NaN(), Direction::DOWN},
        {Direction::UP, 2.0, Direction::UP},
        {Direction::LEFT, std::nullopt, Direction::LEFT},
    };
    for (const auto& c : cases) {
        auto g = LGraph::create();
        g->setProperty(LayeredOptions::DIRECTION, c.direction);
        g->setProperty(LayeredOptions::ASPECT_RATIO, c.aspectRatio);
        EXPECT_EQ(LGraphUtil::getDirection(*g), c.expected);
    }
}

// Offsets, paddings and the parent position all get different values, so a term that is dropped or
// added twice shows up in the sum.
TEST_F(LGraphUtilTest, CoordinateSystemsOfNestedGraphs) {
    LNode* outerNode = node(*graph);
    outerNode->position().set(100, 200);
    graph->offset().set(1, 2);
    LGraph* inner = nest(outerNode);
    inner->offset().set(3, 4);
    inner->padding().left = 5;
    inner->padding().top = 6;

    KVector p(10, 10);
    // Source and target are the same graph, so nothing may be added, although this graph has an
    // offset and a padding.
    LGraphUtil::changeCoordSystem(p, inner, inner);
    EXPECT_EQ(p, KVector(10, 10));
    LGraphUtil::changeCoordSystem(p, inner, graph.get());
    // + inner offset + inner padding + parent position (the root's own offset cancels out).
    EXPECT_EQ(p, KVector(10 + 3 + 5 + 100, 10 + 4 + 6 + 200));
    // p still holds (118, 220) from the step before. The way back has to subtract the same terms,
    // 118 - 100 - 5 - 3 and 220 - 200 - 6 - 4, to return to (10, 10).
    LGraphUtil::changeCoordSystem(p, graph.get(), inner);
    EXPECT_EQ(p, KVector(10, 10));
}

// The edge joins two nodes that are both moved, so it can be reached from either end. Shifting it
// once takes the bend point from (5, 5) to (15, 25); shifting it from both ends would give (25,
// 45).
TEST_F(LGraphUtilTest, OffsetGraphMovesEachEdgeOnce) {
    LNode* a = node(*graph);
    LNode* b = node(*graph);
    LPort* pa = port(a);
    // This second port of the first node has a position relative to its node. It must stay at (1,
    // 1), or the port would move twice as far as the node.
    port(a)->position().set(1, 1);
    LEdge* e = edge(pa, port(b));
    e->bendPoints().add(5, 5);
    // The test keeps its own handle to this chain, so the later check also proves that the
    // junction points are moved in place and not replaced by a new chain.
    auto junctions = makeRef<KVectorChain>(KVectorChain{KVector(7, 7)});
    e->setProperty(LayeredOptions::JUNCTION_POINTS, junctions);
    LLabel* label = LLabel::create(arena, "l");
    e->labels().push_back(label);
    // This node sits in a layer and not in the layerless list, which puts it outside the reach of
    // offsetGraph: it stays at (0, 0).
    LNode* placed = LNode::create(*graph);
    placed->setLayer(graph->addLayer());

    LGraphUtil::offsetGraph(*graph, 10, 20);
    EXPECT_EQ(a->position(), KVector(10, 20));
    EXPECT_EQ(b->position(), KVector(10, 20));
    EXPECT_EQ(a->ports()[1]->position(), KVector(1, 1));
    EXPECT_EQ(e->bendPoints()[0], KVector(15, 25));
    EXPECT_EQ((*junctions)[0], KVector(17, 27));
    EXPECT_EQ(label->position(), KVector(10, 20));
    EXPECT_EQ(placed->position(), KVector(0, 0));
}

TEST_F(LGraphUtilTest, MinimalModelOrder) {
    // With no model order to compare, the result is the largest 64-bit value, so a caller taking a
    // minimum can use it without a special case.
    EXPECT_EQ(LGraphUtil::getMinimalModelOrder(*graph), std::numeric_limits<std::int64_t>::max());
    // A node without a model order is passed over; it neither counts as 0 nor disturbs the minimum
    // of 7 and 3.
    node(*graph);
    node(*graph)->setProperty(InternalProperties::MODEL_ORDER, 7);
    node(*graph)->setProperty(InternalProperties::MODEL_ORDER, 3);
    EXPECT_EQ(LGraphUtil::getMinimalModelOrder(*graph), 3);
}

// The relation is strict and spans several levels of nesting: the grandchild counts as a
// descendant of the top node, but a node is not its own descendant. Null on either side gives
// false.
TEST_F(LGraphUtilTest, Descendants) {
    LNode* top = node(*graph);
    LGraph* inner = nest(top);
    LNode* child = node(*inner);
    LGraph* innermost = nest(child);
    LNode* grandchild = node(*innermost);
    EXPECT_TRUE(LGraphUtil::isDescendant(child, top));
    EXPECT_TRUE(LGraphUtil::isDescendant(grandchild, top));
    EXPECT_FALSE(LGraphUtil::isDescendant(top, top));
    EXPECT_FALSE(LGraphUtil::isDescendant(top, child));
    EXPECT_FALSE(LGraphUtil::isDescendant(nullptr, top));
    EXPECT_FALSE(LGraphUtil::isDescendant(child, nullptr));

    // A broken nesting that loops back on itself ends instead of spinning.
    LNode* a = node(*graph);
    LGraph* ga = nest(a);
    // The node now lies in the graph that is nested in the node itself, so climbing from node to
    // graph to parent node comes back to the start and never reaches a root.
    a->setGraph(ga);
    EXPECT_FALSE(LGraphUtil::isDescendant(a, top));
}

// The node grows from 20 x 20 to 40 x 40. Without fixed positions a port also scales along its
// side, so the east port's y goes from 10 to 20 and the north port's x from 5 to 10. With fixedPos
// those coordinates stay, and the east port merely follows the right border from x 20 to 40.
TEST_F(LGraphUtilTest, ResizeNodeMovesPortsAndLabels) {
    struct Case {
        bool fixedPos;
        KVector eastExpected;
        KVector northExpected;
    };
    for (const Case& c : {Case{false, KVector(40, 20), KVector(10, -2)}, Case{true, KVector(40, 10), KVector(5, -2)}}) {
        auto g = LGraph::create();
        LNode* n = node(*g, KVector(20, 20));
        if (c.fixedPos) n->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
        LPort* east = port(n, PortSide::EAST, KVector(20, 10));
        LPort* north = port(n, PortSide::NORTH, KVector(5, -2));
        // A port without a side belongs to no border, so there is nothing for it to follow and it
        // keeps its position in both cases.
        LPort* undefined = port(n, PortSide::UNDEFINED, KVector(3, 3));
        LLabel* upperLeft = LLabel::create(g->arena(), "ul");
        // The centre is (2, 2), a tenth of the old size in both directions. A label this near the
        // upper left corner does not move as the node grows.
        upperLeft->position().set(1, 1);
        upperLeft->size().set(2, 2);
        LLabel* right = LLabel::create(g->arena(), "r");
        right->position().set(18, 8);
        right->size().set(2, 4);  // centre (19, 10): ratio (0.95, 0.5)
        n->labels() = {upperLeft, right};
        n->setProperty(LayeredOptions::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::ports});

        LGraphUtil::resizeNode(*n, KVector(40, 40), true, true);
        EXPECT_EQ(n->size(), KVector(40, 40));
        EXPECT_EQ(east->position(), c.eastExpected);
        EXPECT_EQ(north->position(), c.northExpected);
        EXPECT_EQ(undefined->position(), KVector(3, 3));
        EXPECT_EQ(upperLeft->position(), KVector(1, 1));
        // The label lies near the right border, so it takes the full growth in x, 18 + 20 = 38. In
        // y it takes the share given by its centre, 8 + 0.5 * 20 = 18.
        EXPECT_EQ(right->position(), KVector(38, 18));
        // Resizing also empties the size constraints, so the ports constraint set above no longer
        // applies to the node afterwards.
        EXPECT_EQ(n->typedValue(LayeredOptions::NODE_SIZE_CONSTRAINTS), SizeConstraintSet());
    }
}

// The old size is zero, so a scale factor of new size over old size would be 10 / 0, and
// multiplying a coordinate of 0 by it would give NaN. The south port must still follow the lower
// border to y = 10. For the label just a finite position is required, not a particular one.
TEST_F(LGraphUtilTest, ResizeNodeFromZeroSizeStaysFinite) {
    LNode* n = node(*graph);
    LPort* south = port(n, PortSide::SOUTH, KVector(0, 0));
    LLabel* label = LLabel::create(arena, "l");
    label->size().set(4, 4);
    n->labels().push_back(label);
    LGraphUtil::resizeNode(*n, KVector(10, 10), true, true);
    EXPECT_EQ(south->position(), KVector(0, 10));
    EXPECT_FALSE(label->position().isNaN() || label->position().isInfinite());
}

// Without a usable alignment, the share of outgoing ports places the node: outputs only push it
// right, inputs only push it left, and an even mix or no edges centre it at (100 - 20) / 2 = 40.
// An explicit left, center or right overrides this, as the center row shows with an input that
// would otherwise give 4.
TEST_F(LGraphUtilTest, PlaceNodesHorizontallyByTable) {
    struct Case {
        const char* what;
        std::optional<Alignment> alignment;
        int inPorts;
        int outPorts;
        double expectedX;
    };
    // Layer width 100, node width 20, largest left margin 4, largest right margin 6.
    const std::vector<Case> cases = {
        {"outputs only: ratio 1", std::nullopt, 0, 1, 100 - 20 - 6},
        {"no edges: centred", std::nullopt, 0, 0, 40},
        {"inputs only: ratio 0", std::nullopt, 1, 0, 4},
        {"left", Alignment::left, 0, 1, 4},
        {"center", Alignment::center, 1, 0, 40},
        {"right", Alignment::right, 0, 0, 74},
        {"top counts as automatic", Alignment::top, 1, 1, 40},
    };
    for (const auto& c : cases) {
        auto g = LGraph::create();
        Layer* layer = g->addLayer();
        layer->size().x = 100;
        // Carries the margins of the layer. The node under test has none, so an expected x of 4 or
        // 74 proves that the largest margins in the layer are used and not the node's own.
        LNode* marginal = LNode::create(*g);
        marginal->margin().left = 4;
        marginal->margin().right = 6;
        marginal->size().x = 10;
        marginal->setLayer(layer);
        LNode* n = LNode::create(*g);
        n->size().x = 20;
        n->setLayer(layer);
        // Rows without an alignment leave the property unset, so they also cover its default.
        if (c.alignment) n->setProperty(LayeredOptions::ALIGNMENT, *c.alignment);
        LNode* other = LNode::create(*g);
        LPort* far = LPort::create(g->arena());
        far->setNode(other);
        for (int i = 0; i < c.inPorts; ++i) {
            LPort* p = LPort::create(g->arena());
            p->setNode(n);
            // An edge with its target end alone is enough here, because the port counts as an
            // input as soon as an edge comes in.
            LEdge::create(g->arena())->setTarget(p);
        }
        for (int i = 0; i < c.outPorts; ++i) {
            LPort* p = LPort::create(g->arena());
            p->setNode(n);
            LEdge::create(g->arena())->setSource(p);
        }
        // The second argument is the x at which the layer starts. A large value keeps it apart
        // from the offsets inside the layer.
        LGraphUtil::placeNodesHorizontally(*layer, 1000);
        EXPECT_DOUBLE_EQ(n->position().x, 1000 + c.expectedX) << c.what;
    }
}

// The long edge dummy is the widest node at 50 but is left out, so the result is 10, or 3 + 10 + 4
// = 17 with the margins.
TEST_F(LGraphUtilTest, MaxNonDummyNodeWidth) {
    Layer* layer = graph->addLayer();
    LNode* a = LNode::create(*graph);
    a->size().x = 10;
    a->margin().left = 3;
    a->margin().right = 4;
    a->setLayer(layer);
    LNode* dummy = LNode::create(*graph);
    dummy->size().x = 50;
    dummy->setType(NodeType::longEdge);
    dummy->setLayer(layer);
    EXPECT_EQ(LGraphUtil::findMaxNonDummyNodeWidth(*layer, false), 10);
    EXPECT_EQ(LGraphUtil::findMaxNonDummyNodeWidth(*layer, true), 17);
    // Under a vertical direction the result is 0, even though the node still has its width and
    // margins.
    graph->setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
    EXPECT_EQ(LGraphUtil::findMaxNonDummyNodeWidth(*layer, true), 0);
}

// Each flag has its own trigger in this small graph, and the set is compared as a whole, so a flag
// that should not be there fails the test as well as one that is absent.
TEST_F(LGraphUtilTest, ComputeGraphProperties) {
    LNode* comment = node(*graph);
    comment->setProperty(LayeredOptions::COMMENT_BOX, true);
    LNode* fixed = node(*graph);
    fixed->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    LPort* north = port(fixed, PortSide::NORTH);
    LPort* other = port(fixed, PortSide::EAST);
    // The ports differ but belong to the same node, and that is what makes the edge a self loop.
    LEdge* loop = edge(north, other);
    LLabel* center = LLabel::create(arena, "c");
    center->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::center);
    loop->labels().push_back(center);

    LGraphUtil::computeGraphProperties(*graph);
    auto props = graph->typedValue(InternalProperties::GRAPH_PROPERTIES);
    // Stops the test here if the property was not written, because the next check dereferences it.
    ASSERT_TRUE(props);
    EXPECT_EQ(*props,
              (EnumSet<layered::options::GraphProperties>{
                  GraphProperties::COMMENTS, GraphProperties::NON_FREE_PORTS, GraphProperties::NORTH_SOUTH_PORTS,
                  GraphProperties::SELF_LOOPS, GraphProperties::CENTER_LABELS}));
    // The comment node was given no port constraints. The computation writes free onto it, while
    // the fixedSide of the other node is kept.
    EXPECT_EQ(comment->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::free);
    EXPECT_EQ(fixed->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedSide);

    // A second computation replaces the set.
    comment->setProperty(LayeredOptions::COMMENT_BOX, false);
    LGraphUtil::computeGraphProperties(*graph);
    EXPECT_FALSE(graph->getProperty(InternalProperties::GRAPH_PROPERTIES).contains(GraphProperties::COMMENTS));
}

// The lookup goes from the node's individual spacings to the graph's value and then to the
// property's default. The three values 5, 30 and 20 show which step answered.
TEST_F(LGraphUtilTest, IndividualOrInherited) {
    const Property<double> spacing("test.lgraph.spacing", 20.0);
    const Property<double> unset("test.lgraph.unset");
    LNode* n = node(*graph);
    EXPECT_EQ(LGraphUtil::getIndividualOrInherited(*n, spacing), 20.0);  // the graph's default
    graph->setProperty(spacing, 30.0);
    EXPECT_EQ(LGraphUtil::getIndividualOrInherited(*n, spacing), 30.0);
    // Individual spacings live in a property holder of their own, which is stored on the node as
    // one object value.
    auto individual = makeRef<MapPropertyHolder>();
    individual->setProperty(spacing, 5.0);
    n->setProperty(CoreOptions::SPACING_INDIVIDUAL, Value::object(individual));
    EXPECT_EQ(LGraphUtil::getIndividualOrInherited(*n, spacing), 5.0);
    // This node is created from the arena without a graph, and the property has no default, so
    // nothing can supply a value and the result is 0.
    EXPECT_EQ(LGraphUtil::getIndividualOrInherited(*LNode::create(arena), unset), 0.0);
}

// With free constraints, the direction and the net flow choose the side. A net flow of zero or
// more puts the port where the direction points, a negative one on the opposite side: UP with 0
// gives NORTH, UP with -3 gives SOUTH. UNDEFINED behaves like RIGHT, so -1 gives WEST. The dummy's
// own port faces the other way, into the graph.
TEST_F(LGraphUtilTest, ExternalPortDummyOnFreeSides) {
    struct Case {
        Direction direction;
        int netFlow;
        PortSide side;
        PortSide dummyPortSide;
    };
    const std::vector<Case> cases = {
        {Direction::RIGHT, 0, PortSide::EAST, PortSide::WEST},
        {Direction::UNDEFINED, -1, PortSide::WEST, PortSide::EAST},
        {Direction::LEFT, 2, PortSide::WEST, PortSide::EAST},
        {Direction::DOWN, 0, PortSide::SOUTH, PortSide::NORTH},
        {Direction::UP, -3, PortSide::SOUTH, PortSide::NORTH},
        {Direction::UP, 0, PortSide::NORTH, PortSide::SOUTH},
    };
    for (const auto& c : cases) {
        MapPropertyHolder holder;
        LNode* dummy =
            LGraphUtil::createExternalPortDummy(holder, PortConstraints::free, PortSide::UNDEFINED, c.netFlow,
                                                KVector(100, 50), KVector(0, 25), KVector(4, 6), c.direction, *graph);
        EXPECT_EQ(dummy->getType(), NodeType::externalPort);
        EXPECT_EQ(dummy->getGraph(), graph.get());
        // The dummy knows its graph but is not entered in the layerless list; that step is left to
        // the caller.
        EXPECT_TRUE(graph->layerlessNodes().empty());
        // The chosen side is also written back to the holder of the external port, since the call
        // was free to pick it.
        EXPECT_EQ(holder.typedValue(LayeredOptions::PORT_SIDE), c.side);
        EXPECT_EQ(dummy->typedValue(InternalProperties::EXT_PORT_SIDE), c.side);
        // Has to stop the test on failure, because the checks below index the first port.
        ASSERT_EQ(dummy->ports().size(), 1u);
        EXPECT_EQ(dummy->ports()[0]->getSide(), c.dummyPortSide);
        EXPECT_EQ(dummy->typedValue(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedPos);
        EXPECT_EQ(dummy->typedValue(InternalProperties::EXT_PORT_SIZE), KVector(4, 6));
        // A ratio or position is stored only if the constraints fix something along the side,
        // which free does not.
        EXPECT_FALSE(dummy->containsProperty(InternalProperties::PORT_RATIO_OR_POSITION));
    }
}

TEST_F(LGraphUtilTest, ExternalPortDummyConstraintsAndAnchors) {
    MapPropertyHolder east;
    LNode* d =
        LGraphUtil::createExternalPortDummy(east, PortConstraints::free, PortSide::UNDEFINED, 0, KVector(100, 50),
                                            KVector(0, 25), KVector(4, 6), Direction::RIGHT, *graph);
    EXPECT_EQ(d->typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT),
              layered::options::LayerConstraint::LAST_SEPARATE);
    EXPECT_EQ(d->typedValue(InternalProperties::EDGE_CONSTRAINT), layered::options::EdgeConstraint::INCOMING_ONLY);
    // The width is 0 because this port has no border offset; the height is that of the port. The
    // anchor then sits at half the height, 6 / 2 = 3.
    EXPECT_EQ(d->size(), KVector(0, 6));
    EXPECT_EQ(d->ports()[0]->position(), KVector(0, 3));
    EXPECT_EQ(d->typedValue(LayeredOptions::PORT_ANCHOR), KVector(0, 3));
    EXPECT_EQ(d->typedValue(LayeredOptions::PORT_BORDER_OFFSET), 0.0);

    MapPropertyHolder west;
    west.setProperty(LayeredOptions::PORT_BORDER_OFFSET, -7.0);
    d = LGraphUtil::createExternalPortDummy(west, PortConstraints::fixedPos, PortSide::WEST, 0, KVector(100, 50),
                                            KVector(0, 25), KVector(4, 6), Direction::RIGHT, *graph);
    EXPECT_EQ(d->ports()[0]->position().x, 0);  // anchor at x = port width, then shifted back by it
    // The border offset of -7 turns into a width of 7, which makes the dummy span the distance
    // between the port and the border.
    EXPECT_EQ(d->size(), KVector(7, 6));
    // With fixedPos the plain coordinate along the side is stored, here the y of 25 for a west
    // port.
    EXPECT_EQ(d->typedValue(InternalProperties::PORT_RATIO_OR_POSITION), 25.0);
    EXPECT_EQ(d->typedValue(InternalProperties::IN_LAYER_CONSTRAINT), std::nullopt);

    MapPropertyHolder south;
    south.setProperty(LayeredOptions::PORT_INDEX, 3);
    d = LGraphUtil::createExternalPortDummy(south, PortConstraints::fixedOrder, PortSide::SOUTH, 0, KVector(100, 50),
                                            KVector(30, 50), KVector(4, 6), Direction::RIGHT, *graph);
    // With fixedOrder the port index takes the place of a coordinate. On the south side it is
    // negated, 3 becoming -3, so that higher indices sort first.
    EXPECT_EQ(d->typedValue(InternalProperties::PORT_RATIO_OR_POSITION), -3.0);
    EXPECT_EQ(d->typedValue(InternalProperties::IN_LAYER_CONSTRAINT), layered::options::InLayerConstraint::BOTTOM);
    EXPECT_FALSE(south.containsProperty(LayeredOptions::PORT_SIDE));  // fixed sides are not written back

    MapPropertyHolder north;
    north.setProperty(LayeredOptions::PORT_ANCHOR, KVector(1, 2));
    d = LGraphUtil::createExternalPortDummy(north, PortConstraints::fixedRatio, PortSide::NORTH, 0, KVector(100, 50),
                                            KVector(30, 0), KVector(4, 6), Direction::RIGHT, *graph);
    EXPECT_EQ(d->ports()[0]->position(), KVector(1, -4));  // explicit anchor, shifted up by the port height
    // The ratio is the port's x over the node's width, 30 / 100. East and west ports use y and
    // height instead.
    EXPECT_EQ(d->typedValue(InternalProperties::PORT_RATIO_OR_POSITION), 0.3);

    MapPropertyHolder flat;
    // An east port divides by the node's height. That height is 0 here, and 0 / 0 would be NaN.
    d = LGraphUtil::createExternalPortDummy(flat, PortConstraints::fixedRatio, PortSide::EAST, 0, KVector(100, 0),
                                            KVector(100, 0), KVector(4, 6), Direction::RIGHT, *graph);
    EXPECT_EQ(d->typedValue(InternalProperties::PORT_RATIO_OR_POSITION), 0.0);  // no length, no ratio
}

// The call does two things: it returns the position of the external port and moves the dummy onto
// the matching border. For EAST the dummy goes to x = 106, and adding the left padding 3 and the
// offset 5 gives the returned x of 114. Without a side it returns the dummy's centre, (10 + 1, 20
// + 2), and leaves the dummy alone.
TEST_F(LGraphUtilTest, ExternalPortPositionByTable) {
    struct Case {
        std::optional<PortSide> side;
        KVector expected;
        KVector dummyPosition;
    };
    // Graph size (100, 50), padding top 1, bottom 2, left 3, right 4, offset (5, 6);
    // dummy at (10, 20) of size (2, 4) with border offset 7; port (8, 6).
    const std::vector<Case> cases = {
        {std::nullopt, KVector(11, 22), KVector(10, 20)},
        {PortSide::NORTH, KVector(11 + 3 + 5 - 4, -6 - 7), KVector(10, -(7 + 1 + 6))},
        {PortSide::EAST, KVector(3 + 100 + 4 + 7, 22 + 1 + 6 - 3), KVector(100 + 4 + 7 - 5, 20)},
        {PortSide::SOUTH, KVector(11 + 3 + 5 - 4, 1 + 50 + 2 + 7), KVector(10, 50 + 2 + 7 - 6)},
        {PortSide::WEST, KVector(-8 - 7, 22 + 1 + 6 - 3), KVector(-(7 + 3 + 5), 20)},
    };
    graph->size().set(100, 50);
    // The arguments run top, right, bottom, left. Four different values reveal any mix-up between
    // the sides.
    graph->padding().setValues(1, 4, 2, 3);
    graph->offset().set(5, 6);
    for (const auto& c : cases) {
        // Each row needs a dummy of its own, because the call overwrites its position.
        LNode* dummy = LNode::create(*graph);
        dummy->position().set(10, 20);
        dummy->size().set(2, 4);
        dummy->setProperty(LayeredOptions::PORT_BORDER_OFFSET, 7.0);
        dummy->setProperty(InternalProperties::EXT_PORT_SIDE, c.side);
        EXPECT_EQ(LGraphUtil::getExternalPortPosition(*graph, *dummy, 8, 6), c.expected);
        EXPECT_EQ(dummy->position(), c.dummyPosition);
    }
}

// A node has one collector for inputs and one for outputs. Asking again returns the existing port
// with its old side, even if another side is requested. The type UNDEFINED has no collector, so
// each call adds a port, which makes four in total. New ports are centred on their side: on a 10 x
// 20 node WEST gives (0, 10) and SOUTH gives (5, 20).
TEST_F(LGraphUtilTest, CollectorPorts) {
    LNode* n = node(*graph, KVector(10, 20));
    LPort* in = LGraphUtil::provideCollectorPort(graph.get(), *n, PortType::INPUT, PortSide::WEST);
    EXPECT_EQ(LGraphUtil::provideCollectorPort(graph.get(), *n, PortType::INPUT, PortSide::NORTH), in);
    EXPECT_EQ(in->getSide(), PortSide::WEST);
    EXPECT_EQ(in->position(), KVector(0, 10));
    EXPECT_EQ(in->anchor(), KVector(0, 0));  // the side field is written directly
    LPort* out = LGraphUtil::provideCollectorPort(graph.get(), *n, PortType::OUTPUT, PortSide::SOUTH);
    EXPECT_NE(out, in);
    EXPECT_EQ(out->position(), KVector(5, 20));
    LPort* u1 = LGraphUtil::provideCollectorPort(graph.get(), *n, PortType::UNDEFINED, PortSide::NORTH);
    LPort* u2 = LGraphUtil::provideCollectorPort(graph.get(), *n, PortType::UNDEFINED, PortSide::NORTH);
    EXPECT_NE(u1, u2);
    EXPECT_EQ(n->ports().size(), 4u);
}

// The end point is made relative to the node and clamped to its area: (60, 20) becomes (50, 10)
// and then (40, 10), while (20, -5) becomes (10, -15) and then (10, 0). Without an end point the
// port stays at (0, 0), and its type picks the side: outputs lie where the direction points,
// inputs opposite.
TEST_F(LGraphUtilTest, CreatePortByTable) {
    struct Case {
        const char* what;
        Direction direction;
        std::optional<KVector> endPoint;
        PortType type;
        PortSide side;
        KVector position;
        // Tells whether the side lies across the layout direction, whatever its name. EAST sets
        // the flag when the direction is DOWN, and NORTH does not.
        bool northSouth;
    };
    // Node at (10, 10) of size (40, 20).
    const std::vector<Case> cases = {
        {"right of the node, RIGHT", Direction::RIGHT, KVector(60, 20), PortType::INPUT, PortSide::EAST,
         KVector(40, 10), false},
        {"right of the node, DOWN", Direction::DOWN, KVector(60, 20), PortType::INPUT, PortSide::EAST, KVector(40, 10),
         true},
        {"no end point, output", Direction::RIGHT, std::nullopt, PortType::OUTPUT, PortSide::EAST, KVector(0, 0),
         false},
        {"no end point, input", Direction::DOWN, std::nullopt, PortType::INPUT, PortSide::NORTH, KVector(0, 0), false},
        {"clamped above", Direction::RIGHT, KVector(20, -5), PortType::INPUT, PortSide::NORTH, KVector(10, 0), true},
    };
    for (const auto& c : cases) {
        // The flag is added to the graph's property set, so a shared graph would carry it over
        // into later rows.
        auto g = LGraph::create();
        g->setProperty(LayeredOptions::DIRECTION, c.direction);
        LNode* n = node(*g, KVector(40, 20));
        n->position().set(10, 10);
        LPort* p = LGraphUtil::createPort(*n, c.endPoint, c.type, *g);
        EXPECT_EQ(p->getNode(), n) << c.what;
        EXPECT_EQ(p->getSide(), c.side) << c.what;
        EXPECT_EQ(p->position(), c.position) << c.what;
        EXPECT_EQ(g->getProperty(InternalProperties::GRAPH_PROPERTIES).contains(GraphProperties::NORTH_SOUTH_PORTS),
                  c.northSouth)
            << c.what;
    }
}

TEST_F(LGraphUtilTest, CreatePortMergesEdgesIntoCollectors) {
    graph->setProperty(LayeredOptions::MERGE_EDGES, true);
    LNode* n = node(*graph, KVector(10, 10));
    // The end point lies on the right border and would lead to an EAST port, but with merging on,
    // the input collector on the WEST side is used instead.
    LPort* a = LGraphUtil::createPort(*n, KVector(10, 5), PortType::INPUT, *graph);
    LPort* b = LGraphUtil::createPort(*n, std::nullopt, PortType::INPUT, *graph);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getSide(), PortSide::WEST);
    // Once the node's port constraints fix the sides, merging no longer applies and a separate
    // port is created.
    n->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    EXPECT_NE(LGraphUtil::createPort(*n, std::nullopt, PortType::INPUT, *graph), a);
}

// A port that sticks out across the flow takes the side it sticks out of: at x 99 with width 2 it
// reaches 101 and is EAST. Otherwise its place within the node decides: (60, 95) is 5 from the
// bottom and 40 from the right, so SOUTH. The corner (0, 0) counts as WEST, and a node without any
// size gives UNDEFINED.
TEST_F(LGraphUtilTest, PortSideAndOffsetByTable) {
    struct Case {
        KVector nodeSize;
        KVector position;
        KVector size;
        Direction direction;
        PortSide side;
    };
    const std::vector<Case> cases = {
        {KVector(100, 100), KVector(0, 0), KVector(0, 0), Direction::UNDEFINED, PortSide::WEST},
        {KVector(100, 100), KVector(50, 0), KVector(0, 0), Direction::UNDEFINED, PortSide::NORTH},
        {KVector(0, 0), KVector(50, 0), KVector(0, 0), Direction::RIGHT, PortSide::UNDEFINED},
        {KVector(100, 100), KVector(50, -3), KVector(2, 2), Direction::RIGHT, PortSide::NORTH},
        {KVector(100, 100), KVector(50, -3), KVector(2, 2), Direction::DOWN, PortSide::NORTH},
        {KVector(100, 100), KVector(-3, 50), KVector(2, 2), Direction::LEFT, PortSide::WEST},
        {KVector(100, 100), KVector(99, 40), KVector(2, 2), Direction::RIGHT, PortSide::EAST},
        {KVector(100, 100), KVector(40, 99), KVector(2, 2), Direction::UP, PortSide::SOUTH},
        {KVector(100, 100), KVector(60, 95), KVector(0, 0), Direction::UNDEFINED, PortSide::SOUTH},
    };
    for (const auto& c : cases) {
        LNode* n = node(*graph, c.nodeSize);
        LPort* p = port(n, PortSide::UNDEFINED, c.position, c.size);
        EXPECT_EQ(LGraphUtil::calcPortSide(*p, c.direction), c.side)
            << c.position.toString() << " " << static_cast<int>(c.direction);
    }

    LNode* n = node(*graph, KVector(100, 50));
    LPort* p = port(n, PortSide::UNDEFINED, KVector(10, -5), KVector(4, 3));
    // The offset is the gap between port and border, positive outside the node. The port spans y
    // from -5 to -2, so it clears the upper border by 2. For EAST it is 10 - 100 = -90, for SOUTH
    // -5 - 50 = -55, and for WEST -(10 + 4) = -14.
    EXPECT_EQ(LGraphUtil::calcPortOffset(*p, PortSide::NORTH), 2);
    EXPECT_EQ(LGraphUtil::calcPortOffset(*p, PortSide::EAST), -90);
    EXPECT_EQ(LGraphUtil::calcPortOffset(*p, PortSide::SOUTH), -55);
    EXPECT_EQ(LGraphUtil::calcPortOffset(*p, PortSide::WEST), -14);
    EXPECT_EQ(LGraphUtil::calcPortOffset(*p, PortSide::UNDEFINED), 0);
    // A port without a node has no border to measure from, so the offset is 0.
    EXPECT_EQ(LGraphUtil::calcPortOffset(*LPort::create(arena), PortSide::NORTH), 0);
}

TEST_F(LGraphUtilTest, InitializePort) {
    LNode* n = node(*graph, KVector(100, 50));
    // Side computed from the position, border offset stored, ratio along the side.
    LPort* p = port(n, PortSide::UNDEFINED, KVector(102, 10), KVector(4, 6));
    LGraphUtil::initializePort(*p, PortConstraints::fixedRatio, Direction::RIGHT, std::nullopt);
    EXPECT_EQ(p->getSide(), PortSide::EAST);
    // The port starts at x = 102 and the node ends at 100, hence 2. The ratio below is y over the
    // node's height, 10 / 50.
    EXPECT_EQ(p->typedValue(LayeredOptions::PORT_BORDER_OFFSET), 2.0);
    EXPECT_EQ(p->typedValue(InternalProperties::PORT_RATIO_OR_POSITION), 0.2);
    // On the east side the anchor lies on the port's outer edge, at its full width of 4, and
    // halfway down its height of 6.
    EXPECT_EQ(p->anchor(), KVector(4, 3));

    // Free constraints: the side stays undefined and the anchor is centred.
    LPort* free = port(n, PortSide::UNDEFINED, KVector(102, 10), KVector(4, 6));
    LGraphUtil::initializePort(*free, PortConstraints::free, Direction::RIGHT, std::nullopt);
    EXPECT_EQ(free->getSide(), PortSide::UNDEFINED);
    EXPECT_EQ(free->anchor(), KVector(2, 3));

    // A given anchor wins; a port at (0, 0) gets no border offset.
    LPort* origin = port(n, PortSide::UNDEFINED, KVector(0, 0), KVector(4, 6));
    LGraphUtil::initializePort(*origin, PortConstraints::fixedSide, Direction::RIGHT, KVector(1, 1));
    EXPECT_EQ(origin->getSide(), PortSide::WEST);
    // Measured from the west border the offset would be -(0 + 4) = -4, but it is not stored for
    // this position.
    EXPECT_FALSE(origin->containsProperty(LayeredOptions::PORT_BORDER_OFFSET));
    EXPECT_EQ(origin->anchor(), KVector(1, 1));
    // The port remembers that its anchor was supplied and not computed.
    EXPECT_TRUE(origin->isExplicitlySuppliedPortAnchor());

    // North keeps the anchor's y; the ratio of an ownerless port is 0.
    LPort* north = port(n, PortSide::NORTH, KVector(10, 0), KVector(4, 6));
    // Gives both coordinates a value that would not be computed, so it is visible that x is
    // replaced by half the port's width while y survives.
    north->anchor().set(9, 9);
    LGraphUtil::initializePort(*north, PortConstraints::fixedPos, Direction::RIGHT, std::nullopt);
    EXPECT_EQ(north->anchor(), KVector(2, 9));
    LPort* loose = LPort::create(arena);
    loose->side() = PortSide::EAST;
    LGraphUtil::initializePort(*loose, PortConstraints::fixedRatio, Direction::RIGHT, std::nullopt);
    EXPECT_EQ(loose->typedValue(InternalProperties::PORT_RATIO_OR_POSITION), 0.0);
}

// centerPoint overwrites the point with the middle of the given side, so the old (1, 1) plays no
// part, and UNDEFINED leaves the point as it is.
TEST_F(LGraphUtilTest, CenterPointAndHasProperty) {
    KVector p(1, 1);
    LGraphUtil::centerPoint(p, KVector(10, 20), PortSide::SOUTH);
    EXPECT_EQ(p, KVector(5, 20));
    LGraphUtil::centerPoint(p, KVector(10, 20), PortSide::UNDEFINED);
    EXPECT_EQ(p, KVector(5, 20));
    const Property<double> withDefault("test.lgraph.withDefault", 3.0);
    LNode* n = node(*graph);
    // A default value alone does not count as having the property; it must have been set on the
    // node.
    EXPECT_FALSE(LGraphUtil::hasProperty(withDefault, *n));
    n->setProperty(withDefault, 4.0);
    EXPECT_TRUE(LGraphUtil::hasProperty(withDefault, *n));
}

}  // namespace
}  // namespace kavel
