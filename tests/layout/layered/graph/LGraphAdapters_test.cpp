// The layered graph seen through the node-sizing adapters.
#include <gtest/gtest.h>

#include <memory>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel {
namespace {

using layered::options::InternalProperties;

// Checks that the node-sizing adapters work on the layered elements themselves, and where they
// cache or copy instead. The fixture gives each test a fresh graph whose arena holds the elements;
// a test wraps them with LGraphAdapters::adapt, changes one side and reads the other. A graph
// adapter collects its nodes from the layers on the first nodes() call and keeps that list, so the
// layers have to be filled before it is asked.
class LGraphAdaptersTest : public ::testing::Test {
protected:
    std::shared_ptr<LGraph> graph = LGraph::create();
    // A reference taken from the graph, so `graph` has to stay declared before it: members are
    // initialised in declaration order.
    LGraphArena& arena = graph->arena();
};

TEST_F(LGraphAdaptersTest, NodesComeFromLayersOnceAndThroughTheFilter) {
    LNode* layerless = LNode::create(*graph);
    graph->layerlessNodes().push_back(layerless);
    auto early = LGraphAdapters::adapt(*graph);
    // A node that is only in the layerless list is not reported. This call also fixes the
    // adapter's list as empty, which the second check below depends on.
    EXPECT_TRUE(early->nodes().empty());
    layerless->setLayer(graph->addLayer());
    EXPECT_TRUE(early->nodes().empty());  // cached

    Layer* second = graph->addLayer();
    LNode* dummy = LNode::create(*graph);
    dummy->setType(NodeType::label);
    dummy->setLayer(second);
    LNode* last = LNode::create(*graph);
    last->setLayer(second);
    // A fresh adapter is needed because `early` keeps its empty list. The filter drops the label
    // dummy, leaving one node from each layer.
    auto filtered =
        LGraphAdapters::adapt(*graph, true, false, [](const LNode& n) { return n.getType() != NodeType::label; });
    auto nodes = filtered->nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(&std::static_pointer_cast<LGraphAdapters::LNodeAdapter>(nodes[0])->element(), layerless);
    EXPECT_EQ(&std::static_pointer_cast<LGraphAdapters::LNodeAdapter>(nodes[1])->element(), last);
    EXPECT_EQ(nodes[0]->graphAdapter(), filtered);
    // Repeated calls hand out the same adapter objects, so they can be compared by pointer.
    EXPECT_EQ(filtered->nodes()[1], nodes[1]);
}

TEST_F(LGraphAdaptersTest, GeometryIsSharedAndGraphsUseTheirOffset) {
    auto g = LGraphAdapters::adapt(*graph);
    // For a graph, position() refers to the graph's offset, so a write to one coordinate lands
    // there directly.
    g->position().x = 5;
    EXPECT_EQ(graph->offset().x, 5);
    g->writePosition(KVector(1, 2));
    EXPECT_EQ(graph->offset(), KVector(1, 2));
    g->writeId(7);
    EXPECT_EQ(graph->id, 7);

    LNode* n = LNode::create(*graph);
    auto node = LGraphAdapters::adapt(*n, false);
    node->size().set(30, 40);
    EXPECT_EQ(n->size(), KVector(30, 40));
    // A node adapted on its own, not through a graph adapter, has no graph adapter to name.
    EXPECT_EQ(node->graphAdapter(), nullptr);

    LEdge* e = LEdge::create(arena);
    e->labels().push_back(LLabel::create(arena, "x"));
    LGraphAdapters::LEdgeAdapter edge(*e);
    edge.writePosition(KVector(3, 3));
    // The write of (3, 3) is dropped: an edge adapter reads as zero position and zero size.
    EXPECT_EQ(edge.readPosition(), KVector(0, 0));
    EXPECT_EQ(edge.readSize(), KVector(0, 0));
    EXPECT_EQ(edge.labels().size(), 1u);
}

TEST_F(LGraphAdaptersTest, MarginAndPaddingAreCopies) {
    LNode* n = LNode::create(*graph);
    auto node = LGraphAdapters::adapt(*n, false);
    VazMargin margin = node->margin();
    margin.left = 9;
    EXPECT_EQ(n->margin().left, 0);
    // Taking the address shows that setMargin() writes into the node's existing margin object, so
    // pointers to it stay valid.
    LMargin* own = &n->margin();
    node->setMargin(margin);
    EXPECT_EQ(&n->margin(), own);
    EXPECT_EQ(n->margin().left, 9);
    // The values run top, right, bottom, left, hence right 2 and bottom 3 below.
    VazPadding padding(1, 2, 3, 4);
    node->setPadding(padding);
    EXPECT_EQ(node->padding().right, 2);
    EXPECT_EQ(n->padding().bottom, 3);
}

TEST_F(LGraphAdaptersTest, PortsLabelsAndProperties) {
    LNode* n = LNode::create(*graph);
    LPort* p = LPort::create(arena);
    p->setNode(n);
    p->side() = PortSide::EAST;
    p->labels().push_back(LLabel::create(arena, "p"));
    LPort* far = LPort::create(arena);
    far->setNode(LNode::create(*graph));
    LEdge* in = LEdge::create(arena);
    in->setSource(far);
    in->setTarget(p);

    auto node = LGraphAdapters::adapt(*n, true);
    // The edge arriving at `p` is not reported by the node adapter; it is found through the port's
    // adapter.
    EXPECT_TRUE(node->incomingEdges().empty());
    auto ports = node->ports();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0], node->ports()[0]);  // made once
    EXPECT_EQ(ports[0]->side(), PortSide::EAST);
    EXPECT_EQ(ports[0]->incomingEdges().size(), 1u);
    EXPECT_EQ(ports[0]->labels()[0]->text(), "p");
    EXPECT_FALSE(ports[0]->hasInsideConnections());
    // Set after the port adapter was made and still seen, so the flag is read from the port at the
    // call.
    p->setProperty(InternalProperties::INSIDE_CONNECTIONS, true);
    EXPECT_TRUE(ports[0]->hasInsideConnections());

    EXPECT_FALSE(node->compoundNode());
    n->setProperty(InternalProperties::COMPOUND_NODE, true);
    EXPECT_TRUE(node->compoundNode());

    const Property<double> withDefault("test.adapters.withDefault", 2.5);
    // An unset property counts as absent even though reading it yields its default, 2.5.
    EXPECT_FALSE(node->hasPropertyOf(withDefault));
    EXPECT_EQ(node->propertyOf<double>(withDefault), 2.5);

    LLabel* label = LLabel::create(arena, "t");
    auto l = LGraphAdapters::adapt(*label);
    EXPECT_EQ(l->labelSide(), LabelSide::UNKNOWN);
    label->setProperty(LABEL_SIDE(), LabelSide::BELOW);
    EXPECT_EQ(l->labelSide(), LabelSide::BELOW);
    EXPECT_EQ(l->text(), "t");
}

}  // namespace
}  // namespace kavel
