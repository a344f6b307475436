// The barycenter and greedy port distributors.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/GreedyPortDistributor.h"
#include "layout/layered/p3order/LayerTotalPortDistributor.h"
#include "layout/layered/p3order/NodeRelativePortDistributor.h"
#include "layout/layered/p3order/PortAdjacency.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::p3order {
namespace {

using kavel::testing::TestGraph;
using options::InternalProperties;
using options::LayeredOptions;
using options::PortType;

// Runs the graph info holder's walk hooks of a barycenter distributor.
template <class Distributor>
void walk(Distributor& distributor, const NodeOrder& order) {
    for (std::size_t l = 0; l < order.size(); ++l) {
        if (!order[l].empty()) order[l].front()->getLayer()->id = static_cast<std::int64_t>(l);
        for (std::size_t n = 0; n < order[l].size(); ++n) {
            distributor.initAtNodeLevel(static_cast<int>(l), static_cast<int>(n), order);
            for (std::size_t p = 0; p < order[l][n]->ports().size(); ++p) {
                distributor.initAtPortLevel(static_cast<int>(l), static_cast<int>(n), static_cast<int>(p), order);
            }
        }
    }
    distributor.initAfterTraversal();
}

// A fixed layer whose nodes have 2, 0 and 3 output ports.
struct RankedLayer {
    TestGraph g;
    std::vector<LPort*> outputs;
    NodeOrder order;
    RankedLayer() {
        LNode* a = g.node(0);
        g.node(0);
        LNode* c = g.node(0);
        LNode* target = g.node(1);
        for (LNode* node : {a, a, c, c, c}) {
            outputs.push_back(TestGraph::port(node, PortSide::EAST));
            TestGraph::edge(outputs.back(), TestGraph::port(target, PortSide::WEST));
        }
        order = g.order();
    }
};

TEST(BarycenterPortDistributorTest, LayerTotalRanksRunOverTheWholeLayer) {
    RankedLayer fixture;
    LayerTotalPortDistributor distributor(2);
    walk(distributor, fixture.order);
    distributor.calculatePortRanks(fixture.order[0], PortType::OUTPUT);
    std::vector<float> ranks;
    for (LPort* port : fixture.outputs) ranks.push_back(distributor.rankOfPort(port));
    EXPECT_EQ(ranks, (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST(BarycenterPortDistributorTest, NodeRelativeRanksShareOneUnitPerNode) {
    RankedLayer fixture;
    NodeRelativePortDistributor distributor(2);
    walk(distributor, fixture.order);
    distributor.calculatePortRanks(fixture.order[0], PortType::OUTPUT);
    std::vector<float> ranks;
    for (LPort* port : fixture.outputs) ranks.push_back(distributor.rankOfPort(port));
    EXPECT_FLOAT_EQ(ranks[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(ranks[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(ranks[2], 2.25f);
    EXPECT_FLOAT_EQ(ranks[3], 2.5f);
    EXPECT_FLOAT_EQ(ranks[4], 2.75f);
}

// Input ranks run downwards in port-list order, north inputs below the
// others; a port without incoming edges gets none.
TEST(BarycenterPortDistributorTest, InputRanksPutNorthInputsLowest) {
    TestGraph g;
    LNode* source = g.node(0);
    g.node(1);
    LNode* target = g.node(1);
    std::vector<LPort*> inputs;
    for (PortSide side : {PortSide::WEST, PortSide::NORTH, PortSide::WEST, PortSide::NORTH}) {
        inputs.push_back(TestGraph::port(target, side));
        TestGraph::edge(TestGraph::port(source, PortSide::EAST), inputs.back());
    }
    TestGraph::port(target, PortSide::WEST);
    NodeOrder order = g.order();
    auto ranks = [&](AbstractBarycenterPortDistributor& distributor) {
        walk(distributor, order);
        distributor.calculatePortRanks(order[1], PortType::INPUT);
        std::vector<float> out;
        for (LPort* port : inputs) out.push_back(distributor.rankOfPort(port));
        return out;
    };
    LayerTotalPortDistributor layerTotal(2);
    EXPECT_EQ(ranks(layerTotal), (std::vector<float>{4, 2, 3, 1}));
    // The first node of the layer has no input ports: the target's span
    // starts at 1.
    NodeRelativePortDistributor nodeRelative(2);
    std::vector<float> relative = ranks(nodeRelative);
    ASSERT_EQ(relative.size(), 4u);
    EXPECT_FLOAT_EQ(relative[0], 1.8f);
    EXPECT_FLOAT_EQ(relative[1], 1.4f);
    EXPECT_FLOAT_EQ(relative[2], 1.6f);
    EXPECT_FLOAT_EQ(relative[3], 1.2f);
}

TEST(BarycenterPortDistributorTest, PortsFollowTheOrderOfTheNodesTheyLeadTo) {
    // A free node's WEST ports lead to the fixed layer's bottom and top node:
    // after distribution they read top to bottom in the same order.
    for (bool fixedOrder : {false, true}) {
        TestGraph g;
        LNode* top = g.node(0);
        LNode* bottom = g.node(0);
        LNode* free = g.node(1);
        LPort* toBottom = TestGraph::port(free, PortSide::WEST);
        LPort* toTop = TestGraph::port(free, PortSide::WEST);
        TestGraph::edge(TestGraph::port(bottom, PortSide::EAST), toBottom);
        TestGraph::edge(TestGraph::port(top, PortSide::EAST), toTop);
        if (fixedOrder) free->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
        const std::vector<LPort*> before = free->ports();
        NodeOrder order = g.order();
        LayerTotalPortDistributor distributor(2);
        walk(distributor, order);
        EXPECT_FALSE(distributor.distributePortsWhileSweeping(order, 1, true));
        if (fixedOrder) {
            EXPECT_EQ(free->ports(), before);
        } else {
            // WEST ports run bottom-up in the list: the one to the top node last.
            EXPECT_EQ(free->ports(), (std::vector<LPort*>{toBottom, toTop}));
        }
    }
}

// A node with at most one port per side is ordered by side alone: the sweep
// skips the barycenters of one already in side order, and sorts any other.
TEST(BarycenterPortDistributorTest, OnePortPerSideEndsInSideOrderWithOrWithoutBarycenters) {
    const std::vector<std::vector<PortSide>> cases = {
        {PortSide::EAST, PortSide::WEST},
        {PortSide::WEST, PortSide::EAST},
        {PortSide::WEST, PortSide::SOUTH, PortSide::EAST, PortSide::NORTH},
        {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST},
    };
    for (const std::vector<PortSide>& sides : cases) {
        for (bool sweeping : {true, false}) {
            TestGraph g;
            LNode* fixed = g.node(0);
            LNode* free = g.node(1);
            LNode* next = g.node(2);
            std::vector<LPort*> expected;
            for (PortSide side : sides) expected.push_back(TestGraph::port(free, side));
            for (LPort* port : expected) {
                if (port->getSide() == PortSide::WEST) TestGraph::edge(TestGraph::port(fixed, PortSide::EAST), port);
                if (port->getSide() == PortSide::EAST) TestGraph::edge(port, TestGraph::port(next, PortSide::WEST));
            }
            std::stable_sort(expected.begin(), expected.end(), [](const LPort* a, const LPort* b) {
                return static_cast<int>(a->getSide()) < static_cast<int>(b->getSide());
            });
            NodeOrder order = g.order();
            NodeRelativePortDistributor distributor(3);
            walk(distributor, order);
            if (sweeping) {
                distributor.distributePortsWhileSweeping(order, 1, true);
            } else {
                distributor.calculatePortRanks(order[0], PortType::OUTPUT);
                distributor.distributePorts(free, PortSide::WEST);
            }
            EXPECT_EQ(free->ports(), expected)
                << "sweeping " << sweeping << ", first side " << static_cast<int>(sides.front());
        }
    }
}

// With a port table over a flat graph the sweeps note a node found with its
// ports on distinct sides in side order, and its fixed port order, and read
// neither again; a node sorted once is sorted again only where the runs just
// distributed are out of order. Two copies of one graph, swept alike with nodes swapped
// between the sweeps, one with a table and one without, end every step with
// the same port lists, ranks and barycenters: long-edge dummies that start
// out of side order, nodes with a north port, nodes whose order is fixed.
TEST(BarycenterPortDistributorTest, NotesOfAFlatGraphsTableLeaveEveryStepAsWithout) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        auto make = [seed](TestGraph& g) {
            kavel::testing::fillRandomLayeredGraph(g, seed, 5, 6, 18, seed % 2 == 0);
            int k = 0;
            for (Layer* layer : g.graph->layers()) {
                for (LNode* node : layer->nodes()) {
                    ++k;
                    if (node->getType() == NodeType::longEdge && k % 2 == 0) {
                        std::reverse(node->ports().begin(), node->ports().end());
                    } else if (node->getType() == NodeType::normal && k % 5 == 0) {
                        TestGraph::port(node, PortSide::NORTH);
                    } else if (node->getType() == NodeType::normal && k % 7 == 0) {
                        node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
                    }
                }
            }
        };
        TestGraph tabledGraph;
        TestGraph plainGraph;
        make(tabledGraph);
        make(plainGraph);
        NodeOrder tabledOrder = tabledGraph.order();
        NodeOrder plainOrder = plainGraph.order();
        NodeRelativePortDistributor tabled(5);
        NodeRelativePortDistributor plain(5);
        walk(tabled, tabledOrder);
        walk(plain, plainOrder);
        auto table = makeRef<PortAdjacency>();
        table->build(tabledOrder);
        table->buildSides(tabledOrder);
        ASSERT_TRUE(table->sidesOn());
        tabled.usePortAdjacency(table);
        auto portIds = [](const NodeOrder& order) {
            std::vector<std::vector<std::int64_t>> ids;
            for (const auto& layer : order) {
                for (const LNode* node : layer) {
                    ids.emplace_back();
                    for (const LPort* port : node->ports()) ids.back().push_back(port->id);
                }
            }
            return ids;
        };
        Random random(static_cast<std::int64_t>(seed));
        for (int sweep = 0; sweep < 6; ++sweep) {
            const bool forward = sweep % 2 == 0;
            for (std::size_t i = 0; i < tabledOrder.size(); ++i) {
                const int index = static_cast<int>(forward ? i : tabledOrder.size() - 1 - i);
                tabled.distributePortsWhileSweeping(tabledOrder, index, forward);
                plain.distributePortsWhileSweeping(plainOrder, index, forward);
                ASSERT_EQ(portIds(tabledOrder), portIds(plainOrder)) << "seed " << seed << " sweep " << sweep;
                ASSERT_EQ(tabled.getPortRanks(), plain.getPortRanks()) << "seed " << seed << " sweep " << sweep;
                ASSERT_EQ(tabled.portBarycenter(), plain.portBarycenter()) << "seed " << seed << " sweep " << sweep;
            }
            const auto l = static_cast<std::size_t>(random.nextBelow(static_cast<int>(tabledOrder.size())));
            if (tabledOrder[l].size() > 1) {
                const auto k = static_cast<std::size_t>(random.nextBelow(static_cast<int>(tabledOrder[l].size()) - 1));
                std::swap(tabledOrder[l][k], tabledOrder[l][k + 1]);
                std::swap(plainOrder[l][k], plainOrder[l][k + 1]);
            }
        }
        EXPECT_TRUE(table->sidesOn());
    }
}

TEST(BarycenterPortDistributorTest, NorthPortWithInputsThroughItsDummySortsByTheDummysPosition) {
    TestGraph g;
    for (int i = 0; i < 3; ++i) g.node(0);
    LNode* dummy = g.node(0, NodeType::northSouthPort);
    LNode* normal = g.node(0);
    LPort* north = TestGraph::port(normal, PortSide::NORTH);
    north->setProperty(InternalProperties::PORT_DUMMY, dummy);
    LPort* dummyPort = TestGraph::port(dummy, PortSide::WEST);
    dummyPort->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(north));
    LNode* source = g.node(0);
    TestGraph::edge(TestGraph::port(source, PortSide::EAST), dummyPort);
    NodeOrder order = g.order();
    NodeRelativePortDistributor distributor(1);
    walk(distributor, order);
    distributor.updateNodePositions(order, 0);
    distributor.distributePorts(normal, PortSide::WEST);
    EXPECT_FLOAT_EQ(distributor.barycenterOf(north), -3.0f);
}

TEST(GreedyPortDistributorTest, SwapsPortsOnlyWhenThatRemovesCrossings) {
    for (bool fixedOrder : {false, true}) {
        TestGraph g;
        LNode* top = g.node(0);
        LNode* bottom = g.node(0);
        LNode* free = g.node(1);
        LPort* first = TestGraph::port(free, PortSide::WEST);
        LPort* second = TestGraph::port(free, PortSide::WEST);
        // Reading order is second (upper), first (lower): second leads to the
        // bottom node, first to the top node, so the two edges cross.
        TestGraph::edge(TestGraph::port(top, PortSide::EAST), first);
        TestGraph::edge(TestGraph::port(bottom, PortSide::EAST), second);
        if (fixedOrder) free->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedRatio);
        g.cacheSides();
        NodeOrder order = g.order();
        GreedyPortDistributor distributor;
        int next = 0;
        for (std::size_t l = 0; l < order.size(); ++l) {
            for (std::size_t n = 0; n < order[l].size(); ++n) {
                distributor.initAtNodeLevel(static_cast<int>(l), static_cast<int>(n), order);
                for (LPort* port : order[l][n]->ports()) port->id = next++;
            }
        }
        distributor.initAfterTraversal();
        EXPECT_EQ(distributor.distributePortsWhileSweeping(order, 1, true), !fixedOrder);
        EXPECT_EQ(kavel::testing::bruteForceCrossings(order), fixedOrder ? 1 : 0);
        // A second step finds nothing left to improve.
        EXPECT_FALSE(distributor.distributePortsWhileSweeping(order, 1, true));
    }
}

}  // namespace
}  // namespace kavel::layered::p3order
