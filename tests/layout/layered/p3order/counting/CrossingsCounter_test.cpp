// The crossing counters against brute force and against the worked cases.
#include <gtest/gtest.h>

#include "layout/layered/p3order/PortAdjacency.h"
#include "layout/layered/p3order/counting/AllCrossingsCounter.h"
#include "layout/layered/p3order/counting/BinaryIndexedTree.h"
#include "layout/layered/p3order/counting/CrossingsCounter.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::p3order::counting {
namespace {

using kavel::testing::bruteForceCrossings;
using kavel::testing::TestGraph;
using options::InternalProperties;

// Numbers every port of the graph 0, 1, 2, ... as the graph info holder's
// walk does, and answers the count.
int numberPorts(const NodeOrder& order) {
    int next = 0;
    for (const auto& layer : order) {
        for (std::size_t n = 0; n < layer.size(); ++n) {
            layer[n]->id = static_cast<std::int64_t>(n);
            for (LPort* port : layer[n]->ports()) port->id = next++;
        }
    }
    return next;
}

AllCrossingsCounter initializedCounter(const NodeOrder& order) {
    AllCrossingsCounter counter(order);
    for (std::size_t l = 0; l < order.size(); ++l) {
        for (std::size_t n = 0; n < order[l].size(); ++n) {
            const int li = static_cast<int>(l), ni = static_cast<int>(n);
            counter.initAtNodeLevel(li, ni, order);
            for (std::size_t p = 0; p < order[l][n]->ports().size(); ++p) {
                const int pi = static_cast<int>(p);
                counter.initAtPortLevel(li, ni, pi, order);
                LPort* port = order[l][n]->ports()[p];
                int e = 0;
                for (LEdge* edge : port->incomingEdges()) counter.initAtEdgeLevel(li, ni, pi, e++, edge, order);
                for (LEdge* edge : port->outgoingEdges()) counter.initAtEdgeLevel(li, ni, pi, e++, edge, order);
            }
        }
    }
    counter.initAfterTraversal();
    return counter;
}

TEST(BinaryIndexedTreeTest, CountsBelowABoundAndForgetsValuesAtOnce) {
    BinaryIndexedTree tree(8);
    EXPECT_EQ(tree.rank(0), 0);
    for (int v : {3, 3, 5, 0, 7}) tree.add(v);
    EXPECT_EQ(tree.size(), 5);
    EXPECT_EQ(tree.rank(4), 3);
    EXPECT_EQ(tree.rank(8), 5);
    tree.removeAll(6);  // nothing stored there
    tree.removeAll(3);
    EXPECT_EQ(tree.size(), 3);
    EXPECT_EQ(tree.rank(4), 1);
    // Out of range: ignored, clamped, never outside the arrays.
    tree.add(-1);
    tree.add(8);
    EXPECT_EQ(tree.rank(100), 3);
    tree.clear();
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(tree.rank(8), 0);
}

TEST(CrossingsCounterTest, TwoEdgesBetweenFourNodesCrossOnceOrNever) {
    for (bool crossing : {true, false}) {
        TestGraph g;
        LNode* a = g.node(0);
        LNode* b = g.node(0);
        LNode* c = g.node(1);
        LNode* d = g.node(1);
        if (crossing) {
            TestGraph::connect(a, d);
            TestGraph::connect(b, c);
        } else {
            TestGraph::connect(a, c);
            TestGraph::connect(b, d);
        }
        const NodeOrder order = g.order();
        CrossingsCounter counter(std::vector<int>(static_cast<std::size_t>(numberPorts(order)), 0));
        EXPECT_EQ(counter.countCrossingsBetweenLayers(order[0], order[1]), crossing ? 1 : 0);
    }
}

TEST(CrossingsCounterTest, AgreesWithBruteForceOnRandomTwoLayerGraphs) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        for (bool shared : {false, true}) {
            TestGraph g;
            kavel::testing::fillRandomLayeredGraph(g, seed, 2, 9, 14, !shared);
            const NodeOrder order = g.order();
            const int ports = numberPorts(order);
            CrossingsCounter counter(std::vector<int>(static_cast<std::size_t>(ports), 0));
            ASSERT_EQ(counter.countCrossingsBetweenLayers(order[0], order[1]), bruteForceCrossings(order))
                << "seed " << seed << (shared ? " with shared ports" : "");
            if (!shared) {
                AllCrossingsCounter all = initializedCounter(order);
                ASSERT_EQ(all.countAllCrossings(order), bruteForceCrossings(order)) << "seed " << seed;
            }
        }
    }
}

// The sweeps count from a table of every port's edges; it must give the
// counts the edge objects give, in-layer edges and shared ports included,
// and a port whose number another port also carries is read from its
// objects instead of another port's row.
TEST(CrossingsCounterTest, CountsFromThePortTableEqualThoseFromTheObjects) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (bool shared : {false, true}) {
            TestGraph g;
            kavel::testing::fillRandomLayeredGraph(g, seed, 3, 7, 12, !shared);
            const auto& middle = g.graph->layers()[1]->nodes();
            if (middle.size() > 2) {
                TestGraph::edge(TestGraph::port(middle.front(), PortSide::EAST),
                                TestGraph::port(middle.back(), PortSide::EAST));
            }
            const NodeOrder order = g.order();
            const int ports = numberPorts(order);
            if (seed % 4 == 0) order[1].front()->ports().front()->id = 0;  // numbered twice
            CrossingsCounter plain(std::vector<int>(static_cast<std::size_t>(ports), 0));
            CrossingsCounter tabled(std::vector<int>(static_cast<std::size_t>(ports), 0));
            auto table = makeRef<PortAdjacency>();
            table->build(order);
            tabled.usePortAdjacency(table);
            if (seed % 4 == 0) {
                EXPECT_FALSE(table->covers(order[1].front()->ports().front()));
            }
            for (std::size_t l = 0; l < order.size(); ++l) {
                for (PortSide side : {PortSide::EAST, PortSide::WEST}) {
                    ASSERT_EQ(tabled.countInLayerCrossingsOnSide(order[l], side),
                              plain.countInLayerCrossingsOnSide(order[l], side))
                        << "seed " << seed << " layer " << l;
                }
                if (l + 1 == order.size()) continue;
                ASSERT_EQ(tabled.countCrossingsBetweenLayers(order[l], order[l + 1]),
                          plain.countCrossingsBetweenLayers(order[l], order[l + 1]))
                    << "seed " << seed << " layer " << l;
            }
        }
    }
}

// A flat graph's counts between layers number the ports from the table's
// per-node lists of port ids. The lists must follow a reordered port list
// once it is reported, hold for any node order of the layers, and send a
// node they cannot place (a node id shared with another node) back to the
// objects; a report they cannot place turns them off.
TEST(CrossingsCounterTest, CountsFromTheSideListsFollowReorderedPortsAndNodes) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        TestGraph g;
        kavel::testing::fillRandomLayeredGraph(g, seed, 4, 7, 16, true);
        NodeOrder order = g.order();
        const int ports = numberPorts(order);
        for (std::size_t l = 0; l < g.graph->layers().size(); ++l) g.graph->layers()[l]->id = static_cast<int>(l);
        const bool sharedId = seed % 5 == 0 && order[2].size() > 1;
        if (sharedId) order[2].back()->id = 0;
        auto table = makeRef<PortAdjacency>();
        table->build(order);
        table->buildSides(order);
        CrossingsCounter tabled(std::vector<int>(static_cast<std::size_t>(ports), 0));
        tabled.usePortAdjacency(table);
        auto expectSame = [&](const char* when) {
            for (std::size_t l = 0; l + 1 < order.size(); ++l) {
                NodeOrder pair{order[l], order[l + 1]};
                CrossingsCounter plain(std::vector<int>(static_cast<std::size_t>(ports), 0));
                ASSERT_EQ(tabled.countCrossingsBetweenLayers(order[l], order[l + 1], l), bruteForceCrossings(pair))
                    << "seed " << seed << " layer " << l << " " << when;
                plain.countCrossingsBetweenLayers(order[l], order[l + 1]);
                // The numbered ports keep the positions the object walk gives.
                for (std::size_t k : {l, l + 1}) {
                    for (LNode* node : order[k]) {
                        for (LPort* port : node->getPortSideView(k == l ? PortSide::EAST : PortSide::WEST)) {
                            ASSERT_EQ(tabled.portPosition(port), plain.portPosition(port))
                                << "seed " << seed << " " << when;
                        }
                    }
                }
            }
        };
        expectSame("as built");
        EXPECT_TRUE(table->sidesOn());
        if (sharedId) {
            EXPECT_FALSE(table->sidePortIds(2, order[2].back(), PortSide::EAST).has_value());
        }
        // Reverse each node's EAST and WEST runs, report them, and reverse
        // every layer's node order.
        for (auto& layer : order) {
            for (LNode* node : layer) {
                for (PortSide side : {PortSide::EAST, PortSide::WEST}) {
                    std::span<LPort* const> view = node->getPortSideView(side);
                    std::vector<LPort*> reversed(view.rbegin(), view.rend());
                    node->setPortSideView(side, reversed);
                }
                table->refreshSides(node);
            }
            std::reverse(layer.begin(), layer.end());
        }
        expectSame("reordered");
        EXPECT_EQ(table->sidesOn(), !sharedId);
        // A node of no layer of the table cannot be placed: the lists go off
        // and the counts read the objects.
        TestGraph other;
        table->refreshSides(other.node(0));
        EXPECT_FALSE(table->sidesOn());
        expectSame("lists off");
    }
}

// A gap counted again from the side lists takes its last count when its
// ports are numbered as then. Between the counts one layer at a time
// changes (two neighbouring nodes swap, or a node's EAST run is reversed
// and reported), so every gap is counted again both unchanged and changed
// on either of its sides. An edge from a layer's EAST side to its WEST side
// makes a gap read a port it did not number, at the position an earlier
// count left: such a gap must follow the positions, which a counter over the
// objects with the same history shows.
TEST(CrossingsCounterTest, RepeatedCountsFollowEveryChangeOfEitherLayer) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        TestGraph g;
        kavel::testing::fillRandomLayeredGraph(g, seed, 4, 6, 14, true);
        const auto& middle = g.graph->layers()[1]->nodes();
        const bool inLayerEdge = seed % 3 == 0 && middle.size() > 1;
        LNode* upper = middle.front();
        LNode* lower = middle.back();
        if (inLayerEdge) {
            // Counted between the middle layer and the next, the lower
            // node's WEST port is read where a count before numbered it; it
            // comes last of that node's WEST ports, and a reversal moves it
            // alone.
            LNode* first = g.graph->layers()[0]->nodes().front();
            TestGraph::edge(TestGraph::port(first, PortSide::EAST), TestGraph::port(lower, PortSide::WEST));
            TestGraph::edge(TestGraph::port(upper, PortSide::EAST), TestGraph::port(lower, PortSide::WEST));
            for (LNode* node : {upper, lower, first}) {
                std::stable_sort(node->ports().begin(), node->ports().end(), [](const LPort* a, const LPort* b) {
                    return static_cast<int>(a->getSide()) < static_cast<int>(b->getSide());
                });
                node->cachePortSides();
            }
        }
        NodeOrder order = g.order();
        const int ports = numberPorts(order);
        for (std::size_t l = 0; l < g.graph->layers().size(); ++l) g.graph->layers()[l]->id = static_cast<int>(l);
        auto table = makeRef<PortAdjacency>();
        table->build(order);
        table->buildSides(order);
        CrossingsCounter tabled(std::vector<int>(static_cast<std::size_t>(ports), 0));
        tabled.usePortAdjacency(table);
        CrossingsCounter plain(std::vector<int>(static_cast<std::size_t>(ports), 0));
        Random random(static_cast<std::int64_t>(seed));
        for (int step = 0; step < 24; ++step) {
            // The middle layer's WEST ports numbered top-down, then the gaps
            // from the last: the count after the middle layer reads the lower
            // node's port where that numbering put it.
            ASSERT_EQ(tabled.countInLayerCrossingsOnSide(order[1], PortSide::WEST),
                      plain.countInLayerCrossingsOnSide(order[1], PortSide::WEST));
            for (std::size_t l = order.size() - 1; l-- > 0;) {
                const std::int64_t count = tabled.countCrossingsBetweenLayers(order[l], order[l + 1], l);
                ASSERT_EQ(count, plain.countCrossingsBetweenLayers(order[l], order[l + 1]))
                    << "seed " << seed << " step " << step << " layer " << l;
                if (!inLayerEdge) {
                    NodeOrder pair{order[l], order[l + 1]};
                    ASSERT_EQ(count, bruteForceCrossings(pair)) << "seed " << seed << " step " << step;
                }
            }
            if (inLayerEdge && step % 2 == 1) {
                std::span<LPort* const> view = lower->getPortSideView(PortSide::WEST);
                std::vector<LPort*> reversed(view.rbegin(), view.rend());
                lower->setPortSideView(PortSide::WEST, reversed);
                table->refreshSides(lower);
                continue;
            }
            auto& layer = order[static_cast<std::size_t>(random.nextBelow(static_cast<int>(order.size())))];
            const int k = random.nextBelow(static_cast<int>(layer.size()));
            if (step % 2 == 0 && layer.size() > 1) {
                const auto at = static_cast<std::size_t>(std::min(k, static_cast<int>(layer.size()) - 2));
                std::swap(layer[at], layer[at + 1]);
            } else {
                LNode* node = layer[static_cast<std::size_t>(k)];
                std::span<LPort* const> view = node->getPortSideView(PortSide::EAST);
                std::vector<LPort*> reversed(view.rbegin(), view.rend());
                node->setPortSideView(PortSide::EAST, reversed);
                table->refreshSides(node);
            }
        }
        EXPECT_TRUE(table->sidesOn());
    }
}

TEST(CrossingsCounterTest, AnInLayerEdgeCrossesTheEdgesOfEveryPortItSpans) {
    // Four nodes in a layer, each with one EAST port; the first and the
    // last are joined by an in-layer edge, the middle two lead to the next
    // layer: the in-layer edge crosses both of them.
    TestGraph g;
    LNode* top = g.node(0);
    LNode* m1 = g.node(0);
    LNode* m2 = g.node(0);
    LNode* bottom = g.node(0);
    LNode* right = g.node(1);
    TestGraph::edge(TestGraph::port(top, PortSide::EAST), TestGraph::port(bottom, PortSide::EAST));
    TestGraph::connect(m1, right);
    TestGraph::connect(m2, right);
    const NodeOrder order = g.order();
    CrossingsCounter counter(std::vector<int>(static_cast<std::size_t>(numberPorts(order)), 0));
    EXPECT_EQ(counter.countInLayerCrossingsOnSide(order[0], PortSide::EAST), 2);
    EXPECT_EQ(counter.countInLayerCrossingsOnSide(order[0], PortSide::WEST), 0);
}

TEST(CrossingsCounterTest, NorthPortsComeBeforeTheEastPortsOfTheirDummiesInReverse) {
    TestGraph g;
    LNode* upperDummy = g.node(0, NodeType::northSouthPort);
    LNode* lowerDummy = g.node(0, NodeType::northSouthPort);
    LNode* normal = g.node(0);
    LPort* north1 = TestGraph::port(normal, PortSide::NORTH);
    LPort* north2 = TestGraph::port(normal, PortSide::NORTH);
    north1->setProperty(InternalProperties::PORT_DUMMY, lowerDummy);
    north2->setProperty(InternalProperties::PORT_DUMMY, upperDummy);
    LPort* upperEast = TestGraph::port(upperDummy, PortSide::EAST);
    LPort* lowerEast = TestGraph::port(lowerDummy, PortSide::EAST);
    for (LNode* dummy : {upperDummy, lowerDummy}) dummy->setProperty(InternalProperties::IN_LAYER_LAYOUT_UNIT, normal);
    const NodeOrder order = g.order();
    CrossingsCounter counter(std::vector<int>(static_cast<std::size_t>(numberPorts(order)), 0));
    counter.countNorthSouthPortCrossingsInLayer(order[0]);
    EXPECT_EQ(counter.portPosition(north1), 0);
    EXPECT_EQ(counter.portPosition(north2), 1);
    EXPECT_EQ(counter.portPosition(lowerEast), 2);
    EXPECT_EQ(counter.portPosition(upperEast), 3);
}

TEST(CrossingsCounterTest, PairCountsLeavePositionsAndSwitchesFollowARenumbering) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    LNode* c = g.node(0);
    // In-layer edges on the EAST side: a-c spans b, whose port leaves the layer.
    TestGraph::edge(TestGraph::port(a, PortSide::EAST), TestGraph::port(c, PortSide::EAST));
    TestGraph::port(b, PortSide::EAST);
    TestGraph::connect(b, g.node(1));
    TestGraph::port(a, PortSide::EAST);
    NodeOrder order = g.order();
    g.cacheSides();
    const int ports = numberPorts(order);
    auto counter = makeRef<CrossingsCounter>(std::vector<int>(static_cast<std::size_t>(ports), 0));
    counter->initPortPositionsForInLayerCrossings(order[0], PortSide::EAST);
    const std::vector<int> before = counter->portPositions()->values;
    const auto both = counter->countInLayerCrossingsBetweenNodesInBothOrders(a, b, PortSide::EAST);
    EXPECT_EQ(counter->portPositions()->values, before);
    EXPECT_EQ(both.first, 1);   // b's edge crosses the chord a-c
    EXPECT_EQ(both.second, 0);  // with b above a it no longer does
    counter->switchNodes(a, b, PortSide::EAST);
    const std::vector<int> switched = counter->portPositions()->values;
    std::swap(order[0][0], order[0][1]);
    for (std::size_t n = 0; n < order[0].size(); ++n) order[0][n]->id = static_cast<std::int64_t>(n);
    CrossingsCounter renumbered(std::vector<int>(static_cast<std::size_t>(ports), 0));
    renumbered.initPortPositionsForInLayerCrossings(order[0], PortSide::EAST);
    for (const auto& layer : order) {
        for (LNode* node : layer) {
            for (LPort* port : node->getPortSideView(PortSide::EAST)) {
                if (node->getLayer() == order[0][0]->getLayer()) {
                    EXPECT_EQ(switched[static_cast<std::size_t>(port->id)], renumbered.portPosition(port));
                }
            }
        }
    }
}

// The pair counts of a side that has no edge inside the layer at any port
// are 0 both ways without a look at the pair; the other side of the same
// layer, with such an edge, still counts it, in either order of the counts.
TEST(CrossingsCounterTest, PairCountsOfASideWithoutInLayerEdgesAreZero) {
    TestGraph g;
    LNode* left1 = g.node(0);
    LNode* left2 = g.node(0);
    LNode* a = g.node(1);
    LNode* b = g.node(1);
    LNode* c = g.node(1);
    // WEST: two edges from the layer before that cross, none inside the layer.
    TestGraph::edge(TestGraph::port(left1, PortSide::EAST), TestGraph::port(b, PortSide::WEST));
    TestGraph::edge(TestGraph::port(left2, PortSide::EAST), TestGraph::port(a, PortSide::WEST));
    // EAST: a-c spans b, whose port leaves the layer.
    TestGraph::edge(TestGraph::port(a, PortSide::EAST), TestGraph::port(c, PortSide::EAST));
    TestGraph::connect(b, g.node(2));
    NodeOrder order = g.order();
    g.cacheSides();
    const int ports = numberPorts(order);
    for (bool westFirst : {true, false}) {
        auto west = makeRef<CrossingsCounter>(std::vector<int>(static_cast<std::size_t>(ports), 0));
        auto east = makeRef<CrossingsCounter>(west->portPositions());
        west->initPortPositionsForInLayerCrossings(order[1], PortSide::WEST);
        east->initPortPositionsForInLayerCrossings(order[1], PortSide::EAST);
        const std::vector<int> before = west->portPositions()->values;
        const auto westPair = [&] { return west->countInLayerCrossingsBetweenNodesInBothOrders(a, b, PortSide::WEST); };
        const auto eastPair = [&] { return east->countInLayerCrossingsBetweenNodesInBothOrders(a, b, PortSide::EAST); };
        const auto w = westFirst ? westPair() : CrossingsCounter::BothOrders{};
        const auto e = eastPair();
        EXPECT_EQ(westFirst ? w : westPair(), (CrossingsCounter::BothOrders{0, 0}));
        EXPECT_EQ(e, (CrossingsCounter::BothOrders{1, 0}));
        EXPECT_EQ(west->portPositions()->values, before);
    }
}

TEST(CrossingsCounterTest, PortPairCountsMatchBruteForceInBothOrders) {
    int pairs = 0;
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        TestGraph g;
        kavel::testing::fillRandomLayeredGraph(g, seed, 2, 4, 10, true);
        NodeOrder order = g.order();
        const int ports = numberPorts(order);
        CrossingsCounter counter(std::vector<int>(static_cast<std::size_t>(ports), 0));
        counter.initForCountingBetween(order[0], order[1]);
        for (LNode* node : order[1]) {
            auto west = node->getPortSideView(PortSide::WEST);
            if (west.size() < 2) continue;
            // Ports in reading order: the upper one is last in the list.
            LPort* upper = west[west.size() - 1];
            LPort* lower = west[west.size() - 2];
            const auto both = counter.countCrossingsBetweenPortsInBothOrders(upper, lower);
            const std::int64_t whole = bruteForceCrossings(order);
            std::swap(node->ports()[node->ports().size() - 1], node->ports()[node->ports().size() - 2]);
            node->cachePortSides();
            const std::int64_t swapped = bruteForceCrossings(order);
            std::swap(node->ports()[node->ports().size() - 1], node->ports()[node->ports().size() - 2]);
            node->cachePortSides();
            // The pair's own counts differ by what the swap changes in total.
            EXPECT_EQ(both.second - both.first, swapped - whole) << "seed " << seed;
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 10);
}

TEST(AllCrossingsCounterTest, EmptyOrdersCountNothingAndOneLayerCountsItsOwnSides) {
    NodeOrder empty;
    AllCrossingsCounter none(empty);
    none.initAfterTraversal();
    EXPECT_EQ(none.countAllCrossings(empty), 0);

    // A single layer is first and last: its WEST in-layer chords n0-n2 and
    // n1-n3 interleave once.
    TestGraph g;
    std::vector<LNode*> n;
    for (int i = 0; i < 4; ++i) n.push_back(g.node(0));
    TestGraph::edge(TestGraph::port(n[0], PortSide::WEST), TestGraph::port(n[2], PortSide::WEST));
    TestGraph::edge(TestGraph::port(n[1], PortSide::WEST), TestGraph::port(n[3], PortSide::WEST));
    const NodeOrder order = g.order();
    AllCrossingsCounter counter = initializedCounter(order);
    EXPECT_EQ(counter.countAllCrossings(order), 1);
}

TEST(AllCrossingsCounterTest, PortsWithSeveralEdgesSwitchToTheHyperedgeCounter) {
    TestGraph g;
    LNode* l0 = g.node(0);
    LNode* l1 = g.node(1);
    LNode* l2a = g.node(2);
    LNode* l2b = g.node(2);
    TestGraph::connect(l0, l1);
    LPort* out = TestGraph::port(l1, PortSide::EAST);
    LPort* in = TestGraph::port(l2a, PortSide::WEST);
    TestGraph::edge(out, in);
    TestGraph::edge(TestGraph::port(l1, PortSide::EAST), in);  // a WEST port with two edges in layer 2
    // A WEST port with two edges in layer 0 has no layer before it to mark.
    LPort* w0 = TestGraph::port(l0, PortSide::WEST);
    LPort* w1 = TestGraph::port(l0, PortSide::WEST);
    TestGraph::edge(w0, w1);
    TestGraph::edge(w1, w0);
    (void)l2b;
    const NodeOrder order = g.order();
    AllCrossingsCounter counter = initializedCounter(order);
    EXPECT_FALSE(counter.hasHyperEdgesEastOfIndex()[0]);
    EXPECT_TRUE(counter.hasHyperEdgesEastOfIndex()[1]);
    EXPECT_EQ(counter.nPorts(), 7);
    int expected = 0;
    for (const auto& layer : order) {
        for (LNode* node : layer) {
            for (LPort* port : node->ports()) EXPECT_EQ(port->id, expected++);
        }
    }
}

}  // namespace
}  // namespace kavel::layered::p3order::counting
