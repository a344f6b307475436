// Brandes-Koepf placement: neighbour lists, alignment into blocks, inner
// shifts, conflict marking, compaction and the choice among the layouts.
#include "layout/layered/p4nodes/bk/BKNodePlacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "layout/layered/driver/PhaseFactories.h"
#include "layout/layered/p4nodes/bk/BKAligner.h"
#include "layout/layered/p4nodes/bk/BKCompactor.h"
#include "layout/layered/p4nodes/bk/NeighborhoodInformation.h"
#include "tests/layout/layered/p4nodes/PlacementFixtures.h"

namespace kavel {
namespace {

using namespace layered::options;
using namespace layered::p4nodes::bk;
using testing::PlacementGraph;
using V = BKAlignedLayout::VDirection;
using H = BKAlignedLayout::HDirection;

void withPriority(LEdge* edge, int priority) {
    edge->setProperty(LayeredOptions::PRIORITY_STRAIGHTNESS, priority);
}

TEST(NeighborhoodInformationTest, NumbersNodesAndKeepsTopPriorityNeighboursInLayerOrder) {
    PlacementGraph g;
    auto layers = g.layers(3);
    LNode* a = g.node(layers[0]);
    LNode* b = g.node(layers[0]);
    LNode* c = g.node(layers[1]);
    LNode* d = g.node(layers[1]);
    LNode* e = g.node(layers[1]);
    LNode* f = g.node(layers[2]);
    g.layer();  // an empty layer gets an id too

    // c: priorities 0, 2, 2, the two top edges sorted by their source's index.
    PlacementGraph::edge(a, c);
    LEdge* fromB = PlacementGraph::edge(b, c);
    LEdge* fromA = PlacementGraph::edge(a, c);
    withPriority(fromB, 2);
    withPriority(fromA, 2);
    // d: only negative priorities, never a neighbour.
    withPriority(PlacementGraph::edge(a, d), -1);
    withPriority(PlacementGraph::edge(b, d), -3);
    // e: two parallel edges from b stay in collection order; a self-loop and
    // an in-layer edge are no neighbours.
    LEdge* first = PlacementGraph::edge(b, e);
    LEdge* second = PlacementGraph::edge(b, e);
    PlacementGraph::edge(e, e);
    PlacementGraph::edge(e, c);
    PlacementGraph::edge(e, f);

    NeighborhoodInformation ni = NeighborhoodInformation::buildFor(*g.graph);
    EXPECT_EQ(ni.nodeCount, 6);
    EXPECT_EQ(std::vector<std::int64_t>({a->id, b->id, c->id, d->id, e->id, f->id}),
              std::vector<std::int64_t>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ni.nodeIndex, std::vector<int>({0, 1, 0, 1, 2, 0}));
    EXPECT_EQ(ni.layerIndex, std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(g.graph->layers()[3]->id, 3);

    auto left = [&](LNode* n) {
        auto span = ni.leftNeighbors(n->id);
        return std::vector<Neighbor>(span.begin(), span.end());
    };
    EXPECT_EQ(left(c), (std::vector<Neighbor>{{a, fromA}, {b, fromB}}));
    EXPECT_TRUE(left(d).empty());
    EXPECT_EQ(left(e), (std::vector<Neighbor>{{b, first}, {b, second}}));
    auto right = ni.rightNeighbors(e->id);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].node, f);

    ni.cleanup();
    EXPECT_EQ(ni.nodeCount, 6);
    EXPECT_TRUE(ni.nodeIndex.empty());
    EXPECT_TRUE(ni.leftNeighbors(0).empty());

    PlacementGraph empty;
    NeighborhoodInformation none = NeighborhoodInformation::buildFor(*empty.graph);
    EXPECT_EQ(none.nodeCount, 0);
    EXPECT_TRUE(none.layerIndex.empty());
}

// Aligns one layout of the graph and hands it back.
struct Aligned {
    NeighborhoodInformation ni;
    BKAlignedLayout bal;
    Aligned(LGraph& graph, V v, H h, const ElementSet<LEdge>& marked = {})
        : ni(NeighborhoodInformation::buildFor(graph)), bal(graph, ni.nodeCount, v, h) {
        BKAligner aligner(graph, ni);
        aligner.verticalAlignment(bal, marked);
        aligner.insideBlockShift(bal);
    }
};

TEST(BKAlignerTest, AlignsWithTheMedianNeighboursFirstUpperOrLowerByDirection) {
    // d neighbours on the left give the candidates (upper first for DOWN):
    // 1 -> {0}, 2 -> {0, 1}, 3 -> {1}, 4 -> {1, 2}.
    struct Case {
        int neighbours;
        V vdir;
        int aligned;
    };
    for (const Case& c : {Case{1, V::DOWN, 0}, Case{2, V::DOWN, 0}, Case{2, V::UP, 1}, Case{3, V::DOWN, 1},
                          Case{3, V::UP, 1}, Case{4, V::DOWN, 1}, Case{4, V::UP, 2}}) {
        PlacementGraph g;
        auto layers = g.layers(2);
        std::vector<LNode*> sources;
        for (int i = 0; i < c.neighbours; ++i) sources.push_back(g.node(layers[0]));
        LNode* v = g.node(layers[1]);
        for (LNode* s : sources) PlacementGraph::edge(s, v);
        Aligned a(*g.graph, c.vdir, H::RIGHT);
        EXPECT_EQ(a.bal.root[v->id], sources[c.aligned]) << c.neighbours << " neighbours";
        EXPECT_EQ(a.bal.align[sources[c.aligned]->id], v);
        EXPECT_EQ(a.bal.align[v->id], sources[c.aligned]) << "the block is a cycle";
    }
}

TEST(BKAlignerTest, AlignedEdgesNeverCrossAndMarkedEdgesAreNotUsed) {
    PlacementGraph g;
    auto layers = g.layers(2);
    LNode* a = g.node(layers[0]);
    LNode* b = g.node(layers[0]);
    LNode* x = g.node(layers[0]);
    LNode* c = g.node(layers[1]);
    LNode* d = g.node(layers[1]);
    PlacementGraph::edge(b, c);
    LEdge* ad = PlacementGraph::edge(a, d);
    PlacementGraph::edge(x, d);

    // c takes b; d's first candidate a lies above b, so d takes x.
    Aligned down(*g.graph, V::DOWN, H::RIGHT);
    EXPECT_EQ(down.bal.root[c->id], b);
    EXPECT_EQ(down.bal.root[d->id], x);
    EXPECT_EQ(down.bal.root[a->id], a);
    EXPECT_EQ(down.bal.align[a->id], a);

    PlacementGraph h;
    auto hl = h.layers(2);
    LNode* p = h.node(hl[0]);
    LNode* q = h.node(hl[1]);
    LEdge* pq = PlacementGraph::edge(p, q);
    ElementSet<LEdge> marked{pq};
    Aligned blocked(*h.graph, V::DOWN, H::RIGHT, marked);
    EXPECT_EQ(blocked.bal.root[q->id], q);
    (void)ad;
}

TEST(BKAlignerTest, InnerShiftPutsBothPortsOfAnAlignedEdgeAtOneHeight) {
    for (H hdir : {H::RIGHT, H::LEFT}) {
        PlacementGraph g;
        auto layers = g.layers(2);
        LNode* a = g.node(layers[0]);
        LNode* b = g.node(layers[1]);
        // RIGHT: the root a leaves at 10, b is entered at 30. LEFT: the root
        // is b, entered at 30 by the edge that leaves a at 10.
        PlacementGraph::edge(a, b, 10.0, 30.0);
        Aligned al(*g.graph, V::DOWN, hdir);
        if (hdir == H::RIGHT) {
            EXPECT_EQ(al.bal.innerShift[a->id], 20.0);
            EXPECT_EQ(al.bal.innerShift[b->id], 0.0);
            EXPECT_EQ(al.bal.blockSize[a->id], 40.0);
        } else {
            EXPECT_EQ(al.bal.innerShift[b->id], 0.0);
            EXPECT_EQ(al.bal.innerShift[a->id], 20.0);
            EXPECT_EQ(al.bal.blockSize[b->id], 40.0);
        }
    }

    // A node alone: its top margin is its inner shift, its margin box the block.
    PlacementGraph g;
    LNode* lone = g.node(g.layer(), 30.0);
    lone->margin().top = 4.0;
    lone->margin().bottom = 6.0;
    Aligned al(*g.graph, V::UP, H::LEFT);
    EXPECT_EQ(al.bal.root[lone->id], lone);
    EXPECT_EQ(al.bal.innerShift[lone->id], 4.0);
    EXPECT_EQ(al.bal.blockSize[lone->id], 40.0);
}

TEST(BKAlignerTest, TheShiftFollowsTheFirstEdgeBetweenTheTwoNodesInTheEarlierNodesPorts) {
    // a (layer 0) and b (layer 1), both 10 high. The link of a block runs
    // straight along the first edge between its two nodes met in the ports
    // of the node nearer the block's root (mostly a going right, b going
    // left), which need not be the edge the alignment took.
    struct Case {
        const char* name;
        H hdir;
        bool backEdge;  // a second edge goes back from b to a, else a parallel one
        double a;
        double b;
    };
    for (const Case& c : {Case{"one edge", H::RIGHT, false, 15.0, 0.0}, Case{"one edge", H::LEFT, false, 15.0, 0.0},
                          Case{"parallel", H::RIGHT, false, 0.0, 5.0}, Case{"parallel", H::LEFT, false, 30.0, 0.0},
                          Case{"back edge", H::RIGHT, true, 0.0, 15.0}}) {
        PlacementGraph g;
        auto layers = g.layers(2);
        LNode* a = g.node(layers[0]);
        LNode* b = g.node(layers[1]);
        const bool single = std::string(c.name) == "one edge";
        if (single) {
            PlacementGraph::edge(a, b, 10.0, 25.0);
        } else if (!c.backEdge) {
            // Port order a: 10, 20; b: 50, 5. b lists the edge from 20 to 50
            // first and aligns along it (going right); a meets the edge from
            // 10 to 5 first. Going left a lists 10 -> 5 first and aligns
            // along it, b meets 20 -> 50 first.
            LPort* a10 = PlacementGraph::port(a, PortSide::EAST, 10.0);
            LPort* a20 = PlacementGraph::port(a, PortSide::EAST, 20.0);
            LPort* b50 = PlacementGraph::port(b, PortSide::WEST, 50.0);
            LPort* b5 = PlacementGraph::port(b, PortSide::WEST, 5.0);
            PlacementGraph::edge(a20, b50);
            PlacementGraph::edge(a10, b5);
        } else {
            // a aligns first, to b over the edge back (from b at 0 to a at
            // 40), so b is the block's root; b's ports meet the edge from a
            // at 10 into b at 25 first.
            LPort* a40 = PlacementGraph::port(a, PortSide::WEST, 40.0);
            PlacementGraph::edge(a, b, 10.0, 25.0);
            PlacementGraph::edge(PlacementGraph::port(b, PortSide::EAST, 0.0), a40);
        }
        Aligned al(*g.graph, V::DOWN, c.hdir);
        ASSERT_EQ(al.bal.root[a->id], al.bal.root[b->id]) << c.name;
        EXPECT_EQ(al.bal.innerShift[a->id], c.a) << c.name;
        EXPECT_EQ(al.bal.innerShift[b->id], c.b) << c.name;
    }
}

TEST(BKNodePlacerTest, MarksNormalEdgesThatCrossInnerSegmentsBeyondTheFirstLayerPair) {
    PlacementGraph g;
    auto layers = g.layers(3);
    // L0 -> L1: p0 -> q1 crosses the dummy edge e0 -> e1, but the first pair
    // of layers is never examined.
    LNode* p0 = g.node(layers[0]);
    LNode* e0 = g.node(layers[0], 2.0, NodeType::longEdge);
    LNode* e1 = g.node(layers[1], 2.0, NodeType::longEdge);
    LNode* p1 = g.node(layers[1]);
    LNode* d1 = g.node(layers[1], 2.0, NodeType::longEdge);
    LNode* f1 = g.node(layers[1], 2.0, NodeType::longEdge);
    LNode* d2 = g.node(layers[2], 2.0, NodeType::longEdge);
    LNode* f2 = g.node(layers[2], 2.0, NodeType::longEdge);
    LNode* q2 = g.node(layers[2]);
    LEdge* early = PlacementGraph::edge(p0, p1);
    PlacementGraph::edge(e0, e1);
    // L1 -> L2: p1 -> q2 crosses d1 -> f2 and f1 -> d2; the two dummy edges
    // cross each other and are not marked.
    LEdge* crossing = PlacementGraph::edge(p1, q2);
    LEdge* inner1 = PlacementGraph::edge(d1, f2);
    LEdge* inner2 = PlacementGraph::edge(f1, d2);
    (void)e1;

    BKNodePlacer placer;
    placer.ni.build(*g.graph);
    placer.markConflicts(*g.graph);
    EXPECT_TRUE(placer.markedEdges.contains(crossing));
    EXPECT_FALSE(placer.markedEdges.contains(early));
    EXPECT_FALSE(placer.markedEdges.contains(inner1));
    EXPECT_FALSE(placer.markedEdges.contains(inner2));

    // With two layers nothing is marked at all.
    PlacementGraph two;
    auto tl = two.layers(2);
    LNode* a = two.node(tl[0]);
    LNode* x = two.node(tl[0], 2.0, NodeType::longEdge);
    LNode* y = two.node(tl[1], 2.0, NodeType::longEdge);
    LNode* b = two.node(tl[1]);
    PlacementGraph::edge(a, b);
    PlacementGraph::edge(x, y);
    BKNodePlacer other;
    other.ni.build(*two.graph);
    other.markConflicts(*two.graph);
    EXPECT_TRUE(other.markedEdges.empty());
}

// a in the first layer feeds b and c of the second, all 20 high, ports at
// 10, spacing 20: the four layouts are equally wide and place a beside b
// (DOWN) or c (UP); balancing centres it between them.
struct Fan {
    PlacementGraph g = PlacementGraph::withSpacings();
    LNode* a;
    LNode* b;
    LNode* c;
    Fan() {
        auto layers = g.layers(2);
        a = g.node(layers[0]);
        b = g.node(layers[1]);
        c = g.node(layers[1]);
        PlacementGraph::edge(a, b);
        PlacementGraph::edge(a, c);
    }
    std::tuple<double, double, double> place() {
        BasicProgressMonitor monitor;
        BKNodePlacer().process(*g.graph, monitor);
        return {a->position().y, b->position().y, c->position().y};
    }
};

TEST(BKNodePlacerTest, FixedAlignmentsBalancingAndTheChoiceAmongEqualWidths) {
    using T = std::tuple<double, double, double>;
    struct Case {
        std::string name;
        Value alignment;  // none when unset
        std::optional<bool> favorStraightEdges;
        T expected;
    };
    const std::vector<Case> cases = {
        {"unset balances", Value(), std::nullopt, T{20, 0, 40}},
        {"NONE with straight edges takes the first of equal widths", Value::of(FixedAlignment::NONE), true,
         T{0, 0, 40}},
        {"BALANCED ignores straight edges", Value::of(FixedAlignment::BALANCED), true, T{20, 0, 40}},
        {"RIGHTDOWN", Value::of(FixedAlignment::RIGHTDOWN), std::nullopt, T{0, 0, 40}},
        {"LEFTDOWN", Value::of(FixedAlignment::LEFTDOWN), std::nullopt, T{0, 0, 40}},
        {"RIGHTUP", Value::of(FixedAlignment::RIGHTUP), std::nullopt, T{0, -40, 0}},
        {"LEFTUP", Value::of(FixedAlignment::LEFTUP), std::nullopt, T{0, -40, 0}},
        {"a case name as text", Value::of(std::string("RIGHTUP")), std::nullopt, T{0, -40, 0}},
        {"an unknown text counts as unset", Value::of(std::string("SIDEWAYS")), std::nullopt, T{20, 0, 40}},
        {"a number counts as unset", Value::of(3), std::nullopt, T{20, 0, 40}},
    };
    for (const Case& c : cases) {
        Fan fan;
        if (c.alignment.kind() != ValueKind::None) {
            fan.g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT, c.alignment);
        }
        if (c.favorStraightEdges) {
            fan.g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES, *c.favorStraightEdges);
        }
        EXPECT_EQ(fan.place(), c.expected) << c.name;
        EXPECT_TRUE(testing::keepsOrder(*fan.g.graph, true)) << c.name;
    }

    // The short key of favor-straight-edges is read when the full one is absent.
    Fan shortKey;
    shortKey.g.graph->storePropertyById("nodePlacement.favorStraightEdges", Value::of(true));
    EXPECT_EQ(shortKey.place(), (T{0, 0, 40}));
}

TEST(BKNodePlacerTest, AlignedChainsRunStraightAndTheRunLeavesConsecutiveIds) {
    // A long edge through two dummies with different port heights, beside a
    // second node in each layer.
    PlacementGraph g = PlacementGraph::withSpacings();
    auto layers = g.layers(4);
    LNode* source = g.node(layers[0], 60.0);
    LNode* source2 = g.node(layers[0]);
    LNode* d1 = g.node(layers[1], 2.0, NodeType::longEdge);
    LNode* other1 = g.node(layers[1]);
    LNode* d2 = g.node(layers[2], 2.0, NodeType::longEdge);
    LNode* target = g.node(layers[3], 30.0);
    LNode* other3 = g.node(layers[3]);
    LEdge* e1 = PlacementGraph::edge(source, d1, 45.0, 1.0);
    LEdge* e2 = PlacementGraph::edge(d1, d2, 1.0, 1.0);
    LEdge* e3 = PlacementGraph::edge(d2, target, 1.0, 25.0);
    PlacementGraph::edge(source2, other1, 5.0, 10.0);
    PlacementGraph::edge(other1, other3, 10.0, 10.0);

    for (auto alignment :
         {FixedAlignment::RIGHTDOWN, FixedAlignment::RIGHTUP, FixedAlignment::LEFTDOWN, FixedAlignment::LEFTUP}) {
        g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT, alignment);
        BasicProgressMonitor monitor;
        BKNodePlacer placer;
        placer.process(*g.graph, monitor);
        EXPECT_TRUE(testing::isStraight(e1) && testing::isStraight(e2) && testing::isStraight(e3))
            << static_cast<int>(alignment);
        EXPECT_TRUE(testing::keepsOrder(*g.graph, true));
        EXPECT_TRUE(placer.markedEdges.empty());
        EXPECT_TRUE(placer.ni.nodeIndex.empty());
    }
    EXPECT_EQ(source->id, 0);
    EXPECT_EQ(d1->id, 2);
    EXPECT_EQ(other3->id, 6);
    EXPECT_EQ(layers[3]->id, 3);
}

TEST(BKCompactorTest, ClassesAreSeparatedByTheNodeSpacingOrNoneWhenItIsNoNumber) {
    // Block R = {r0, r1} lies below x in the first layer (same class) and
    // below z in the second; z starts a class of its own, shifted so that it
    // keeps the node spacing above r1.
    struct Case {
        Value nodeNode;
        double r;
        double z;
    };
    for (const Case& c : {Case{Value::of(20.0), 40.0, 0.0}, Case{Value::of(0.0), 20.0, 0.0},
                          Case{Value::of(std::string("wide")), 20.0, 0.0}}) {
        PlacementGraph g = PlacementGraph::withSpacings();
        g.graph->setProperty(LayeredOptions::SPACING_NODE_NODE, c.nodeNode);
        auto layers = g.layers(2);
        LNode* x = g.node(layers[0]);
        LNode* r0 = g.node(layers[0]);
        LNode* z = g.node(layers[1]);
        LNode* r1 = g.node(layers[1]);
        PlacementGraph::edge(r0, r1);
        PlacementGraph::edge(x, z);  // x -> z would align; mark it away
        NeighborhoodInformation ni = NeighborhoodInformation::buildFor(*g.graph);
        BKAlignedLayout bal(*g.graph, ni.nodeCount, V::DOWN, H::RIGHT);
        BKAligner aligner(*g.graph, ni);
        ElementSet<LEdge> marked{x->ports()[0]->outgoingEdges()[0]};
        aligner.verticalAlignment(bal, marked);
        aligner.insideBlockShift(bal);
        BKCompactor compactor(*g.graph, ni);
        compactor.horizontalCompaction(bal);

        EXPECT_NE(dynamic_cast<NullThresholdStrategy*>(compactor.threshStrategy), nullptr);
        EXPECT_EQ(bal.y[x->id], 0.0) << "a first block with nothing before it starts at 0";
        EXPECT_EQ(bal.y[r0->id], c.r);
        EXPECT_EQ(bal.y[r1->id], c.r);
        EXPECT_EQ(bal.y[z->id], c.z);
        EXPECT_EQ(bal.sink[r0->id], x);
        EXPECT_EQ(bal.shift[x->id], 0.0);
    }
}

TEST(BKCompactorTest, EdgeStraighteningLetsABlockTakeItsStraightPosition) {
    // q (100 high) feeds c beside it and d below c; d cannot join q's block,
    // and without straightening sits right below c.
    for (bool straighten : {false, true}) {
        PlacementGraph g = PlacementGraph::withSpacings();
        if (straighten) {
            g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_BK_EDGE_STRAIGHTENING,
                                 EdgeStraighteningStrategy::IMPROVE_STRAIGHTNESS);
        }
        g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT, FixedAlignment::RIGHTDOWN);
        auto layers = g.layers(2);
        LNode* q = g.node(layers[0], 100.0);
        LNode* c = g.node(layers[1]);
        LNode* d = g.node(layers[1]);
        PlacementGraph::edge(q, c, 10.0, 10.0);
        LEdge* qd = PlacementGraph::edge(q, d, 80.0, 10.0);
        BasicProgressMonitor monitor;
        BKNodePlacer().process(*g.graph, monitor);
        EXPECT_EQ(c->position().y, 0.0);
        EXPECT_EQ(d->position().y, straighten ? 70.0 : 40.0);
        EXPECT_EQ(testing::isStraight(qd), straighten);
    }
}

TEST(BKNodePlacerTest, EveryAlignmentKeepsTheOrderOfRandomGraphs) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        for (auto alignment : {FixedAlignment::NONE, FixedAlignment::BALANCED, FixedAlignment::LEFTUP,
                               FixedAlignment::RIGHTUP, FixedAlignment::LEFTDOWN, FixedAlignment::RIGHTDOWN}) {
            for (bool straighten : {false, true}) {
                auto g = testing::randomLayeredGraph(seed, 6, 5, 18);
                g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT, alignment);
                if (straighten) {
                    g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_BK_EDGE_STRAIGHTENING,
                                         EdgeStraighteningStrategy::IMPROVE_STRAIGHTNESS);
                }
                BasicProgressMonitor monitor;
                BKNodePlacer().process(*g.graph, monitor);
                EXPECT_TRUE(testing::keepsOrder(*g.graph))
                    << "seed " << seed << " alignment " << static_cast<int>(alignment) << " straighten " << straighten;
            }
        }
    }
}

TEST(BKNodePlacerTest, ALoneNodeIsPlacedAsTheFullRunPlacesIt) {
    // One node in one layer takes the short way; an empty second layer
    // sends the same node through the full run. Margins and heights that
    // are no ordinary numbers show that the sums are the same.
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    struct Shape {
        double top, height, bottom;
    };
    const std::vector<Shape> shapes = {{5, 20, 3},    {0, 0, 0},    {-0.0, 20, 0}, {-7, 20, 2},
                                       {huge, 20, 0}, {inf, 20, 0}, {-inf, 20, 0}, {nan, 20, 0},
                                       {5, nan, 0},   {5, inf, 0},  {5, 20, -inf}, {huge, huge, huge}};
    const std::vector<Value> alignments = {Value(), Value::of(FixedAlignment::BALANCED),
                                           Value::of(FixedAlignment::LEFTUP), Value::of(FixedAlignment::RIGHTDOWN)};
    auto place = [](const Shape& shape, const Value& alignment, bool favor, bool full) {
        PlacementGraph g;
        LNode* node = g.node(g.layer(), shape.height);
        node->margin().top = shape.top;
        node->margin().bottom = shape.bottom;
        node->position().y = 99.0;
        if (full) g.layer();
        if (alignment.kind() != ValueKind::None) {
            g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT, alignment);
        }
        if (favor) g.graph->setProperty(LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES, true);
        BasicProgressMonitor monitor;
        BKNodePlacer placer;
        placer.process(*g.graph, monitor);
        EXPECT_TRUE(monitor.isClosed());
        EXPECT_EQ(node->id, 0);
        EXPECT_EQ(g.graph->layers()[0]->id, 0);
        return node->position().y;
    };
    for (const Shape& shape : shapes) {
        for (const Value& alignment : alignments) {
            for (bool favor : {false, true}) {
                const double shortWay = place(shape, alignment, favor, false);
                const double fullRun = place(shape, alignment, favor, true);
                const std::string what = std::to_string(shape.top) + " " + std::to_string(shape.height) + " " +
                                         std::to_string(shape.bottom) + " " + alignment.toText() +
                                         (favor ? " straight" : "");
                if (std::isnan(fullRun)) {
                    EXPECT_TRUE(std::isnan(shortWay)) << what;
                } else {
                    EXPECT_EQ(shortWay, fullRun) << what;
                    EXPECT_EQ(std::signbit(shortWay), std::signbit(fullRun)) << what;
                }
            }
        }
    }
    // An ordinary node lies its top margin down.
    EXPECT_EQ(place({5, 20, 3}, Value(), false, false), 5.0);
}

TEST(BKNodePlacerTest, EmptyGraphsAndTheProcessorsItAsksFor) {
    BasicProgressMonitor monitor;
    PlacementGraph none;
    BKNodePlacer placer;
    placer.process(*none.graph, monitor);
    PlacementGraph emptyLayers;
    emptyLayers.layers(3);
    placer.process(*emptyLayers.graph, monitor);

    EXPECT_FALSE(placer.getLayoutProcessorConfiguration(*none.graph));
    none.graph->setProperty(InternalProperties::GRAPH_PROPERTIES,
                            EnumSet<GraphProperties>{GraphProperties::EXTERNAL_PORTS});
    auto config = placer.getLayoutProcessorConfiguration(*none.graph);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->processors(8),
              LayoutProcessorConfiguration::Slot{
                  layered::intermediate::IntermediateProcessorStrategy::HIERARCHICAL_PORT_POSITION_PROCESSOR});

    auto phase = layered::create(NodePlacementStrategy::BRANDES_KOEPF);
    EXPECT_NE(dynamic_cast<BKNodePlacer*>(phase.get()), nullptr);
}

}  // namespace
}  // namespace kavel
