// The direction transformer: the elementary flips and the transposition on
// every kind of coordinate, and round trips through each direction.
#include "layout/layered/intermediate/GraphTransformer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/NumberText.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/driver/DriverTestSupport.h"

namespace kavel {
namespace {

using namespace layered::options;
using layered::intermediate::GraphTransformer;
using Mode = GraphTransformer::Mode;
using NLP = NodeLabelPlacement;
using testing::addNode;
using testing::connect;

// The monitor is new for each call, so a round trip can run both modes on one graph, each with a
// task of its own.
void run(LGraph& graph, Mode mode) {
    BasicProgressMonitor monitor;
    GraphTransformer(mode).process(graph, monitor);
}

// Returns a copy of the list, in the form the static flips take their nodes. The nodes must not
// have been moved into layers, since layers are not looked at here.
std::vector<LNode*> nodesOf(LGraph& graph) {
    return graph.layerlessNodes();
}

// The port comes from the arena of its node, so the tests do not delete it, and setNode is what
// attaches it. The position is relative to the node, which is why a flip later mirrors it against
// the node's size and not the graph's.
LPort* addPort(LNode& node, PortSide side, KVector position, KVector size) {
    LPort* port = LPort::create(node.arena());
    port->setNode(&node);
    port->position() = position;
    port->size() = size;
    port->setSide(side);
    return port;
}

// An unset direction, RIGHT and UNDEFINED leave the coordinates as they are: the node stays at
// (10, 40). The task must still be begun with one unit of work and closed, so that a caller who
// adds up the progress of its processors sees this one as done.
TEST(GraphTransformerTest, NothingToDoStillRecordsTheTask) {
    for (std::optional<Direction> direction :
         {std::optional<Direction>(), std::optional(Direction::RIGHT), std::optional(Direction::UNDEFINED)}) {
        auto graph = LGraph::create();
        LNode* node = addNode(*graph, 10, 40, 30, 20);
        if (direction) graph->setProperty(LayeredOptions::DIRECTION, *direction);
        BasicProgressMonitor monitor;
        GraphTransformer(Mode::TO_INTERNAL_LTR).process(*graph, monitor);
        EXPECT_EQ(monitor.taskName(), "Graph transformation (TO_INTERNAL_LTR)");
        EXPECT_FLOAT_EQ(monitor.totalWork(), 1.0f);
        EXPECT_TRUE(monitor.isClosed());
        EXPECT_EQ(node->position(), KVector(10, 40));
    }
}

// Transposing swaps x and y of positions, sizes and the graph offset: the node at (10, 40) with
// size 30 by 20 becomes (40, 10) with 20 by 30. The north side turns into the west side. The swap
// is its own inverse, so the way back needs no separate calculation.
TEST(GraphTransformerTest, DownTransposesAndBack) {
    auto graph = LGraph::create();
    graph->setProperty(LayeredOptions::DIRECTION, Direction::DOWN);
    graph->size() = {300, 100};
    graph->offset() = {5, 7};
    LNode* node = addNode(*graph, 10, 40, 30, 20);
    LPort* north = addPort(*node, PortSide::NORTH, {4, 0}, {2, 1});
    run(*graph, Mode::TO_INPUT_DIRECTION);
    EXPECT_EQ(node->position(), KVector(40, 10));
    EXPECT_EQ(node->size(), KVector(20, 30));
    EXPECT_EQ(north->getSide(), PortSide::WEST);
    // The anchor goes to the middle of the new side, from the new size.
    EXPECT_EQ(north->size(), KVector(1, 2));
    // On the west side the anchor has x 0 and half the new height as y: the port is now 1 by 2, so
    // y is 2 / 2 = 1.
    EXPECT_EQ(north->anchor(), KVector(0, 1));
    EXPECT_EQ(graph->size(), KVector(100, 300));
    EXPECT_EQ(graph->offset(), KVector(7, 5));
    graph->size() = {120, 310};  // what the phases made of it
    // A pure swap does not depend on the graph's extent. The node therefore returns to (10, 40)
    // even though the size was changed in between, and the changed size is swapped as it stands.
    run(*graph, Mode::TO_INTERNAL_LTR);
    EXPECT_EQ(graph->size(), KVector(310, 120));
    EXPECT_EQ(node->position(), KVector(10, 40));
    EXPECT_EQ(north->getSide(), PortSide::NORTH);
}

// The mirrored x is width - 2 * offset - node width - old x. With width 200 this gives 200 - 0 -
// 50 - 20 = 130, and with offset 10 it gives 200 - 20 - 50 - 20 = 110. Applying the same formula
// again gives 20, provided width and offset have not changed.
TEST(GraphTransformerTest, LeftMirrorsAgainstWidthLessTwiceTheOffset) {
    struct Case {
        double width, offsetX, expectedX;
    };
    for (const Case& c : {Case{200, 0, 130}, Case{200, 10, 110}}) {
        auto graph = LGraph::create();
        graph->setProperty(LayeredOptions::DIRECTION, Direction::LEFT);
        graph->size() = {c.width, 50};
        graph->offset() = {c.offsetX, 0};
        LNode* node = addNode(*graph, 20, 3, 50, 10);
        run(*graph, Mode::TO_INPUT_DIRECTION);
        EXPECT_EQ(node->position(), KVector(c.expectedX, 3));
        run(*graph, Mode::TO_INTERNAL_LTR);
        EXPECT_EQ(node->position(), KVector(20, 3));
    }

    // Without a width the rightmost node extent, margins included, is used.
    auto graph = LGraph::create();
    LNode* a = addNode(*graph, 0, 0, 10, 5);
    LNode* b = addNode(*graph, 30, 0, 20, 5);
    b->margin().right = 5;
    // Node b reaches furthest right, to 30 + 20 + 5 = 55 with its margin. So a moves to 55 - 10 -
    // 0 = 45 and b to 55 - 20 - 30 = 5. Leaving out the margin would put both 5 too far left.
    GraphTransformer::flipHorizontally(*graph, nodesOf(*graph));
    EXPECT_EQ(a->position().x, 45);
    EXPECT_EQ(b->position().x, 5);
}

// A flip depends on the graph's extent and a transposition swaps that extent, so the way back has
// to undo the two steps in the opposite order to mirror against the same 100 again.
TEST(GraphTransformerTest, UpFlipsThenTransposesAndUndoesInReverse) {
    auto graph = LGraph::create();
    graph->setProperty(LayeredOptions::DIRECTION, Direction::UP);
    graph->size() = {400, 100};
    LNode* node = addNode(*graph, 7, 30, 20, 15);
    run(*graph, Mode::TO_INPUT_DIRECTION);
    // The node's y of 30 is mirrored in the height 100 to 100 - 15 - 30 = 55 and ends up as the
    // new x, while the old x of 7 becomes y.
    EXPECT_EQ(node->position(), KVector(100 - 15 - 30, 7));
    run(*graph, Mode::TO_INTERNAL_LTR);
    EXPECT_EQ(node->position(), KVector(7, 30));
}

// Turning by half a circle mirrors x and y: x becomes 100 - 30 - 10 = 60 and y becomes 80 - 10 -
// 20 = 50. Two mirrorings undo themselves in either order, so both modes must give the same result
// from the same start.
TEST(GraphTransformerTest, RotationLeftMirrorsBothAxesInBothModes) {
    for (Mode mode : {Mode::TO_INPUT_DIRECTION, Mode::TO_INTERNAL_LTR}) {
        auto graph = LGraph::create();
        graph->setProperty(LayeredOptions::DIRECTION, Direction::LEFT);
        graph->setProperty(LayeredOptions::DIRECTION_CONGRUENCY, DirectionCongruency::ROTATION);
        graph->size() = {100, 80};
        LNode* node = addNode(*graph, 10, 20, 30, 10);
        run(*graph, mode);
        EXPECT_EQ(node->position(), KVector(60, 50));
    }
}

// Options that name a side have to follow the geometry, or later steps would put labels and ports
// on the wrong side. The three nodes differ in their label placement: a full set, a set with just
// a horizontal part, and an empty one.
TEST(GraphTransformerTest, RewritesSideOptions) {
    auto graph = LGraph::create();
    graph->size() = {100, 100};
    graph->setProperty(LayeredOptions::EDGE_LABELS_SIDE_SELECTION, EdgeLabelSideSelection::SMART_UP);
    LNode* node = addNode(*graph);
    node->setProperty(LayeredOptions::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::hLeft, NLP::vTop, NLP::inside});
    node->setProperty(LayeredOptions::ALIGNMENT, Alignment::left);
    LNode* bare = addNode(*graph);
    bare->setProperty(LayeredOptions::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::hCenter});
    LNode* empty = addNode(*graph);
    empty->setProperty(LayeredOptions::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{});
    LPort* port = addPort(*node, PortSide::EAST, {}, {});
    port->setProperty(LayeredOptions::PORT_INDEX, 3);

    // Left and right change places in the label placement and the alignment, while vTop and inside
    // stay. The edge label side keeps its value, since a horizontal flip does not exchange up and
    // down. The port index is negated, 3 to -3, which reverses the order of ports sorted by it.
    GraphTransformer::flipHorizontally(*graph, nodesOf(*graph));
    EXPECT_EQ(graph->typedValue(LayeredOptions::EDGE_LABELS_SIDE_SELECTION), EdgeLabelSideSelection::SMART_UP);
    EXPECT_EQ(node->typedValue(LayeredOptions::NODE_LABELS_PLACEMENT),
              (NodeLabelPlacementSet{NLP::hRight, NLP::vTop, NLP::inside}));
    EXPECT_EQ(node->typedValue(LayeredOptions::ALIGNMENT), Alignment::right);
    EXPECT_EQ(port->typedValue(LayeredOptions::PORT_INDEX), -3);
    EXPECT_EQ(port->getSide(), PortSide::WEST);
    // The second flip brings the port back to EAST and the node's alignment back to left, which is
    // the state the transposition below starts from.
    GraphTransformer::flipHorizontally(*graph, nodesOf(*graph));
    EXPECT_EQ(port->typedValue(LayeredOptions::PORT_INDEX), 3);

    // Transposing exchanges the horizontal and vertical parts: hLeft becomes vTop and vTop becomes
    // hLeft. hPriority is added because the swap also changes which of the two axes comes first.
    // Alignment left becomes top, and the port goes from EAST to SOUTH.
    GraphTransformer::transpose(*graph, nodesOf(*graph));
    EXPECT_EQ(graph->typedValue(LayeredOptions::EDGE_LABELS_SIDE_SELECTION), EdgeLabelSideSelection::SMART_DOWN);
    EXPECT_EQ(node->typedValue(LayeredOptions::NODE_LABELS_PLACEMENT),
              (NodeLabelPlacementSet{NLP::vTop, NLP::hLeft, NLP::inside, NLP::hPriority}));
    // A set that has neither inside nor outside gains outside when it is transposed, next to the
    // swapped vCenter and the toggled hPriority.
    EXPECT_EQ(bare->typedValue(LayeredOptions::NODE_LABELS_PLACEMENT),
              (NodeLabelPlacementSet{NLP::vCenter, NLP::outside, NLP::hPriority}));
    // An empty set stays empty: no outside and no hPriority may appear in it, as that would turn a
    // node without a placement into one that has it.
    EXPECT_EQ(empty->typedValue(LayeredOptions::NODE_LABELS_PLACEMENT), NodeLabelPlacementSet{});
    EXPECT_EQ(node->typedValue(LayeredOptions::ALIGNMENT), Alignment::top);
    EXPECT_EQ(port->getSide(), PortSide::SOUTH);
    // The second transposition must take hPriority out again and not just leave it set, otherwise
    // a round trip would change the option.
    GraphTransformer::transpose(*graph, nodesOf(*graph));
    EXPECT_EQ(node->typedValue(LayeredOptions::NODE_LABELS_PLACEMENT),
              (NodeLabelPlacementSet{NLP::hLeft, NLP::vTop, NLP::inside}));
}

// For the dummy node of an external port, being alone in the first or last layer turns under
// transposition into being at the top or bottom within a layer, and the reverse. The dummies here
// have type externalPort, and their port side turns along with them, from NORTH to WEST.
TEST(GraphTransformerTest, ExternalPortConstraints) {
    struct Case {
        std::optional<LayerConstraint> layer;
        std::optional<InLayerConstraint> inLayer;
        LayerConstraint layerAfter;
        std::optional<InLayerConstraint> inLayerAfter;
    };
    // The first three rows trade one constraint for the other and leave NONE in the place of the
    // old one. In the last row plain FIRST has no counterpart within a layer, so it stays and the
    // in-layer constraint is not even written.
    const Case cases[] = {
        {LayerConstraint::FIRST_SEPARATE, std::nullopt, LayerConstraint::NONE, InLayerConstraint::TOP},
        {LayerConstraint::LAST_SEPARATE, std::nullopt, LayerConstraint::NONE, InLayerConstraint::BOTTOM},
        {std::nullopt, InLayerConstraint::TOP, LayerConstraint::FIRST_SEPARATE, InLayerConstraint::NONE},
        {LayerConstraint::FIRST, std::nullopt, LayerConstraint::FIRST, std::nullopt},
    };
    for (const Case& c : cases) {
        auto graph = LGraph::create();
        LNode* dummy = addNode(*graph);
        dummy->setType(NodeType::externalPort);
        dummy->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::NORTH);
        if (c.layer) dummy->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, *c.layer);
        if (c.inLayer) dummy->setProperty(InternalProperties::IN_LAYER_CONSTRAINT, *c.inLayer);
        GraphTransformer::transpose(*graph, nodesOf(*graph));
        // An unset layer constraint counts as NONE here, but the in-layer constraint is compared
        // as an optional. For that one, unset and NONE are different results, which is what tells
        // the last row from the third.
        EXPECT_EQ(dummy->typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT).value_or(LayerConstraint::NONE),
                  c.layerAfter);
        EXPECT_EQ(dummy->typedValue(InternalProperties::IN_LAYER_CONSTRAINT), c.inLayerAfter);
        EXPECT_EQ(dummy->typedValue(InternalProperties::EXT_PORT_SIDE), PortSide::WEST);
        GraphTransformer::transpose(*graph, nodesOf(*graph));
        // The way back is checked for the rows that began with a layer constraint; the third row
        // began without one.
        if (c.layer) {
            EXPECT_EQ(dummy->typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT), c.layer);
        }
    }
    auto graph = LGraph::create();
    LNode* dummy = addNode(*graph);
    dummy->setType(NodeType::externalPort);
    dummy->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::FIRST_SEPARATE);
    dummy->setProperty(InternalProperties::IN_LAYER_CONSTRAINT, InLayerConstraint::TOP);
    // Each flip touches the constraint of its own axis: the horizontal one exchanges first and
    // last layer, the vertical one top and bottom within a layer.
    GraphTransformer::flipHorizontally(*graph, nodesOf(*graph));
    EXPECT_EQ(dummy->typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT), LayerConstraint::LAST_SEPARATE);
    GraphTransformer::flipVertically(*graph, nodesOf(*graph));
    EXPECT_EQ(dummy->typedValue(InternalProperties::IN_LAYER_CONSTRAINT), InLayerConstraint::BOTTOM);
}

// Two ports alike but for the explicit flag show the two ways an anchor is handled: a supplied one
// is mirrored inside the port, any other is placed anew at the middle of the side the port now
// has.
TEST(GraphTransformerTest, ExplicitAnchorsKeepTheirMirroredPlace) {
    auto graph = LGraph::create();
    graph->size() = {100, 100};
    LNode* node = addNode(*graph, 0, 0, 40, 20);
    LPort* fixed = addPort(*node, PortSide::EAST, {40, 5}, {4, 6});
    fixed->setExplicitlySuppliedPortAnchor(true);
    fixed->anchor() = {1, 1};
    LPort* free = addPort(*node, PortSide::EAST, {40, 5}, {4, 6});
    free->anchor() = {1, 1};
    GraphTransformer::flipHorizontally(*graph, nodesOf(*graph));
    // The supplied anchor is mirrored in the port's width of 4, so x is 4 - 1 = 3 and y stays 1.
    // The other port now faces west, so its anchor is x 0 and half of the height 6, which is 3.
    EXPECT_EQ(fixed->anchor(), KVector(3, 1));
    EXPECT_EQ(free->anchor(), KVector(0, 3));
    // The port touched the right border from outside at x 40. Mirrored in the node's width it is
    // at 40 - 4 - 40 = -4, touching the left border from outside.
    EXPECT_EQ(fixed->position(), KVector(-4, 5));
}

// Every coordinate, side and rewritten option of the graph as text.
std::string snapshot(const LGraph& graph) {
    std::ostringstream out;
    auto v = [&](const KVector& k) { out << base::formatDouble(k.x) << "," << base::formatDouble(k.y) << " "; };
    auto s = [&](const Spacing& p) {
        out << base::formatDouble(p.top) << "," << base::formatDouble(p.right) << "," << base::formatDouble(p.bottom)
            << "," << base::formatDouble(p.left) << " ";
    };
    auto opts = [&](const IPropertyHolder& h) {
        // The whole property map is written and not just selected options, so a property that the
        // transformer adds and leaves behind makes the texts differ too.
        for (const auto& [id, value] : h.allProperties()) out << id << "=" << value.toText() << " ";
    };
    v(graph.size());
    v(graph.offset());
    s(graph.padding());
    opts(graph);
    for (const LNode* node : graph.layerlessNodes()) {
        out << "\nnode ";
        v(node->position());
        v(node->size());
        s(node->padding());
        opts(*node);
        for (const LLabel* label : node->labels()) {
            v(label->position());
            v(label->size());
            opts(*label);
        }
        for (const LPort* port : node->ports()) {
            out << "\n port " << enumName(port->getSide()) << " ";
            v(port->position());
            v(port->size());
            v(port->anchor());
            opts(*port);
            for (const LLabel* label : port->labels()) {
                v(label->position());
                v(label->size());
            }
            // Following outgoing edges alone puts an edge into the text once, at its source port.
            for (const LEdge* edge : port->outgoingEdges()) {
                out << "\n  edge ";
                for (const KVector& point : edge->bendPoints()) v(point);
                opts(*edge);
                for (const LLabel* label : edge->labels()) {
                    v(label->position());
                    v(label->size());
                }
            }
        }
    }
    return out.str();
}

// Widths differ from heights on the nodes and labels except for ext, and padding sides all have
// different values, so that a missed swap or a wrong side cannot go unnoticed. The order in which
// nodes are added matters: tests reach a as the first node and its edge through its first port.
std::shared_ptr<LGraph> richGraph() {
    auto graph = LGraph::create();
    graph->size() = {300, 200};
    graph->offset() = {3, 4};
    // The arguments are top, right, bottom and left, so the left padding is 4.
    graph->padding() = LPadding(1, 2, 3, 4);
    graph->setProperty(LayeredOptions::NODE_LABELS_PADDING, VazPadding(5, 6, 7, 8));
    graph->setProperty(LayeredOptions::EDGE_LABELS_SIDE_SELECTION, EdgeLabelSideSelection::ALWAYS_UP);
    LNode* a = addNode(*graph, 10, 20, 40, 30);
    a->padding() = LPadding(1, 2, 3, 4);
    a->setProperty(LayeredOptions::NODE_LABELS_PLACEMENT,
                   NodeLabelPlacementSet{NLP::hRight, NLP::vBottom, NLP::outside});
    a->setProperty(LayeredOptions::ALIGNMENT, Alignment::bottom);
    a->setProperty(LayeredOptions::POSITION, KVector(11, 22));
    a->setProperty(LayeredOptions::NODE_SIZE_MINIMUM, KVector(5, 9));
    LLabel* nodeLabel = LLabel::create(a->arena(), "a");
    nodeLabel->position() = {2, 3};
    nodeLabel->size() = {8, 4};
    a->labels().push_back(nodeLabel);
    LNode* b = addNode(*graph, 120, 60, 20, 50);
    LNode* ext = addNode(*graph, 0, 90, 6, 6);
    ext->setType(NodeType::externalPort);
    ext->setProperty(InternalProperties::EXT_PORT_SIDE, PortSide::SOUTH);
    ext->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::LAST);
    LEdge* edge = connect(*a, *b);
    edge->getSource()->position() = {40, 10};
    edge->getSource()->size() = {3, 5};
    edge->getSource()->setSide(PortSide::EAST);
    edge->getSource()->setProperty(LayeredOptions::PORT_INDEX, 2);
    // With its anchor marked as supplied, the target port covers the mirrored case, while the
    // source port covers the anchor that is placed anew.
    edge->getTarget()->setExplicitlySuppliedPortAnchor(true);
    edge->getTarget()->anchor() = {0.5, 0.25};
    edge->getTarget()->size() = {2, 2};
    LLabel* portLabel = LLabel::create(a->arena(), "p");
    portLabel->position() = {1, 2};
    portLabel->size() = {5, 3};
    edge->getSource()->labels().push_back(portLabel);
    edge->bendPoints().add(KVector(60, 25));
    edge->bendPoints().add(KVector(60, 80));
    // The chain is held by reference in the property, unlike the bend points, which belong to the
    // edge. It can therefore be shared with other holders.
    edge->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(std::vector<KVector>{{60, 40}}));
    LLabel* edgeLabel = LLabel::create(a->arena(), "e");
    edgeLabel->position() = {70, 30};
    edgeLabel->size() = {12, 6};
    edge->labels().push_back(edgeLabel);
    return graph;
}

// RIGHT is left out because it changes nothing, and the check that the first run alters the
// snapshot would fail for it.
TEST(GraphTransformerTest, EveryDirectionRoundTripsAndChangesSomething) {
    for (auto congruency : {DirectionCongruency::READING_DIRECTION, DirectionCongruency::ROTATION}) {
        for (auto direction : {Direction::LEFT, Direction::DOWN, Direction::UP}) {
            SCOPED_TRACE(std::string(enumName(direction)) + " " + std::string(enumName(congruency)));
            auto graph = richGraph();
            // Direction and congruency are part of the snapshot, so they must be set before the
            // first one is taken.
            graph->setProperty(LayeredOptions::DIRECTION, direction);
            graph->setProperty(LayeredOptions::DIRECTION_CONGRUENCY, congruency);
            // The junction points and label padding may be the input's own
            // objects: the transformer must not change them in place.
            Ref<KVectorChain> inputJunctions(
                graph->layerlessNodes()[0]->ports()[0]->outgoingEdges()[0]->typedObjectValue<KVectorChain>(
                    LayeredOptions::JUNCTION_POINTS));
            // Holding a reference keeps the original object alive and within reach even after the
            // property has been given a new one.
            Ref<Spacing> inputPadding(graph->typedObjectValue<Spacing>(LayeredOptions::NODE_LABELS_PADDING));
            const std::string before = snapshot(*graph);
            run(*graph, Mode::TO_INPUT_DIRECTION);
            // Without this check a transformer that did nothing at all would pass the round trip.
            EXPECT_NE(snapshot(*graph), before);
            EXPECT_EQ(inputJunctions->get(0), KVector(60, 40));
            EXPECT_EQ(inputPadding->left, 8);
            run(*graph, Mode::TO_INTERNAL_LTR);
            EXPECT_EQ(snapshot(*graph), before);
        }
    }
}

// Checks the swap place by place, which the round trip cannot do: two wrong steps that cancel out
// would still bring the graph back.
TEST(GraphTransformerTest, TransposeMovesEveryKindOfPoint) {
    auto graph = richGraph();
    GraphTransformer::transpose(*graph, nodesOf(*graph));
    LNode* a = graph->layerlessNodes()[0];
    LPort* source = a->ports()[0];
    LEdge* edge = source->outgoingEdges()[0];
    // Top and left change places, and so do bottom and right: the old left 4 becomes top, top 1
    // becomes left, right 2 becomes bottom and bottom 3 becomes right.
    EXPECT_EQ(graph->padding().top, 4);
    EXPECT_EQ(graph->padding().left, 1);
    EXPECT_EQ(graph->padding().bottom, 2);
    EXPECT_EQ(graph->padding().right, 3);
    EXPECT_EQ(graph->typedObjectValue<Spacing>(LayeredOptions::NODE_LABELS_PADDING)->top, 8);
    EXPECT_EQ(a->typedValue(LayeredOptions::POSITION), KVector(22, 11));
    EXPECT_EQ(a->typedValue(LayeredOptions::NODE_SIZE_MINIMUM), KVector(9, 5));
    EXPECT_EQ(a->labels()[0]->position(), KVector(3, 2));
    EXPECT_EQ(a->labels()[0]->size(), KVector(4, 8));
    EXPECT_EQ(source->position(), KVector(10, 40));
    EXPECT_EQ(source->getSide(), PortSide::SOUTH);
    EXPECT_EQ(source->labels()[0]->position(), KVector(2, 1));
    EXPECT_EQ(edge->bendPoints()[0], KVector(25, 60));
    EXPECT_EQ(edge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS)->get(0), KVector(40, 60));
    EXPECT_EQ(edge->labels()[0]->position(), KVector(30, 70));
    EXPECT_EQ(edge->labels()[0]->size(), KVector(6, 12));
}

// Each point is mirrored in the extent of what it is relative to: nodes, bend points and edge
// labels in the graph, node labels and ports in their node, and port labels in their port. The
// moved thing's own height is subtracted as well, since its position is its upper left corner.
TEST(GraphTransformerTest, FlipMovesLabelsAndPointsAgainstTheirExtent) {
    auto graph = richGraph();
    // Clearing the offset makes the full height of 200 the mirror extent, which keeps the expected
    // values simple.
    graph->offset() = {0, 0};
    GraphTransformer::flipVertically(*graph, nodesOf(*graph));
    LNode* a = graph->layerlessNodes()[0];
    LPort* source = a->ports()[0];
    LEdge* edge = source->outgoingEdges()[0];
    EXPECT_EQ(a->position(), KVector(10, 200 - 30 - 20));
    EXPECT_EQ(a->labels()[0]->position(), KVector(2, 30 - 4 - 3));
    EXPECT_EQ(source->position(), KVector(40, 30 - 5 - 10));
    EXPECT_EQ(source->labels()[0]->position(), KVector(1, 5 - 3 - 2));
    // A bend point has no height of its own, so 200 - 80 = 120 is the whole calculation.
    EXPECT_EQ(edge->bendPoints()[1], KVector(60, 120));
    EXPECT_EQ(edge->labels()[0]->position(), KVector(70, 200 - 6 - 30));
    // The stored position option is treated like the node's real position, with the node height of
    // 30 subtracted: 200 - 30 - 22 = 148.
    EXPECT_EQ(a->typedValue(LayeredOptions::POSITION), KVector(11, 200 - 30 - 22));
    EXPECT_EQ(a->typedValue(LayeredOptions::ALIGNMENT), Alignment::top);
    EXPECT_EQ(graph->padding().top, 3);
    EXPECT_EQ(graph->padding().bottom, 1);
}

}  // namespace
}  // namespace kavel
