// The network-simplex graph: cached incident edges, edge registration and
// reversal, and the connectivity and cycle helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layout/layered/networksimplex/NGraph.h"

namespace kavel::layered::networksimplex {
namespace {

// Checks the graph structures beneath the network-simplex solver by building small graphs through
// the node and edge builders and reading back lists, counters and pointers. An edge with two
// different ends enters the source's outgoing and the target's incoming list as it is created, so
// creation order decides list order. Changes to those lists move a counter, which lets a node
// notice that its combined edge list is out of date. The fixture numbers nodes from 0 and joins
// them by index, so an index must be below the count it was built with.
struct Fixture {
    NGraph graph;
    std::vector<NNode*> nodes;
    explicit Fixture(int count) {
        for (int i = 0; i < count; ++i) nodes.push_back(NNode::NNodeBuilder().id(i).create(graph));
    }
    NEdge* edge(int from, int to, double weight = 1.0, std::int64_t delta = 1) {
        return NEdge::NEdgeBuilder().source(nodes[from]).target(nodes[to]).weight(weight).delta(delta).create(graph);
    }
};

TEST(ChangeAwareArrayList, CountsEveryPossibleChangeButFailedRemovals) {
    NGraph graph;
    NNode* a = NNode::NNodeBuilder().create(graph);
    NEdge* x = NEdge::NEdgeBuilder().create(graph);
    NEdge* y = NEdge::NEdgeBuilder().create(graph);
    ChangeAwareArrayList<NEdge>& list = a->outgoingEdges;
    list.clear();  // empty, still a change
    EXPECT_EQ(list.modCount(), 1);
    list.appendAll(std::vector<NEdge*>{});
    EXPECT_EQ(list.modCount(), 2);
    list.append(x);
    list.add(y);
    EXPECT_EQ(list.modCount(), 4);
    NEdge* absent = NEdge::NEdgeBuilder().create(graph);
    EXPECT_FALSE(list.remove(absent));
    EXPECT_EQ(list.modCount(), 4);
    // Bulk calls that take nothing out return false and leave the count at 4. Keeping just y drops
    // x, which makes 5; set then hands back the y it replaces and makes 6.
    EXPECT_FALSE(list.removeAll(std::vector<NEdge*>{}));
    EXPECT_FALSE(list.retainAll(std::vector<NEdge*>{x, y}));
    EXPECT_EQ(list.modCount(), 4);
    EXPECT_TRUE(list.retainAll(std::vector<NEdge*>{y}));
    EXPECT_EQ(list.modCount(), 5);
    EXPECT_EQ(list.set(0, x), y);
    EXPECT_EQ(list.modCount(), 6);
    EXPECT_EQ(list.indexOf(x), 0u);
    EXPECT_FALSE(list.indexOf(y).has_value());
}

TEST(ChangeAwareArrayList, KeepsItsElementsAcrossGrowthCopiesAndMoves) {
    // One element stands inside the list, more on the heap: every size
    // around that step keeps order through removals, copies and moves.
    NGraph graph;
    std::vector<NEdge*> edges;
    for (int i = 0; i < 5; ++i) edges.push_back(NEdge::NEdgeBuilder().id(i).create(graph));
    for (std::size_t size = 0; size <= edges.size(); ++size) {
        ChangeAwareArrayList<NEdge> list;
        for (std::size_t i = 0; i < size; ++i) list.append(edges[i]);
        const std::vector<NEdge*> expected(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(size));
        ChangeAwareArrayList<NEdge> copy = list;
        ChangeAwareArrayList<NEdge> moved = std::move(copy);
        ChangeAwareArrayList<NEdge> assigned;
        // Assignment must replace what the target held, counter included: at size 0 a leftover
        // from this append would show as one element and a count of 1.
        assigned.append(edges[4]);
        assigned = moved;
        for (const ChangeAwareArrayList<NEdge>* each : {&list, &moved, &assigned}) {
            EXPECT_EQ(std::vector<NEdge*>(each->begin(), each->end()), expected) << size;
            EXPECT_EQ(each->modCount(), static_cast<std::int64_t>(size));
        }
        // The removals below take the first and the last element, which are two different edges
        // from size 2 on; at size 2 they leave an empty list.
        if (size < 2) continue;
        EXPECT_TRUE(moved.remove(edges[0]));
        EXPECT_TRUE(moved.removeIf([&](const NEdge* e) { return e == edges[size - 1]; }));
        EXPECT_EQ(std::vector<NEdge*>(moved.begin(), moved.end()),
                  std::vector<NEdge*>(expected.begin() + 1, expected.end() - 1));
        moved.appendAll(expected);
        // size - 2 elements were left and size more came in, so size 5 gives 3 + 5 = 8.
        EXPECT_EQ(moved.count(), 2 * size - 2);
        EXPECT_EQ(moved.list().back(), expected.back());
    }
}

TEST(NNode, ConnectedEdgesListIncomingFirstAndFollowChanges) {
    Fixture f(3);
    NNode* b = f.nodes[1];
    EXPECT_TRUE(b->connectedEdges().empty());
    EXPECT_EQ(b->incomingEdgesModCnt, 0);
    EXPECT_EQ(b->outgoingEdgesModCnt, 0);

    NEdge* out = f.edge(1, 2);
    NEdge* in = f.edge(0, 1);
    EXPECT_EQ(b->connectedEdges(), (std::vector<NEdge*>{in, out}));
    // Added after the combined list was read, so a cache that missed the counter change would
    // still answer with two edges.
    NEdge* out2 = f.edge(1, 0);
    EXPECT_EQ(b->connectedEdges(), (std::vector<NEdge*>{in, out, out2}));
}

TEST(NEdge, SelfLoopsAndMissingEndsAreNotRegistered) {
    Fixture f(1);
    NEdge* loop = NEdge::NEdgeBuilder().source(f.nodes[0]).target(f.nodes[0]).create(f.graph);
    NEdge* dangling = NEdge::NEdgeBuilder().source(f.nodes[0]).create(f.graph);
    EXPECT_EQ(loop->source, f.nodes[0]);
    EXPECT_EQ(loop->target, f.nodes[0]);
    EXPECT_EQ(dangling->target, nullptr);
    EXPECT_TRUE(f.nodes[0]->connectedEdges().empty());
    // With no target to return, the query gives back the node it was asked about, not null.
    EXPECT_EQ(dangling->otherEnd(f.nodes[0]), f.nodes[0]);
}

TEST(NEdge, ReverseMovesTheEdgeToTheEndOfTheOtherLists) {
    Fixture f(3);
    NEdge* ab = f.edge(0, 1);
    f.edge(2, 0);  // A already has an incoming edge
    f.edge(1, 2);  // B already has an outgoing edge
    NNode* a = f.nodes[0];
    NNode* b = f.nodes[1];
    const auto before = std::vector<std::int64_t>{a->outgoingEdges.modCount(), a->incomingEdges.modCount(),
                                                  b->outgoingEdges.modCount(), b->incomingEdges.modCount()};
    EXPECT_EQ(&ab->reverse(), ab);
    EXPECT_EQ(ab->source, b);
    EXPECT_EQ(ab->target, a);
    EXPECT_EQ(a->incomingEdges.list().back(), ab);
    EXPECT_EQ(b->outgoingEdges.list().back(), ab);
    EXPECT_FALSE(a->outgoingEdges.contains(ab));
    EXPECT_FALSE(b->incomingEdges.contains(ab));
    // One removal or one append per list: a reversal that rebuilt a list or registered the edge
    // twice would move a counter by more.
    EXPECT_EQ(a->outgoingEdges.modCount(), before[0] + 1);
    EXPECT_EQ(a->incomingEdges.modCount(), before[1] + 1);
    EXPECT_EQ(b->outgoingEdges.modCount(), before[2] + 1);
    EXPECT_EQ(b->incomingEdges.modCount(), before[3] + 1);
}

TEST(NEdge, DescriptionWritesWeightInShortestForm) {
    Fixture f(2);
    EXPECT_EQ(NEdge::NEdgeBuilder().id(7).weight(0.5).delta(2).create(f.graph)->description(), "NEdge[id=7 w=0.5 d=2]");
    EXPECT_EQ(NEdge::NEdgeBuilder().id(3).weight(2).create(f.graph)->description(), "NEdge[id=3 w=2.0 d=1]");
}

TEST(NGraph, MakeConnectedJoinsComponentsThroughANewSource) {
    NGraph empty;
    EXPECT_EQ(empty.makeConnected(), nullptr);

    Fixture connected(3);
    connected.edge(0, 1);
    connected.edge(2, 1);
    // Neither 0 nor 2 reaches the other along edge directions, so connectedness must ignore them;
    // null means that no node was added.
    EXPECT_EQ(connected.graph.makeConnected(), nullptr);
    EXPECT_EQ(connected.graph.nodes.size(), 3u);

    // Components {0, 3}, {1}, {2, 4}.
    Fixture f(5);
    f.edge(3, 0);
    f.edge(2, 4);
    NNode* root = f.graph.makeConnected();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(f.graph.nodes.back(), root);
    ASSERT_EQ(root->outgoingEdges.count(), 3u);
    // The new edge goes to the first listed node of each component: to 0, not 3, although the edge
    // runs from 3 to 0. Weight 0 and delta 0 keep the added edges from costing length or forcing a
    // layer step.
    const std::vector<NNode*> expected{f.nodes[0], f.nodes[1], f.nodes[2]};
    for (std::size_t i = 0; i < 3; ++i) {
        const NEdge* e = root->outgoingEdges[i];
        EXPECT_EQ(e->target, expected[i]);
        EXPECT_EQ(e->weight, 0.0);
        EXPECT_EQ(e->delta, 0);
    }
    EXPECT_TRUE(root->incomingEdges.isEmpty());
}

TEST(NGraph, MarkReachableFollowsLongChainsWithoutRecursion) {
    const int n = 200000;
    Fixture f(n);
    for (int i = 0; i + 1 < n; ++i) f.edge(i + 1, i);  // directions play no part
    // The walk records a node in visited under its internalId, so the ids must be distinct and
    // below n before it starts.
    for (int i = 0; i < n; ++i) f.nodes[i]->internalId = i;
    std::vector<bool> visited(n, false);
    f.graph.markReachable(f.nodes[n / 2], visited);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), true), n);
}

TEST(NGraph, IsAcyclic) {
    struct Case {
        const char* name;
        int nodes;
        std::vector<std::pair<int, int>> edges;
        bool acyclic;
    };
    // Looking for some node without incoming edges is not enough: in the last case 0 is a source,
    // but 1 and 2 form a loop. In the shortcut case node 2 is reached twice, which is no cycle.
    const std::vector<Case> cases{
        {"empty", 0, {}, true},
        {"every node has an incoming edge", 2, {{0, 1}, {1, 0}}, false},
        {"triangle with shortcut", 3, {{0, 1}, {1, 2}, {0, 2}}, true},
        {"cycle behind the only source", 3, {{0, 1}, {1, 2}, {2, 1}}, false},
    };
    for (const Case& c : cases) {
        Fixture f(c.nodes);
        for (auto [from, to] : c.edges) f.edge(from, to);
        EXPECT_EQ(f.graph.isAcyclic(), c.acyclic) << c.name;
    }
}

}  // namespace
}  // namespace kavel::layered::networksimplex
