// The longest-path, interactive and breadth-first model-order layerers, and
// the strategies that leave the graph unlayered.
#include <gtest/gtest.h>

#include "layout/layered/p1p2/BreadthFirstModelOrderLayerer.h"
#include "layout/layered/p1p2/EmptyLayerers.h"
#include "layout/layered/p1p2/InteractiveLayerer.h"
#include "layout/layered/p1p2/LongestPathLayerer.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered::p2layers {
namespace {

using testing::PhaseGraph;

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

TEST(LongestPathLayerers, HeightsTowardsSinksAndTowardsSources) {
    struct Case {
        const char* nodes;
        const char* edges;
        const char* towardsSinks;
        const char* towardsSources;
    };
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
        for (std::size_t i = 0; c.nodes[i]; ++i) EXPECT_EQ(sinks[c.nodes[i]]->id, static_cast<std::int64_t>(i));
    }
}

TEST(LongestPathLayerers, LeaveNoWorkingStateBehind) {
    PhaseGraph g("AB");
    g.edges("AB");
    LongestPathLayerer layerer;
    BasicProgressMonitor monitor;
    layerer.process(*g.graph, monitor);
    EXPECT_EQ(layerer.layeredGraph, nullptr);
    EXPECT_TRUE(layerer.nodeHeights.empty());
}

TEST(LongestPathLayerers, LongPathsAndLeftoverCyclesEndInLayers) {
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
    EXPECT_EQ(layer<LongestPathSourceLayerer>(cyclic), "[B][C][A]");
}

TEST(InteractiveLayerer, SpansOfOverlappingNodesBecomeLayers) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> extents;  // x and width per node A, B, C
        const char* edges;
        const char* layering;
    };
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
        for (int i = 0; i < 3; ++i) {
            LNode* node = g.graph->layerlessNodes()[i];
            node->position().x = c.extents[i].first;
            node->size().x = c.extents[i].second;
        }
        g.edges(c.edges);
        std::string task;
        EXPECT_EQ(layer<InteractiveLayerer>(g, &task), c.layering) << c.name;
        EXPECT_EQ(task, "Interactive node layering");
        for (char n : std::string("ABC")) EXPECT_EQ(g[n]->id, 1) << c.name;
        for (const Layer* l : g.graph->layers()) EXPECT_FALSE(l->nodes().empty()) << c.name;
    }
    PhaseGraph empty("");
    EXPECT_EQ(layer<InteractiveLayerer>(empty), "");
}

TEST(InteractiveLayerer, StopsOnACycleInsteadOfLoopingForEver) {
    PhaseGraph g("AB");
    g.edges("AB BA");
    const std::string layering = layer<InteractiveLayerer>(g);
    EXPECT_NE(g['A']->getLayer(), nullptr);
    EXPECT_NE(g['B']->getLayer(), nullptr);
    EXPECT_LE(g.graph->layers().size(), 4u) << layering;
}

TEST(BreadthFirstModelOrderLayerer, OpensALayerWhereAPredecessorSitsInTheCurrentOne) {
    struct Case {
        const char* name;
        const char* nodes;
        const char* edges;
        const char* layering;
    };
    const std::vector<Case> cases{
        {"chain", "ABC", "AB BC", "[A][B][C]"},
        {"two predecessors in the first layer", "ABC", "AC BC", "[A B][C]"},
        {"an edge against the order stays inside a layer", "AB", "BA", "[A B]"},
        {"label dummy between two layers", "ALB", "AL LB", "[A][L][B]"},
    };
    for (const Case& c : cases) {
        PhaseGraph g(c.nodes);
        g.edges(c.edges);
        for (std::size_t i = 0; c.nodes[i]; ++i) g[c.nodes[i]]->id = static_cast<std::int64_t>(i);
        if (std::string(c.nodes).find('L') != std::string::npos) g['L']->setType(NodeType::label);
        std::string task;
        EXPECT_EQ(layer<BreadthFirstModelOrderLayerer>(g, &task), c.layering) << c.name;
        EXPECT_EQ(task, "Breadth first model order layering");
        for (std::size_t i = 0; i < g.graph->layers().size(); ++i) {
            EXPECT_EQ(g.graph->layers()[i]->id, static_cast<std::int64_t>(i)) << c.name;
        }
    }
}

TEST(BreadthFirstModelOrderLayerer, SortsByModelOrderStably) {
    PhaseGraph g("CAB");
    g.edges("AB");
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
    EXPECT_EQ(layer<BreadthFirstModelOrderLayerer>(g), "[A P L][B]");

    PhaseGraph none("P");
    none['P']->setType(NodeType::externalPort);
    EXPECT_EQ(layer<BreadthFirstModelOrderLayerer>(none), "[P]");
}

TEST(EmptyLayerers, LeaveEveryNodeLayerless) {
    auto check = [](auto layerer) {
        PhaseGraph g("AB");
        g.edges("AB");
        BasicProgressMonitor monitor;
        layerer.process(*g.graph, monitor);
        EXPECT_EQ(g.graph->layerlessNodes().size(), 2u);
        EXPECT_TRUE(g.graph->layers().empty());
        EXPECT_TRUE(monitor.taskName().empty());
        EXPECT_FALSE(layerer.getLayoutProcessorConfiguration(*g.graph));
    };
    check(CoffmanGrahamLayerer());
    check(DepthFirstModelOrderLayerer());
    check(MinWidthLayerer());
    check(StretchWidthLayerer());
}

}  // namespace
}  // namespace kavel::layered::p2layers
