// Hidden self-loop ports get node sides by the node's distribution and come
// back into its port list where their loops want them; no port is lost.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"
#include "layout/layered/selfloops/SelfLoopPortRestorer.h"
#include "layout/layered/selfloops/SelfLoopPreProcessor.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::SelfLoopPortRestorer;
using layered::intermediate::SelfLoopPreProcessor;
using layered::intermediate::loops::SelfLoopHolder;
using layered::intermediate::loops::SelfLoopType;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::options::SelfLoopDistributionStrategy;
using layered::options::SelfLoopOrderingStrategy;
using Ports = std::vector<LPort*>;
using Sides = std::vector<PortSide>;

class SelfLoopPortRestoringTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;
    LNode* node = g.node(nullptr, 0, 60, 40);

    // A port of the node that only self-loops will use (its side is what
    // the side assignment gives it).
    LPort* loopPort() { return g.port(node, PortSide::UNDEFINED); }
    // A loop through the ports: p0 -> p1 -> ... -> pn.
    void chain(const Ports& ports) {
        for (std::size_t i = 0; i + 1 < ports.size(); ++i) g.edge(ports[i], ports[i + 1]);
    }
    // Pre-processing, the phases (the node lands in a layer), then restoring.
    SelfLoopHolder& run() { return run(g, node); }
    static SelfLoopHolder& run(testing::LayeredTestGraph& graph, LNode* n) {
        BasicProgressMonitor monitor;
        SelfLoopPreProcessor().process(*graph.graph, monitor);
        n->setLayer(graph.layer());
        graph.graph->layerlessNodes().clear();
        BasicProgressMonitor restoring;
        SelfLoopPortRestorer().process(*graph.graph, restoring);
        EXPECT_EQ(restoring.taskName(), "Self-Loop ordering");
        return *SelfLoopHolder::of(*n);
    }
    static Sides sidesOf(const Ports& ports) {
        Sides sides;
        for (LPort* port : ports) sides.push_back(port->getSide());
        return sides;
    }
};

TEST_F(SelfLoopPortRestoringTest, WithoutADistributionEveryHiddenPortGoesNorth) {
    Ports ports{loopPort(), loopPort(), loopPort()};
    chain(ports);
    g.edge(loopPort(), loopPort());
    SelfLoopHolder& holder = run();
    for (LPort* port : node->ports()) EXPECT_EQ(port->getSide(), PortSide::NORTH);
    EXPECT_EQ(node->ports().size(), 5u);
    // The anchor moves with the side.
    EXPECT_EQ(ports[0]->anchor(), KVector(0, 0));
    EXPECT_FALSE(holder.portsHiddenValue);
    for (auto* loop : holder.slHyperLoops) EXPECT_EQ(loop->selfLoopType, SelfLoopType::ONE_SIDE);
}

TEST_F(SelfLoopPortRestoringTest, NorthSouthSendsEachLoopToTheSideWithFewerPorts) {
    // Loops of 2, 1 and 3 ports: north (2), south (1), south again (1 < 2).
    node->setProperty(LayeredOptions::EDGE_ROUTING_SELF_LOOP_DISTRIBUTION, SelfLoopDistributionStrategy::NORTH_SOUTH);
    Ports first{loopPort(), loopPort()};
    chain(first);
    LPort* single = loopPort();
    g.edge(single, single);
    Ports third{loopPort(), loopPort(), loopPort()};
    chain(third);
    run();
    EXPECT_EQ(sidesOf(first), Sides(2, PortSide::NORTH));
    EXPECT_EQ(single->getSide(), PortSide::SOUTH);
    EXPECT_EQ(sidesOf(third), Sides(3, PortSide::SOUTH));
}

TEST_F(SelfLoopPortRestoringTest, EquallySpreadsTheLargestLoopsOverSidesAndCorners) {
    // Nine loops, largest first: 6, 5, 5, 5, 4 ... The fifth largest takes
    // the corner west-north (its first port west, the rest north); the
    // ninth starts again at north.
    node->setProperty(LayeredOptions::EDGE_ROUTING_SELF_LOOP_DISTRIBUTION, SelfLoopDistributionStrategy::EQUALLY);
    std::vector<Ports> loops;
    for (std::size_t size : {2u, 6u, 5u, 5u, 5u, 3u, 2u, 2u, 2u}) {
        Ports ports;
        for (std::size_t i = 0; i < size; ++i) ports.push_back(loopPort());
        chain(ports);
        loops.push_back(ports);
    }
    run();
    using S = PortSide;
    EXPECT_EQ(sidesOf(loops[1]), Sides(6, S::NORTH));                    // target 0
    EXPECT_EQ(sidesOf(loops[2]), Sides(5, S::SOUTH));                    // target 1
    EXPECT_EQ(sidesOf(loops[3]), Sides(5, S::EAST));                     // target 2
    EXPECT_EQ(sidesOf(loops[4]), Sides(5, S::WEST));                     // target 3
    EXPECT_EQ(sidesOf(loops[5]), (Sides{S::WEST, S::NORTH, S::NORTH}));  // target 4
    EXPECT_EQ(sidesOf(loops[0]), (Sides{S::NORTH, S::EAST}));            // target 5
    EXPECT_EQ(sidesOf(loops[6]), (Sides{S::SOUTH, S::WEST}));            // target 6
    EXPECT_EQ(sidesOf(loops[7]), (Sides{S::EAST, S::SOUTH}));            // target 7
    EXPECT_EQ(sidesOf(loops[8]), Sides(2, S::NORTH));                    // target 0 again
}

TEST_F(SelfLoopPortRestoringTest, OneSidedLoopsWrapEachOtherInTheOrderAsked) {
    struct Case {
        std::optional<SelfLoopOrderingStrategy> ordering;
        bool twoLoops;
        std::vector<int> expected;  // indices into s1, t1, s2, t2, a, b
    };
    const Case cases[] = {
        {std::nullopt, false, {0, 1, 4, 5}},
        {SelfLoopOrderingStrategy::SEQUENCED, false, {1, 0, 4, 5}},
        {SelfLoopOrderingStrategy::STACKED, true, {2, 0, 1, 3, 4, 5}},
        {SelfLoopOrderingStrategy::REVERSE_STACKED, true, {0, 2, 3, 1, 4, 5}},
    };
    for (const Case& c : cases) {
        testing::LayeredTestGraph h;
        LNode* n = h.node(nullptr);
        if (c.ordering) n->setProperty(LayeredOptions::EDGE_ROUTING_SELF_LOOP_ORDERING, *c.ordering);
        LPort* a = h.port(n, PortSide::NORTH);
        LPort* b = h.port(n, PortSide::NORTH);
        Ports all{h.port(n, PortSide::UNDEFINED), h.port(n, PortSide::UNDEFINED)};
        h.edge(all[0], all[1]);
        if (c.twoLoops) {
            all.push_back(h.port(n, PortSide::UNDEFINED));
            all.push_back(h.port(n, PortSide::UNDEFINED));
            h.edge(all[2], all[3]);
        } else {
            all.insert(all.end(), {nullptr, nullptr});
        }
        all.insert(all.end(), {a, b});
        run(h, n);
        Ports expected;
        for (int i : c.expected) expected.push_back(all[static_cast<std::size_t>(i)]);
        EXPECT_EQ(n->ports(), expected);
    }
}

TEST_F(SelfLoopPortRestoringTest, LoopsSitWhereTheirKindWantsThemAroundTheNodesOwnPorts) {
    // Side-fixed ports: the node keeps the sides given.
    node->setProperty(InternalProperties::ORIGINAL_PORT_CONSTRAINTS, PortConstraints::fixedSide);
    LPort* n1 = g.port(node, PortSide::NORTH);
    LPort* e1 = g.port(node, PortSide::EAST);
    LPort* s1 = g.port(node, PortSide::SOUTH);
    LPort* w1 = g.port(node, PortSide::WEST);
    // One loop on the east, one on the west, a corner north-east, a corner
    // west-north, and one over west, north and east.
    LPort* eastA = g.port(node, PortSide::EAST);
    LPort* eastB = g.port(node, PortSide::EAST);
    g.edge(eastA, eastB);
    LPort* westA = g.port(node, PortSide::WEST);
    LPort* westB = g.port(node, PortSide::WEST);
    g.edge(westA, westB);
    LPort* cornerN = g.port(node, PortSide::NORTH);
    LPort* cornerE = g.port(node, PortSide::EAST);
    g.edge(cornerN, cornerE);
    LPort* wnW = g.port(node, PortSide::WEST);
    LPort* wnN = g.port(node, PortSide::NORTH);
    g.edge(wnW, wnN);
    LPort* threeW = g.port(node, PortSide::WEST);
    LPort* threeN = g.port(node, PortSide::NORTH);
    LPort* threeE = g.port(node, PortSide::EAST);
    chain({threeW, threeN, threeE});
    SelfLoopHolder& holder = run();

    // North: the west-north corner first; the three-sided loop's north port
    // at the end of the middle; the own port; the north-east corner last.
    // East: the corner, the three-sided loop, then the one-sided loop before
    // the own port. South: the own port. West: the own port, the one-sided
    // loop after it, then the three-sided loop and the corner at the end.
    EXPECT_EQ(node->ports(),
              (Ports{wnN, threeN, n1, cornerN, cornerE, threeE, eastA, eastB, e1, s1, w1, westA, westB, threeW, wnW}));
    EXPECT_EQ(holder.slHyperLoops[4]->selfLoopType, SelfLoopType::THREE_SIDES);
    for (const auto* port : holder.slPortsList) EXPECT_FALSE(port->hiddenValue);
}

TEST_F(SelfLoopPortRestoringTest, NoPortIsLost) {
    // A port out of side order (north after west) would end the rebuild's
    // runs; it comes back at the end. A loop whose port has no side has no
    // kind and no area; its port comes back too.
    node->setProperty(InternalProperties::ORIGINAL_PORT_CONSTRAINTS, PortConstraints::fixedSide);
    LPort* west = g.port(node, PortSide::WEST);
    LPort* lateNorth = g.port(node, PortSide::NORTH);
    LPort* sideless = g.port(node, PortSide::UNDEFINED);
    LPort* north = g.port(node, PortSide::NORTH);
    g.edge(sideless, north);
    SelfLoopHolder& holder = run();
    EXPECT_EQ(node->ports(), (Ports{west, lateNorth, sideless, north}));
    EXPECT_EQ(holder.slHyperLoops[0]->selfLoopType, std::nullopt);
    EXPECT_FALSE(holder.portsHiddenValue);
    for (LPort* port : node->ports()) EXPECT_EQ(port->getNode(), node);
}

TEST_F(SelfLoopPortRestoringTest, PortsThatStayedOnTheNodeOnlyRefreshTheirLoopsSides) {
    node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
    node->setProperty(InternalProperties::ORIGINAL_PORT_CONSTRAINTS, PortConstraints::fixedOrder);
    LPort* east = g.port(node, PortSide::EAST);
    LPort* north = g.port(node, PortSide::NORTH);
    g.edge(east, north);
    SelfLoopHolder& holder = run();
    EXPECT_EQ(node->ports(), (Ports{east, north}));
    EXPECT_EQ(holder.slHyperLoops[0]->selfLoopType, SelfLoopType::TWO_SIDES_CORNER);
}

}  // namespace
}  // namespace kavel
