// Comment boxes: a box that hangs on one node through one edge leaves the
// graph before layering, recorded above or below that node; the node's
// margins make room for it; after routing it comes back centred above or
// below the node, its edge running to a port on the node's border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/labels/CommentNodeMarginCalculator.h"
#include "layout/layered/labels/CommentPostprocessor.h"
#include "layout/layered/labels/CommentPreprocessor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::CommentNodeMarginCalculator;
using layered::intermediate::CommentPostprocessor;
using layered::intermediate::CommentPreprocessor;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;

// A node (40 x 20) among layerless nodes, and comment boxes on it.
struct Commented {
    testing::LayeredTestGraph g;
    LNode* node = g.node(nullptr, 0, 40, 20);

    LNode* box(double width = 30, double height = 10) {
        LNode* b = g.node(nullptr, 0, width, height);
        b->setProperty(LayeredOptions::COMMENT_BOX, true);
        return b;
    }
    // A box joined to the node by an edge from a port of its own to a new
    // port of the node on the side.
    LNode* attach(double width = 30, double height = 10, PortSide side = PortSide::UNDEFINED) {
        LNode* b = box(width, height);
        g.edge(g.port(b, PortSide::UNDEFINED), g.port(node, side));
        return b;
    }
    std::vector<LNode*> top() const {
        return node->typedValue(InternalProperties::TOP_COMMENTS).value_or(std::vector<LNode*>{});
    }
    std::vector<LNode*> bottom() const {
        return node->typedValue(InternalProperties::BOTTOM_COMMENTS).value_or(std::vector<LNode*>{});
    }
    void preprocess(IVazProgressMonitor* monitor = nullptr) {
        BasicProgressMonitor own;
        CommentPreprocessor().process(*g.graph, monitor ? *monitor : own);
    }
    // The node alone in a layer at (100, 50), as node placement leaves it.
    void placeAndFinish() {
        Layer* layer = g.layer();
        node->setLayer(layer);
        g.graph->layerlessNodes().clear();
        BasicProgressMonitor monitor;
        CommentNodeMarginCalculator().process(*g.graph, monitor);
        node->position().set(100, 50);
        CommentPostprocessor().process(*g.graph, monitor);
    }
};

TEST(CommentBoxes, ABoxComesBackCentredAboveItsNodeWithItsEdgeOnTheTop) {
    Commented c;
    LNode* box = c.attach(30, 10);
    LEdge* edge = box->ports()[0]->outgoingEdges()[0];
    LPort* nodePort = edge->getTarget();
    c.preprocess();
    EXPECT_EQ(c.g.graph->layerlessNodes(), (std::vector<LNode*>{c.node}));
    EXPECT_EQ(c.top(), (std::vector<LNode*>{box}));
    EXPECT_EQ(edge->getTarget(), nullptr);
    EXPECT_TRUE(c.node->ports().empty()) << "the edgeless port leaves the node";

    c.placeAndFinish();
    EXPECT_EQ(c.node->margin().top, 20) << "box height + comment-node spacing";
    EXPECT_EQ(box->position(), KVector(105, 30)) << "centred, its top at the widened margin";
    EXPECT_EQ(box->getLayer(), c.node->getLayer());
    EXPECT_EQ(edge->getTarget(), nodePort);
    EXPECT_EQ(nodePort->getNode(), c.node);
    EXPECT_EQ(nodePort->getAbsoluteAnchor(), KVector(120, 50)) << "the middle of the node's top";
    EXPECT_EQ(box->ports()[0]->getAbsoluteAnchor(), KVector(120, 40)) << "the middle of the box's bottom";
}

TEST(CommentBoxes, FurtherBoxesGoToTheShorterList) {
    // The lists are stored values: each box's list is written back, so the
    // next box sees it (top, bottom, then top again on a tie).
    Commented c;
    LNode* first = c.attach();
    LNode* second = c.attach();
    LNode* third = c.attach();
    c.preprocess();
    EXPECT_EQ(c.top(), (std::vector<LNode*>{first, third}));
    EXPECT_EQ(c.bottom(), (std::vector<LNode*>{second}));
    EXPECT_TRUE(c.g.graph->layerlessNodes().size() == 1);
}

TEST(CommentBoxes, FixedSidesAndLabelsChooseTheSide) {
    {
        // Side-fixed ports: a connection on the north side sends every box
        // below, whatever the lists hold.
        Commented c;
        c.node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
        c.g.edge(c.g.port(c.g.node(nullptr), PortSide::SOUTH), c.g.port(c.node, PortSide::NORTH));
        LNode* a = c.attach();
        LNode* b = c.attach();
        c.preprocess();
        EXPECT_EQ(c.bottom(), (std::vector<LNode*>{a, b}));
        EXPECT_TRUE(c.top().empty());
    }
    {
        // Labels in the node's upper half: the first box goes below.
        Commented c;
        LLabel* label = LLabel::create(c.g.arena(), "title");
        label->size().set(20, 6);
        label->position().set(10, 2);
        c.node->labels().push_back(label);
        LNode* a = c.attach();
        c.preprocess();
        EXPECT_EQ(c.bottom(), (std::vector<LNode*>{a}));
    }
}

TEST(CommentBoxes, ARowWiderThanItsNodeWidensBothSideMargins) {
    // Forced to the top by a south connection: widths 30 and 50 over a node
    // 40 wide, 10 apart: a row 90 wide, 25 beyond each side.
    Commented c;
    c.node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
    c.g.edge(c.g.port(c.node, PortSide::SOUTH), c.g.port(c.g.node(nullptr), PortSide::NORTH));
    LNode* a = c.attach(30, 10);
    LNode* b = c.attach(50, 16);
    c.preprocess();
    ASSERT_EQ(c.top(), (std::vector<LNode*>{a, b}));
    c.placeAndFinish();
    EXPECT_EQ(c.node->margin().left, 25);
    EXPECT_EQ(c.node->margin().right, 25);
    EXPECT_EQ(c.node->margin().top, 26);
    EXPECT_EQ(a->position(), KVector(75, 30)) << "bottom-aligned with the taller box";
    EXPECT_EQ(b->position(), KVector(115, 24));
}

TEST(CommentBoxes, BoxesThatDoNotQualifyStayAndTheirOnwardEdgesTurn) {
    Commented c;
    // Two edges: the box stays; its edge into a port that has outgoing
    // edges of its own is reversed.
    LNode* box = c.box();
    LPort* through = c.g.port(c.node, PortSide::UNDEFINED);
    c.g.edge(through, c.g.port(c.g.node(nullptr), PortSide::UNDEFINED));
    LEdge* onward = c.g.edge(c.g.port(box, PortSide::UNDEFINED), through);
    c.g.edge(c.g.port(box, PortSide::UNDEFINED), c.g.port(c.g.node(nullptr), PortSide::UNDEFINED));
    // A box on another box stays too.
    LNode* other = c.box();
    c.g.edge(c.g.port(other, PortSide::UNDEFINED), c.g.port(box, PortSide::UNDEFINED));

    BasicProgressMonitor monitor;
    monitor.enableLogging(true);
    c.preprocess(&monitor);
    EXPECT_EQ(c.g.graph->layerlessNodes().size(), 5u);
    EXPECT_EQ(onward->getSource(), through);
    EXPECT_EQ(onward->getTarget()->getNode(), box);
    EXPECT_TRUE(onward->getProperty(InternalProperties::REVERSED));
    EXPECT_TRUE(c.top().empty() && c.bottom().empty());
    EXPECT_EQ(monitor.logMessages(), (std::vector<std::string>{"Found 2 comment boxes"}));
}

}  // namespace
}  // namespace kavel
