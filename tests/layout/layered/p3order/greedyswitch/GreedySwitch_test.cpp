// The greedy-switch counters and heuristic.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p3order/GraphInfoHolder.h"
#include "layout/layered/p3order/ICrossingMinimizationHeuristic.h"
#include "layout/layered/p3order/LayerSweepCrossingMinimizer.h"
#include "layout/layered/p3order/PortAdjacency.h"
#include "layout/layered/p3order/greedyswitch/BetweenLayerEdgeTwoNodeCrossingsCounter.h"
#include "layout/layered/p3order/greedyswitch/NorthSouthEdgeNeighbouringNodeCrossingsCounter.h"
#include "layout/layered/p3order/greedyswitch/SwitchDecider.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::intermediate::greedyswitch {
namespace {

using kavel::testing::bruteForceCrossings;
using kavel::testing::TestGraph;
using options::InternalProperties;
using p3order::CrossMinType;
using p3order::LayerSweepCrossingMinimizer;

namespace {
// Two layers: top and bottom, then upper, lower and shared. Bottom feeds
// upper, top feeds lower, and top's own port feeds shared.
struct TwoLayers {
    TestGraph g;
    LNode* top = g.node(0);
    LNode* bottom = g.node(0);
    LNode* upper = g.node(1);
    LNode* lower = g.node(1);
    LNode* shared = g.node(1);
    TwoLayers() {
        TestGraph::connect(bottom, upper);
        TestGraph::connect(top, lower);
        TestGraph::edge(TestGraph::port(top, PortSide::EAST), TestGraph::port(shared, PortSide::WEST));
    }
};

// A two-sided greedy switch over the graph as it stands, with its port table.
Ref<p3order::GraphInfoHolder> twoSidedSwitch(TestGraph& g, std::vector<Ref<p3order::GraphInfoHolder>>& holders) {
    auto holder = makeRef<p3order::GraphInfoHolder>(*g.graph, LayerSweepCrossingMinimizer::CrossMinType::GREEDY_SWITCH,
                                                    holders, CrossMinType::TWO_SIDED_GREEDY_SWITCH);
    holder->buildPortAdjacency();
    return holder;
}
}  // namespace

TEST(BetweenLayerEdgeTwoNodeCrossingsCounterTest, CountsTheTwoNodesEdgesInBothOrders) {
    TwoLayers f;
    auto [g, top, bottom, upper, lower, shared] = std::tie(f.g, f.top, f.bottom, f.upper, f.lower, f.shared);
    BetweenLayerEdgeTwoNodeCrossingsCounter counter(g.order(), 1);
    counter.countWesternEdgeCrossings(upper, lower);
    EXPECT_EQ(counter.upperLowerCrossings(), 1);
    EXPECT_EQ(counter.lowerUpperCrossings(), 0);
    counter.countBothSideCrossings(upper, upper);
    EXPECT_EQ(counter.upperLowerCrossings(), 0);
    EXPECT_EQ(counter.lowerUpperCrossings(), 0);
    counter.countEasternEdgeCrossings(upper, lower);  // no eastern layer
    EXPECT_EQ(counter.upperLowerCrossings() + counter.lowerUpperCrossings(), 0);
}

// The counter finds a free node's edges by the node's id when the ids number
// the layer, and by the node itself otherwise: both give the same counts.
TEST(BetweenLayerEdgeTwoNodeCrossingsCounterTest, CountsTheSameWhateverTheFreeNodesIds) {
    const std::vector<std::vector<std::int64_t>> idCases = {
        {0, 1, 2}, {2, 0, 1}, {0, 0, 0}, {1, 1, 0}, {-1, 7, 1},
    };
    for (const std::vector<std::int64_t>& ids : idCases) {
        TwoLayers f;
        auto [g, top, bottom, upper, lower, shared] = std::tie(f.g, f.top, f.bottom, f.upper, f.lower, f.shared);
        TestGraph::edge(TestGraph::port(bottom, PortSide::EAST), TestGraph::port(shared, PortSide::WEST));
        const std::vector<LNode*> free = {upper, lower, shared};
        for (std::size_t i = 0; i < free.size(); ++i) free[i]->id = ids[i];
        BetweenLayerEdgeTwoNodeCrossingsCounter counter(g.order(), 1);
        counter.countWesternEdgeCrossings(upper, lower);
        EXPECT_EQ(counter.upperLowerCrossings(), 1) << ids[0] << ids[1] << ids[2];
        EXPECT_EQ(counter.lowerUpperCrossings(), 0) << ids[0] << ids[1] << ids[2];
        // Lower's edge leaves the top node's first port, above both of shared's.
        counter.countWesternEdgeCrossings(lower, shared);
        EXPECT_EQ(counter.upperLowerCrossings(), 0) << ids[0] << ids[1] << ids[2];
        EXPECT_EQ(counter.lowerUpperCrossings(), 2) << ids[0] << ids[1] << ids[2];
    }
}

// In the sweeps the counter numbers the facing ports by id and reads the
// edges from the port table's side lists: every pair of free nodes must
// count as from the objects, with ports shared by several edges, in-layer
// edges and self-loops (left out), an edge that skips a layer (its far port
// has no position), reordered ports and a reordered free layer.
TEST(BetweenLayerEdgeTwoNodeCrossingsCounterTest, CountsFromThePortTableEqualThoseFromTheObjects) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        for (bool shared : {false, true}) {
            TestGraph g;
            kavel::testing::fillRandomLayeredGraph(g, seed, 4, 6, 18, !shared);
            const auto& layers = g.graph->layers();
            LNode* a = layers[1]->nodes().front();
            LNode* b = layers[1]->nodes().back();
            TestGraph::edge(TestGraph::port(a, PortSide::EAST), TestGraph::port(b, PortSide::EAST));
            TestGraph::edge(TestGraph::port(a, PortSide::EAST), TestGraph::port(a, PortSide::WEST));
            TestGraph::edge(TestGraph::port(b, PortSide::EAST),
                            TestGraph::port(layers[3]->nodes().front(), PortSide::WEST));
            for (LNode* node : {a, b, layers[3]->nodes().front()}) {
                std::stable_sort(node->ports().begin(), node->ports().end(), [](const LPort* x, const LPort* y) {
                    return static_cast<int>(x->getSide()) < static_cast<int>(y->getSide());
                });
                node->cachePortSides();
            }
            p3order::NodeOrder order = g.order();
            int next = 0;
            for (std::size_t l = 0; l < order.size(); ++l) {
                layers[l]->id = static_cast<std::int64_t>(l);
                for (std::size_t n = 0; n < order[l].size(); ++n) {
                    order[l][n]->id = static_cast<std::int64_t>(n);
                    for (LPort* port : order[l][n]->ports()) port->id = next++;
                }
            }
            auto table = makeRef<p3order::PortAdjacency>();
            table->build(order);
            table->buildSides(order);
            for (int round = 0; round < 2; ++round) {
                for (int free : {1, 2}) {
                    BetweenLayerEdgeTwoNodeCrossingsCounter plain(order, free);
                    BetweenLayerEdgeTwoNodeCrossingsCounter tabled(order, free, table.get());
                    const auto& layer = order[static_cast<std::size_t>(free)];
                    for (LNode* upper : layer) {
                        for (LNode* lower : layer) {
                            plain.countBothSideCrossings(upper, lower);
                            tabled.countBothSideCrossings(upper, lower);
                            ASSERT_EQ(tabled.upperLowerCrossings(), plain.upperLowerCrossings()) << "seed " << seed;
                            ASSERT_EQ(tabled.lowerUpperCrossings(), plain.lowerUpperCrossings()) << "seed " << seed;
                        }
                    }
                    for (const LNode* node : order[static_cast<std::size_t>(free + 1)]) {
                        for (LPort* port : node->ports()) {
                            ASSERT_EQ(tabled.portPosition(port), plain.portPosition(port)) << "seed " << seed;
                        }
                    }
                }
                // Reverse every node's ports of each side (reported) and
                // the free layers' node orders, then count again.
                for (auto& nodes : order) {
                    for (LNode* node : nodes) {
                        for (PortSide side : {PortSide::EAST, PortSide::WEST}) {
                            std::span<LPort* const> view = node->getPortSideView(side);
                            const std::vector<LPort*> reversed(view.rbegin(), view.rend());
                            node->setPortSideView(side, reversed);
                        }
                        table->refreshSides(node);
                    }
                    std::reverse(nodes.begin(), nodes.end());
                }
            }
            EXPECT_TRUE(table->sidesOn());
        }
    }
}

TEST(NorthSouthEdgeNeighbouringNodeCrossingsCounterTest, DummiesBesideLongEdges) {
    TestGraph g;
    LNode* normal = g.node(0);
    LNode* dummy = g.node(0, NodeType::northSouthPort);
    LNode* longEdge = g.node(0, NodeType::longEdge);
    LPort* north = TestGraph::port(normal, PortSide::NORTH);
    LPort* dummyPort = TestGraph::port(dummy, PortSide::EAST);
    dummyPort->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(north));
    for (int i = 0; i < 2; ++i) {
        TestGraph::port(normal, PortSide::SOUTH)->setProperty(InternalProperties::PORT_DUMMY, dummy);
    }
    NorthSouthEdgeNeighbouringNodeCrossingsCounter counter(g.order()[0]);
    counter.countCrossings(dummy, longEdge);  // a northern dummy above a long edge
    EXPECT_EQ(counter.upperLowerCrossings(), 1);
    EXPECT_EQ(counter.lowerUpperCrossings(), 0);
    counter.countCrossings(normal, longEdge);  // two south port dummies' edges pass the long edge
    EXPECT_EQ(counter.upperLowerCrossings(), 2);
    EXPECT_EQ(counter.lowerUpperCrossings(), 0);
}

TEST(SwitchDeciderTest, ConstraintsForbidSwitches) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    LNode* dummy = g.node(0, NodeType::northSouthPort);
    LNode* longEdge = g.node(0, NodeType::longEdge);
    a->setProperty(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS, std::vector<LNode*>{b});
    EXPECT_TRUE(SwitchDecider::switchForbidden(a, b));
    EXPECT_FALSE(SwitchDecider::switchForbidden(b, a));
    EXPECT_TRUE(SwitchDecider::switchForbidden(b, dummy));
    EXPECT_TRUE(SwitchDecider::switchForbidden(dummy, b));
    // A long-edge dummy is never held back by the layout-unit rule.
    TestGraph::port(b, PortSide::NORTH)->setProperty(InternalProperties::PORT_DUMMY, dummy);
    EXPECT_FALSE(SwitchDecider::layoutUnitsForbidSwitch(longEdge, b));
    EXPECT_TRUE(SwitchDecider::layoutUnitsForbidSwitch(b, a));
}

// The greedy switch as the processor after phase 3, on random layered graphs.
TEST(GreedySwitchTest, NeverRaisesTheCrossingCount) {
    for (CrossMinType type : {CrossMinType::ONE_SIDED_GREEDY_SWITCH, CrossMinType::TWO_SIDED_GREEDY_SWITCH}) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            TestGraph g;
            kavel::testing::fillRandomLayeredGraph(g, seed, 5, 6, 14, true);
            g.setRandom(static_cast<std::int64_t>(seed));
            const std::int64_t before = bruteForceCrossings(g.order());
            auto processor = makeRef<LayerSweepCrossingMinimizer>(type);
            BasicProgressMonitor monitor;
            processor->process(*g.graph, monitor);
            EXPECT_LE(bruteForceCrossings(g.order()), before) << "seed " << seed;
        }
    }
}

TEST(GreedySwitchTest, RemovesACrossingBetweenTwoLayers) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    LNode* c = g.node(1);
    LNode* d = g.node(1);
    TestGraph::connect(a, d);
    TestGraph::connect(b, c);
    g.cacheSides();
    ASSERT_EQ(bruteForceCrossings(g.order()), 1);
    auto processor = makeRef<LayerSweepCrossingMinimizer>(CrossMinType::TWO_SIDED_GREEDY_SWITCH);
    BasicProgressMonitor monitor;
    processor->process(*g.graph, monitor);
    EXPECT_EQ(bruteForceCrossings(g.order()), 0);
    EXPECT_EQ(monitor.taskName(), "Minimize Crossings TWO_SIDED_GREEDY_SWITCH");
}

// The two-sided switch passes over a layer again only once it or a
// neighbour changed: when the run ends, a fresh pass over any layer still
// finds no switch, as after a last round over every layer.
TEST(GreedySwitchTest, TwoSidedRunLeavesNoLayerWithASwitch) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        TestGraph g;
        kavel::testing::fillRandomLayeredGraph(g, seed, 6, 6, 24, seed % 2 == 0);
        g.setRandom(static_cast<std::int64_t>(seed));
        auto processor = makeRef<LayerSweepCrossingMinimizer>(CrossMinType::TWO_SIDED_GREEDY_SWITCH);
        BasicProgressMonitor monitor;
        processor->process(*g.graph, monitor);
        std::vector<Ref<p3order::GraphInfoHolder>> holders;
        auto holder = twoSidedSwitch(g, holders);
        p3order::NodeOrder& order = holder->currentNodeOrder();
        for (std::size_t l = 0; l < order.size(); ++l) {
            const std::vector<LNode*> before = order[l];
            EXPECT_FALSE(holder->crossMinimizer().minimizeCrossings(order, static_cast<int>(l), l % 2 == 0, false))
                << "seed " << seed << " layer " << l;
            EXPECT_EQ(order[l], before) << "seed " << seed << " layer " << l;
        }
    }
}

// Switching u and v removes the crossing of p->v with q->u. An edge inside
// the free layer from v to w (west side) would then pass u's edge: the
// switch gains nothing and u stays above v. Without that edge the layer has
// no in-layer edge, the decider counts none, and v goes above u.
TEST(GreedySwitchTest, AnEdgeInsideTheFreeLayerIsCountedOnlyWhereThereIsOne) {
    for (const bool arc : {true, false}) {
        TestGraph g;
        LNode* p = g.node(0);
        LNode* q = g.node(0);
        LNode* u = g.node(1);
        LNode* v = g.node(1);
        LNode* w = g.node(1);
        TestGraph::connect(p, v);
        TestGraph::connect(q, u);
        if (arc) TestGraph::edge(TestGraph::port(v, PortSide::WEST), TestGraph::port(w, PortSide::WEST));
        g.cacheSides();
        std::vector<Ref<p3order::GraphInfoHolder>> holders;
        auto holder = twoSidedSwitch(g, holders);
        p3order::NodeOrder& order = holder->currentNodeOrder();
        holder->crossMinimizer().minimizeCrossings(order, 1, true, false);
        const auto place = [&](LNode* node) { return std::find(order[1].begin(), order[1].end(), node); };
        EXPECT_EQ(place(u) < place(v), arc) << "arc " << arc;
    }
}

}  // namespace
}  // namespace kavel::layered::intermediate::greedyswitch
