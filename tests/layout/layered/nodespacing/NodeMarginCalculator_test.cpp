// Node margins: how far labels, ports, port labels and edge end labels reach
// beyond a node.
#include <gtest/gtest.h>

#include "layout/layered/nodespacing/NodeMarginCalculator.h"
#include "tests/layout/layered/nodespacing/NodeSizingFixture.h"

namespace kavel {
namespace {

using namespace layered::nodespacing;

using O = CoreOptions;

// The node sits at (100, 100) and not at the origin, so a margin that mixed absolute with
// node-relative coordinates would come out wrong by 100.
struct MarginGraph : testing::NodeSizingFixture {
    LNode* n = node(40, 60);
    MarginGraph() { n->position().set(100, 100); }

    // Runs a new calculator over a new adapter and returns the margin stored on n, so one graph
    // can be measured repeatedly with different parts excluded. restrict must be a plain function
    // or a lambda without captures; null leaves the calculator as constructed.
    VazMargin margin(void (*restrict)(NodeMarginCalculator&) = nullptr) {
        NodeMarginCalculator calculator(adapter());
        if (restrict) restrict(calculator);
        calculator.process();
        return n->margin();
    }
};

TEST(NodeMarginCalculator, ReachOfLabelsAndPorts) {
    MarginGraph bare;
    EXPECT_TRUE(bare.margin().equals(VazMargin()));

    // Inside labels add nothing; margins never go below 0.
    MarginGraph inside;
    inside.nodeLabel(inside.n, 10, 10)->position().set(5, 5);
    // Starting from 3 on each side shows that processing replaces the stored margin; taking the
    // maximum with the old value would leave 3.
    inside.n->margin().setValues(3, 3, 3, 3);
    EXPECT_TRUE(inside.margin().equals(VazMargin()));

    MarginGraph ports;
    LPort* p = ports.port(ports.n, PortSide::WEST, 10, 10);
    p->position().set(-5, 20);
    // Relative to the port, so the label starts at -5 - 20 = -25 in the node: left margin 25 with
    // it, 5 for the port alone.
    ports.portLabel(p, 12, 4)->position().set(-20, 0);
    EXPECT_TRUE(ports.margin([](NodeMarginCalculator& c) { c.excludeLabels().excludePortLabels(); })
                    .equals(VazMargin(0, 0, 0, 5)));
    EXPECT_TRUE(ports.margin().equals(VazMargin(0, 0, 0, 25)));
    EXPECT_TRUE(
        ports.margin([](NodeMarginCalculator& c) { c.excludePorts().excludePortLabels(); }).equals(VazMargin()));

    MarginGraph labels;
    // Spans x from -35 to -5 and y from 70 to 80 on a 60-high node, hence 35 on the left and 20 at
    // the bottom.
    labels.nodeLabel(labels.n, 30, 10)->position().set(-35, 70);
    EXPECT_TRUE(labels.margin().equals(VazMargin(0, 0, 20, 35)));
    EXPECT_TRUE(labels.margin([](NodeMarginCalculator& c) { c.excludeLabels(); }).equals(VazMargin()));
}

TEST(NodeMarginCalculator, EdgeEndLabelsBesideTheirPort) {
    MarginGraph m;
    LNode* other = m.node(10, 10);
    LPort* east = m.port(m.n, PortSide::EAST, 8, 8);
    east->position().set(40, 10);
    LPort* west = m.port(m.n, PortSide::WEST, 8, 8);
    west->position().set(-8, 10);
    LEdge* out = m.g.edge(east, m.port(other, PortSide::WEST));
    LEdge* in = m.g.edge(m.port(other, PortSide::EAST), west);
    auto endLabel = [&](LEdge* edge, EdgeLabelPlacement placement, double width) {
        LLabel* label = m.label(width, 6);
        label->setProperty(O::EDGE_LABELS_PLACEMENT, placement);
        edge->labels().push_back(label);
    };
    // out leaves n and in enters it, so the labels at n's end are the tail of out and the head of
    // in. The 500-wide ones would dominate the margin if they counted.
    endLabel(out, EdgeLabelPlacement::tail, 20);
    endLabel(out, EdgeLabelPlacement::head, 500);  // the other end's label
    endLabel(in, EdgeLabelPlacement::head, 15);
    endLabel(in, EdgeLabelPlacement::center, 500);

    VazMargin margin = m.margin();
    // Right of the east port: 8 + 5 + 0 + 5, then the label's 20.
    EXPECT_EQ(margin.right, 8 + 5 + 5 + 20);
    // Left of the west port: 0 + 2 * 5 + 15 beyond its left end.
    EXPECT_EQ(margin.left, 8 + 10 + 15);
    EXPECT_EQ(margin.top, 0);
    // Without end labels, what remains is the 8-wide ports lying just outside the borders.
    EXPECT_TRUE(m.margin([](NodeMarginCalculator& c) { c.excludeEdgeHeadTailLabels(); }).equals(VazMargin(0, 8, 0, 8)));

    // Outside port labels push the end labels further out.
    m.n->setProperty(O::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{PortLabelPlacement::outside});
    m.portLabel(east, 12, 4)->position().set(9, 9);
    // The total grows from 38 to 50, by the port label's width. The port label itself reaches just
    // 9 + 12 = 21 beyond the border.
    EXPECT_EQ(m.margin().right, 8 + 5 + (12 + 5 - 5) + 5 + 20);
}

}  // namespace
}  // namespace kavel
