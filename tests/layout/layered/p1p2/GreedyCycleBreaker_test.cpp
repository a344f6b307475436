// The greedy cycle breaker and its model-order variant: the order they
// build, the edge weights, and their use of the graph's generator.
#include <gtest/gtest.h>

#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p1p2/GreedyCycleBreaker.h"
#include "layout/layered/p1p2/GreedyModelOrderCycleBreaker.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered::p1cycles {
namespace {

using options::InternalProperties;
using options::LayeredOptions;
using testing::PhaseGraph;

Random& giveRandom(PhaseGraph& g, std::int64_t seed) {
    g.graph->setProperty(InternalProperties::RANDOM, makeRef<Random>(seed));
    return *g.graph->typedObjectValue<Random>(InternalProperties::RANDOM);
}

template <class Breaker = GreedyCycleBreaker>
std::string run(PhaseGraph& g) {
    BasicProgressMonitor monitor;
    Breaker breaker;
    breaker.process(*g.graph, monitor);
    EXPECT_TRUE(g.acyclic());
    EXPECT_EQ(breaker.layeredGraph, g.graph.get());
    return g.reversed();
}

TEST(GreedyCycleBreaker, AcyclicGraphsKeepTheirEdgesAndTheGenerator) {
    // Loops alone (and no edges) join no two nodes: those take the short
    // way out, and every case numbers the nodes by list position.
    for (const char* edges : {"", "AA CC", "AB BC AC", "AA AB"}) {
        PhaseGraph g("CAB");
        g.edges(edges);
        Random& random = giveRandom(g, 5);
        const auto before = random.seed();
        EXPECT_EQ(run(g), "") << edges;
        EXPECT_EQ(random.seed(), before) << edges;
        EXPECT_FALSE(g.graph->hasProperty(InternalProperties::CYCLIC)) << edges;
        EXPECT_EQ(g['C']->id, 0) << edges;
        EXPECT_EQ(g['B']->id, 2) << edges;
    }
}

TEST(GreedyCycleBreaker, TieOfGreatestOutflowIsDrawnFromTheGraphsGenerator) {
    for (std::int64_t seed = 1; seed <= 8; ++seed) {
        PhaseGraph g("AB");
        g.edges("AB BA");
        Random& random = giveRandom(g, seed);
        Random expected(seed);
        const bool firstIsA = expected.nextBelow(2) == 0;
        // The node drawn comes first; the edge from the other one back to it turns.
        EXPECT_EQ(run(g), firstIsA ? "BA" : "AB") << seed;
        EXPECT_EQ(random.seed(), expected.seed()) << seed;
        EXPECT_TRUE(g.cyclicFlag());
    }
}

TEST(GreedyCycleBreaker, SingleCandidateStillDraws) {
    // A->B weighs 4 (priority 3): A alone has the greatest outflow.
    PhaseGraph g("AB");
    g.edge('A', 'B')->setProperty(LayeredOptions::PRIORITY_DIRECTION, 3);
    g.edge('B', 'A');
    Random& random = giveRandom(g, 11);
    Random expected(11);
    expected.nextBelow(1);
    EXPECT_EQ(run(g), "BA");
    EXPECT_EQ(random.seed(), expected.seed());
}

TEST(GreedyCycleBreaker, DirectionPriorityWeighsTheEdge) {
    // A->B against B->A of weight 2: A->B keeps its way only when it weighs more.
    struct Case {
        const char* name;
        Value priority;
        const char* reversed;
    };
    const std::vector<Case> cases{
        {"3 weighs 4", Value::integer(3), "BA"},
        {"unset weighs 1", Value(), "AB"},
        {"0 weighs 1", Value::integer(0), "AB"},
        {"negative weighs 1", Value::integer(-4), "AB"},
        {"a fraction is no integer", Value::real(2.5), "AB"},
        {"other text is no integer", Value::text("high"), "AB"},
        {"text of an integer reads as it", Value::text("3"), "BA"},
    };
    for (const Case& c : cases) {
        PhaseGraph g("AB");
        g.edge('A', 'B')->storeProperty(LayeredOptions::PRIORITY_DIRECTION, c.priority);
        g.edge('B', 'A')->setProperty(LayeredOptions::PRIORITY_DIRECTION, 1);
        giveRandom(g, 1);
        EXPECT_EQ(run(g), c.reversed) << c.name;
    }
}

TEST(GreedyCycleBreaker, ModelOrderVariantTakesTheFirstCandidate) {
    PhaseGraph pair("AB");
    pair.edges("AB BA");
    Random& random = giveRandom(pair, 3);
    const auto before = random.seed();
    EXPECT_EQ(run<GreedyModelOrderCycleBreaker>(pair), "BA");
    EXPECT_EQ(random.seed(), before);

    // D is the only sink; then A, B, C tie and A comes first: A 1, B 2,
    // C 3, D 4, and only C->A points backwards.
    PhaseGraph g("ABCD");
    g.edges("AB BC CA CD");
    EXPECT_EQ(run<GreedyModelOrderCycleBreaker>(g), "CA");
    EXPECT_EQ(g['D']->id, 3);
}

TEST(GreedyCycleBreaker, WithoutAGeneratorTheResultIsStillReproducible) {
    std::string first;
    for (int round = 0; round < 3; ++round) {
        PhaseGraph g("ABCDEF");
        g.edges("AB BC CA DE EF FD AD DA");
        const std::string result = run(g);
        if (round == 0) first = result;
        EXPECT_EQ(result, first);
    }
}

TEST(GreedyCycleBreaker, LargeCyclicGraphsComeOutAcyclic) {
    auto graph = LGraph::create();
    std::vector<LNode*> nodes = testing::addCycle(*graph, 3000);
    // Chords across the cycle in both directions.
    for (int i = 0; i < 3000; i += 7) {
        LPort* out = LPort::create(graph->arena());
        out->setNode(nodes[i]);
        LPort* in = LPort::create(graph->arena());
        in->setNode(nodes[(i * 13 + 5) % 3000]);
        LEdge* e = LEdge::create(graph->arena());
        e->setSource(out);
        e->setTarget(in);
    }
    graph->setProperty(InternalProperties::RANDOM, makeRef<Random>(9));
    BasicProgressMonitor monitor;
    GreedyCycleBreaker().process(*graph, monitor);
    EXPECT_TRUE(testing::isAcyclic(*graph));
    EXPECT_TRUE(graph->getProperty(InternalProperties::CYCLIC));
}

}  // namespace
}  // namespace kavel::layered::p1cycles
