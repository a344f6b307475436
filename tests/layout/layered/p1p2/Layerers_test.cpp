// The longest-path, interactive, model-order, Coffman-Graham and width-bounded
// layerers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "layout/layered/driver/Random.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p1p2/BreadthFirstModelOrderLayerer.h"
#include "layout/layered/p1p2/CoffmanGrahamLayerer.h"
#include "layout/layered/p1p2/DepthFirstModelOrderLayerer.h"
#include "layout/layered/p1p2/InteractiveLayerer.h"
#include "layout/layered/p1p2/LongestPathLayerer.h"
#include "layout/layered/p1p2/MinWidthLayerer.h"
#include "layout/layered/p1p2/StretchWidthLayerer.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered::p2layers {
namespace {

using testing::PhaseGraph;

// Runs the layerers on small graphs whose nodes are single letters and compares the result as
// text, one bracket per layer, such as "[A][B C]". The layer helper does one run, checks that the
// monitor was closed and the layerless list emptied, and returns that text;
// expectModelOrderLayering repeats it over a table of cases. For random graphs the exact layering
// is not fixed, so randomDag and expectForwardEdges check that edges point to later layers. A run
// moves the nodes out of the layerless list, so each run needs a graph of its own.
template <class Layerer>
std::string layer(PhaseGraph& g, std::string* task = nullptr) {
    BasicProgressMonitor monitor;
    Layerer layerer;
    layerer.process(*g.graph, monitor);
    if (task) *task = monitor.taskName();
    EXPECT_TRUE(monitor.isClosed());
    EXPECT_TRUE(g.graph->layerlessNodes().empty());
    return g.layering();
}

// A case of a model-order layerer: node letters in model order, edges, and
// the layering expected; an "L" is a label dummy. The breadth-first layerer
// also numbers its layers.
struct ModelOrderCase {
    const char* name;
    const char* nodes;
    const char* edges;
    const char* layering;
};

template <class Layerer>
void expectModelOrderLayering(const std::vector<ModelOrderCase>& cases, const std::string& taskName,
                              bool numbersLayers) {
    for (const ModelOrderCase& c : cases) {
        PhaseGraph g(c.nodes);
        g.edges(c.edges);
        // The model order is read from the node ids, so they must be set before the run; here they
        // follow the order of the letters.
        for (std::size_t i = 0; c.nodes[i]; ++i) g[c.nodes[i]]->id = static_cast<std::int64_t>(i);
        // The letter L is reserved in these tables: a case that used it for an ordinary node would
        // get a label dummy.
        if (std::string(c.nodes).find('L') != std::string::npos) g['L']->setType(NodeType::label);
        std::string task;
        EXPECT_EQ(layer<Layerer>(g, &task), c.layering) << c.name;
        EXPECT_EQ(task, taskName);
        // The flag sits in the loop condition, so layerers that are not expected to number their
        // layers skip the check.
        for (std::size_t i = 0; numbersLayers && i < g.graph->layers().size(); ++i) {
            EXPECT_EQ(g.graph->layers()[i]->id, static_cast<std::int64_t>(i)) << c.name;
        }
    }
}

TEST(LongestPathLayerers, HeightsTowardsSinksAndTowardsSources) {
    struct Case {
        const char* nodes;
        const char* edges;
        const char* towardsSinks;
        const char* towardsSources;
    };
    // In the third case A starts the path A, C, D, so towards the sinks it comes first, C second,
    // and the sinks B and D last. Towards the sources B moves up beside C, being one edge from A.
    // The fourth case adds self-loops, which must not lengthen a path.
    const std::vector<Case> cases{
        {"", "", "", ""},
        {"A", "", "[A]", "[A]"},
        {"ABCD", "AB AC CD", "[A][C][B D]", "[A][B C][D]"},
        {"ABCD", "AB AC CD CC AA", "[A][C][B D]", "[A][B C][D]"},
        // Nodes without edges join the sinks, or the sources.
        {"ABX", "AB", "[A][B X]", "[A X][B]"},
    };
    for (const Case& c : cases) {
        PhaseGraph sinks(c.nodes), sources(c.nodes);
        sinks.edges(c.edges);
        sources.edges(c.edges);
        std::string task;
        EXPECT_EQ(layer<LongestPathLayerer>(sinks, &task), c.towardsSinks) << c.edges;
        EXPECT_EQ(task, "Longest path layering");
        EXPECT_EQ(layer<LongestPathSourceLayerer>(sources, &task), c.towardsSources) << c.edges;
        EXPECT_EQ(task, "Longest path to source layering");
        // The run leaves each node's id as its position in the original node list.
        for (std::size_t i = 0; c.nodes[i]; ++i) EXPECT_EQ(sinks[c.nodes[i]]->id, static_cast<std::int64_t>(i));
    }
}

TEST(LongestPathLayerers, LeaveNoWorkingStateBehind) {
    PhaseGraph g("AB");
    g.edges("AB");
    LongestPathLayerer layerer;
    BasicProgressMonitor monitor;
    layerer.process(*g.graph, monitor);
    // The graph pointer and the heights serve a single run and must be cleared by the time process
    // returns.
    EXPECT_EQ(layerer.layeredGraph, nullptr);
    EXPECT_TRUE(layerer.nodeHeights.empty());
}

TEST(LongestPathLayerers, LongPathsAndLeftoverCyclesEndInLayers) {
    // A path this long would nest 50,000 calls deep in a recursive walk, so the length tests the
    // depth the layerer can handle as well as the result.
    auto graph = LGraph::create();
    std::vector<LNode*> nodes = testing::addCycle(*graph, 50000);
    // The cycle's closing edge turned around: one path of 50,000 nodes.
    nodes.back()->getOutgoingEdges().front()->reverse(graph.get(), false);
    BasicProgressMonitor monitor;
    LongestPathLayerer().process(*graph, monitor);
    EXPECT_EQ(graph->layers().size(), 50000u);
    EXPECT_EQ(nodes.front()->getLayer()->getIndex(), 0);

    // A cycle the breaker left (the strategy expects none) ends the height
    // walk where it closes instead of running round it.
    PhaseGraph cyclic("ABC");
    cyclic.edges("AB BC CA");
    // The walk goes from A to its predecessor C and on to B, whose predecessor A is still open. It
    // stops there, giving B height 1, C height 2 and A height 3.
    EXPECT_EQ(layer<LongestPathSourceLayerer>(cyclic), "[B][C][A]");
}

TEST(InteractiveLayerer, SpansOfOverlappingNodesBecomeLayers) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> extents;  // x and width per node A, B, C
        const char* edges;
        const char* layering;
    };
    // Extents are half open, so 0 to 10 and 10 to 20 stay apart. In the zero-width case A covers 3
    // to 4 and B 3.5 to 4.5, which join, while C starting at 4.5 only touches them. In the last
    // case the spans give [A] and [B C]; B->C pushes C on, C->A pushes A behind C, and the first
    // layer is left empty and removed.
    const std::vector<Case> cases{
        {"overlap", {{0, 10}, {5, 10}, {20, 10}}, "", "[A B][C]"},
        {"touching extents do not overlap", {{0, 10}, {10, 10}, {30, 10}}, "", "[A][B][C]"},
        {"zero width counts as 1 wide", {{3, 0}, {3.5, 0}, {4.5, 0}}, "", "[A B][C]"},
        {"a bridge joins two spans into the left one", {{0, 10}, {20, 10}, {5, 20}}, "", "[A C B]"},
        {"an edge inside a layer moves its target", {{0, 10}, {0, 10}, {50, 10}}, "AB", "[A][C B]"},
        {"a chain in one layer", {{0, 10}, {0, 10}, {0, 10}}, "AB BC", "[A][B][C]"},
        {"an emptied layer goes", {{0, 10}, {20, 10}, {20, 10}}, "BC CA", "[B][C][A]"},
    };
    for (const Case& c : cases) {
        PhaseGraph g("ABC");
        // The extents must be in place before the run, since the spans are built from them.
        for (int i = 0; i < 3; ++i) {
            LNode* node = g.graph->layerlessNodes()[i];
            node->position().x = c.extents[i].first;
            node->size().x = c.extents[i].second;
        }
        g.edges(c.edges);
        std::string task;
        EXPECT_EQ(layer<InteractiveLayerer>(g, &task), c.layering) << c.name;
        EXPECT_EQ(task, "Interactive node layering");
        // Nodes end with id 1 whatever layer they land in, so after this layerer the id tells
        // nothing about position.
        for (char n : std::string("ABC")) EXPECT_EQ(g[n]->id, 1) << c.name;
        for (const Layer* l : g.graph->layers()) EXPECT_FALSE(l->nodes().empty()) << c.name;
    }
    PhaseGraph empty("");
    EXPECT_EQ(layer<InteractiveLayerer>(empty), "");
}

TEST(InteractiveLayerer, StopsOnACycleInsteadOfLoopingForEver) {
    PhaseGraph g("AB");
    g.edges("AB BA");
    // Each edge asks for its target to move behind its source, which a cycle can never satisfy.
    // Only termination, a layer for both nodes and a small number of layers are checked; the
    // layering itself is just printed on failure.
    const std::string layering = layer<InteractiveLayerer>(g);
    EXPECT_NE(g['A']->getLayer(), nullptr);
    EXPECT_NE(g['B']->getLayer(), nullptr);
    EXPECT_LE(g.graph->layers().size(), 4u) << layering;
}

TEST(BreadthFirstModelOrderLayerer, OpensALayerWhereAPredecessorSitsInTheCurrentOne) {
    // In the second case A and B share the first layer, and C opens the next because a predecessor
    // sits in the current one. With the single edge C->A, A is first in model order but is held
    // back until C is placed, so B and C fill the first layer.
    expectModelOrderLayering<BreadthFirstModelOrderLayerer>(
        {
            {"chain", "ABC", "AB BC", "[A][B][C]"},
            {"two predecessors in the first layer", "ABC", "AC BC", "[A B][C]"},
            {"an edge against the model order waits for its source", "AB", "BA", "[B][A]"},
            {"a node waits for a later predecessor", "ABC", "CA", "[B C][A]"},
            {"label dummy between two layers", "ALB", "AL LB", "[A][L][B]"},
        },
        "Breadth first model order layering", true);
}

TEST(BreadthFirstModelOrderLayerer, SortsByModelOrderStably) {
    PhaseGraph g("CAB");
    g.edges("AB");
    // C and B tie at 5 and C is listed first, so the order is A, C, B. C joins A, then B opens a
    // layer because of A->B. With the tie broken the other way, B would open that layer before C
    // was placed.
    g['C']->id = 5;
    g['A']->id = 1;
    g['B']->id = 5;
    EXPECT_EQ(layer<BreadthFirstModelOrderLayerer>(g), "[A C][B]");
}

TEST(BreadthFirstModelOrderLayerer, NodesTheWalkSkipsStillGetALayer) {
    // An external-port dummy and a label dummy on an edge into the first
    // node: neither is walked; both end after their predecessors.
    PhaseGraph g("PLAB");
    g.edges("PA LA AB");
    g['P']->setType(NodeType::externalPort);
    g['L']->setType(NodeType::label);
    g['A']->id = 0;
    g['B']->id = 1;
    // P and L have no predecessors, so they land in the first layer, appended after A. Their edges
    // to A therefore stay inside one layer, and the forward-edge rule checked further down does
    // not hold for such dummies.
    EXPECT_EQ(layer<BreadthFirstModelOrderLayerer>(g), "[A P L][B]");

    // Even with no node to walk, a layer must be made, or P would stay in the layerless list.
    PhaseGraph none("P");
    none['P']->setType(NodeType::externalPort);
    EXPECT_EQ(layer<BreadthFirstModelOrderLayerer>(none), "[P]");
}

// The layer number of each node of a layered PhaseGraph.
std::map<const LNode*, std::size_t> layerNumbers(const PhaseGraph& g) {
    // Numbers come from the position in layers() and not from the layer's id, which is checked
    // only for the breadth-first layerer.
    std::map<const LNode*, std::size_t> numbers;
    for (std::size_t l = 0; l < g.graph->layers().size(); ++l) {
        for (const LNode* node : g.graph->layers()[l]->nodes()) numbers[node] = l;
    }
    return numbers;
}

// A random DAG: edges from earlier to later nodes of a hidden order, the
// nodes listed in another.
PhaseGraph randomDag(std::int64_t seed, int nodes, int edges) {
    Random random(seed);
    std::string names;
    // Twenty nodes become A to T. The L among them stays an ordinary node, since no type is set
    // here.
    for (int i = 0; i < nodes; ++i) names += static_cast<char>('A' + i);
    PhaseGraph g(names);
    std::vector<int> rank(static_cast<std::size_t>(nodes));
    for (int i = 0; i < nodes; ++i) rank[static_cast<std::size_t>(i)] = i;
    // Shuffles by swapping each place, from the last down, with a random one at or before it, so
    // rank remains a permutation and no two nodes tie.
    for (int i = nodes - 1; i > 0; --i) std::swap(rank[static_cast<std::size_t>(i)], rank[random.nextBelow(i + 1)]);
    for (int i = 0; i < edges; ++i) {
        int a = random.nextBelow(nodes);
        int b = random.nextBelow(nodes);
        // A draw of the same node twice is dropped, not repeated, so the edge count is an upper
        // limit. The same pair may come up again and give parallel edges.
        if (a == b) continue;
        // The source must have the lower rank, which rules out cycles: with ranks 7 for a and 2
        // for b, the two are swapped and the edge runs from b to a.
        if (rank[static_cast<std::size_t>(a)] > rank[static_cast<std::size_t>(b)]) std::swap(a, b);
        g.edge(names[static_cast<std::size_t>(a)], names[static_cast<std::size_t>(b)]);
    }
    // Ids follow the list and not the hidden rank, so edges may run against the model order, which
    // the model-order layerers have to cope with.
    for (int i = 0; i < nodes; ++i) g[names[static_cast<std::size_t>(i)]]->id = i;
    return g;
}

template <class Layerer>
void expectForwardEdges(PhaseGraph& g, const char* name) {
    BasicProgressMonitor monitor;
    Layerer().process(*g.graph, monitor);
    EXPECT_TRUE(g.graph->layerlessNodes().empty()) << name;
    const auto numbers = layerNumbers(g);
    for (const Layer* layer : g.graph->layers()) EXPECT_FALSE(layer->nodes().empty()) << name;
    for (const auto& [node, layer] : numbers) {
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->outgoingEdges()) {
                // Strictly less, so an edge within a layer fails too. at() throws if the target
                // was left out of the layers.
                EXPECT_LT(layer, numbers.at(edge->targetNode()))
                    << name << ": " << g.nameOf(node) << "->" << g.nameOf(edge->targetNode());
            }
        }
    }
}

TEST(WidthBoundedLayerers, EveryEdgePointsForwardOnRandomDags) {
    for (std::int64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // The layerer passed in only supplies its type; expectForwardEdges creates its own.
        // Rebuilding the graph from the same seed gives each layerer the same input.
        auto each = [&](auto layerer, const char* name) {
            PhaseGraph g = randomDag(seed, 20, 35);
            expectForwardEdges<decltype(layerer)>(g, name);
        };
        each(CoffmanGrahamLayerer(), "Coffman-Graham");
        each(MinWidthLayerer(), "MinWidth");
        each(StretchWidthLayerer(), "StretchWidth");
        each(DepthFirstModelOrderLayerer(), "depth first");
        each(BreadthFirstModelOrderLayerer(), "breadth first");
    }
}

TEST(CoffmanGrahamLayerer, LayersHoldNoMoreThanTheBound) {
    struct Case {
        const char* name;
        const char* nodes;
        const char* edges;
        int bound;
        const char* layering;
    };
    const std::vector<Case> cases{
        {"independent nodes, two a layer", "ABCD", "", 2, "[A B][C D]"},
        {"unbounded: all sinks share the last layer", "ABCD", "", 0, "[A B C D]"},
        // Labels A 1, B 2, C 3 (predecessor labels 2 1), D 4; B takes the
        // layer above C first, A joins it.
        {"a merge", "ABCD", "AC BC CD", 2, "[A B][C][D]"},
        {"a hub above six leaves, three a layer", "HABCDEF", "HA HB HC HD HE HF", 3, "[H][A B C][D E F]"},
    };
    for (const Case& c : cases) {
        PhaseGraph g(c.nodes);
        g.edges(c.edges);
        // A bound of 0 in the table leaves the option unset, which is the unbounded case.
        if (c.bound) g.graph->setProperty(options::LayeredOptions::LAYERING_COFFMAN_GRAHAM_LAYER_BOUND, c.bound);
        std::string task;
        EXPECT_EQ(layer<CoffmanGrahamLayerer>(g, &task), c.layering) << c.name;
        EXPECT_EQ(task, "Coffman-Graham layering");
    }
}

TEST(CoffmanGrahamLayerer, TransitiveEdgesDoNotChangeTheLabels) {
    // A->C is implied by A->B->C: without it or with it, the same layering.
    PhaseGraph plain("ABCD"), transitive("ABCD");
    plain.edges("AB BC DC");
    transitive.edges("AB BC DC AC");
    // With one node a layer, the layering spells out the full order of the nodes, so a label
    // changed by the extra edge is more likely to show.
    plain.graph->setProperty(options::LayeredOptions::LAYERING_COFFMAN_GRAHAM_LAYER_BOUND, 1);
    transitive.graph->setProperty(options::LayeredOptions::LAYERING_COFFMAN_GRAHAM_LAYER_BOUND, 1);
    EXPECT_EQ(layer<CoffmanGrahamLayerer>(transitive), layer<CoffmanGrahamLayerer>(plain));
}

TEST(MinWidthLayerers, KeepLayersNarrow) {
    // Leaves of a star share the last layer; four isolated nodes stack up
    // one a layer rather than stand side by side.
    PhaseGraph star("ABCDE");
    star.edges("AB AC AD AE");
    EXPECT_EQ(layer<MinWidthLayerer>(star), "[A][B C D E]");
    PhaseGraph loose("ABCD");
    std::string task;
    EXPECT_EQ(layer<MinWidthLayerer>(loose, &task), "[D][C][B][A]");
    EXPECT_EQ(task, "MinWidth layering");

    // Stretched by their extents: the tall node stands alone and the four
    // small ones, together no wider, share a layer.
    PhaseGraph sized("TABCD");
    // The extent that counts is size().y: the four small nodes add up to 80 against 200 for T.
    // There are no edges, so the sizes alone decide the split.
    sized['T']->size().y = 200;
    for (char c : std::string("ABCD")) sized[c]->size().y = 20;
    EXPECT_EQ(layer<StretchWidthLayerer>(sized, &task), "[A B C D][T]");
    EXPECT_EQ(task, "StretchWidth layering");
}

TEST(DepthFirstModelOrderLayerer, EachNodeFollowsTheDeepestItContinues) {
    // In the second case the walk goes A, B, C; D then continues A and not C, so it returns to the
    // second layer beside B, and E follows it into the third.
    expectModelOrderLayering<DepthFirstModelOrderLayerer>(
        {
            {"chain", "ABC", "AB BC", "[A][B][C]"},
            {"a branch starts after the node it leaves from", "ABCDE", "AB BC AD DE", "[A][B D][C E]"},
            {"a new root starts at the first layer", "ABX", "AB", "[A X][B]"},
            {"an edge against the model order waits for its source", "AB", "BA", "[B][A]"},
            {"label dummy between its two ends", "ALB", "AL LB", "[A][L][B]"},
        },
        "Depth first model order layering", false);
}

}  // namespace
}  // namespace kavel::layered::p2layers
