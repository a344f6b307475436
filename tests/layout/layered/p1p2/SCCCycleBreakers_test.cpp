// Strongly connected components and the two component-based cycle breakers.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p1p2/SCCNodeTypeCycleBreaker.h"
#include "layout/layered/p1p2/SCConnectivity.h"
#include "layout/layered/p1p2/Tarjan.h"
#include "tests/layout/layered/p1p2/PhaseTestSupport.h"

namespace kavel::layered::p1cycles {
namespace {

using options::InternalProperties;
using options::LayeredOptions;
using testing::PhaseGraph;

// The components as sorted letter groups, in recording order: "DE ABC".
std::string components(PhaseGraph& g, std::vector<LEdge*> reversed = {}) {
    Tarjan finder(std::move(reversed), {}, {});
    // The search keeps its ids, low links and stack marks as properties on the nodes, so they are
    // put back to -1 and false before it starts.
    finder.resetMarks(*g.graph);
    finder.findComponents(*g.graph);
    std::string out;
    for (std::size_t i = 0; i < finder.stronglyConnectedComponents.size(); ++i) {
        std::string names;
        for (LNode* node : finder.stronglyConnectedComponents[i]) {
            names += g.nameOf(node);
            // The map and the list must agree: a node's id is the index of its component in
            // recording order. A node missing from the map makes at() throw, which fails the test
            // too.
            EXPECT_EQ(finder.nodeToSCCID.at(node), static_cast<int>(i));
        }
        // Letters are sorted within a component because the order in which its nodes leave the
        // stack is not under test. The components themselves stay unsorted, so the string still
        // shows their recording order.
        std::sort(names.begin(), names.end());
        out += (out.empty() ? "" : " ") + names;
    }
    return out;
}

TEST(Tarjan, RecordsComponentsOfTwoOrMoreNodesInCompletionOrder) {
    PhaseGraph empty("");
    EXPECT_EQ(components(empty), "");

    PhaseGraph loop("A");
    // A self-loop does not make a component: A stays a single node, nothing is recorded, and the
    // loop edge is not marked as part of a cycle.
    LEdge* self = loop.edge('A', 'A');
    EXPECT_EQ(components(loop), "");
    EXPECT_EQ(self->typedValue(InternalProperties::IS_PART_OF_CYCLE), false);

    PhaseGraph pair("AB");
    pair.edges("AB BA");
    EXPECT_EQ(components(pair), "AB");

    // A component is recorded before the components that lead into it.
    PhaseGraph two("ABCDE");
    // D and E lead to no other node, so DE closes first wherever the search starts. From A it runs
    // through B and C into D and E while A, B and C are still open.
    two.edges("AB BC CA CD DE ED");
    EXPECT_EQ(components(two), "DE ABC");

    PhaseGraph acyclic("ABCD");
    // D is reached from A, B and C. Meeting a node that is already finished must not be taken for
    // closing a cycle, or this graph would yield a component.
    acyclic.edges("AB AC BD CD AD");
    EXPECT_EQ(components(acyclic), "");
}

// With B->A listed, both edges run from A to B as the search sees them, so A and B no longer reach
// each other. Unlisted, the same pair gives "AB", as in the test above.
TEST(Tarjan, FollowsListedEdgesBackwards) {
    PhaseGraph g("AB");
    g.edge('A', 'B');
    LEdge* back = g.edge('B', 'A');
    EXPECT_EQ(components(g, {back}), "");
}

TEST(Tarjan, ResetMarksEveryLayerlessNodeAndItsEdges) {
    PhaseGraph g("AB");
    LEdge* e = g.edge('A', 'B');
    // Set to true first, so that the false read at the end can only come from the reset.
    e->setProperty(InternalProperties::IS_PART_OF_CYCLE, true);
    Tarjan finder({}, {}, {});
    finder.resetMarks(*g.graph);
    for (char c : std::string("AB")) {
        EXPECT_EQ(g[c]->typedValue(InternalProperties::TARJAN_ID), -1);
        EXPECT_EQ(g[c]->typedValue(InternalProperties::TARJAN_LOWLINK), -1);
        EXPECT_EQ(g[c]->typedValue(InternalProperties::TARJAN_ON_STACK), false);
    }
    EXPECT_EQ(e->typedValue(InternalProperties::IS_PART_OF_CYCLE), false);
}

// A search that called itself once per node would nest 100000 calls here and could exhaust the
// call stack.
TEST(Tarjan, OneCycleThroughAHundredThousandNodes) {
    auto graph = LGraph::create();
    testing::addCycle(*graph, 100000);
    Tarjan finder({}, {}, {});
    finder.resetMarks(*graph);
    finder.findComponents(*graph);
    // This has to be an ASSERT: reading element 0 of an empty list below would be undefined.
    ASSERT_EQ(finder.stronglyConnectedComponents.size(), 1u);
    EXPECT_EQ(finder.stronglyConnectedComponents[0].size(), 100000u);
}

// Runs a breaker on a graph whose nodes carry the ids given (their model
// order), and answers the reversed edges.
template <class Breaker>
std::string breakCycles(PhaseGraph& g, const std::vector<int>& ids) {
    // Ids are given by position in the node list, so there must be no more ids than nodes. The
    // breakers take them as model order: the smallest and the largest id in a component decide
    // which edges are turned.
    for (std::size_t i = 0; i < ids.size(); ++i) g.graph->layerlessNodes()[i]->id = ids[i];
    BasicProgressMonitor monitor;
    Breaker breaker;
    breaker.process(*g.graph, monitor);
    EXPECT_TRUE(g.acyclic());
    // Both working lists must be empty after a run, since a breaker may be used for another graph
    // whose nodes and edges are different objects.
    EXPECT_TRUE(breaker.stronglyConnectedComponents.empty());
    EXPECT_TRUE(breaker.revEdges.empty());
    return g.reversed();
}

TEST(SCCCycleBreakers, ConnectivityRule) {
    struct Case {
        const char* nodes;
        const char* edges;
        const char* connectivity;
        const char* nodeType;
    };
    // In the second case A has three incoming edges and C one outgoing edge, so A's incoming edges
    // inside the component, CA and BA, are turned and XA stays. In the last case connectivity ties
    // and turns CB at C first, then BA; the node-type breaker starts with BA at A.
    const std::vector<Case> cases{
        // Equal degrees: the largest's outgoing edge; without group ids the
        // node-type breaker makes the smallest a source, the same edge here.
        {"ABC", "AB BC CA", "CA", "CA"},
        // X->A counts towards A's in-degree but is no inner edge.
        {"ABCX", "AB BC CA BA XA", "CA BA", "CA BA"},
        // A->Z leaves the component and is never touched.
        {"ABZ", "AB BA AZ", "BA", "BA"},
        // Two cycles through B: two passes, in either order.
        {"ABC", "AB BA BC CB", "BA CB", "BA CB"},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (int i = 0; c.nodes[i]; ++i) ids.push_back(i);
        // Each breaker gets its own graph, because a run turns edges in place.
        PhaseGraph a(c.nodes);
        a.edges(c.edges);
        EXPECT_EQ(breakCycles<SCConnectivity>(a, ids), c.connectivity) << c.edges;
        EXPECT_TRUE(a.cyclicFlag());
        PhaseGraph b(c.nodes);
        b.edges(c.edges);
        EXPECT_EQ(breakCycles<SCCNodeTypeCycleBreaker>(b, ids), c.nodeType) << c.edges;
    }
}

TEST(SCCCycleBreakers, EqualModelOrderMakesTheFirstComponentNodeBothEnds) {
    PhaseGraph g("ABC");
    g.edges("AB BC CA");
    const std::string reversed = breakCycles<SCConnectivity>(g, {4, 4, 4});
    // Whichever node the search lists first, one of its two cycle edges goes.
    EXPECT_EQ(std::count(reversed.begin(), reversed.end(), ' '), 0);
}

TEST(SCCCycleBreakers, NoCycleNoReversal) {
    PhaseGraph g("ABC");
    g.edges("AB BC AC");
    g.edge('B', 'B');
    EXPECT_EQ(breakCycles<SCConnectivity>(g, {0, 1, 2}), "");
    // The flag must be absent, not merely false, when nothing was turned. The self-loop at B
    // counts neither as a cycle here nor in the acyclic check.
    EXPECT_FALSE(g.graph->hasProperty(InternalProperties::CYCLIC));
}

TEST(SCCCycleBreakers, DisjointCyclesAreBrokenTogether) {
    PhaseGraph g("ABCD");
    g.edges("AB BA CD DC");
    EXPECT_EQ(breakCycles<SCConnectivity>(g, {0, 1, 2, 3}), "BA DC");
}

TEST(SCCCycleBreakers, NodeTypeRuleFollowsGroupIds) {
    const auto& nodeKey = LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CYCLE_BREAKING_ID;
    const auto& sourceKey = LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_SOURCE_ID;
    const auto& targetKey = LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_TARGET_ID;
    {
        // The largest node is of the preferred target kind: it becomes a sink
        // of its component; its edge out of the component stays.
        PhaseGraph g("ABCZ");
        g.edges("AB BC CA BC CZ");
        // The preferred kinds are set on the graph, a node's own kind on the node. No node has
        // kind 9, while C matches the target kind 2. C's outgoing edges are CA and CZ, and Z lies
        // outside the component ABC, so only CA is turned.
        g.graph->setProperty(sourceKey, 9);
        g.graph->setProperty(targetKey, 2);
        g['C']->setProperty(nodeKey, 2);
        EXPECT_EQ(breakCycles<SCCNodeTypeCycleBreaker>(g, {0, 1, 2, 3}), "CA");
    }
}

// A is the smallest node with incoming edges CA and BA, C the largest with outgoing edges CA and
// CB. So "CA BA" shows that A became a source. "CA CB" comes from C as a sink and equally from
// connectivity, where the degrees tie at two.
TEST(SCCCycleBreakers, NodeTypeChoiceWithinOneComponent) {
    struct Case {
        const char* name;
        Value groupOfA, groupOfC, preferredSource, preferredTarget;
        const char* chosen;
    };
    const Value none;
    const std::vector<Case> cases{
        {"no ids: two absent ids match, the smallest becomes a source", none, none, none, none, "CA BA"},
        {"a node id never matches an absent preferred id", Value::integer(5), none, none, none, "CA CB"},
        {"preferred source", Value::integer(5), none, Value::integer(5), Value::integer(7), "CA BA"},
        {"preferred target", Value::integer(5), Value::integer(7), Value::integer(6), Value::integer(7), "CA CB"},
        {"neither: connectivity, equal degrees", Value::integer(5), Value::integer(1), Value::integer(6),
         Value::integer(7), "CA CB"},
        {"ids of another kind never match", Value::integer(5), none, Value::real(5.5), none, "CA CB"},
    };
    for (const Case& c : cases) {
        PhaseGraph g("ABC");
        g.edges("AB BC CA BA CB");
        // The component is deliberately not in id order, so the smallest and largest must be found
        // by the ids, not by their place in the list.
        std::vector<LNode*> component{g['B'], g['C'], g['A']};
        for (int i = 0; i < 3; ++i) g.graph->layerlessNodes()[i]->id = i;
        const auto chosen = SCCNodeTypeCycleBreaker::chooseEdges(
            component, [](const LNode& node) { return node.id; },
            [&](const LNode& node) {
                // B has id 1, neither smallest nor largest, so its group has no part in the choice
                // and stays absent.
                if (&node == g['A']) return c.groupOfA;
                if (&node == g['C']) return c.groupOfC;
                return Value();
            },
            c.preferredSource, c.preferredTarget);
        std::string names;
        for (const LEdge* e : chosen) {
            // The braces make a two-letter string of source and target; with parentheses the two
            // characters would be read as a count and a fill character.
            names += (names.empty() ? "" : " ") +
                     std::string{g.nameOf(e->getSource()->getNode()), g.nameOf(e->getTarget()->getNode())};
        }
        EXPECT_EQ(names, c.chosen) << c.name;
    }
}

// Text "5" and real 5.0 both become integer 5, so ids stored in different forms can match. Text
// that is no number stays text, and a vector counts as no id at all.
TEST(SCCCycleBreakers, GroupIdsReadAsIntegersWhereTheyConvert) {
    const auto& key = LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CYCLE_BREAKING_ID;
    PhaseGraph g("A");
    LNode& a = *g['A'];
    EXPECT_TRUE(SCCNodeTypeCycleBreaker::groupId(a, key).isNone());
    a.storeProperty(key, Value::text("5"));
    EXPECT_EQ(SCCNodeTypeCycleBreaker::groupId(a, key), Value::integer(5));
    a.storeProperty(key, Value::real(5.0));
    EXPECT_EQ(SCCNodeTypeCycleBreaker::groupId(a, key), Value::integer(5));
    a.storeProperty(key, Value::text("x"));
    EXPECT_EQ(SCCNodeTypeCycleBreaker::groupId(a, key), Value::text("x"));
    a.storeProperty(key, Value::vector({1, 2}));
    EXPECT_TRUE(SCCNodeTypeCycleBreaker::groupId(a, key).isNone());
}

TEST(SCCCycleBreakers, OneBreakerServesSeveralGraphs) {
    SCConnectivity breaker;
    BasicProgressMonitor monitor;
    for (int round = 0; round < 2; ++round) {
        // The graph dies at the end of each round, so anything the breaker kept from the first
        // round would point at destroyed nodes in the second.
        PhaseGraph g("ABC");
        g.edges("AB BA BC CB");
        for (int i = 0; i < 3; ++i) g.graph->layerlessNodes()[i]->id = i;
        breaker.process(*g.graph, monitor);
        EXPECT_EQ(g.reversed(), "BA CB") << round;
    }
}

}  // namespace
}  // namespace kavel::layered::p1cycles
