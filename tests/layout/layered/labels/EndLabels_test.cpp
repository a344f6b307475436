// Head and tail labels: the pre-processor puts them in one cell per port
// beside the node and widens its margins, the side selector moves the cells
// to the side it chose, the sorter orders labels of several edges at one
// port, and the post-processor gives each label its final place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/labels/EndLabelCells.h"
#include "layout/layered/labels/EndLabelPostprocessor.h"
#include "layout/layered/labels/EndLabelPreprocessor.h"
#include "layout/layered/labels/EndLabelSorter.h"
#include "layout/layered/labels/LabelSideSelector.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::EndLabelCells;
using layered::intermediate::EndLabelPostprocessor;
using layered::intermediate::EndLabelPreprocessor;
using layered::intermediate::EndLabelSorter;
using layered::intermediate::LabelSideSelector;
using layered::nodespacing::HorizontalLabelAlignment;
using layered::nodespacing::LabelCell;
using layered::nodespacing::VerticalLabelAlignment;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;

template <class P>
void run(LGraph& graph) {
    BasicProgressMonitor monitor;
    P().process(graph, monitor);
}

// A node (100 x 20) in the first layer with an east port at y 10 whose
// edges lead to nodes in the second layer.
struct EndLabelGraph {
    testing::LayeredTestGraph g = [] {
        // Noted to have end labels, as the import notes a graph that has them.
        testing::LayeredTestGraph graph;
        graph.graph->setProperty(
            InternalProperties::GRAPH_PROPERTIES,
            EnumSet<layered::options::GraphProperties>{}.add(layered::options::GraphProperties::END_LABELS));
        return graph;
    }();
    Layer* first = g.layer();
    Layer* second = g.layer();
    LNode* node = g.node(first, 0, 100, 20);
    LPort* port = g.port(node, PortSide::EAST, 10);

    LEdge* edgeTo(LNode* target, LPort* targetPort = nullptr) {
        return g.edge(port, targetPort ? targetPort : g.port(target, PortSide::WEST, 5));
    }
    LNode* target() { return g.node(second, 0, 20, 20); }
    LLabel* label(LEdge* edge, EdgeLabelPlacement placement, double width = 40, double height = 12) {
        LLabel* l = LLabel::create(g.arena(), "end");
        l->size().set(width, height);
        l->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, placement);
        edge->labels().push_back(l);
        return l;
    }
    LabelCell* cell() const {
        const EndLabelCells* cells = EndLabelCells::of(*node);
        return cells ? cells->cellOf(port) : nullptr;
    }
};

std::vector<LLabel*> labelsOf(const LabelCell& cell) {
    std::vector<LLabel*> labels;
    for (const auto& adapter : cell.getLabels()) {
        labels.push_back(&static_cast<LGraphAdapters::LLabelAdapter&>(*adapter).element());
    }
    return labels;
}

TEST(EndLabelPreprocessor, PutsTheCellBesideTheEdgeOutsideTheNode) {
    struct Case {
        std::optional<LabelSide> side;
        VazRectangle cell;
        VerticalLabelAlignment alignment;
        double top, bottom;
    };
    // A tail label (40, 12) at the east port at y 10, thickness 1, gap 2.
    for (const Case& c : {Case{{}, {102, -5, 40, 12}, VerticalLabelAlignment::bottom, 5, 0},
                          Case{LabelSide::BELOW, {102, 13, 40, 12}, VerticalLabelAlignment::top, 0, 5}}) {
        EndLabelGraph e;
        LLabel* label = e.label(e.edgeTo(e.target()), EdgeLabelPlacement::tail);
        if (c.side) label->setProperty(InternalProperties::LABEL_SIDE, *c.side);
        run<EndLabelPreprocessor>(*e.g.graph);
        ASSERT_TRUE(e.cell());
        EXPECT_EQ(e.cell()->getCellRectangle(), c.cell);
        EXPECT_EQ(e.cell()->getHorizontalAlignment(), HorizontalLabelAlignment::left);
        EXPECT_EQ(e.cell()->getVerticalAlignment(), c.alignment);
        const LMargin& m = e.node->margin();
        EXPECT_EQ(std::vector<double>({m.top, m.right, m.bottom, m.left}),
                  std::vector<double>({c.top, 42, c.bottom, 0}));
        EXPECT_EQ(label->getProperty(InternalProperties::END_LABEL_EDGE), e.port->outgoingEdges()[0]);
        EXPECT_EQ(e.port->getProperty(InternalProperties::MAX_EDGE_THICKNESS), 1.0);
    }
}

TEST(EndLabelPreprocessor, StacksOrLinesUpTheLabelsOfOnePort) {
    for (bool vertical : {false, true}) {
        EndLabelGraph e;
        if (vertical) e.g.graph->setProperty(LayeredOptions::DIRECTION, Direction::UP);
        e.g.graph->setProperty(LayeredOptions::SPACING_LABEL_LABEL, 4.0);
        LNode* t = e.target();
        // A head label on an edge coming in and a tail label on one going
        // out: one cell, the head label first.
        LEdge* incoming = e.g.edge(e.g.port(t, PortSide::EAST), e.port);
        LEdge* outgoing = e.edgeTo(t);
        LLabel* tail = e.label(outgoing, EdgeLabelPlacement::tail, 20, 10);
        LLabel* head = e.label(incoming, EdgeLabelPlacement::head, 30, 10);
        LEdge* earlier = e.edgeTo(t);
        head->setProperty(InternalProperties::END_LABEL_EDGE, earlier);
        run<EndLabelPreprocessor>(*e.g.graph);
        ASSERT_TRUE(e.cell());
        EXPECT_EQ(labelsOf(*e.cell()), (std::vector<LLabel*>{head, tail}));
        EXPECT_EQ(e.cell()->getCellRectangle().size(), vertical ? KVector(54, 10) : KVector(30, 24));
        EXPECT_EQ(head->getProperty(InternalProperties::END_LABEL_EDGE), earlier) << "an earlier value stays";
    }
}

TEST(EndLabelPreprocessor, LeavesNodesWithoutEndLabelsAlone) {
    EndLabelGraph e;
    LEdge* edge = e.edgeTo(e.target());
    LLabel* centre = e.label(edge, EdgeLabelPlacement::center);
    e.node->margin().top = 3;
    run<EndLabelPreprocessor>(*e.g.graph);
    EXPECT_FALSE(e.node->containsProperty(InternalProperties::END_LABELS));
    EXPECT_FALSE(e.port->containsProperty(InternalProperties::MAX_EDGE_THICKNESS));
    EXPECT_EQ(e.node->margin().top, 3);
    EXPECT_EQ(e.node->margin().right, 0);
    EXPECT_FALSE(centre->containsProperty(InternalProperties::END_LABEL_EDGE));
}

TEST(EndLabelPreprocessor, CellsFollowTheSideThatSideSelectionChose) {
    // Placed before any label has a side (as above the edge), the cell moves
    // below it when the selector answers BELOW, the default; the margin
    // reserved above is given back.
    EndLabelGraph e;
    e.node->margin().top = 1;
    LLabel* label = e.label(e.edgeTo(e.target()), EdgeLabelPlacement::tail);
    run<EndLabelPreprocessor>(*e.g.graph);
    ASSERT_EQ(e.cell()->getCellRectangle().y, -5);
    ASSERT_EQ(e.node->margin().top, 5);
    run<LabelSideSelector>(*e.g.graph);
    EXPECT_EQ(label->getProperty(InternalProperties::LABEL_SIDE), LabelSide::BELOW);
    EXPECT_EQ(e.cell()->getCellRectangle(), VazRectangle(102, 13, 40, 12));
    EXPECT_EQ(e.cell()->getVerticalAlignment(), VerticalLabelAlignment::top);
    EXPECT_EQ(e.node->margin().top, 1);
    EXPECT_EQ(e.node->margin().bottom, 5);
    EXPECT_EQ(e.node->margin().right, 42);
}

TEST(EndLabelSorter, OrdersLabelsByTheirEdgesEnds) {
    EndLabelGraph e;
    LNode* t1 = e.target();
    LNode* t2 = e.target();
    LNode* t3 = e.target();
    // Edges created to t3, t1, t2; the edge to t3 carries two labels.
    LEdge* to3 = e.edgeTo(t3);
    LLabel* a3 = e.label(to3, EdgeLabelPlacement::tail);
    LLabel* b3 = e.label(to3, EdgeLabelPlacement::tail);
    LLabel* l1 = e.label(e.edgeTo(t1), EdgeLabelPlacement::tail);
    LLabel* l2 = e.label(e.edgeTo(t2), EdgeLabelPlacement::tail);
    // Two edges into two ports of t1: the later port's label goes first.
    LPort* upper = e.g.port(t1, PortSide::WEST, 2);
    LPort* lower = e.g.port(t1, PortSide::WEST, 12);
    LLabel* toUpper = e.label(e.edgeTo(t1, upper), EdgeLabelPlacement::tail);
    LLabel* toLower = e.label(e.edgeTo(t1, lower), EdgeLabelPlacement::tail);
    run<EndLabelPreprocessor>(*e.g.graph);
    run<EndLabelSorter>(*e.g.graph);
    EXPECT_EQ(labelsOf(*e.cell()), (std::vector<LLabel*>{toLower, toUpper, l1, l2, a3, b3}));
}

TEST(EndLabelSorter, ALonePortIsNeitherSortedNorNumbered) {
    EndLabelGraph e;
    e.label(e.edgeTo(e.target()), EdgeLabelPlacement::tail);
    run<EndLabelPreprocessor>(*e.g.graph);
    e.node->id = 99;
    run<EndLabelSorter>(*e.g.graph);
    EXPECT_EQ(e.node->id, 99);
}

TEST(EndLabelPostprocessor, MovesCellsWithTheirNodeAndPlacesTheLabels) {
    EndLabelGraph e;
    LLabel* label = e.label(e.edgeTo(e.target()), EdgeLabelPlacement::tail);
    run<EndLabelPreprocessor>(*e.g.graph);
    const auto cells = Ref<EndLabelCells>(EndLabelCells::of(*e.node));
    e.node->position().set(50, 80);
    run<EndLabelPostprocessor>(*e.g.graph);
    EXPECT_EQ(cells->cellOf(e.port)->getCellRectangle(), VazRectangle(152, 75, 40, 12));
    EXPECT_EQ(label->position(), KVector(152, 75));
    EXPECT_FALSE(e.node->containsProperty(InternalProperties::END_LABELS));
}

}  // namespace
}  // namespace kavel
