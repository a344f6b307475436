// The network-simplex layerer: components sharing layers from 0, edge
// weights, the iteration limit from the thoroughness, and the counts that
// later components balance against.
#include <gtest/gtest.h>

#include <map>

#include "layout/layered/driver/Random.h"
#include "layout/layered/networksimplex/NetworkSimplex.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p1p2/GreedyCycleBreaker.h"
#include "layout/layered/p1p2/NetworkSimplexLayerer.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered::p2layers {
namespace {

using options::InternalProperties;
using options::LayeredOptions;
using testing::PhaseGraph;

std::string layer(PhaseGraph& g) {
    BasicProgressMonitor monitor;
    NetworkSimplexLayerer().process(*g.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Network simplex layering");
    EXPECT_TRUE(monitor.isClosed());
    EXPECT_TRUE(g.graph->layerlessNodes().empty());
    return g.layering();
}

TEST(NetworkSimplexLayerer, SmallGraphs) {
    struct Case {
        const char* nodes;
        const char* edges;
        const char* layering;
    };
    const std::vector<Case> cases{
        {"", "", ""},
        {"A", "", "[A]"},
        {"AB", "", "[A B]"},
        {"A", "AA", "[A]"},
        // Loops join no two nodes: one layer in list order.
        {"CAB", "AA BB", "[C A B]"},
        {"ABC", "AB BC", "[A][B][C]"},
        // Two components from layer 0 on; the larger one is solved first.
        {"XABC", "AB BC", "[A X][B][C]"},
    };
    for (const Case& c : cases) {
        PhaseGraph g(c.nodes);
        g.edges(c.edges);
        EXPECT_EQ(layer(g), c.layering) << c.edges;
    }
}

TEST(NetworkSimplexLayerer, NodesKeepTheirListPositionsAsIds) {
    // Edges between nodes, and loops only (which take the short way).
    for (const char* edges : {"AB BC", "AA"}) {
        PhaseGraph g("CAB");
        g.edges(edges);
        layer(g);
        EXPECT_EQ(g['C']->id, 0) << edges;
        EXPECT_EQ(g['A']->id, 1) << edges;
        EXPECT_EQ(g['B']->id, 2) << edges;
        for (const Layer* l : g.graph->layers()) EXPECT_EQ(l->id, 0) << edges;
    }
}

TEST(NetworkSimplexLayerer, ShortnessPriorityWeighsTheEdge) {
    // X sits between S (layer 0) and T (layer 3) on parallel edges, in and
    // out counts differing so that balancing leaves it: the heavier side is
    // kept short.
    struct Case {
        const char* name;
        Value in;
        int inCount;
        Value out;
        int outCount;
        int layerOfX;
    };
    const std::vector<Case> cases{
        {"heavier in-edge", Value::integer(5), 1, Value::integer(2), 2, 1},
        {"heavier out-edges", Value(), 1, Value::integer(2), 2, 2},
        {"0 weighs 1", Value::integer(0), 2, Value(), 1, 1},
        {"negative weighs 1", Value::integer(-3), 2, Value(), 1, 1},
        {"integer text", Value::text("5"), 1, Value::integer(2), 2, 1},
        {"a fraction counts as unset", Value::real(5.5), 1, Value::integer(2), 2, 2},
    };
    for (const Case& c : cases) {
        PhaseGraph g("SMNTX");
        g.edges("SM MN NT");
        for (int i = 0; i < c.inCount; ++i) g.edge('S', 'X')->storeProperty(LayeredOptions::PRIORITY_SHORTNESS, c.in);
        for (int i = 0; i < c.outCount; ++i) g.edge('X', 'T')->storeProperty(LayeredOptions::PRIORITY_SHORTNESS, c.out);
        layer(g);
        EXPECT_EQ(g['X']->getLayer()->getIndex(), c.layerOfX) << c.name;
        EXPECT_EQ(g['T']->getLayer()->getIndex(), 3) << c.name;
    }
}

TEST(NetworkSimplexLayerer, ThoroughnessScalesTheIterationLimit) {
    EXPECT_EQ(NetworkSimplexLayerer::iterationLimit(10, 12), 36);
    EXPECT_EQ(NetworkSimplexLayerer::iterationLimit(9, 28), 84);
    EXPECT_EQ(NetworkSimplexLayerer::iterationLimit(1000, 0), 0);
    EXPECT_EQ(NetworkSimplexLayerer::iterationLimit(100, std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int64_t>::max());

    // C starts next to A; one exchange moves it beside D. Thoroughness 0
    // allows no exchange; unset, 7 and text "3" allow some.
    struct Case {
        Value thoroughness;
        int layerOfC;
    };
    for (const Case& c :
         std::vector<Case>{{Value(), 2}, {Value::integer(7), 2}, {Value::text("3"), 2}, {Value::integer(0), 1}}) {
        PhaseGraph g("FBCGAED");
        g.edges("AB AC BD DG FG CE CE DE");
        g.graph->storeProperty(LayeredOptions::THOROUGHNESS, c.thoroughness);
        layer(g);
        EXPECT_EQ(g['C']->getLayer()->getIndex(), c.layerOfC) << c.thoroughness.toText();
    }
}

TEST(NetworkSimplexLayerer, LaterComponentsBalanceAgainstTheLayersBeforeThem) {
    // Alone, either diamond moves its short branch into layer 2; the second
    // one finds that layer crowded by the first and stays.
    PhaseGraph g("ABCDXUVWZY");
    g.edges("AB BC CD AX XD UV VW WZ UY YZ");
    layer(g);
    EXPECT_EQ(g['X']->getLayer()->getIndex(), 2);
    EXPECT_EQ(g['Y']->getLayer()->getIndex(), 1);

    PhaseGraph alone("UVWZY");
    alone.edges("UV VW WZ UY YZ");
    layer(alone);
    EXPECT_EQ(alone['Y']->getLayer()->getIndex(), 2);
}

TEST(NetworkSimplexLayerer, CyclicGraphsComeOutLayeredForwardWithReversedEdgesMarked) {
    PhaseGraph g("ABCDE");
    g.edges("AB BC CA CD DE EC AE");
    g.graph->setProperty(InternalProperties::RANDOM, makeRef<Random>(4));
    BasicProgressMonitor monitor;
    p1cycles::GreedyCycleBreaker().process(*g.graph, monitor);
    const std::string reversed = g.reversed();
    EXPECT_FALSE(reversed.empty());
    layer(g);
    for (const Layer* l : g.graph->layers()) {
        for (const LNode* node : l->nodes()) {
            for (const LEdge* edge : node->getOutgoingEdges()) {
                EXPECT_LT(node->getLayer()->getIndex(), edge->getTarget()->getNode()->getLayer()->getIndex());
            }
        }
    }
    // Only the breaker's reversals carry the mark; the restorer turns them back.
    EXPECT_EQ(g.reversed(), reversed);
}

TEST(NetworkSimplexLayerer, EdgesToNodesOutsideTheListAreLeftOut) {
    // A graph long enough to be read ahead, of several components; the same
    // graph with edges to and from a node that is not in the list (with an
    // id out of range, or none) comes out layered the same.
    auto build = [](PhaseGraph& g, const std::string& names) {
        // Forward edges only, mostly between near nodes: chains, fans and
        // joins, parallel edges too.
        Random random(5);
        for (int e = 0; e < 90; ++e) {
            const auto from = static_cast<std::size_t>(random.nextBelow(static_cast<int>(names.size()) - 1));
            const std::size_t to = std::min(names.size() - 1, from + 1 + static_cast<std::size_t>(random.nextBelow(4)));
            g.edge(names[from], names[to]);
        }
    };
    std::string names;
    for (char c = '0'; c <= 'z'; ++c) names += c;
    PhaseGraph plain(names);
    build(plain, names);
    const std::string expected = layer(plain);
    ASSERT_GT(plain.graph->layers().size(), 5u);
    for (std::int64_t foreignId : {std::int64_t{-1}, std::int64_t{1000}}) {
        PhaseGraph g(names + "!");
        build(g, names);
        g.edges("!0 !7 x! k!");
        g.graph->layerlessNodes().pop_back();
        g['!']->id = foreignId;
        EXPECT_EQ(layer(g), expected) << foreignId;
        EXPECT_EQ(g['!']->getLayer(), nullptr);
    }
}

TEST(NetworkSimplexLayerer, ATreeIsLayeredAsTheSolverLayersIt) {
    // A component whose edges form a tree is layered without the solver's
    // graph. Each case lists its nodes in the order the component search
    // meets them, so that the solver, given the same nodes in that order and
    // the same edges, must give the same layers in the same order within
    // each layer: from 40 nodes on it takes hanging leaves off and puts them
    // back last taken first, which reorders a layer.
    std::string leaves;
    for (char c = '0'; c < '0' + 45; ++c) leaves += c;
    auto fan = [&](const std::string& from, bool out) {
        std::string edges;
        for (char leaf : leaves)
            edges += out ? std::string{from.back(), leaf, ' '} : std::string{leaf, from.back(), ' '};
        return edges;
    };
    struct Case {
        const char* name;
        std::string nodes;
        std::string edges;
    };
    const std::vector<Case> cases{
        {"small tree", "ABCDE", "AB CB CD DE"},
        {"star out", "z" + leaves, fan("z", true)},
        {"star in", "z" + leaves, fan("z", false)},
        {"broom", "uvwxyz" + leaves, "uv vw wx xy yz " + fan("z", true)},
        {"broom with its handle turned", "uvwxyz" + leaves, "vu wv xw yx zy " + fan("z", false)},
    };
    for (const Case& c : cases) {
        PhaseGraph g(c.nodes);
        g.edges(c.edges);
        const std::string layered = layer(g);

        networksimplex::NGraph solverGraph;
        std::map<char, networksimplex::NNode*> solverNodes;
        for (char name : c.nodes) solverNodes[name] = networksimplex::NNode::NNodeBuilder().create(solverGraph);
        for (std::size_t i = 0; i + 1 < c.edges.size(); i += 3) {
            networksimplex::NEdge::NEdgeBuilder()
                .weight(1)
                .delta(1)
                .source(solverNodes[c.edges[i]])
                .target(solverNodes[c.edges[i + 1]])
                .create(solverGraph);
        }
        networksimplex::NetworkSimplex::withGraph(solverGraph).withBalance(true).solve();
        std::map<std::int64_t, std::string> byLayer;
        for (const networksimplex::NNode* node : solverGraph.nodes) {
            for (const auto& [name, solverNode] : solverNodes) {
                if (solverNode != node) continue;
                std::string& names = byLayer[node->layer];
                names += (names.empty() ? "" : " ") + std::string(1, name);
            }
        }
        std::string expected;
        for (const auto& [index, names] : byLayer) expected += "[" + names + "]";
        EXPECT_EQ(layered, expected) << c.name;
    }
}

TEST(NetworkSimplexLayerer, AsksForTheLayerConstraintProcessors) {
    using intermediate::IntermediateProcessorStrategy;
    PhaseGraph g("");
    const auto configuration = NetworkSimplexLayerer().getLayoutProcessorConfiguration(*g.graph);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(
        configuration->processors(0),
        LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::EDGE_AND_LAYER_CONSTRAINT_EDGE_REVERSER});
    EXPECT_EQ(configuration->processors(2),
              LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::LAYER_CONSTRAINT_PREPROCESSOR});
    EXPECT_EQ(configuration->processors(4),
              LayoutProcessorConfiguration::Slot{IntermediateProcessorStrategy::LAYER_CONSTRAINT_POSTPROCESSOR});
}

}  // namespace
}  // namespace kavel::layered::p2layers
