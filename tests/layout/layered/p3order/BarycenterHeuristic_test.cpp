// The barycenter heuristic, its constraint resolver and its model-order form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/BarycenterHeuristic.h"
#include "layout/layered/p3order/ForsterConstraintResolver.h"
#include "layout/layered/p3order/ModelOrderBarycenterHeuristic.h"
#include "layout/layered/p3order/PortAdjacency.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::p3order {
namespace {

using kavel::testing::TestGraph;
using options::InternalProperties;
using options::LayeredOptions;

// Sets layer and node ids to their indices, as the holder's walk does.
void numberNodes(const NodeOrder& order) {
    // The ids serve as indices into per-layer and per-node tables, so this must run before a
    // resolver or heuristic looks up a node's state. An empty layer has no node to reach it
    // through and keeps its id.
    for (std::size_t l = 0; l < order.size(); ++l) {
        if (!order[l].empty()) order[l].front()->getLayer()->id = static_cast<std::int64_t>(l);
        for (std::size_t n = 0; n < order[l].size(); ++n) order[l][n]->id = static_cast<std::int64_t>(n);
    }
}

// Sets up each layer before its nodes. The node and layer ids must already be their indices, so
// callers run numberNodes first.
Ref<ForsterConstraintResolver> initializedResolver(const NodeOrder& order) {
    auto resolver = makeRef<ForsterConstraintResolver>(order);
    for (std::size_t l = 0; l < order.size(); ++l) {
        resolver->initAtLayerLevel(static_cast<int>(l), order);
        for (LNode* node : order[l]) resolver->initAtNodeLevel(node, true);
    }
    return resolver;
}

TEST(BarycenterHeuristicTest, NodesWithoutFixedNeighboursKeepTheirOrder) {
    TestGraph g;
    for (int i = 0; i < 5; ++i) g.node(0);
    NodeOrder order = g.order();
    numberNodes(order);
    BarycenterHeuristic heuristic;
    std::vector<LNode*> layer = order[0];
    // The flags are pre-ordered, randomized and forward. Without a random source, a layer that is
    // not pre-ordered has its missing barycenters filled with 0, and the stable sort leaves all
    // those ties in place.
    heuristic.minimizeCrossings(layer, false, false, true);
    EXPECT_EQ(layer, order[0]);
    for (LNode* node : layer) EXPECT_EQ(heuristic.stateOf(node).barycenter, 0.0);
}

TEST(BarycenterHeuristicTest, PreOrderedLayersInterpolateMissingBarycenters) {
    TestGraph g;
    for (int i = 0; i < 6; ++i) g.node(0);
    NodeOrder order = g.order();
    numberNodes(order);
    BarycenterHeuristic heuristic;
    heuristic.stateOf(order[0][1]).barycenter = 3.0;
    heuristic.stateOf(order[0][4]).barycenter = 7.0;
    // A gap gets the mean of the value before it, filled ones included, and the next known value.
    // The first node takes (-1 + 3) / 2 = 1, the two in the middle (3 + 7) / 2 = 5 and (5 + 7) / 2
    // = 6. After the last known value the next is taken as one more: (7 + 8) / 2 = 7.5.
    heuristic.fillInUnknownBarycenters(order[0], true);
    std::vector<double> values;
    for (LNode* node : order[0]) values.push_back(*heuristic.stateOf(node).barycenter);
    EXPECT_EQ(values, (std::vector<double>{1.0, 3.0, 5.0, 6.0, 7.0, 7.5}));
}

TEST(BarycenterHeuristicTest, SortsByBarycenterWithStrictKeysForMissingAndNaN) {
    // 2, absent, NaN, 1, 2, NaN, absent: numbers ascending (ties in input
    // order), then NaN, then absent, each group keeping its order.
    TestGraph g;
    for (int i = 0; i < 7; ++i) g.node(0);
    NodeOrder order = g.order();
    numberNodes(order);
    BarycenterHeuristic heuristic;
    const double nan = std::nan("");
    const std::vector<std::optional<double>> values{2.0, std::nullopt, nan, 1.0, 2.0, nan, std::nullopt};
    for (std::size_t i = 0; i < values.size(); ++i) heuristic.stateOf(order[0][i]).barycenter = values[i];
    const auto& n = order[0];
    const std::vector<LNode*> expected{n[3], n[0], n[4], n[2], n[5], n[1], n[6]};
    // With plain < a NaN would tie with every number while those numbers differ among themselves,
    // which is no valid order for a sort. Hence NaN ties only with NaN, stands after numbers and
    // before absent values.
    EXPECT_EQ(heuristic.compareByBarycenter(n[2], n[5]), 0);
    EXPECT_EQ(heuristic.compareByBarycenter(n[2], n[0]), 1);
    EXPECT_EQ(heuristic.compareByBarycenter(n[2], n[1]), -1);
    // The layer form recomputes barycenters, so sort through a subclass hook:
    // fill nothing, sort what is there.
    struct Sorter : BarycenterHeuristic {
        void sort(std::vector<LNode*>& layer) { sortByBarycenter(layer); }
    } sorter;
    // The sorter keeps its own states, so the values set on the other heuristic have to be set
    // here again.
    for (std::size_t i = 0; i < values.size(); ++i) sorter.stateOf(order[0][i]).barycenter = values[i];
    std::vector<LNode*> layer = order[0];
    sorter.sort(layer);
    EXPECT_EQ(layer, expected);
}

TEST(BarycenterHeuristicTest, SortAgreesWithTheComparisonOnSignedZerosInfinitiesAndTinyNumbers) {
    // The layer sort must order exactly as the comparison does: -0 and +0
    // tie (input order kept), infinities and subnormals fall in place.
    const double inf = std::numeric_limits<double>::infinity();
    const double big = std::numeric_limits<double>::max();
    // Five values lie below zero: -1, -inf, -1e-310, -max and -2.5. The four zeros therefore take
    // places 5 to 8. The numbers 1e-310 and -1e-310 are subnormal and would tie with the zeros if
    // they were flushed to zero.
    const std::vector<std::optional<double>> values{0.0,  -0.0, -1.0, inf,          -inf, 1e-310,       -1e-310, 2.5,
                                                    -0.0, 0.0,  big,  std::nan(""), -big, std::nullopt, -2.5};
    TestGraph g;
    for (std::size_t i = 0; i < values.size(); ++i) g.node(0);
    NodeOrder order = g.order();
    numberNodes(order);
    struct Sorter : BarycenterHeuristic {
        void sort(std::vector<LNode*>& layer) { sortByBarycenter(layer); }
    } sorter;
    for (std::size_t i = 0; i < values.size(); ++i) sorter.stateOf(order[0][i]).barycenter = values[i];
    std::vector<LNode*> expected = order[0];
    // The expected order comes from the comparison itself through a stable sort, so a change to
    // either the comparison or the layer sort shows up as a difference.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](LNode* a, LNode* b) { return sorter.compareByBarycenter(a, b) < 0; });
    const auto& n = order[0];
    const std::vector<LNode*> zeros{n[0], n[1], n[8], n[9]};
    // Pins the zeros on their own, in input order n0, n1, n8, n9. A sort by the raw bits would
    // tell -0 from +0 and put n1 and n8 first.
    ASSERT_EQ(std::vector<LNode*>(expected.begin() + 5, expected.begin() + 9), zeros);
    std::vector<LNode*> layer = order[0];
    sorter.sort(layer);
    EXPECT_EQ(layer, expected);
}

TEST(BarycenterHeuristicTest, AnInLayerEdgeHandsItsSourceSumsToItsTarget) {
    // Forward: b gets its own rank and, through a->b, all of a's.
    TestGraph g;
    LNode* f0 = g.node(0);
    LNode* f1 = g.node(0);
    // b stands before a in the layer, so its barycenter is asked for first and a has to be worked
    // out on the way.
    LNode* b = g.node(1);
    LNode* a = g.node(1);
    LPort* r0 = TestGraph::port(f0, PortSide::EAST);
    LPort* r1 = TestGraph::port(f1, PortSide::EAST);
    TestGraph::edge(r0, TestGraph::port(b, PortSide::WEST));
    TestGraph::edge(r1, TestGraph::port(a, PortSide::WEST));
    TestGraph::edge(TestGraph::port(a, PortSide::EAST), TestGraph::port(b, PortSide::WEST));
    NodeOrder order = g.order();
    numberNodes(order);
    int next = 0;
    for (const auto& layer : order) {
        for (LNode* node : layer) {
            // Port ids run on across all layers because the ranks of all ports share one vector
            // indexed by port id.
            for (LPort* port : node->ports()) port->id = next++;
        }
    }
    BarycenterHeuristic heuristic;
    heuristic.portRanks() = std::vector<float>(static_cast<std::size_t>(next), 0);
    heuristic.portRanks()[static_cast<std::size_t>(r0->id)] = 1;
    heuristic.portRanks()[static_cast<std::size_t>(r1->id)] = 5;
    heuristic.calculateBarycenters(order[1], true);
    EXPECT_EQ(heuristic.stateOf(a).barycenter, 5.0);
    // b has its own rank 1 and a's sum 5 with a's degree 1, which gives 6 over 2 = 3. Averaging
    // over b's edges alone would not show how many fixed neighbours lie behind a.
    EXPECT_EQ(heuristic.stateOf(b).degree, 2);
    EXPECT_EQ(heuristic.stateOf(b).barycenter, 3.0);
}

TEST(BarycenterHeuristicTest, LongChainsOfInLayerEdgesNeedNoDeepRecursion) {
    TestGraph g;
    LNode* fixed = g.node(0);
    const int n = 100000;
    std::vector<LNode*> chain;
    for (int i = 0; i < n; ++i) chain.push_back(g.node(1));
    TestGraph::connect(fixed, chain.front());
    for (int i = 0; i + 1 < n; ++i)
        TestGraph::edge(TestGraph::port(chain[static_cast<std::size_t>(i)], PortSide::EAST),
                        TestGraph::port(chain[static_cast<std::size_t>(i) + 1], PortSide::WEST));
    // In reverse, the first node of the layer is the end of the chain and depends on all the
    // others. A recursive calculation would have to go 100000 calls deep before it had a single
    // value.
    std::vector<LNode*> reversed(chain.rbegin(), chain.rend());
    g.layer(1)->setNodes(reversed);
    // Taken after the nodes were rearranged, so that the ids match the reversed layer.
    NodeOrder order = g.order();
    numberNodes(order);
    BarycenterHeuristic heuristic;
    heuristic.calculateBarycenters(order[1], true);
    // The one edge from the fixed node is handed down the whole chain, so even the last node
    // counts a single neighbour.
    EXPECT_EQ(heuristic.stateOf(chain.back()).degree, 1);
}

TEST(BarycenterHeuristicTest, DrawsOneFloatPerConnectedNodeAndOneDoublePerRandomizedNode) {
    TestGraph g;
    LNode* fixed = g.node(0);
    LNode* connected = g.node(1);
    g.node(1);
    TestGraph::connect(fixed, connected);
    NodeOrder order = g.order();
    numberNodes(order);
    auto random = makeRef<Random>(7);
    BarycenterHeuristic heuristic(nullptr, random, nullptr, order);
    // A second generator with the same seed makes the expected draws by hand. Equal seeds
    // afterwards mean that the same number of steps was taken, so an extra or missing draw shows
    // even when the layer comes out the same.
    Random expected(7);
    // Not pre-ordered: one float for the connected node, one to fill the other.
    heuristic.minimizeCrossings(order[1], false, false, true);
    expected.nextUnitFloat();
    expected.nextUnitFloat();
    EXPECT_EQ(random->seed(), expected.seed());
    // When randomized, both nodes of the layer take a double, connected or not, and no float is
    // drawn. The mirror generator is not reset, so it carries on from the first half.
    heuristic.minimizeCrossings(order[1], false, true, true);
    expected.nextUnitDouble();
    expected.nextUnitDouble();
    EXPECT_EQ(random->seed(), expected.seed());
}

// Nodes whose edges all leave their layer are summed from lists of far port
// ids made once; the walk over ports and edges gives the same bits. The sum
// follows the port list: ranks 1e30, 1 and -1e30 give 0 in that order and 1
// once the last two ports change places. y and z, joined inside the layer,
// take the walk in both heuristics.
TEST(BarycenterHeuristicTest, ListsOfFarPortsSumLikeTheWalkInPortOrder) {
    TestGraph g;
    LNode* f0 = g.node(0);
    LNode* f1 = g.node(0);
    LNode* f2 = g.node(0);
    LNode* x = g.node(1);
    LNode* y = g.node(1);
    LNode* z = g.node(1);
    g.node(1);
    LPort* r0 = TestGraph::connect(f0, x)->getSource();
    LPort* r1 = TestGraph::connect(f1, x)->getSource();
    LPort* r2 = TestGraph::connect(f2, x)->getSource();
    // y shares the fixed port r1 with x, so a port's rank can enter the sums of more than one
    // node.
    TestGraph::edge(r1, TestGraph::port(y, PortSide::WEST));
    TestGraph::edge(TestGraph::port(y, PortSide::EAST), TestGraph::port(z, PortSide::WEST));
    g.cacheSides();
    NodeOrder order = g.order();
    numberNodes(order);
    std::int64_t next = 0;
    for (const auto& layer : order) {
        for (LNode* node : layer) {
            for (LPort* port : node->ports()) port->id = next++;
        }
    }
    std::vector<float> ranks(static_cast<std::size_t>(next), 0);
    // 1e30 is so large that adding 1 leaves a double unchanged. So 1e30 + 1 - 1e30 gives 0, but
    // 1e30 - 1e30 + 1 gives 1, and the order of summing becomes visible.
    ranks[static_cast<std::size_t>(r0->id)] = 1e30f;
    ranks[static_cast<std::size_t>(r1->id)] = 1;
    ranks[static_cast<std::size_t>(r2->id)] = -1e30f;
    auto table = makeRef<PortAdjacency>();
    // Built once, before any port changes place. The lists must still follow the current port
    // order after the swap below, or x would keep the sum 0.
    table->build(order);
    // Makes heuristics that differ only in whether they use the lists. Seed 0 stands for no random
    // source, so the results are then free of random parts and can be checked as exact numbers.
    auto heuristic = [&](bool lists, std::int64_t seed) {
        auto h = makeRef<BarycenterHeuristic>(initializedResolver(order), seed ? makeRef<Random>(seed) : nullptr,
                                              nullptr, order);
        h->initAfterTraversal();
        h->portRanks() = ranks;
        if (lists) h->usePortAdjacency(table);
        return h;
    };
    for (const std::int64_t seed : {0, 11}) {
        auto fast = heuristic(true, seed);
        auto walk = heuristic(false, seed);
        for (const bool swapped : {false, true}) {
            // The swap stays in force through both directions; the one at the end of the outer
            // loop puts the ports back, so that the next seed starts from the same order.
            if (swapped) std::swap(x->ports()[1], x->ports()[2]);
            // There is no layer after this one, so in the backward direction x has no fixed
            // neighbours, and both ways must agree on that case too.
            for (const bool forward : {true, false}) {
                fast->calculateBarycenters(order[1], forward);
                walk->calculateBarycenters(order[1], forward);
                for (LNode* node : order[1]) {
                    const BarycenterState& a = fast->stateOf(node);
                    const BarycenterState& b = walk->stateOf(node);
                    EXPECT_EQ(a.degree, b.degree);
                    EXPECT_EQ(a.barycenter.has_value(), b.barycenter.has_value());
                    if (a.barycenter && b.barycenter) {
                        // Compared byte by byte, since == would let a zero of the other sign pass
                        // and would reject two equal NaNs.
                        EXPECT_EQ(std::memcmp(&*a.barycenter, &*b.barycenter, 8), 0);
                    }
                }
                if (seed == 0 && forward) {
                    // Three neighbours, so the sum 1 is divided by 3. It is read right after the
                    // forward run, before the backward run overwrites the state.
                    EXPECT_EQ(fast->stateOf(x).barycenter, swapped ? 1.0 / 3 : 0.0);
                }
            }
            if (seed) {
                // Both ways must also use up the same number of random draws, otherwise everything
                // drawn later in a layout would depend on which way was taken.
                EXPECT_EQ(fast->random()->seed(), walk->random()->seed());
            }
        }
        std::swap(x->ports()[1], x->ports()[2]);
    }
}

TEST(ForsterConstraintResolverTest, AViolatedSuccessorConstraintMergesByTheMeanBarycenter) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* d = g.node(0, NodeType::longEdge);
    a->setProperty(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS, std::vector<LNode*>{d});
    NodeOrder order = g.order();
    numberNodes(order);
    auto resolver = initializedResolver(order);
    resolver->stateOf(a)->barycenter = 3.0;
    resolver->stateOf(d)->barycenter = 1.0;
    // The layer comes in barycenter order, d at 1 and a at 3, as a sort would leave it. That
    // breaks the constraint that a stands above d, so the two become one group at (3 + 1) / 2 = 2
    // with a first.
    std::vector<LNode*> layer{d, a};
    resolver->processConstraints(layer);
    EXPECT_EQ(layer, (std::vector<LNode*>{a, d}));
    EXPECT_EQ(resolver->stateOf(a)->barycenter, 2.0);
    EXPECT_EQ(resolver->stateOf(d)->barycenter, 2.0);
}

TEST(ForsterConstraintResolverTest, ConstraintsBetweenNormalNodesNeedTheirOwnPass) {
    // Both nodes are normal here. In the test above the long-edge dummy let the constraint take
    // effect without the graph property.
    for (bool betweenNonDummies : {false, true}) {
        TestGraph g;
        g.graph->setProperty(Property<bool>("org.kavel.vaz.layered.inLayerSuccessorConstraintsBetweenNonDummies"),
                             betweenNonDummies);
        LNode* a = g.node(0);
        LNode* b = g.node(0);
        a->setProperty(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS, std::vector<LNode*>{b});
        NodeOrder order = g.order();
        numberNodes(order);
        auto resolver = initializedResolver(order);
        resolver->stateOf(a)->barycenter = 2.0;
        resolver->stateOf(b)->barycenter = 1.0;
        std::vector<LNode*> layer{b, a};
        resolver->processConstraints(layer);
        // Without the pass the chain b -> a and the constraint a -> b form a
        // cycle that is never tested.
        EXPECT_EQ(layer, betweenNonDummies ? (std::vector<LNode*>{a, b}) : (std::vector<LNode*>{b, a}));
    }
}

TEST(ForsterConstraintResolverTest, NoConstraintsKeepTheSortedOrderAndEveryNode) {
    TestGraph g;
    for (int i = 0; i < 4; ++i) g.node(0);
    NodeOrder order = g.order();
    numberNodes(order);
    auto resolver = initializedResolver(order);
    // The barycenters are 4, 3, 2, 1, so the layer below, listed from the last node to the first,
    // is ascending. The extra node was made after the resolver and must neither be dropped nor
    // moved.
    for (std::size_t i = 0; i < 4; ++i) resolver->stateOf(order[0][i])->barycenter = static_cast<double>(4 - i);
    LNode* stranger = TestGraph(*g.graph).node(0);  // no slot in the tables
    std::vector<LNode*> layer{order[0][3], order[0][2], stranger, order[0][1], order[0][0]};
    const std::vector<LNode*> sorted = layer;
    resolver->processConstraints(layer);
    EXPECT_EQ(layer, sorted);
}

// The heuristic hands the resolver each node's record beside the sorted
// layer; the check read off the records ends as the check through the nodes'
// places, and a layer it cannot judge takes the full way: the same layer and
// barycenters either way.
TEST(ForsterConstraintResolverTest, RecordsHandedOverResolveAsTheNodesDo) {
    struct Case {
        const char* name;
        std::vector<double> barycenters;  // of nodes 0..3
        std::vector<int> layer;           // node indices; 4 is a node without a slot
        bool longEdgeLast = false;        // node 3 a long-edge dummy
        bool successor = false;           // node 0 must stand above node 3
    };
    // In "ties as floats" node 1 is larger by 1e-12 as a double but equal as a float. In the
    // constraint case node 0 comes last although it must stand above node 3, which comes first.
    // "listed twice" repeats node 1 and leaves node 3 out of the layer.
    const std::vector<Case> cases = {
        {"sorted", {1, 2, 3, 4}, {0, 1, 2, 3}},
        {"normal nodes out of order", {3, 1, 2, 4}, {0, 1, 2, 3}},
        {"ties as floats", {1.0, 1.0 + 1e-12, 1.0, 4}, {1, 0, 2, 3}},
        {"dummy between", {1, 5, 3, 2}, {0, 3, 2, 1}, true},
        {"a successor constraint", {3, 1, 2, 1}, {3, 1, 2, 0}, true, true},
        {"listed twice", {1, 2, 3, 4}, {0, 1, 1, 2}},
        {"a node without a slot", {2, 1, 3, 4}, {1, 4, 0, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::ptrdiff_t>> layers;
        std::vector<std::vector<double>> results;
        for (bool records : {false, true}) {
            // Everything is built afresh for each way, since resolving rewrites both the layer and
            // the barycenters.
            TestGraph g;
            std::vector<LNode*> nodes;
            for (int i = 0; i < 4; ++i)
                nodes.push_back(g.node(0, c.longEdgeLast && i == 3 ? NodeType::longEdge : NodeType::normal));
            if (c.successor) {
                nodes[0]->setProperty(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS,
                                      std::vector<LNode*>{nodes[3]});
            }
            NodeOrder order = g.order();
            numberNodes(order);
            auto resolver = initializedResolver(order);
            // Added after the resolver was set up, so index 4 has no place in its tables.
            nodes.push_back(TestGraph(*g.graph).node(0));
            BarycenterState stray(nodes[4]);
            // In the last case the records read 1, 2.5, 2, 3, so the stray one looks out of order
            // before node 0. The result must still equal the one found without records.
            stray.barycenter = 2.5;
            for (int i = 0; i < 4; ++i)
                resolver->stateOf(nodes[static_cast<std::size_t>(i)])->barycenter =
                    c.barycenters[static_cast<std::size_t>(i)];
            std::vector<LNode*> layer;
            std::vector<BarycenterState*> handed;
            for (int i : c.layer) {
                layer.push_back(nodes[static_cast<std::size_t>(i)]);
                // The records run parallel to the layer: entry i belongs to node i of the layer,
                // and the node without a slot brings a record of its own.
                handed.push_back(i == 4 ? &stray : resolver->stateOf(nodes[static_cast<std::size_t>(i)]));
            }
            if (records) {
                resolver->processConstraints(layer, handed);
            } else {
                resolver->processConstraints(layer);
            }
            std::vector<double> values;
            for (int i = 0; i < 4; ++i)
                values.push_back(resolver->stateOf(nodes[static_cast<std::size_t>(i)])->barycenter.value_or(-1));
            std::vector<std::ptrdiff_t> byIndex;
            // The two ways work on different graphs, so the nodes are compared by index and not by
            // pointer.
            for (LNode* node : layer) byIndex.push_back(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
            layers.push_back(byIndex);
            results.push_back(values);
        }
        EXPECT_EQ(layers[0], layers[1]) << c.name;
        EXPECT_EQ(results[0], results[1]) << c.name;
    }
}

// Consecutive normal nodes must keep their order: a layer that breaks it
// (as a model-order sort may leave it) is resolved by merging, not left as
// it came.
TEST(ForsterConstraintResolverTest, NormalNodesOutOfBarycenterOrderMergeIntoOneGroup) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    LNode* c = g.node(0);
    NodeOrder order = g.order();
    numberNodes(order);
    auto resolver = initializedResolver(order);
    // No successor constraint is set; the merging comes solely from the order that consecutive
    // normal nodes must keep.
    resolver->stateOf(a)->barycenter = 3.0;
    resolver->stateOf(b)->barycenter = 1.0;
    resolver->stateOf(c)->barycenter = 2.0;
    std::vector<LNode*> layer{a, b, c};
    resolver->processConstraints(layer);
    // a and b merge at the mean 2, which then ties with c below them: all
    // three end in one group at 2, in the layer's order.
    EXPECT_EQ(layer, (std::vector<LNode*>{a, b, c}));
    for (LNode* node : layer) EXPECT_EQ(resolver->stateOf(node)->barycenter, 2.0);
}

TEST(ModelOrderBarycenterHeuristicTest, ForcedModelOrderWinsOverBarycenters) {
    TestGraph g;
    g.graph->setProperty(LayeredOptions::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER, true);
    LNode* fixedTop = g.node(0);
    LNode* fixedBottom = g.node(0);
    LNode* first = g.node(1);
    LNode* second = g.node(1);
    LNode* separate = g.node(1);
    LNode* third = g.node(1);
    first->setProperty(InternalProperties::MODEL_ORDER, 0);
    second->setProperty(InternalProperties::MODEL_ORDER, 1);
    separate->setProperty(InternalProperties::MODEL_ORDER, 2);
    third->setProperty(InternalProperties::MODEL_ORDER, 3);
    // This constraint makes the node a fixed divider: nodes are sorted above it and below it but
    // do not cross it. A sort over the whole layer would put third, with the largest model order,
    // at the end.
    separate->setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, options::LayerConstraint::LAST_SEPARATE);
    // Barycenters would put first last.
    TestGraph::connect(fixedBottom, first);
    TestGraph::connect(fixedTop, second);
    TestGraph::connect(fixedTop, third);
    NodeOrder order = g.order();
    numberNodes(order);
    auto heuristic = makeRef<ModelOrderBarycenterHeuristic>(nullptr, nullptr, nullptr, order);
    int next = 0;
    for (const auto& layer : order) {
        for (LNode* node : layer) {
            for (LPort* port : node->ports()) port->id = next++;
        }
    }
    heuristic->portRanks() = std::vector<float>(static_cast<std::size_t>(next), 0);
    // By rank, second would get barycenter 1 and first 2, which is the opposite of their model
    // order 1 and 0. So the two rules give different results below the divider.
    heuristic->portRanks()[static_cast<std::size_t>(fixedTop->ports()[0]->id)] = 1;
    heuristic->portRanks()[static_cast<std::size_t>(fixedBottom->ports()[0]->id)] = 2;
    std::vector<LNode*> layer{third, separate, second, first};
    heuristic->minimizeCrossings(layer, true, false, true);
    // The separate node holds its place; each side is sorted by model order.
    EXPECT_EQ(layer, (std::vector<LNode*>{third, separate, first, second}));
}

TEST(ModelOrderBarycenterHeuristicTest, RecordedDecisionsAnswerTransitively) {
    TestGraph g;
    LNode* a = g.node(0);
    LNode* b = g.node(0);
    LNode* c = g.node(0);
    NodeOrder order = g.order();
    numberNodes(order);
    ModelOrderBarycenterHeuristic heuristic(nullptr, nullptr, nullptr, order);
    // The node that comes later is the first argument, the earlier one the second.
    heuristic.updateBiggerAndSmallerAssociations(b, a);  // a before b
    heuristic.updateBiggerAndSmallerAssociations(c, b);  // b before c
    // The pair a and c was never recorded itself; the answer follows from a before b and b before
    // c, and holds in both directions.
    EXPECT_EQ(heuristic.compareByRecordedOrder(a, c), -1);
    EXPECT_EQ(heuristic.compareByRecordedOrder(c, a), 1);
    heuristic.clearTransitiveOrdering();
    // 0 means that no order is known. After clearing, decisions from one layer cannot affect the
    // sorting of the next.
    EXPECT_EQ(heuristic.compareByRecordedOrder(a, c), 0);
}

}  // namespace
}  // namespace kavel::layered::p3order
