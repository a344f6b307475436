// The label and node size processor and the innermost node margin
// calculator on layered graphs: normal nodes are sized, dummies are not,
// external-port dummies get their port labels placed, and margins leave edge
// end labels out.
#include <gtest/gtest.h>

#include "layout/core/ProgressMonitor.h"
#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/labels/InnermostNodeMarginCalculator.h"
#include "layout/layered/labels/LabelAndNodeSizeProcessor.h"
#include "layout/layered/nodespacing/NodeMarginCalculator.h"
#include "layout/layered/options/InternalProperties.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using O = CoreOptions;
using layered::options::GraphProperties;
using layered::options::InternalProperties;
using Processor = layered::intermediate::LabelAndNodeSizeProcessor;

// Takes the target list as a template parameter, so the same helper fills a node's or port's own
// label list and a plain vector in a test. The label's position is left alone, so a test that
// needs one sets it on the returned pointer.
template <class List>
LLabel* addLabel(testing::LayeredTestGraph& g, List& to, double width, double height) {
    LLabel* label = LLabel::create(g.arena(), "x");
    label->size().set(width, height);
    to.push_back(label);
    return label;
}

// Both nodes get the same constraint, placement and label, so the node type is what separates
// them. The normal node grows from 0 x 0 to 40 x 20: the 30 x 10 label plus 5 on every side, which
// also puts the label at (5, 5). The dummy starts with height 5, so a size reset to zero would
// show as well.
TEST(LabelAndNodeSizeProcessor, SizesNormalNodesOnly) {
    testing::LayeredTestGraph g;
    Layer* layer = g.layer();
    LNode* normal = g.node(layer, 0, 0, 0);
    LNode* dummy = g.node(layer, 30, 0, 5);
    dummy->setType(NodeType::longEdge);
    for (LNode* n : {normal, dummy}) {
        n->setProperty(O::NODE_SIZE_CONSTRAINTS, SizeConstraintSet{SizeConstraint::nodeLabels});
        n->setProperty(O::NODE_LABELS_PLACEMENT, NodeLabelPlacements::insideCenter);
        addLabel(g, n->labels(), 30, 10);
    }
    BasicProgressMonitor monitor;
    Processor().process(*g.graph, monitor);
    EXPECT_EQ(normal->size(), KVector(40, 20));
    EXPECT_EQ(normal->labels()[0]->position(), KVector(5, 5));
    EXPECT_EQ(dummy->size(), KVector(0, 5));
    EXPECT_EQ(dummy->labels()[0]->position(), KVector(0, 0));
}

// A 10 x 20 external-port dummy with a west port at y 5 and two labels, 10 x 10 and 4 x 6. With
// the label spacing of 2 the pair is 10 + 2 + 6 = 18 high, the figure the expected positions build
// on. Side and spacing are set on the dummy, the label placement on the graph.
struct ExternalPort {
    testing::LayeredTestGraph g;
    LNode* dummy;
    LPort* port;
    std::vector<LLabel*> labels;

    ExternalPort(PortSide side, PortLabelPlacementSet placement) {
        g.graph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                             EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
        g.graph->setProperty(O::PORT_LABELS_PLACEMENT, placement);
        dummy = g.node(g.layer(), 0, 10, 20);
        dummy->setType(NodeType::externalPort);
        dummy->setProperty(InternalProperties::EXT_PORT_SIDE, side);
        dummy->setProperty(O::SPACING_LABEL_LABEL, 2.0);
        port = g.port(dummy, PortSide::WEST, 5);
        addLabel(g, labels, 10, 10);
        addLabel(g, labels, 4, 6);
        // Copies the pointers, so the fixture's vector and the port refer to the same labels and a
        // test can read the results through either.
        port->labels() = labels;
    }
    void run() {
        BasicProgressMonitor monitor;
        Processor().process(*g.graph, monitor);
    }
};

TEST(LabelAndNodeSizeProcessor, PlacesExternalPortLabels) {
    using P = PortLabelPlacement;
    // No placement: stacked from the port's corner.
    ExternalPort plain(PortSide::EAST, {});
    plain.run();
    EXPECT_EQ(plain.labels[0]->position(), KVector(0, 0));
    EXPECT_EQ(plain.labels[1]->position(), KVector(0, 12));
    EXPECT_EQ(plain.dummy->size(), KVector(10, 20)) << "dummies keep their size";

    // Inside, next to a port without edges: the group is centred on the
    // dummy; without grouping only the first label's height counts.
    for (bool group : {true, false}) {
        ExternalPort east(PortSide::EAST, {P::inside, P::nextToPortIfPossible});
        east.g.graph->setProperty(O::PORT_LABELS_TREAT_AS_GROUP, group);
        east.run();
        // Label positions are relative to the port, hence the final - 5 for the port's y. As a
        // group the 18 units are centred in 20, giving 1 - 5 = -4; ungrouped, the first label
        // alone is centred, giving 5 - 5 = 0. The second label follows 10 + 2 = 12 lower in both
        // cases.
        double y = group ? (20 - 18) / 2.0 - 5 : (20 - 10) / 2.0 - 5;
        EXPECT_EQ(east.labels[0]->position(), KVector(-1 - 10, y)) << group;
        EXPECT_EQ(east.labels[1]->position(), KVector(-1 - 10, y + 12)) << group;
    }

    // Without the graph property nothing is placed.
    ExternalPort unmarked(PortSide::EAST, {});
    unmarked.g.graph->setProperty(InternalProperties::GRAPH_PROPERTIES, EnumSet<GraphProperties>{});
    // A position that placement would not produce, since the second label of a marked graph lands
    // at (0, 12) here; finding (7, 7) afterwards shows that the label was not touched.
    unmarked.labels[1]->position().set(7, 7);
    unmarked.run();
    EXPECT_EQ(unmarked.labels[1]->position(), KVector(7, 7));
}

// The margin values run top, right, bottom, left. The node label reaching up to y -6 gives 6 at
// the top and the 4-wide port gives 4 on the right. The tail label is 100 wide, so counting it
// would show at once on the right. The node is a label dummy, so margins, unlike sizes, are also
// computed for dummies.
TEST(InnermostNodeMarginCalculator, CountsLabelsAndPortsButNotEndLabels) {
    testing::LayeredTestGraph g;
    Layer* layer = g.layer();
    LNode* dummy = g.node(layer, 0, 10, 10);
    dummy->setType(NodeType::label);
    LNode* other = g.node(layer, 50, 10, 10);
    LPort* p = g.port(dummy, PortSide::EAST, 0);
    p->size().set(4, 4);
    LEdge* e = g.edge(p, g.port(other, PortSide::WEST));
    LLabel* tail = LLabel::create(g.arena(), "t");
    tail->size().set(100, 5);
    tail->setProperty(O::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::tail);
    e->labels().push_back(tail);
    addLabel(g, dummy->labels(), 8, 4)->position().set(0, -6);

    BasicProgressMonitor monitor;
    layered::intermediate::InnermostNodeMarginCalculator().process(*g.graph, monitor);
    EXPECT_TRUE(dummy->margin().equals(VazMargin(6, 4, 0, 0))) << dummy->margin().toString();
}

// The processor reads the elements directly; the adapter-based calculator
// is the reference: both must give every node in a layer the same margin,
// and leave a node outside the layers alone.
TEST(InnermostNodeMarginCalculator, MatchesTheAdapterCalculator) {
    testing::LayeredTestGraph g;
    Layer* first = g.layer();
    Layer* second = g.layer();
    LNode* a = g.node(first, 0, 30, 20);
    LNode* b = g.node(first, 40, 10, 10);
    LNode* c = g.node(second, 5, 20, 40);
    // Moves the node off the origin, so a margin that wrongly took in the node's own position
    // would differ from the expected one.
    a->position().x = 7;
    addLabel(g, a->labels(), 50, 6)->position().set(-12, -8);
    LPort* east = g.port(a, PortSide::EAST, 4);
    east->size().set(6, 6);
    east->position().x += 3;
    addLabel(g, east->labels(), 9, 5)->position().set(7, 12);
    LPort* north = g.port(b, PortSide::NORTH, 2);
    north->size().set(2, 3);
    north->position().y = -3;
    // The port starts at y -3 and its label another 7 above that, at -10, so this label decides
    // the top margin of b.
    addLabel(g, north->labels(), 4, 4)->position().set(-5, -7);
    g.edge(east, g.port(c, PortSide::WEST, 10));
    LNode* layerless = LNode::create(*g.graph);
    g.graph->layerlessNodes().push_back(layerless);
    addLabel(g, layerless->labels(), 80, 80)->position().set(-40, -40);

    std::vector<VazMargin> expected;
    // Starts from margins neither calculator would arrive at, so a side that is merely left as it
    // was fails the comparison. The same values are set again before the second calculator runs,
    // so it cannot pass on the results of the first.
    for (LNode* n : {a, b, c}) n->margin().setValues(99, 99, 99, 99);
    layered::nodespacing::NodeMarginCalculator(
        LGraphAdapters::adapt(*g.graph, false, false, [](const LNode&) { return true; }))
        .excludeEdgeHeadTailLabels()
        .process();
    for (LNode* n : {a, b, c}) expected.emplace_back(n->margin());
    // Pins the reference itself for node a. Its label at (-12, -8) gives left 12 and top 8. The
    // port label starts at x 30 + 3 + 7 = 40 and y 4 + 12 = 16, and ends at 49 and 21, which is 19
    // past the right side and 1 past the bottom of the 30 x 20 node.
    EXPECT_TRUE(expected[0].equals(VazMargin(8, 19, 1, 12))) << expected[0].toString();

    for (LNode* n : {a, b, c}) n->margin().setValues(99, 99, 99, 99);
    BasicProgressMonitor monitor;
    layered::intermediate::InnermostNodeMarginCalculator().process(*g.graph, monitor);
    int i = 0;
    for (LNode* n : {a, b, c}) {
        EXPECT_TRUE(n->margin().equals(expected[i])) << i << ": " << n->margin().toString();
        ++i;
    }
    EXPECT_TRUE(layerless->margin().equals(VazMargin())) << layerless->margin().toString();
}

}  // namespace
}  // namespace kavel
