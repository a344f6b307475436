// Sizing one node from its constraints and options, and where its node
// labels go.
#include <gtest/gtest.h>

#include "layout/layered/nodespacing/CellSystemConfigurator.h"
#include "layout/layered/nodespacing/InsidePortLabelCellCreator.h"
#include "layout/layered/nodespacing/NodeContext.h"
#include "layout/layered/nodespacing/NodeLabelAndSizeUtilities.h"
#include "layout/layered/nodespacing/NodeLabelCellCreator.h"
#include "layout/layered/nodespacing/NodeMicroLayout.h"
#include "layout/layered/nodespacing/PortContextCreator.h"
#include "tests/layout/layered/nodespacing/NodeSizingFixture.h"

namespace kavel {
namespace {

using namespace layered::nodespacing;

using O = CoreOptions;
using SC = SizeConstraint;
using NLP = NodeLabelPlacement;

TEST(NodeSizing, NodeLabelPositions) {
    // Expected values for the one 30 × 10 label. Inside centre: 5 + 30 + 5 by 5 + 10 + 5. Inside
    // top left doubles the label for the opposite cells: 5 + 30 + 30 + 5 = 70 by 5 + 10 + 10 + 5 =
    // 30, and bottom right therefore starts at (35, 15). Outside, the label leaves a gap of 5:
    // above at -10 - 5 = -15, below at 20 + 5 = 25, left at -30 - 5 = -35. Below left is 60 wide
    // because the outside columns mirror each other too.
    struct Case {
        const char* name;
        NodeLabelPlacementSet placement;
        KVector minimum;  // (0, 0): no minimum-size constraint
        KVector size;
        KVector label;
    };
    // One label of 30 × 10; inside labels keep the label padding of 5,
    // outside labels the label-node spacing of 5.
    const Case cases[] = {
        {"inside centre", {NLP::inside, NLP::vCenter, NLP::hCenter}, {}, {40, 20}, {5, 5}},
        // Symmetrical grids give the empty opposite column and row the same
        // size as the filled one.
        {"inside top left", {NLP::inside, NLP::vTop, NLP::hLeft}, {}, {70, 30}, {5, 5}},
        {"inside bottom right", {NLP::inside, NLP::vBottom, NLP::hRight}, {}, {70, 30}, {35, 15}},
        // A larger node centres a centre label both ways.
        {"inside centre of a large node", {NLP::inside, NLP::vCenter, NLP::hCenter}, {100, 60}, {100, 60}, {35, 25}},
        {"inside top centre of a large node", {NLP::inside, NLP::vTop, NLP::hCenter}, {100, 60}, {100, 60}, {35, 5}},
        {"outside above", {NLP::outside, NLP::vTop, NLP::hCenter}, {20, 20}, {30, 20}, {0, -15}},
        {"outside below left", {NLP::outside, NLP::vBottom, NLP::hLeft}, {20, 20}, {60, 20}, {0, 25}},
        // Right of the node, vertically centred on it.
        {"outside right", {NLP::outside, NLP::vCenter, NLP::hRight}, {20, 20}, {20, 20}, {25, 5}},
        {"outside left", {NLP::outside, NLP::vCenter, NLP::hLeft}, {20, 20}, {20, 20}, {-35, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::NodeSizingFixture f;
        LNode* n = f.node();
        LLabel* label = f.nodeLabel(n, 30, 10);
        SizeConstraintSet constraints{SC::nodeLabels};
        // x alone decides whether there is a minimum, so a case with a minimum of (0, 30) would
        // run without the constraint.
        if (c.minimum.x > 0) {
            constraints.add(SC::minimumSize);
            n->setProperty(O::NODE_SIZE_MINIMUM, c.minimum);
        }
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, constraints);
        n->setProperty(O::NODE_LABELS_PLACEMENT, c.placement);
        // This call does the sizing, so it has to come before the two checks below. They show that
        // the returned size was also applied to the node and that the label was moved.
        EXPECT_EQ(f.size(), c.size);
        EXPECT_EQ(n->size(), c.size);
        EXPECT_EQ(label->position(), c.label);
    }
}

TEST(NodeSizing, LabelsSharingALocation) {
    // The direction decides how labels of one location are arranged; a and b share the top centre,
    // own sits alone at the bottom centre.
    for (Direction direction : {Direction::RIGHT, Direction::DOWN}) {
        testing::NodeSizingFixture f;
        f.g.graph->setProperty(O::DIRECTION, direction);
        // The gap between a and b: 5 + 10 + 2 = 17 for b's y when stacked, 5 + 30 + 2 = 37 for its
        // x when side by side.
        f.g.graph->setProperty(O::SPACING_LABEL_LABEL, 2.0);
        LNode* n = f.node();
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SC::nodeLabels});
        n->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::inside, NLP::vTop, NLP::hCenter});
        LLabel* a = f.nodeLabel(n, 30, 10);
        LLabel* b = f.nodeLabel(n, 20, 10);
        // A label's own placement wins; one without any stays where it is.
        LLabel* own = f.nodeLabel(n, 10, 10);
        own->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::inside, NLP::vBottom, NLP::hCenter});
        LLabel* loose = f.nodeLabel(n, 10, 10);
        loose->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::inside});
        // An arbitrary position that no placement here would produce, so a label that was moved
        // after all shows up.
        loose->position().set(-7, -7);
        f.size();
        // Stacked, the top row is 10 + 2 + 10 = 22 high and the bottom row mirrors it although own
        // is just 10 high; with 4 between the rows and 10 of padding that makes 58. The width is
        // the wider label's 30 plus 10, and b is centred under a at 5 + (30 - 20) / 2 = 10.
        if (direction == Direction::RIGHT) {
            // Stacked, two apart.
            EXPECT_EQ(n->size(), KVector(40, 10 + 2 + 10 + 4 + 22 + 10));
            EXPECT_EQ(a->position(), KVector(5, 5));
            EXPECT_EQ(b->position(), KVector(10, 17));
        } else {
            // Side by side in a vertical layout.
            EXPECT_EQ(n->size(), KVector(62, 10 + 4 + 10 + 10));
            EXPECT_EQ(a->position(), KVector(5, 5));
            EXPECT_EQ(b->position(), KVector(37, 5));
        }
        // Checks own by its bottom edge, which must end at the padding of 5 above the node's
        // border, so the same line serves both directions despite their different heights.
        EXPECT_EQ(own->position().y + 10, n->size().y - 5);
        EXPECT_EQ(loose->position(), KVector(-7, -7));
    }
}

TEST(NodeSizing, ConstraintsAndOptions) {
    // Sizes a 50 × 50 node with an 80 × 10 label above it and a labelled east port. The tuple
    // holds the returned size, the node's size, then the positions of label, port and port label;
    // std::get<1> below reads the node's size.
    auto sized = [](SizeConstraintSet constraints, SizeOptionsSet options, bool fixedGraphSize, bool apply = true) {
        testing::NodeSizingFixture f;
        if (fixedGraphSize) f.g.graph->setProperty(O::NODE_SIZE_FIXED_GRAPH_SIZE, true);
        LNode* n = f.node(50, 50);
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, constraints);
        n->setProperty(O::NODE_SIZE_OPTIONS, options);
        n->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::outside, NLP::vTop, NLP::hCenter});
        n->setProperty(O::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{PortLabelPlacement::outside});
        LLabel* label = f.nodeLabel(n, 80, 10);
        LPort* port = f.port(n, PortSide::EAST);
        LLabel* portLabel = f.portLabel(port, 10, 5);
        KVector result = f.size(apply);
        return std::make_tuple(result, n->size(), label->position(), port->position(), portLabel->position());
    };
    const SizeOptionsSet defaults{SizeOptions::defaultMinimumSize};

    // Fixed constraints keep the size but still place ports and labels.
    for (SizeConstraintSet fixed : {SizeConstraintSet{}, SizeConstraintSet{SC::portLabels}}) {
        // Port labels alone do not free the size, so both sets behave alike. The 80-wide label is
        // centred over 50: (50 - 80) / 2 = -15, and its y is -10 - 5 = -15. The port touches the
        // east border at x = 50.
        auto [result, size, label, port, portLabel] = sized(fixed, defaults, false);
        EXPECT_EQ(size, KVector(50, 50));
        EXPECT_EQ(label, KVector(-15, -15)) << "centred above the node";
        EXPECT_EQ(port.x, 50);
        EXPECT_EQ(portLabel, KVector(10 + 1, 10 + 1));
    }

    // The outside label widens the node; with overhang it does not.
    EXPECT_EQ(std::get<1>(sized({SC::nodeLabels}, defaults, false)), KVector(80, 0));
    auto [result, size, label, port, portLabel] =
        sized({SC::nodeLabels}, {SizeOptions::outsideNodeLabelsOverhang}, false);
    EXPECT_EQ(size, KVector(0, 0));
    // Centred on a node of no width: (0 - 80) / 2 = -40.
    EXPECT_EQ(label, KVector(-40, -15));

    // A fixed graph size lets a node grow, never shrink.
    EXPECT_EQ(std::get<1>(sized({SC::nodeLabels}, defaults, true)), KVector(80, 50));

    // Without applying, the size comes back and nothing moves.
    auto [computed, unchanged, labelStays, portStays, portLabelStays] = sized({SC::nodeLabels}, defaults, false, false);
    EXPECT_EQ(computed, KVector(80, 0));
    EXPECT_EQ(unchanged, KVector(50, 50));
    // The zeros are the positions the objects had before sizing; the fixture sets the port's to
    // (0, 0) itself.
    EXPECT_EQ(labelStays, KVector(0, 0));
    EXPECT_EQ(portStays, KVector(0, 0));
    EXPECT_EQ(portLabelStays, KVector(0, 0));
}

TEST(NodeSizing, MinimumSizeAndPadding) {
    // With the default-minimum option a minimum of 0 on one axis is replaced by 20, while the 30
    // given for the other axis stands. Without the option the 0 is taken as it is. In the padding
    // case 5 on either side turns 40 × 30 into 50 × 40.
    struct Case {
        SizeOptionsSet options;
        KVector minimum;
        KVector size;
    };
    const Case cases[] = {
        {{SizeOptions::defaultMinimumSize}, {0, 30}, {20, 30}},
        {{}, {0, 30}, {0, 30}},
        // The minimum bounds the client area: the label padding comes on top.
        {{SizeOptions::minimumSizeAccountsForPadding}, {40, 30}, {50, 40}},
    };
    for (const Case& c : cases) {
        testing::NodeSizingFixture f;
        LNode* n = f.node();
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SC::minimumSize});
        n->setProperty(O::NODE_SIZE_OPTIONS, c.options);
        n->setProperty(O::NODE_SIZE_MINIMUM, c.minimum);
        EXPECT_EQ(f.size(), c.size) << c.options.toString();
    }

    // The padding left around the centre area of the inside labels.
    testing::NodeSizingFixture f;
    LNode* n = f.node();
    n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SC::nodeLabels, SC::minimumSize});
    // Asks for the padding to be written back to the node; the check below reads it from there.
    n->setProperty(O::NODE_SIZE_OPTIONS, SizeOptionsSet{SizeOptions::computePadding});
    n->setProperty(O::NODE_SIZE_MINIMUM, KVector(100, 60));
    n->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::inside, NLP::vTop, NLP::hCenter});
    f.nodeLabel(n, 30, 10);
    f.size();
    // Top is the label padding plus the label, 5 + 10 = 15. The bottom is also 15 although it
    // holds no label, because the rows are symmetrical; left and right keep the bare 5.
    EXPECT_TRUE(n->padding().equals(VazPadding(15, 5, 15, 5))) << n->padding().toString();
}

TEST(NodeSizing, PaddingForPortsReachingIn) {
    for (auto placement : {PortLabelPlacementSet{}, PortLabelPlacementSet{PortLabelPlacement::inside}}) {
        testing::NodeSizingFixture f;
        LNode* n = f.node(40, 40);
        n->setProperty(O::PORT_LABELS_PLACEMENT, placement);
        // A port without size and with a negative border offset lies 4 inside the north border, so
        // the node's top padding has to cover at least those 4, whether or not port labels go
        // inside.
        f.port(n, PortSide::NORTH, 0, 0)->setProperty(O::PORT_BORDER_OFFSET, -4.0);
        auto graph = f.adapter();
        NodeContext context(graph, graph->nodes().front());
        // Runs the sizing steps by hand on one context. The port contexts have to exist before the
        // padding step, which gets its information from the context alone.
        PortContextCreator::createPortContexts(context, false);
        NodeLabelAndSizeUtilities::setupNodePaddingForPortsWithOffset(context);
        EXPECT_GE(context.nodeContainer->getPadding().top, 4);
    }
}

TEST(NodeSizing, EastAndWestCellsShareTheirVerticalPadding) {
    struct Case {
        double east;
        double west;
        double expected;
    };
    // Both cells end up with the same top padding, taken from the larger one less 4: 30 - 4 = 26.
    // For 3 and 2 the result would be negative, so it is held at 0.
    for (const Case& c : {Case{30, 10, 26}, Case{3, 2, 0}}) {
        testing::NodeSizingFixture f;
        f.g.graph->setProperty(O::SPACING_LABEL_LABEL, 2.0);
        f.node();
        auto graph = f.adapter();
        NodeContext context(graph, graph->nodes().front());
        // Creates the cells that the lines below look up by side; the paddings can be set only
        // after it.
        InsidePortLabelCellCreator::createInsidePortLabelCells(context);
        context.insidePortLabelCells.erase(PortSide::NORTH);
        context.insidePortLabelCell(PortSide::EAST)->getPadding().top = c.east;
        context.insidePortLabelCell(PortSide::WEST)->getPadding().top = c.west;
        CellSystemConfigurator::updateVerticalInsidePortLabelCellPadding(context);
        EXPECT_EQ(context.insidePortLabelCell(PortSide::EAST)->getPadding().top, c.expected);
        EXPECT_EQ(context.insidePortLabelCell(PortSide::WEST)->getPadding().top, c.expected);
    }
}

TEST(NodeSizing, InsideNodeLabelPadding) {
    testing::NodeSizingFixture f;
    LNode* n = f.node();
    auto graph = f.adapter();
    auto node = graph->nodes().front();
    // With no labels yet, the padding is 0 on all four sides; the bare label padding of 5 is not
    // reported.
    EXPECT_TRUE(
        NodeLabelAndSizeCalculator::computeInsideNodeLabelPadding(graph, node, Direction::RIGHT).equals(VazPadding()));

    n->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::inside, NLP::vTop, NLP::hLeft});
    f.nodeLabel(n, 30, 10);
    f.nodeLabel(n, 30, 10)->setProperty(O::NODE_LABELS_PLACEMENT,
                                        NodeLabelPlacementSet{NLP::outside, NLP::vBottom, NLP::hLeft});
    // The adapters read a node's labels once.
    graph = f.adapter();
    // The node has to be taken again from the new adapter, since the old one belongs to the graph
    // adapted before the labels were added.
    node = graph->nodes().front();
    VazPadding padding = NodeLabelAndSizeCalculator::computeInsideNodeLabelPadding(graph, node, Direction::RIGHT);
    // Top is 5 + 10 and left is 5 + 30 for the inside label. Unlike in a sized node, the opposite
    // sides are not mirrored and stay 0, and the outside label at the bottom left adds nothing.
    EXPECT_TRUE(padding.equals(VazPadding(15, 0, 0, 35))) << padding.toString();
}

// The one-call entry sizes every node, then computes its margin from the
// placed labels.
TEST(NodeSizing, MicroLayoutSizesThenComputesMargins) {
    testing::NodeSizingFixture f;
    LNode* n = f.node();
    n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SC::nodeLabels, SC::minimumSize});
    n->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacementSet{NLP::outside, NLP::vTop, NLP::hCenter});
    f.nodeLabel(n, 30, 10);
    // The order matters: before sizing, the label has not been placed above the node and the
    // margin would miss it. The label's 30 sets the width, the minimum gives the height of 20, and
    // the label's 10 plus the spacing of 5 make the top margin of 15.
    NodeMicroLayout::forGraph(f.adapter()).execute();
    EXPECT_EQ(n->size(), KVector(30, 20));
    EXPECT_TRUE(n->margin().equals(VazMargin(15, 0, 0, 0))) << n->margin().toString();
}

TEST(NodeSizing, FirstOutsidePortLabelPlacedDifferently) {
    using P = PortLabelPlacement;
    // Plain outside placement treats the first label differently for exactly two of the port
    // counts tried here, namely two ports. The space-efficient option extends this to three, while
    // the same-side and next-to-port options switch it off even for two.
    struct Case {
        PortLabelPlacementSet placement;
        int ports;
        bool expected;
    };
    const Case cases[] = {
        {{P::outside}, 1, false},
        {{P::outside}, 2, true},
        {{P::outside}, 3, false},
        {{P::outside, P::spaceEfficient}, 3, true},
        {{P::outside, P::alwaysSameSide}, 2, false},
        {{P::outside, P::nextToPortIfPossible}, 2, false},
    };
    for (const Case& c : cases) {
        testing::NodeSizingFixture f;
        LNode* n = f.node();
        n->setProperty(O::PORT_LABELS_PLACEMENT, c.placement);
        // The ports are added before the adapter is built, so that the adapted node already has
        // them when its contexts are created.
        for (int i = 0; i < c.ports; ++i) f.port(n, PortSide::WEST);
        auto graph = f.adapter();
        NodeContext context(graph, graph->nodes().front());
        // The question below is answered from the node context and the side, so the port contexts
        // have to be filled in first.
        PortContextCreator::createPortContexts(context, false);
        EXPECT_EQ(NodeLabelAndSizeUtilities::isFirstOutsidePortLabelPlacedDifferently(context, PortSide::WEST),
                  c.expected)
            << c.placement.toString() << " " << c.ports;
    }
}

}  // namespace
}  // namespace kavel
