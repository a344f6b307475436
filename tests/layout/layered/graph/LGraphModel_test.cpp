// The layered graph model: mirrored lists kept in step by the setters, the
// port side index, edge reversal and the debugging texts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layout/core/KVectorChain.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;
namespace {

using layered::options::PortType;

// Pins down how the layered graph model keeps its two-way links: nodes with layers, ports with
// nodes, edges with ports. The fixture makes elements in the graph's arena and links them through
// the setters, which update the element's own field and the lists of the old and new owner
// together. Some tests edit a list directly to show what the setters then repair. Others cover
// what is derived from the lists, such as indices, port side runs and texts, and what the arena
// does with its elements.
class LGraphModelTest : public ::testing::Test {
protected:
    std::shared_ptr<LGraph> graph = LGraph::create();
    LGraphArena& arena = graph->arena();

    LNode* node() { return LNode::create(*graph); }
    // The side is written through the reference from side(), not with setSide(), which also moves
    // the anchor. The port is already in its owner's list by then, so a side index is only right
    // if it is built after this returns.
    LPort* port(LNode* owner, PortSide side = PortSide::UNDEFINED) {
        LPort* p = LPort::create(arena);
        p->setNode(owner);
        p->side() = side;
        return p;
    }
    // Both ends append, so a port's edge lists follow the order in which the tests create edges;
    // many expected lists rely on that.
    LEdge* edge(LPort* from, LPort* to) {
        LEdge* e = LEdge::create(arena);
        e->setSource(from);
        e->setTarget(to);
        return e;
    }
};

TEST_F(LGraphModelTest, GraphActualSizeAddsPaddingAndLeavesSize) {
    EXPECT_EQ(graph->getActualSize(), KVector(0, 0));
    graph->padding().setValues(1, 4, 2, 3);  // top, right, bottom, left
    graph->size().set(10, 20);
    // Width is 10 + 3 left + 4 right = 17, height 20 + 1 top + 2 bottom = 23.
    EXPECT_EQ(graph->getActualSize(), KVector(17, 23));
    EXPECT_EQ(graph->size(), KVector(10, 20));
}

TEST_F(LGraphModelTest, LayersKnowTheirIndexOnlyWhileListed) {
    // Creating a layer gives it an owner but does not list it, and the index is its place in the
    // owner's list, hence -1.
    Layer* loose = Layer::create(*graph);
    EXPECT_EQ(loose->getIndex(), -1);
    EXPECT_EQ(loose->toString(), "L_-1[]");
    EXPECT_EQ(&loose->owner(), graph.get());

    Layer* first = graph->addLayer();
    Layer* second = graph->addLayer();
    EXPECT_EQ(first->getIndex(), 0);
    EXPECT_EQ(second->getIndex(), 1);
    graph->removeLayer(first);
    EXPECT_EQ(second->getIndex(), 0);

    graph->layers().push_back(second);  // listed twice through a direct edit
    // One call takes out both listings, not just the first.
    graph->removeLayer(second);
    EXPECT_TRUE(graph->layers().empty());
    graph->removeLayer(loose);  // not listed: nothing happens
    EXPECT_TRUE(graph->layers().empty());

    LNode* kept = node();
    LNode* twice = node();
    graph->layerlessNodes() = {twice, kept, twice};
    graph->removeLayerlessNode(twice);
    EXPECT_EQ(graph->layerlessNodes(), (std::vector<LNode*>{kept}));
    EXPECT_EQ(twice->graphField(), graph.get());  // the node itself is untouched
}

TEST_F(LGraphModelTest, SetLayerKeepsBothSidesInStep) {
    Layer* a = graph->addLayer();
    Layer* b = graph->addLayer();
    LNode* n0 = node();
    LNode* n1 = node();
    LNode* n2 = node();
    LNode* moving = node();
    for (LNode* n : {n0, moving, n1, n2}) n->setLayer(a);
    EXPECT_EQ(a->nodes(), (std::vector<LNode*>{n0, moving, n1, n2}));

    // Within its own layer, the index counts after the node left its place.
    moving->setLayer(2, *a);
    // With `moving` taken out the list is n0, n1, n2, so index 2 lands before n2. Counted with it
    // still in place, 2 would mean before n1 and nothing would change.
    EXPECT_EQ(a->nodes(), (std::vector<LNode*>{n0, n1, moving, n2}));
    // Its current layer again: to the end.
    moving->setLayer(a);
    EXPECT_EQ(a->nodes(), (std::vector<LNode*>{n0, n1, n2, moving}));
    // An index past the end appends.
    moving->setLayer(10, *b);
    EXPECT_EQ(b->nodes(), (std::vector<LNode*>{moving}));
    EXPECT_EQ(a->nodes(), (std::vector<LNode*>{n0, n1, n2}));
    EXPECT_EQ(moving->getLayer(), b);
    EXPECT_EQ(moving->getIndex(), 0);
    EXPECT_EQ(n2->getIndex(), 2);

    // A null layer takes the node out of its list and leaves it in none, so its index falls to -1.
    moving->setLayer(nullptr);
    EXPECT_TRUE(b->nodes().empty());
    EXPECT_EQ(moving->getLayer(), nullptr);
    EXPECT_EQ(moving->getIndex(), -1);
}

TEST_F(LGraphModelTest, SetNodesLeavesOldListsAlone) {
    Layer* a = graph->addLayer();
    Layer* b = graph->addLayer();
    LNode* n = node();
    n->setLayer(a);
    // setNodes() points the node at its new layer but does not take it out of the old one. Until
    // the caller clears the old list, the node is listed in both; setLayer() is the call that
    // moves it.
    b->setNodes({n});
    EXPECT_EQ(n->getLayer(), b);
    EXPECT_EQ(a->nodes(), (std::vector<LNode*>{n}));
    EXPECT_EQ(b->nodes(), (std::vector<LNode*>{n}));
}

TEST_F(LGraphModelTest, NodeGraphFallsBackOnLayerOwner) {
    // Made from the arena alone, the node has no graph of its own. getGraph() then answers with
    // the layer's owner, while the field itself stays null.
    LNode* loose = LNode::create(arena);
    EXPECT_EQ(loose->getGraph(), nullptr);
    loose->setLayer(graph->addLayer());
    EXPECT_EQ(loose->getGraph(), graph.get());
    EXPECT_EQ(loose->graphField(), nullptr);
}

TEST_F(LGraphModelTest, IdentityNotContents) {
    LNode* a = node();
    LNode* b = node();
    ElementHash hash;
    EXPECT_NE(a, b);
    EXPECT_NE(hash(a), hash(b));
    // The hash must survive changes to id and position; otherwise an element edited while in an
    // ElementSet could no longer be found there.
    std::size_t before = hash(a);
    a->id = 42;
    a->position().set(5, 6);
    EXPECT_EQ(hash(a), before);
    ElementSet<LNode> set{a};
    EXPECT_TRUE(set.contains(a));
    EXPECT_FALSE(set.contains(b));
}

// Holds a counted reference, so an option store that is not released shows up in the count.
const Property<Ref<KVectorChain>> HELD_POINTS("test.model.heldPoints");
// The default -1 cannot be mistaken for a stored value, since the test stores i * 100 + k, which
// is zero or more.
const Property<int> NUMBERED[12] = {
    {"test.model.n0", -1}, {"test.model.n1", -1}, {"test.model.n2", -1},  {"test.model.n3", -1},
    {"test.model.n4", -1}, {"test.model.n5", -1}, {"test.model.n6", -1},  {"test.model.n7", -1},
    {"test.model.n8", -1}, {"test.model.n9", -1}, {"test.model.n10", -1}, {"test.model.n11", -1},
};

// Elements and their option stores sit in the run's arena in chunks:
// thousands of each kind keep their places and values while more are made,
// and when the arena goes every element, in a full chunk or the last one,
// still releases what it holds.
TEST(LGraphArenaTest, ElementsStayPutAndReleaseWhatTheyHold) {
    // Made outside the inner scope so that it outlives the graph and can be counted afterwards.
    Ref<KVectorChain> held = makeRef<KVectorChain>();
    {
        std::shared_ptr<LGraph> graph = LGraph::create();
        std::vector<LNode*> nodes;
        std::vector<LLabel*> labels;
        for (int i = 0; i < 3001; ++i) {
            nodes.push_back(LNode::create(*graph));
            nodes.back()->id = i;
            nodes.back()->setProperty(HELD_POINTS, held);
            // Long enough to live on the heap, not inside the string.
            labels.push_back(LLabel::create(graph->arena(), std::string(40, static_cast<char>('a' + i % 26))));
            nodes.back()->labels().push_back(labels.back());
        }
        // Stores of every size, grown one value at a time: blocks given back
        // by a growing store are taken again by others, never shared.
        for (int i = 0; i < 3001; ++i) {
            // Node i gets i % 12 values besides its held points, so neighbouring stores end at
            // different sizes. Node 27, for example, gets three: 2700, 2701 and 2702.
            for (int k = 0; k < i % 12; ++k) nodes[i]->setProperty(NUMBERED[k], i * 100 + k);
        }
        for (int i = 0; i < 3001; ++i) {
            for (int k = 0; k < 12; ++k) {
                // Values past the node's own count must read as the default: node 27 gives 2700,
                // 2701, 2702 and then -1 nine times. A block shared by two stores would show
                // another node's numbers here.
                ASSERT_EQ(nodes[i]->getProperty(NUMBERED[k]), k < i % 12 ? i * 100 + k : -1) << i << " " << k;
            }
            ASSERT_EQ(nodes[i]->id, i);
            ASSERT_EQ(nodes[i]->labels().front(), labels[i]);
            ASSERT_EQ(labels[i]->text(), std::string(40, static_cast<char>('a' + i % 26)));
        }
        // One reference from each of the 3001 nodes plus `held` itself.
        EXPECT_EQ(held->referenceCount(), 3002u);
    }
    // Leaving the scope dropped the graph and its arena with it. A single node whose store was not
    // released would keep the count above 1.
    EXPECT_EQ(held->referenceCount(), 1u);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature. The feature test sits
// in an inner #if so that a compiler without __has_feature does not have to parse it.
#define KAVEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVEL_TEST_ASAN 1
#endif
#endif

const Property<KVector> PLACE("test.model.place");

// A pointer kept into an option store past the store's move: the store grew
// and gave its block back to the arena. AddressSanitizer reports the read
// through it, as it would one of freed heap memory; only it sees into the
// arena's blocks, so the test runs under it alone.
TEST(LGraphArenaDeathTest, AReadThroughAStaleHolderIsReported) {
#ifndef KAVEL_TEST_ASAN
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    // In this style the death test runs the test binary again for the dying statement instead of
    // carrying on from a fork, which is safer if threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readAfterGrowth = [](bool stale) {
        std::shared_ptr<LGraph> graph = LGraph::create();
        LNode* node = LNode::create(*graph);
        node->setProperty(PLACE, KVector(3, 4));
        const KVector* held = node->propertyPointer(PLACE);
        // Four more values make the store outgrow its block and move, so `held` now points into
        // the block that was given back.
        for (int k = 0; k < 4; ++k) node->setProperty(NUMBERED[k], k);
        if (!stale) held = node->propertyPointer(PLACE);
        // The volatile target keeps the compiler from dropping the read, which is the access the
        // sanitizer has to see.
        const volatile double x = held->x;
        return x;
    };
    // The control run: the same growth with the pointer fetched again reads 3, so the death below
    // comes from the stale pointer alone.
    EXPECT_EQ(readAfterGrowth(false), 3);
    EXPECT_DEATH(readAfterGrowth(true), "use-after-poison");
#endif
}

TEST_F(LGraphModelTest, ShapesHandOutTheirOwnVectors) {
    LNode* n = node();
    n->size().x = 30;
    EXPECT_EQ(n->getSize().x, 30);
    n->setPosition(KVector(1, 2));
    // getPosition() hands out the node's own vector, so only y changes: (1, 2) becomes (1, 7).
    n->getPosition().y = 7;
    EXPECT_EQ(n->position(), KVector(1, 7));
}

// A processor may add or remove layers (or nodes of a layer) while it walks
// them: the walk sees the list as it was when it began.
TEST_F(LGraphModelTest, IteratingWalksTheListAsItWasAtTheStart) {
    Layer* first = graph->addLayer();
    Layer* second = graph->addLayer();
    std::vector<Layer*> visited;
    for (Layer* layer : *graph) {
        visited.push_back(layer);
        graph->addLayer();
        // `second` is removed before the walk reaches it and is visited all the same, while the
        // layers added on the way are not.
        if (layer == first) graph->removeLayer(second);
    }
    EXPECT_EQ(visited, (std::vector<Layer*>{first, second}));
    // Two layers at the start, one added in each of two rounds, one removed: 2 + 2 - 1 = 3.
    EXPECT_EQ(graph->layers().size(), 3u);

    LNode* a = node();
    LNode* b = node();
    a->setLayer(first);
    b->setLayer(first);
    std::vector<LNode*> walked;
    for (LNode* n : *first) {
        walked.push_back(n);
        node()->setLayer(first);
        // As with the layers, b has left by the time the walk gets to it, and a loop body must
        // expect such nodes. Again 2 + 2 - 1 = 3 remain.
        if (n == a) b->setLayer(nullptr);
    }
    EXPECT_EQ(walked, (std::vector<LNode*>{a, b}));
    EXPECT_EQ(first->nodes().size(), 3u);
}

TEST_F(LGraphModelTest, SetNodeMovesPortsBetweenLists) {
    LNode* a = node();
    LNode* b = node();
    LPort* p = port(a);
    LPort* q = port(a);
    EXPECT_EQ(a->ports(), (std::vector<LPort*>{p, q}));
    // One call takes the port out of a's list and appends it to b's. The port's index is its place
    // in the current owner's list, so it starts again at 0.
    p->setNode(b);
    EXPECT_EQ(a->ports(), (std::vector<LPort*>{q}));
    EXPECT_EQ(b->ports(), (std::vector<LPort*>{p}));
    EXPECT_EQ(p->getNode(), b);
    EXPECT_EQ(p->getIndex(), 0);
    p->setNode(nullptr);
    EXPECT_TRUE(b->ports().empty());
    EXPECT_EQ(p->getIndex(), -1);
}

TEST_F(LGraphModelTest, SetSourceAndTargetKeepEdgeListsInStep) {
    LNode* a = node();
    LNode* b = node();
    LPort* out = port(a);
    LPort* in = port(b);
    LEdge* e1 = edge(out, in);
    LEdge* e2 = edge(out, in);
    EXPECT_EQ(out->outgoingEdges(), (std::vector<LEdge*>{e1, e2}));
    EXPECT_EQ(in->incomingEdges(), (std::vector<LEdge*>{e1, e2}));

    // Setting the port an edge already has is not without effect: the edge leaves its place and is
    // appended.
    e1->setSource(out);  // the same port: to the end
    EXPECT_EQ(out->outgoingEdges(), (std::vector<LEdge*>{e2, e1}));

    out->outgoingEdges().push_back(e2);  // listed twice through a direct edit
    // The list is e2, e1, e2 at this point; detaching e2 removes both entries and leaves e1.
    e2->setSource(nullptr);
    EXPECT_EQ(out->outgoingEdges(), (std::vector<LEdge*>{e1}));
    EXPECT_EQ(e2->getSource(), nullptr);

    LEdge* e3 = LEdge::create(arena);
    // Inserts ahead of e1 and e2 instead of appending. The edge has no source yet, so one end can
    // be attached without the other.
    e3->setTargetAndInsertAtIndex(in, 0);
    EXPECT_EQ(in->incomingEdges(), (std::vector<LEdge*>{e3, e1, e2}));
    // A node keeps its edges on its ports; the node's query gathers them from there.
    EXPECT_EQ(a->getOutgoingEdges(), (std::vector<LEdge*>{e1}));
    EXPECT_EQ(b->getIncomingEdges(), (std::vector<LEdge*>{e3, e1, e2}));
}

TEST_F(LGraphModelTest, EdgePredicatesAndOtherEnds) {
    LNode* a = node();
    LNode* b = node();
    LPort* pa = port(a);
    LPort* pa2 = port(a);
    LPort* pb = port(b);
    // The ends are different ports of one node: a self-loop is decided by node, not by port. It
    // does not count as an in-layer edge although both ends share a layer.
    LEdge* loop = edge(pa, pa2);
    LEdge* ab = edge(pa, pb);
    EXPECT_TRUE(loop->isSelfLoop());
    EXPECT_FALSE(loop->isInLayerEdge());
    EXPECT_FALSE(ab->isSelfLoop());
    EXPECT_TRUE(ab->isInLayerEdge());  // neither end node is in a layer
    // With only a in a layer the ends differ, so the edge stops being in-layer until b joins the
    // same layer.
    a->setLayer(graph->addLayer());
    EXPECT_FALSE(ab->isInLayerEdge());
    b->setLayer(a->getLayer());
    EXPECT_TRUE(ab->isInLayerEdge());

    EXPECT_EQ(ab->getOther(pa), pb);
    EXPECT_EQ(ab->getOther(pb), pa);
    // pa2 is not an end of this edge, and a port that is not an end comes back unchanged. A caller
    // cannot take the result as proof that the edge touches the port.
    EXPECT_EQ(ab->getOther(pa2), pa2);
    EXPECT_EQ(ab->getOther(a), b);
    EXPECT_EQ(loop->getOther(a), a);
    EXPECT_EQ(ab->sourceNode(), a);
    EXPECT_EQ(ab->targetNode(), b);

    // A missing end has no node.
    LEdge* loose = LEdge::create(arena);
    loose->setSource(pb);
    EXPECT_EQ(loose->sourceNode(), b);
    EXPECT_EQ(loose->targetNode(), nullptr);
    // With the other end missing, the node asked about is returned rather than null.
    EXPECT_EQ(loose->getOther(b), b);

    LPort* unowned1 = LPort::create(arena);
    LPort* unowned2 = LPort::create(arena);
    // Two missing nodes do not make a self-loop, whereas two missing layers do count as the same
    // layer in the check below.
    EXPECT_FALSE(edge(unowned1, unowned2)->isSelfLoop());
    EXPECT_TRUE(LEdge::create(arena)->isInLayerEdge());
}

TEST_F(LGraphModelTest, ReverseTurnsEdgeLabelsAndBendPoints) {
    LPort* a = port(node());
    LPort* b = port(node());
    LPort* other = port(b->getNode());
    // `before` and `after` already arrive at a when e is turned. They show that e goes to the end
    // of the incoming list and not to the place its creation order would suggest.
    LEdge* before = edge(other, a);
    LEdge* e = edge(a, b);
    LEdge* after = edge(other, a);
    LLabel* head = LLabel::create(arena, "h");
    head->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::head);
    LLabel* plain = LLabel::create(arena, "c");
    e->labels() = {head, plain};
    e->bendPoints().add(1, 1);
    e->bendPoints().add(2, 2);

    // Without port adaptation the edge keeps its two ports, and they swap roles.
    e->reverse(graph.get(), false);
    EXPECT_EQ(e->getSource(), b);
    EXPECT_EQ(e->getTarget(), a);
    EXPECT_EQ(a->incomingEdges(), (std::vector<LEdge*>{before, after, e}));
    EXPECT_TRUE(a->outgoingEdges().empty());
    EXPECT_EQ(head->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT), EdgeLabelPlacement::tail);
    // Only a placement that was set is turned from head to tail; an unset one stays unset rather
    // than being filled in.
    EXPECT_FALSE(plain->containsProperty(LayeredOptions::EDGE_LABELS_PLACEMENT));
    EXPECT_EQ(e->typedValue(InternalProperties::REVERSED), true);
    // The bend points are turned as well, so they still run from source to target.
    EXPECT_EQ(e->bendPoints(), (KVectorChain{KVector(2, 2), KVector(1, 1)}));

    e->reverse(graph.get(), false);
    EXPECT_EQ(e->getSource(), a);
    EXPECT_EQ(e->getTarget(), b);
    // The second reversal sets the flag back to false; it stays present on the edge, so testing
    // for presence alone does not tell whether an edge is reversed.
    EXPECT_EQ(e->typedValue(InternalProperties::REVERSED), false);
    EXPECT_EQ(e->bendPoints(), (KVectorChain{KVector(1, 1), KVector(2, 2)}));
    EXPECT_EQ(head->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT), EdgeLabelPlacement::head);

    LEdge* dangling = LEdge::create(arena);
    dangling->setSource(a);
    // With the target missing, nothing is swapped and no flag is set.
    dangling->reverse(graph.get(), false);
    EXPECT_EQ(dangling->getSource(), a);
    EXPECT_FALSE(dangling->containsProperty(InternalProperties::REVERSED));
}

TEST_F(LGraphModelTest, ReverseWithAdaptPortsUsesCollectorPorts) {
    LNode* a = node();
    LNode* b = node();
    b->size().set(10, 20);
    LPort* source = port(a);
    LPort* target = port(b);
    // An input collector must not become a source. With adaptation on, the reversed edge leaves b
    // through a different port, one marked as output collector.
    target->setProperty(InternalProperties::INPUT_COLLECT, true);
    LEdge* e = edge(source, target);
    e->reverse(graph.get(), true);
    ASSERT_NE(e->getSource(), target);
    EXPECT_EQ(e->getSource()->getNode(), b);
    EXPECT_EQ(e->getSource()->getSide(), PortSide::EAST);
    // The middle of b's east border: x is the full width 10, y half the height of 20.
    EXPECT_EQ(e->getSource()->position(), KVector(10, 10));
    EXPECT_EQ(e->getSource()->typedValue(InternalProperties::OUTPUT_COLLECT), true);
    EXPECT_EQ(e->getTarget(), source);  // the old source collects nothing
}

TEST_F(LGraphModelTest, PortSideAndAnchor) {
    LPort* p = port(node());
    p->size().set(4, 6);
    p->setSide(PortSide::SOUTH);
    // setSide() puts the anchor in the middle of the outer border. For a 4 by 6 port that is (4 /
    // 2, 6) on the south and (4, 6 / 2) on the east.
    EXPECT_EQ(p->anchor(), KVector(2, 6));
    p->setSide(PortSide::EAST);
    EXPECT_EQ(p->anchor(), KVector(4, 3));
    p->setSide(PortSide::UNDEFINED);
    // Setting UNDEFINED is ignored, so the earlier side and anchor both stand.
    EXPECT_EQ(p->getSide(), PortSide::EAST);
    EXPECT_EQ(p->anchor(), KVector(4, 3));
    p->setExplicitlySuppliedPortAnchor(true);
    // Once the anchor is marked as supplied, a new side is taken over but the anchor stays where
    // it was.
    p->setSide(PortSide::NORTH);
    EXPECT_EQ(p->getSide(), PortSide::NORTH);
    EXPECT_EQ(p->anchor(), KVector(4, 3));
}

TEST_F(LGraphModelTest, AbsoluteAnchor) {
    LNode* n = node();
    n->position().set(10, 20);
    LPort* p = port(n);
    p->position().set(1, 2);
    p->anchor().set(3, 4);
    // Node position, port position and anchor add up: x is 10 + 1 + 3, y is 20 + 2 + 4.
    EXPECT_EQ(p->getAbsoluteAnchor(), KVector(14, 26));
    p->setNode(nullptr);
    // Without a node the answer is the zero vector, not the port's own position plus anchor, which
    // would be (4, 6).
    EXPECT_EQ(p->getAbsoluteAnchor(), KVector(0, 0));
}

TEST_F(LGraphModelTest, PortEdgeQueries) {
    LPort* a = port(node());
    LPort* b = port(node());
    LPort* c = port(node());
    LEdge* in = edge(a, b);
    LEdge* out = edge(b, c);
    LEdge* half = LEdge::create(arena);
    // An edge with no source still counts as incoming, giving degree 2 + 1 = 3 and net flow 2 - 1
    // = 1. The port queries below leave out its missing end.
    half->setTarget(b);
    EXPECT_TRUE(b->isInput());
    EXPECT_TRUE(b->isOutput());
    EXPECT_EQ(b->getDegree(), 3);
    EXPECT_EQ(b->getNetFlow(), 1);
    // Incoming edges come before outgoing ones.
    EXPECT_EQ(b->getConnectedEdges(), (std::vector<LEdge*>{in, half, out}));
    EXPECT_EQ(b->getPredecessorPorts(), (std::vector<LPort*>{a}));
    EXPECT_EQ(b->getConnectedPorts(), (std::vector<LPort*>{a, c}));
    EXPECT_TRUE(LPort::OUTPUT_PREDICATE(a));
    EXPECT_FALSE(LPort::INPUT_PREDICATE(a));
}

TEST_F(LGraphModelTest, PortsByTypeAndSide) {
    LNode* n = node();
    LPort* west = port(n, PortSide::WEST);
    LPort* east = port(n, PortSide::EAST);
    LPort* east2 = port(n, PortSide::EAST);
    LPort* far = port(node());
    edge(far, west);
    edge(east, far);
    EXPECT_EQ(n->getPorts(PortType::UNDEFINED), (std::vector<LPort*>{west, east, east2}));
    EXPECT_EQ(n->getPorts(PortType::INPUT), (std::vector<LPort*>{west}));
    // The type is decided by the edges a port has, so east2, which has none, is neither input nor
    // output and turns up only under UNDEFINED. When a side is given too, both conditions must
    // hold.
    EXPECT_EQ(n->getPorts(PortType::OUTPUT), (std::vector<LPort*>{east}));
    EXPECT_EQ(n->getPorts(PortSide::EAST), (std::vector<LPort*>{east, east2}));
    EXPECT_EQ(n->getPorts(PortType::OUTPUT, PortSide::EAST), (std::vector<LPort*>{east}));
    EXPECT_TRUE(n->getPorts(PortType::INPUT, PortSide::EAST).empty());

    EXPECT_TRUE(LPort::WEST_PREDICATE(west));
    EXPECT_TRUE(LPort::EAST_PREDICATE(east2));
    EXPECT_FALSE(LPort::EAST_PREDICATE(west));
    EXPECT_FALSE(LPort::NORTH_PREDICATE(far));
    LPort* north = port(n, PortSide::NORTH);
    LPort* south = port(n, PortSide::SOUTH);
    EXPECT_TRUE(LPort::NORTH_PREDICATE(north));
    EXPECT_TRUE(LPort::SOUTH_PREDICATE(south));
    EXPECT_FALSE(LPort::SOUTH_PREDICATE(north));
}

// Port sides in list order, with the runs expected for them as begin and end, the end not
// included. A side that has no entry in `runs` is expected to have no range.
struct SideIndexCase {
    std::vector<PortSide> sides;
    std::vector<std::pair<PortSide, std::pair<int, int>>> runs;
};

TEST_F(LGraphModelTest, SideIndexByTable) {
    using S = PortSide;
    // In the third case NORTH occurs in two separate runs and only the later one, 2 to 3, is kept,
    // so the index suits lists where ports of one side stand together. An empty list still records
    // an empty NORTH run.
    const std::vector<SideIndexCase> cases = {
        {{}, {{S::NORTH, {0, 0}}}},
        {{S::EAST, S::EAST, S::WEST}, {{S::EAST, {0, 2}}, {S::WEST, {2, 3}}}},
        {{S::NORTH, S::EAST, S::NORTH}, {{S::NORTH, {2, 3}}, {S::EAST, {1, 2}}}},
        {{S::UNDEFINED, S::NORTH, S::NORTH}, {{S::UNDEFINED, {0, 1}}, {S::NORTH, {1, 3}}}},
    };
    for (const auto& c : cases) {
        LNode* n = node();
        for (PortSide s : c.sides) port(n, s);
        // The index has to be built after the loop, since each port is listed before its side is
        // written.
        n->findPortIndices();
        for (int s = 0; s < 5; ++s) {
            auto side = static_cast<PortSide>(s);
            // Stays empty for a side without a run, and portSideRange() must then be empty too,
            // which is different from an empty run such as (0, 0).
            std::optional<std::pair<int, int>> expected;
            for (const auto& [runSide, range] : c.runs) {
                if (runSide == side) expected = range;
            }
            EXPECT_EQ(n->portSideRange(side), expected) << "side " << s << " of case " << c.sides.size();
        }
    }
}

TEST_F(LGraphModelTest, SideViewsReadRunsAndHonourTheCache) {
    LNode* empty = node();
    EXPECT_TRUE(empty->getPortSideView(PortSide::NORTH).empty());
    EXPECT_TRUE(empty->getPortSideView(PortSide::EAST).empty());
    EXPECT_EQ(empty->portSideRange(PortSide::NORTH), std::make_pair(0, 0));

    LNode* n = node();
    LPort* n1 = port(n, PortSide::NORTH);
    LPort* e1 = port(n, PortSide::EAST);
    LPort* e2 = port(n, PortSide::EAST);
    // No index was asked for beforehand; the view works it out itself as long as the sides are not
    // cached.
    auto view = n->getPortSideView(PortSide::EAST);
    EXPECT_EQ(std::vector<LPort*>(view.begin(), view.end()), (std::vector<LPort*>{e1, e2}));

    // From here on the views use the stored index, so after adding a port the caller has to run
    // findPortIndices() before the view shows it.
    n->cachePortSides();
    LPort* e3 = port(n, PortSide::EAST);
    view = n->getPortSideView(PortSide::EAST);
    EXPECT_EQ(std::vector<LPort*>(view.begin(), view.end()), (std::vector<LPort*>{e1, e2}));  // stale on purpose
    n->findPortIndices();
    view = n->getPortSideView(PortSide::EAST);
    EXPECT_EQ(std::vector<LPort*>(view.begin(), view.end()), (std::vector<LPort*>{e1, e2, e3}));

    // A stale index never reads past the list.
    n1->setNode(nullptr);
    // The stored EAST run is 1 to 4, but only e1 and e2 are left in the list. The contents of such
    // a view are not promised, only that it stays within the list.
    e3->setNode(nullptr);
    view = n->getPortSideView(PortSide::EAST);
    EXPECT_LE(view.size(), n->ports().size());

    std::vector<LPort*> reordered{e2, e1};
    n->findPortIndices();
    // Writes the given order into the places of the EAST run, so the index must be current first.
    // Here the run is 0 to 2 and covers the whole list.
    n->setPortSideView(PortSide::EAST, reordered);
    EXPECT_EQ(n->ports(), (std::vector<LPort*>{e2, e1}));
    std::vector<LPort*> shorter{e1};
    // One port does not fill a run of two, so the call changes nothing and no port is lost from
    // the list.
    n->setPortSideView(PortSide::EAST, shorter);
    EXPECT_EQ(n->ports(), (std::vector<LPort*>{e2, e1}));
}

TEST_F(LGraphModelTest, NodeGeometryQueries) {
    LNode* n = node();
    n->position().set(10, 20);
    n->size().set(4, 6);
    EXPECT_EQ(n->getInteractiveReferencePoint(), KVector(12, 23));
    graph->padding().left = 3;
    graph->padding().top = 4;
    graph->offset().set(1, 2);
    n->borderToContentAreaCoordinates(true, false);
    // x loses the left padding and the graph's offset, 10 - 3 - 1 = 6, and y is left alone. The
    // next call does the same for y: 20 - 4 - 2 = 14.
    EXPECT_EQ(n->position(), KVector(6, 20));
    n->borderToContentAreaCoordinates(false, true);
    EXPECT_EQ(n->position(), KVector(6, 14));
}

TEST_F(LGraphModelTest, InlineEdgeLabelDummies) {
    LNode* normal = node();
    LLabel* inlineLabel = LLabel::create(arena, "x");
    inlineLabel->setProperty(LayeredOptions::EDGE_LABELS_INLINE, true);
    normal->setProperty(InternalProperties::REPRESENTED_LABELS, std::vector<LLabel*>{inlineLabel});
    // The node's type decides first: a normal node does not qualify even if its represented labels
    // are inline.
    EXPECT_FALSE(normal->isInlineEdgeLabel());

    LNode* dummy = node();
    dummy->setType(NodeType::label);
    // With no represented labels there is none that is not inline, so the dummy qualifies.
    EXPECT_TRUE(dummy->isInlineEdgeLabel());
    dummy->setProperty(InternalProperties::REPRESENTED_LABELS, std::vector<LLabel*>{inlineLabel});
    EXPECT_TRUE(dummy->isInlineEdgeLabel());
    dummy->setProperty(InternalProperties::REPRESENTED_LABELS,
                       std::vector<LLabel*>{inlineLabel, LLabel::create(arena, "y")});
    // One label without the inline option is enough to rule the dummy out.
    EXPECT_FALSE(dummy->isInlineEdgeLabel());
}

TEST_F(LGraphModelTest, NodeTypesByName) {
    EXPECT_EQ(nodeTypeFromName("LONG_EDGE"), NodeType::longEdge);
    // Names match exactly and in upper case. The lower-case form that toString() prints, as in
    // n(long_edge), cannot be turned back into a type this way.
    EXPECT_EQ(nodeTypeFromName("long_edge"), std::nullopt);
    EXPECT_EQ(nodeTypeFromName("normal"), std::nullopt);
    EXPECT_EQ(NodeType::NONSHIFTING_PLACEHOLDER, NodeType::nonShiftingPlaceholder);
    EXPECT_EQ(getColor(NodeType::externalPort), "#cc99cc");
    EXPECT_EQ(getColor(NodeType::placeholder), "#eeeeee");
}

TEST_F(LGraphModelTest, TextForms) {
    // The text has three forms, chosen by which lists hold something: unlayered, layered, or both
    // parts side by side once there are layers and layerless nodes.
    EXPECT_EQ(graph->toString(), "G-unlayered[]");
    Layer* layer = graph->addLayer();
    LNode* a = node();
    LNode* b = node();
    a->setLayer(layer);
    b->setLayer(layer);
    b->labels().push_back(LLabel::create(arena, "B"));
    // A node without a label is named by its index in the layer, one with a label by the label's
    // text.
    EXPECT_EQ(a->toString(), "n_0");
    EXPECT_EQ(b->toString(), "n_B");
    EXPECT_EQ(graph->toString(), "G-layered[L_0[n_0, n_B]]");
    LNode* dummy = node();
    dummy->setType(NodeType::longEdge);
    // Types other than normal are added in brackets, and -1 is the index of a node in no layer.
    EXPECT_EQ(dummy->toString(), "n(long_edge)_-1");
    graph->layerlessNodes().push_back(dummy);
    EXPECT_EQ(graph->toString(), "G[layerless[n(long_edge)_-1], layers[L_0[n_0, n_B]]]");
    dummy->setType(NodeType::label);
    dummy->setLayer(layer);
    EXPECT_EQ(dummy->toString(), "n(label)_2");

    LPort* p0 = port(a);
    LPort* p1 = port(a);
    LPort* q0 = port(dummy);
    EXPECT_EQ(p1->toString(), "p_1[n_0]");
    // Without an owner there is neither an index nor a node to put in brackets.
    EXPECT_EQ(LPort::create(arena)->toString(), "p_-1");
    LEdge* e = edge(p0, q0);
    // The blank after the underscore is where the edge's label goes. The numbers are port indices
    // within their own nodes, so both can be 0.
    EXPECT_EQ(e->toString(), "e_ 0 -> 0");
    EXPECT_EQ(e->getDesignation(), std::nullopt);
    e->labels().push_back(LLabel::create(arena, "go"));
    EXPECT_EQ(e->toString(), "e_go 0 -> 0");
    EXPECT_EQ(LLabel::create(arena)->toString(), "label");
    EXPECT_EQ(LLabel::create(arena, "X")->toString(), "l_X");
    p1->labels().push_back(LLabel::create(arena, ""));
    // The name is the label's text even when that is empty, but the designation passes over an
    // empty text and falls back on the port's index, here 1.
    EXPECT_EQ(p1->getName(), "");
    EXPECT_EQ(p1->designation(), "1");
}

}  // namespace
}  // namespace kavel
