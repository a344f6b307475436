// Long edges cut into chains of dummies before crossing minimisation and
// joined back after routing, with their routes, junction points and labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/intermediate/LongEdgeJoiner.h"
#include "layout/layered/intermediate/LongEdgeSplitter.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::LongEdgeJoiner;
using layered::intermediate::LongEdgeSplitter;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;

// Runs the splitter and the joiner on hand-built layers, alone or one after the other, and checks
// how ports, edges and dummies are linked. spanningEdge() sets source and target, which the tests
// then use to find the segments: the original edge object stays the first segment, and the last
// one arrives at target. Joining undoes this, so the original edge must end at target again with
// the bend points, junction points and labels of the later segments. The tests that build their
// own graph leave source and target null.
class LongEdgesTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;
    BasicProgressMonitor monitor;

    // Layers 0..count-1 and an edge from a node of the first to a node of the last.
    LEdge* spanningEdge(int layerCount) {
        std::vector<Layer*> layers;
        for (int i = 0; i < layerCount; ++i) layers.push_back(g.layer());
        // Needs at least one layer, and two for the ends to differ. With four layers the edge
        // passes layers 1 and 2, so splitting makes two dummies.
        source = g.port(g.node(layers.front()), PortSide::EAST, 5);
        target = g.port(g.node(layers.back()), PortSide::WEST, 5);
        return g.edge(source, target);
    }
    void split() { LongEdgeSplitter().process(*g.graph, monitor); }
    void join() {
        // The fixture's monitor may already have been used by split(), so joining gets its own.
        BasicProgressMonitor joinMonitor;
        LongEdgeJoiner().process(*g.graph, joinMonitor);
    }
    std::vector<LNode*> dummiesIn(const Layer* layer) {
        std::vector<LNode*> dummies;
        for (LNode* node : layer->nodes()) {
            // Label dummies are left out, so an empty result does not mean that the layer has no
            // dummies of other types.
            if (node->getType() == NodeType::longEdge) dummies.push_back(node);
        }
        return dummies;
    }

    LPort* source = nullptr;
    LPort* target = nullptr;
};

// With two layers an edge has no layer in between to cross. With none, the loop at the end checks
// nothing and only the monitor's state counts.
TEST_F(LongEdgesTest, GraphsOfUpToTwoLayersStayAsTheyAre) {
    for (int layers : {0, 1, 2}) {
        testing::LayeredTestGraph small;
        for (int i = 0; i < layers; ++i) small.layer();
        if (layers == 2) {
            small.edge(small.port(small.node(small.graph->layers()[0]), PortSide::EAST),
                       small.port(small.node(small.graph->layers()[1]), PortSide::WEST));
        }
        BasicProgressMonitor m;
        LongEdgeSplitter().process(*small.graph, m);
        EXPECT_EQ(m.taskName(), "Edge splitting");
        EXPECT_TRUE(m.isClosed());
        for (Layer* layer : small.graph->layers()) EXPECT_TRUE(dummiesIn(layer).empty());
    }
}

TEST_F(LongEdgesTest, ShortInLayerAndSelfLoopEdgesStayWhole) {
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    // The third layer stays empty but is needed: a graph of two layers is skipped as a whole, and
    // the test would pass without the edges being looked at.
    g.layer();
    LNode* a = g.node(l0);
    LNode* b = g.node(l0, 40);
    LNode* c = g.node(l1);
    g.edge(g.port(a, PortSide::EAST), g.port(c, PortSide::WEST));
    g.edge(g.port(a, PortSide::EAST), g.port(b, PortSide::EAST));
    g.edge(g.port(a, PortSide::EAST), g.port(a, PortSide::WEST));
    split();
    for (Layer* layer : g.graph->layers()) EXPECT_TRUE(dummiesIn(layer).empty());
}

TEST_F(LongEdgesTest, AnEdgeOverThreeLayersBecomesAChainThroughTwoDummies) {
    LEdge* edge = spanningEdge(4);
    // Its source is in no layer; it is here only to give target a second incoming edge whose place
    // can be compared.
    LEdge* other = g.edge(g.port(g.node(nullptr), PortSide::EAST), target);  // already in target's list
    split();
    auto& layers = g.graph->layers();
    ASSERT_EQ(dummiesIn(layers[1]).size(), 1u);
    ASSERT_EQ(dummiesIn(layers[2]).size(), 1u);
    LNode* d1 = dummiesIn(layers[1])[0];
    LNode* d2 = dummiesIn(layers[2])[0];

    // The split edge now ends at the first dummy's west port.
    EXPECT_EQ(edge->getSource(), source);
    EXPECT_EQ(edge->getTarget()->getNode(), d1);
    EXPECT_EQ(edge->getTarget()->getSide(), PortSide::WEST);
    // The west port comes first and the east port second. The tests rely on this when they follow
    // a chain through ports()[1].
    ASSERT_EQ(d1->ports().size(), 2u);
    LEdge* middle = d1->ports()[1]->outgoingEdges().at(0);
    EXPECT_EQ(d1->ports()[1]->getSide(), PortSide::EAST);
    EXPECT_EQ(middle->getTarget()->getNode(), d2);
    LEdge* last = d2->ports()[1]->outgoingEdges().at(0);
    EXPECT_EQ(last->getTarget(), target);
    // Before the split the original edge stood ahead of other. Its new last segment is appended,
    // not put in the old place.
    EXPECT_EQ(target->incomingEdges(), (std::vector<LEdge*>{other, last}));

    for (LNode* dummy : {d1, d2}) {
        EXPECT_EQ(dummy->getProperty(InternalProperties::LONG_EDGE_SOURCE), source);
        EXPECT_EQ(dummy->getProperty(InternalProperties::LONG_EDGE_TARGET), target);
        EXPECT_EQ(dummy->getProperty(LayeredOptions::PORT_CONSTRAINTS), PortConstraints::fixedPos);
    }
    // Each dummy names the edge that was cut to make it. The chain grows from the source: cutting
    // the edge yields middle, and cutting middle yields last.
    EXPECT_EQ(d1->getProperty(InternalProperties::ORIGIN), edge);
    EXPECT_EQ(d2->getProperty(InternalProperties::ORIGIN), middle);
}

TEST_F(LongEdgesTest, DummyHeightAndPortsFollowTheEdgeThickness) {
    struct Case {
        std::optional<double> thickness;
        double height;
        double portY;
        std::optional<double> storedAfter;
    };
    // The ports sit at half the height, rounded down: 3 gives 1 and 1 gives 0. Without a thickness
    // the dummy is 1 high, and a negative thickness becomes 0 on the dummy and on the edge itself.
    for (const Case& c : {Case{3.0, 3, 1, 3.0}, Case{std::nullopt, 1, 0, std::nullopt}, Case{-2.0, 0, 0, 0.0}}) {
        testing::LayeredTestGraph t;
        Layer* l0 = t.layer();
        Layer* l1 = t.layer();
        Layer* l2 = t.layer();
        LEdge* e = t.edge(t.port(t.node(l0), PortSide::EAST), t.port(t.node(l2), PortSide::WEST));
        if (c.thickness) e->setProperty(LayeredOptions::EDGE_THICKNESS, *c.thickness);
        BasicProgressMonitor m;
        LongEdgeSplitter().process(*t.graph, m);
        ASSERT_EQ(l1->nodes().size(), 1u);
        LNode* dummy = l1->nodes()[0];
        EXPECT_EQ(dummy->size().y, c.height);
        for (LPort* p : dummy->ports()) {
            EXPECT_EQ(p->position().y, c.portY);
            EXPECT_EQ(p->anchor(), KVector(0, 0));
        }
        if (c.storedAfter) {
            EXPECT_EQ(e->typedValue(LayeredOptions::EDGE_THICKNESS), c.storedAfter);
        } else {
            // The fallback height must not be written to the edge, or it would look like a
            // thickness somebody had set.
            EXPECT_FALSE(e->containsProperty(LayeredOptions::EDGE_THICKNESS));
        }
    }
}

TEST_F(LongEdgesTest, JunctionPointsStayOnTheFirstSegmentAndHeadLabelsMoveToTheLast) {
    LEdge* edge = spanningEdge(3);
    edge->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{{1, 2}}));
    LLabel* head = LLabel::create(g.arena(), "head");
    head->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::head);
    LLabel* tail = LLabel::create(g.arena(), "tail");
    tail->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::tail);
    LLabel* plain = LLabel::create(g.arena(), "plain");
    edge->labels() = {head, tail, plain};
    split();

    LEdge* last = target->incomingEdges().at(0);
    // If the edge had not been split, the checks below would compare it with itself.
    ASSERT_NE(last, edge);
    EXPECT_TRUE(edge->containsProperty(LayeredOptions::JUNCTION_POINTS));
    EXPECT_FALSE(last->containsProperty(LayeredOptions::JUNCTION_POINTS));
    // Only the head label belongs near the target. Tail labels and labels without a placement stay
    // on the first segment.
    EXPECT_EQ(edge->labels(), (std::vector<LLabel*>{tail, plain}));
    EXPECT_EQ(last->labels(), (std::vector<LLabel*>{head}));
    // The head label now sits on another edge object, so it keeps a link to the edge it came from.
    EXPECT_EQ(head->getProperty(InternalProperties::END_LABEL_EDGE), edge);
}

TEST_F(LongEdgesTest, ADummyAfterALabelDummyTakesItsEnds) {
    Layer* l0 = g.layer();
    Layer* l1 = g.layer();
    g.layer();
    Layer* l3 = g.layer();
    LNode* labelDummy = g.node(l1);
    labelDummy->setType(NodeType::label);
    LPort* realSource = g.port(g.node(l0), PortSide::EAST);
    LPort* realTarget = g.port(g.node(l3), PortSide::WEST);
    labelDummy->setProperty(InternalProperties::LONG_EDGE_SOURCE, realSource);
    labelDummy->setProperty(InternalProperties::LONG_EDGE_TARGET, realTarget);
    // The edge runs from layer 1 to layer 3 and starts at the label dummy, not at realSource.
    // Since it already ends at realTarget, it is the source check below that shows the ends were
    // taken from the label dummy.
    g.edge(g.port(labelDummy, PortSide::EAST), realTarget);
    split();
    auto dummies = dummiesIn(g.graph->layers()[2]);
    ASSERT_EQ(dummies.size(), 1u);
    EXPECT_EQ(dummies[0]->getProperty(InternalProperties::LONG_EDGE_SOURCE), realSource);
    EXPECT_EQ(dummies[0]->getProperty(InternalProperties::LONG_EDGE_TARGET), realTarget);
    EXPECT_TRUE(dummies[0]->getProperty(InternalProperties::LONG_EDGE_HAS_LABEL_DUMMIES));
}

TEST_F(LongEdgesTest, JoiningRestoresOneEdgeWithEveryRouteAndJunctionPointInOrder) {
    LEdge* edge = spanningEdge(4);
    LEdge* before = g.edge(g.port(g.node(nullptr), PortSide::EAST), target);
    split();
    LEdge* after = g.edge(g.port(g.node(nullptr), PortSide::EAST), target);
    LNode* d1 = dummiesIn(g.graph->layers()[1])[0];
    LNode* d2 = dummiesIn(g.graph->layers()[2])[0];
    // The segments are fetched before joining, because afterwards the dummies are no longer in the
    // layers.
    LEdge* middle = d1->ports()[1]->outgoingEdges()[0];
    LEdge* last = d2->ports()[1]->outgoingEdges()[0];
    edge->bendPoints().add(1, 1);
    middle->bendPoints().add(2, 2);
    last->bendPoints().add(3, 3);
    // Only a later segment has junction points: the merged edge gets copies.
    middle->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{{2, 2}}));
    last->setProperty(LayeredOptions::JUNCTION_POINTS, makeRef<KVectorChain>(KVectorChain{{3, 3}}));
    LLabel* label = LLabel::create(g.arena(), "on the last segment");
    last->labels().push_back(label);

    join();
    for (Layer* layer : g.graph->layers()) EXPECT_TRUE(dummiesIn(layer).empty());
    EXPECT_EQ(edge->getSource(), source);
    EXPECT_EQ(edge->getTarget(), target);
    // Splitting left before ahead of last, and after was added behind it. The joined edge takes
    // the place of last, not the end of the list, so the order of edges at the port survives.
    EXPECT_EQ(target->incomingEdges(), (std::vector<LEdge*>{before, edge, after}));
    EXPECT_EQ(edge->bendPoints(), (KVectorChain{{1, 1}, {2, 2}, {3, 3}}));
    auto* junctions = edge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
    ASSERT_NE(junctions, nullptr);
    EXPECT_EQ(*junctions, (KVectorChain{{2, 2}, {3, 3}}));
    EXPECT_EQ(edge->labels(), (std::vector<LLabel*>{label}));
    // The merged segment must be detached at both ends, or the ports would still list an edge that
    // is no longer part of the graph.
    EXPECT_EQ(last->getSource(), nullptr);
    EXPECT_EQ(last->getTarget(), nullptr);
}

TEST_F(LongEdgesTest, UnnecessaryBendpointsMarkWhereTheEdgePassedEachDummy) {
    LEdge* edge = spanningEdge(4);
    split();
    LNode* d1 = dummiesIn(g.graph->layers()[1])[0];
    LNode* d2 = dummiesIn(g.graph->layers()[2])[0];
    d1->position().set(50, 7);
    d2->position().set(90, 7);
    // The segments have no bend points of their own, so both expected points come from the
    // dummies. Without a thickness their ports are at height 0, and the points match the dummy
    // positions (50, 7) and (90, 7).
    g.graph->setProperty(LayeredOptions::UNNECESSARY_BENDPOINTS, true);
    join();
    EXPECT_EQ(edge->bendPoints(), (KVectorChain{{50, 7}, {90, 7}}));
}

// Only nodes of type longEdge are joined away, so both nodes here must stay, in their order.
TEST_F(LongEdgesTest, JoinerLeavesLabelDummiesAndGraphsWithoutDummies) {
    Layer* l0 = g.layer();
    LNode* labelDummy = g.node(l0);
    labelDummy->setType(NodeType::label);
    LNode* normal = g.node(l0, 30);
    join();
    EXPECT_EQ(l0->nodes(), (std::vector<LNode*>{labelDummy, normal}));
}

}  // namespace
}  // namespace kavel
