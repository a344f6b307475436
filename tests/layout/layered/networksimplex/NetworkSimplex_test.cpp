// The network-simplex solver: the worked examples, balancing, the iteration
// limit, leaf removal, and optimality against exhaustive search on small
// graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/networksimplex/NetworkSimplex.h"

namespace kavel::layered::networksimplex {
namespace {

// A graph whose nodes are named by single letters, in the order given.
struct Letters {
    NGraph graph;
    std::map<char, NNode*> byName;
    explicit Letters(const std::string& names) {
        for (char c : names) byName[c] = NNode::NNodeBuilder().create(graph);
    }
    NNode* operator[](char c) { return byName.at(c); }
    // "AB BC" adds A->B and B->C.
    Letters& edges(const std::string& pairs, double weight = 1.0, std::int64_t delta = 1) {
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 3) {
            NEdge::NEdgeBuilder()
                .source(byName.at(pairs[i]))
                .target(byName.at(pairs[i + 1]))
                .weight(weight)
                .delta(delta)
                .create(graph);
        }
        return *this;
    }
    std::string layers() {
        std::string out;
        for (auto& [name, node] : byName) out += std::string(1, name) + std::to_string(node->layer) + " ";
        return out;
    }
};

TEST(NetworkSimplex, EmptyGraphOnlyRunsTheTask) {
    NGraph graph;
    BasicProgressMonitor monitor;
    NetworkSimplex::withGraph(graph).solve(monitor);
    EXPECT_EQ(monitor.taskName(), "Network simplex");
    EXPECT_TRUE(monitor.isClosed());

    BasicProgressMonitor noGraph;
    NetworkSimplex().solve(noGraph);
    EXPECT_TRUE(noGraph.isClosed());
}

TEST(NetworkSimplex, SmallGraphs) {
    Letters single("A");
    single['A']->layer = 5;
    NetworkSimplex::withGraph(single.graph).solve();
    EXPECT_EQ(single.layers(), "A0 ");

    Letters chain("ABC");
    chain.edges("AB BC");
    NetworkSimplex::withGraph(chain.graph).solve();
    EXPECT_EQ(chain.layers(), "A0 B1 C2 ");

    Letters longer("AB");
    longer.edges("AB", 1.0, 2);
    NetworkSimplex::withGraph(longer.graph).solve();
    EXPECT_EQ(longer.layers(), "A0 B2 ");

    // The tree spans the first node's component only; each component keeps
    // its start layering and all of them start at 0.
    Letters components("ABCD");
    components.edges("AB CD");
    NetworkSimplex::withGraph(components.graph).solve();
    EXPECT_EQ(components.layers(), "A0 B1 C0 D1 ");
}

TEST(NetworkSimplex, ShortSideBranchIsPulledTowardsItsTarget) {
    for (bool balance : {false, true}) {
        Letters g("ZWVYX");
        g.edges("ZW WV VY XY");
        NetworkSimplex::withGraph(g.graph).withBalance(balance).solve();
        EXPECT_EQ(g.layers(), "V2 W1 X2 Y3 Z0 ") << balance;
    }
}

TEST(NetworkSimplex, BalancingMovesNodesIntoEmptierLayers) {
    struct Case {
        const char* name;
        bool balance;
        std::optional<std::vector<std::int64_t>> previous;
        std::int64_t layerOfX;
    };
    const std::vector<Case> cases{
        {"unbalanced", false, std::nullopt, 1},
        {"balanced", true, std::nullopt, 2},
        {"balanced against a crowded layer beside it", true, std::vector<std::int64_t>{0, 0, 5}, 1},
        {"previous counts shorter than the layering", true, std::vector<std::int64_t>{0}, 2},
    };
    for (const Case& c : cases) {
        Letters g("ABCDX");
        g.edges("AB BC CD AX XD");
        NetworkSimplex::withGraph(g.graph).withBalance(c.balance).withPreviousLayeringNodeCounts(c.previous).solve();
        EXPECT_EQ(g['X']->layer, c.layerOfX) << c.name;
        EXPECT_EQ(g['D']->layer, 3) << c.name;
    }
}

// A graph whose tight tree is not optimal: C starts next to A, leaving both
// of its parallel edges to E two layers long; one exchange moves it.
std::string pivotGraphLayers(std::int64_t limit) {
    Letters g("FBCGAED");
    g.edges("AB AC BD DG FG CE CE DE");
    NetworkSimplex::withGraph(g.graph).withIterationLimit(limit).solve();
    return g.layers();
}

TEST(NetworkSimplex, IterationLimitBoundsTheExchanges) {
    const std::string start = "A0 B1 C1 D2 E3 F2 G3 ";
    const std::string optimal = "A0 B1 C2 D2 E3 F2 G3 ";
    EXPECT_EQ(pivotGraphLayers(0), start);
    EXPECT_EQ(pivotGraphLayers(-3), start);
    EXPECT_EQ(pivotGraphLayers(1), optimal);
    EXPECT_EQ(pivotGraphLayers(std::numeric_limits<std::int64_t>::max()), optimal);
}

// Callers pass connected acyclic graphs; others still end with a layering.
// A second component stays outside the tree and moves with the first node's
// side of every exchange; a cycle leaves an edge shorter than its minimal
// length, and the tree grows by the plain scan of the edges then.
TEST(NetworkSimplex, GraphsOutsideTheContractStillGetLayers) {
    struct Case {
        const char* name;
        const char* nodes;
        const char* edges;
        const char* layers;
    };
    const std::vector<Case> cases{
        {"second component beside an exchange", "FBCGAEDHI", "AB AC BD DG FG CE CE DE HI",
         "A0 B1 C2 D2 E3 F2 G3 H0 I1 "},
        {"cycle", "ABCDE", "AB BC CA CD DE AE", "A1 B2 C0 D1 E2 "},
    };
    for (const Case& c : cases) {
        Letters g(c.nodes);
        g.edges(c.edges);
        NetworkSimplex::withGraph(g.graph).solve();
        EXPECT_EQ(g.layers(), c.layers) << c.name;
    }
}

TEST(NetworkSimplex, PathsOfFortyNodesAreSolvedThroughLeafRemoval) {
    for (int n : {39, 40}) {
        NGraph graph;
        std::vector<NNode*> path;
        for (int i = 0; i < n; ++i) path.push_back(NNode::NNodeBuilder().id(i).create(graph));
        for (int i = 0; i + 1 < n; ++i) NEdge::NEdgeBuilder().source(path[i]).target(path[i + 1]).create(graph);
        NetworkSimplex::withGraph(graph).withBalance(true).solve();
        for (int i = 0; i < n; ++i) EXPECT_EQ(path[i]->layer, i) << n;
        ASSERT_EQ(graph.nodes.size(), static_cast<std::size_t>(n));
        if (n == 39) {
            EXPECT_EQ(graph.nodes, path);
        } else {
            // Leaves come off both ends in turn; the middle node stays and
            // the others come back in the reverse order of their removal.
            EXPECT_EQ(graph.nodes[0], path[20]);
            EXPECT_EQ(graph.nodes[1], path[19]);
            EXPECT_EQ(graph.nodes[2], path[21]);
            EXPECT_EQ(graph.nodes.back(), path[0]);
        }
        for (NNode* node : path)
            EXPECT_EQ(node->connectedEdges().size(), node == path[0] || node == path[n - 1] ? 1u : 2u);
    }
}

TEST(NetworkSimplex, DeepGraphsNeedNoDeepCallStack) {
    // Every node has two edges forward, so no leaf comes off and the tree
    // walks go as deep as the graph.
    const int n = 100000;
    NGraph graph;
    std::vector<NNode*> nodes;
    for (int i = 0; i < n; ++i) nodes.push_back(NNode::NNodeBuilder().create(graph));
    for (int i = 0; i + 1 < n; ++i) {
        NEdge::NEdgeBuilder().source(nodes[i]).target(nodes[i + 1]).weight(1).create(graph);
        if (i + 2 < n) NEdge::NEdgeBuilder().source(nodes[i]).target(nodes[i + 2]).weight(1).create(graph);
    }
    NetworkSimplex::withGraph(graph).withIterationLimit(10).solve();
    for (int i = 0; i < n; i += 997) EXPECT_EQ(nodes[i]->layer, i);
}

TEST(NetworkSimplex, EdgesLeadingOutOfTheGraphLeaveEveryLayerAtZero) {
    NGraph graph;
    NNode* a = NNode::NNodeBuilder().create(graph);
    NNode* b = NNode::NNodeBuilder().create(graph);
    NGraph other;
    NNode* stranger = NNode::NNodeBuilder().create(other);
    NEdge::NEdgeBuilder().source(a).target(b).create(graph);
    NEdge::NEdgeBuilder().source(b).target(stranger).create(graph);
    b->layer = 4;
    NetworkSimplex::withGraph(graph).solve();
    EXPECT_EQ(a->layer, 0);
    EXPECT_EQ(b->layer, 0);
}

// Small connected DAGs against exhaustive search: the solver reaches the
// least weighted length, keeps every minimal length, and gives the same
// layers for the same input.
struct Lcg {
    std::uint64_t state;
    int below(int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(bound));
    }
};

struct RandomDag {
    int n = 0;
    struct Edge {
        int from, to;
        double weight;
        std::int64_t delta;
    };
    std::vector<Edge> edges;
    std::vector<int> listOrder;
    std::vector<int> topo;  // topo[k]: the node at position k of a topological order

    static RandomDag make(Lcg& rng, int n, int maxDelta) {
        RandomDag dag;
        dag.n = n;
        std::vector<int>& topo = dag.topo;
        topo.resize(n);
        for (int i = 0; i < n; ++i) topo[i] = i;
        for (int i = n - 1; i > 0; --i) std::swap(topo[i], topo[rng.below(i + 1)]);
        auto add = [&](int a, int b) {
            dag.edges.push_back({topo[a], topo[b], 1.0 + rng.below(3), 1 + rng.below(maxDelta)});
        };
        for (int i = 1; i < n; ++i) add(rng.below(i), i);  // a spanning tree keeps it connected
        const int extra = rng.below(n + 1);
        for (int k = 0; k < extra; ++k) {
            int a = rng.below(n), b = rng.below(n);
            if (a == b) continue;
            add(std::min(a, b), std::max(a, b));
        }
        dag.listOrder.resize(n);
        for (int i = 0; i < n; ++i) dag.listOrder[i] = i;
        for (int i = n - 1; i > 0; --i) std::swap(dag.listOrder[i], dag.listOrder[rng.below(i + 1)]);
        return dag;
    }

    std::vector<std::int64_t> solve(std::int64_t limit, bool balance) const {
        NGraph graph;
        std::vector<NNode*> nodes(n);
        for (int i : listOrder) nodes[i] = NNode::NNodeBuilder().id(i).create(graph);
        for (const Edge& e : edges) {
            NEdge::NEdgeBuilder()
                .source(nodes[e.from])
                .target(nodes[e.to])
                .weight(e.weight)
                .delta(e.delta)
                .create(graph);
        }
        NetworkSimplex::withGraph(graph).withIterationLimit(limit).withBalance(balance).solve();
        std::vector<std::int64_t> layers(n);
        for (int i = 0; i < n; ++i) layers[i] = nodes[i]->layer;
        return layers;
    }

    bool feasible(const std::vector<std::int64_t>& layers) const {
        for (const Edge& e : edges) {
            if (layers[e.to] - layers[e.from] < e.delta) return false;
        }
        return true;
    }
    double cost(const std::vector<std::int64_t>& layers) const {
        double sum = 0;
        for (const Edge& e : edges) sum += e.weight * static_cast<double>(layers[e.to] - layers[e.from]);
        return sum;
    }
    // Every layering within the range, nodes placed in topological order
    // and never below what their placed predecessors demand.
    double optimum(std::int64_t range) const {
        double best = std::numeric_limits<double>::infinity();
        std::vector<std::int64_t> layers(n, 0);
        auto place = [&](auto&& self, int k) -> void {
            if (k == n) {
                best = std::min(best, cost(layers));
                return;
            }
            const int node = topo[k];
            std::int64_t low = 0;
            for (const Edge& e : edges) {
                if (e.to == node) low = std::max(low, layers[e.from] + e.delta);
            }
            for (std::int64_t l = low; l <= range; ++l) {
                layers[node] = l;
                self(self, k + 1);
            }
        };
        place(place, 0);
        return best;
    }
};

TEST(NetworkSimplex, ReachesTheOptimumOfSmallGraphs) {
    Lcg rng{20240601};
    for (int round = 0; round < 120; ++round) {
        const int n = 2 + rng.below(6);
        const int maxDelta = 1 + rng.below(2);
        RandomDag dag = RandomDag::make(rng, n, maxDelta);
        const auto layers = dag.solve(1000, false);
        ASSERT_TRUE(dag.feasible(layers)) << round;
        EXPECT_EQ(*std::min_element(layers.begin(), layers.end()), 0) << round;
        EXPECT_DOUBLE_EQ(dag.cost(layers), dag.optimum((n - 1) * maxDelta)) << round;
        EXPECT_EQ(dag.solve(1000, false), layers) << round;

        const auto start = dag.solve(0, false);
        EXPECT_TRUE(dag.feasible(start)) << round;
        EXPECT_GE(dag.cost(start), dag.cost(layers)) << round;
    }
}

// Exchanges on denser graphs hang subtrees from nodes deep inside them and
// root the tree anew below leaving edges, turning subtrees' tours around
// paths of several nodes. The least total length does not depend on the
// order the nodes are listed in: graphs too large for the exhaustive search
// must reach the same total in every order (and small ones the optimum).
TEST(NetworkSimplex, ReachesTheSameOptimumInEveryNodeOrder) {
    Lcg rng{911};
    for (int round = 0; round < 40; ++round) {
        const bool small = round < 20;
        const int n = small ? 9 + rng.below(2) : 30 + rng.below(60);
        RandomDag dag = RandomDag::make(rng, n, small ? 1 : 2);
        for (int extra = 0; extra < n; ++extra) {
            const int a = rng.below(n);
            const int b = rng.below(n);
            if (a != b)
                dag.edges.push_back({dag.topo[std::min(a, b)], dag.topo[std::max(a, b)], 1.0 + rng.below(4), 1});
        }
        const auto layers = dag.solve(100000, false);
        ASSERT_TRUE(dag.feasible(layers)) << round;
        const double cost = dag.cost(layers);
        if (small) {
            EXPECT_DOUBLE_EQ(cost, dag.optimum(n - 1)) << round;
        }
        for (int order = 0; order < 3; ++order) {
            for (int i = n - 1; i > 0; --i) std::swap(dag.listOrder[i], dag.listOrder[rng.below(i + 1)]);
            const auto other = dag.solve(100000, false);
            ASSERT_TRUE(dag.feasible(other)) << round;
            EXPECT_DOUBLE_EQ(dag.cost(other), cost) << round << " " << order;
        }
    }
}

TEST(NetworkSimplex, LargeGraphsStayFeasibleThroughLeafRemovalAndBalancing) {
    Lcg rng{77};
    for (int round = 0; round < 20; ++round) {
        RandomDag dag = RandomDag::make(rng, 40 + rng.below(80), 2);
        const auto balanced = dag.solve(200, true);
        EXPECT_TRUE(dag.feasible(balanced)) << round;
        EXPECT_EQ(*std::min_element(balanced.begin(), balanced.end()), 0) << round;
        EXPECT_EQ(dag.solve(200, true), balanced) << round;
        const auto start = dag.solve(0, false);
        EXPECT_LE(dag.cost(dag.solve(200, false)), dag.cost(start)) << round;
    }
}

}  // namespace
}  // namespace kavel::layered::networksimplex
