// Layers and port lists follow the input model order where the edges do
// not decide otherwise: the node and port comparisons and the sort that
// runs before crossing minimisation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/Random.h"
#include "layout/layered/intermediate/SortByInputModelProcessor.h"
#include "layout/layered/intermediate/preserveorder/ModelOrderNodeComparator.h"
#include "layout/layered/intermediate/preserveorder/ModelOrderPortComparator.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::intermediate::SortByInputModelProcessor;
using layered::intermediate::preserveorder::ModelOrderNodeComparator;
using layered::intermediate::preserveorder::ModelOrderPortComparator;
using layered::options::GroupOrderStrategy;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;
using layered::options::LongEdgeOrderingStrategy;
using layered::options::OrderingStrategy;
using NodeComparator = SortByInputModelProcessor::NodeComparator;
using PortComparator = SortByInputModelProcessor::PortComparator;

class ModelOrderTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;
    Layer* previous = g.layer();
    Layer* layer = g.layer();

    void SetUp() override {
        previous->id = 0;
        layer->id = 1;
    }
    LNode* node(Layer* in, std::optional<int> modelOrder) {
        LNode* n = g.node(in);
        if (modelOrder) n->setProperty(InternalProperties::MODEL_ORDER, *modelOrder);
        return n;
    }
    LEdge* edge(LPort* from, LPort* to, std::optional<int> modelOrder = std::nullopt) {
        LEdge* e = g.edge(from, to);
        if (modelOrder) e->setProperty(InternalProperties::MODEL_ORDER, *modelOrder);
        return e;
    }
    NodeComparator nodeComparator(OrderingStrategy strategy, bool beforePorts = true,
                                  LongEdgeOrderingStrategy longEdges = LongEdgeOrderingStrategy::EQUAL) {
        return NodeComparator(g.graph.get(), previous->nodes(), strategy, GroupOrderStrategy::ONLY_WITHIN_GROUP,
                              longEdges, beforePorts);
    }
};

// The memory answers as the plain rule of the comparisons does: record big
// after small, and everything before small before everything after big, set
// by set; also after decisions that contradict earlier ones.
TEST_F(ModelOrderTest, TheMemoryAnswersAsTheSetBySetRule) {
    using layered::intermediate::preserveorder::TransitiveNodeOrder;
    std::vector<LNode*> nodes;
    for (int i = 0; i < 70; ++i) nodes.push_back(node(layer, i));
    for (std::int64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        TransitiveNodeOrder memory;
        // The plain rule: before[x] holds the nodes known to come before x.
        std::map<LNode*, std::set<LNode*>> before, after;
        const bool contradict = seed % 4 == 0;
        for (int step = 0; step < 150; ++step) {
            LNode* big = nodes[static_cast<std::size_t>(random.nextBelow(static_cast<int>(nodes.size())))];
            LNode* small = nodes[static_cast<std::size_t>(random.nextBelow(static_cast<int>(nodes.size())))];
            // Decisions are made only for pairs not yet ordered, unless the
            // run is one that contradicts.
            if (!contradict && (big == small || before[big].count(small) || before[small].count(big))) continue;
            const std::set<LNode*> below = before[small];
            const std::set<LNode*> above = after[big];
            before[big].insert(small);
            after[small].insert(big);
            for (LNode* x : below) {
                before[big].insert(x);
                after[x].insert(big);
                after[x].insert(above.begin(), above.end());
            }
            for (LNode* y : above) {
                after[small].insert(y);
                before[y].insert(small);
                before[y].insert(below.begin(), below.end());
            }
            memory.record(big, small);
        }
        for (LNode* a : nodes) {
            for (LNode* b : nodes) {
                const int expected = before[a].count(b) ? 1 : before[b].count(a) ? -1 : 0;
                ASSERT_EQ(memory.recorded(a, b), expected);
            }
        }
    }
}

TEST_F(ModelOrderTest, EqualModelOrdersKeepTheFirstFirstAndTheMemoryAnswersTheReverse) {
    LNode* a = node(layer, 4);
    LNode* b = node(layer, 4);
    NodeComparator comparator = nodeComparator(OrderingStrategy::NODES_AND_EDGES);
    EXPECT_EQ(comparator.compare(a, b), -1);
    EXPECT_EQ(comparator.compare(b, a), 1);
    // Nothing at all to decide: the first stays first.
    LNode* c = node(layer, std::nullopt);
    LNode* d = node(layer, std::nullopt);
    EXPECT_EQ(comparator.compare(c, d), -1);
}

TEST_F(ModelOrderTest, PreferEdgesLetsSourcesInThePreviousLayerDecideFirst) {
    LNode* u = node(previous, 0);
    LNode* v = node(previous, 1);
    // a comes first in the model, but is fed by the later source.
    LNode* a = node(layer, 2);
    LNode* b = node(layer, 3);
    edge(g.port(v, PortSide::EAST), g.port(a, PortSide::WEST));
    edge(g.port(u, PortSide::EAST), g.port(b, PortSide::WEST));
    for (auto [strategy, expected] :
         {std::pair{OrderingStrategy::NODES_AND_EDGES, -1}, std::pair{OrderingStrategy::PREFER_NODES, -1},
          std::pair{OrderingStrategy::PREFER_EDGES, 1}}) {
        SCOPED_TRACE(std::string(enumName(strategy)));
        EXPECT_EQ(nodeComparator(strategy).compare(a, b), expected);
    }
    // Two nodes fed by two ports of one source: the earlier port first.
    LPort* first = g.port(u, PortSide::EAST);
    LPort* second = g.port(u, PortSide::EAST);
    LNode* c = node(layer, std::nullopt);
    LNode* d = node(layer, std::nullopt);
    edge(second, g.port(c, PortSide::WEST));
    edge(first, g.port(d, PortSide::WEST));
    EXPECT_EQ(nodeComparator(OrderingStrategy::NODES_AND_EDGES).compare(c, d), 1);
}

TEST_F(ModelOrderTest, EnforcedGroupsShiftModelOrders) {
    g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY,
                         GroupOrderStrategy::ENFORCED);
    g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_ENFORCED_GROUP_ORDERS,
                         Value::of(nlohmann::json::array({0, 1})));
    g.graph->setProperty(InternalProperties::MAX_MODEL_ORDER_NODES, 10);
    LNode* a = node(layer, 3);
    LNode* b = node(layer, 8);
    a->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CROSSING_MINIMIZATION_ID, 1);
    b->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CROSSING_MINIMIZATION_ID, 0);
    // a counts 3 + 10 * 1 = 13 against b's 8: b goes first.
    EXPECT_EQ(nodeComparator(OrderingStrategy::NODES_AND_EDGES).compare(a, b), 1);
}

TEST_F(ModelOrderTest, TheSortReadsTheIncomingEdgeModelOrderOverAllPorts) {
    LNode* u = node(previous, std::nullopt);
    // Only the second port of n has a model-ordered incoming edge.
    LNode* n = node(layer, std::nullopt);
    edge(g.port(u, PortSide::EAST), g.port(n, PortSide::WEST));
    edge(g.port(u, PortSide::EAST), g.port(n, PortSide::WEST), 7);
    ModelOrderNodeComparator crossingMinimization(g.graph.get(), previous->nodes(), OrderingStrategy::NODES_AND_EDGES,
                                                  LongEdgeOrderingStrategy::EQUAL,
                                                  GroupOrderStrategy::ONLY_WITHIN_GROUP, false);
    EXPECT_EQ(nodeComparator(OrderingStrategy::NODES_AND_EDGES).incomingEdgeModelOrder(n), 7);
    EXPECT_EQ(crossingMinimization.incomingEdgeModelOrder(n), 0);
    // Without any model-ordered incoming edge the long-edge strategy's value.
    LNode* bare = node(layer, std::nullopt);
    EXPECT_EQ(nodeComparator(OrderingStrategy::NODES_AND_EDGES, true, LongEdgeOrderingStrategy::DUMMY_NODE_OVER)
                  .incomingEdgeModelOrder(bare),
              2147483647);
    EXPECT_EQ(nodeComparator(OrderingStrategy::NODES_AND_EDGES, true, LongEdgeOrderingStrategy::DUMMY_NODE_UNDER)
                  .incomingEdgeModelOrder(bare),
              -2147483648LL);
}

TEST_F(ModelOrderTest, LongEdgeDummiesAttachedByNeitherEndCompareAsEqual) {
    // Two dummies whose neighbours both lie outside their layer: the
    // crossing minimisation's comparison would compare them again forever.
    Layer* next = g.layer();
    next->id = 2;
    LNode* s = node(previous, std::nullopt);
    LNode* t = node(next, std::nullopt);
    std::vector<LNode*> dummies;
    for (int i = 0; i < 2; ++i) {
        LNode* dummy = node(layer, std::nullopt);
        dummy->setType(NodeType::longEdge);
        edge(g.port(s, PortSide::EAST), g.port(dummy, PortSide::WEST));
        edge(g.port(dummy, PortSide::EAST), g.port(t, PortSide::WEST));
        dummies.push_back(dummy);
    }
    ModelOrderNodeComparator comparator(g.graph.get(), {}, OrderingStrategy::NODES_AND_EDGES,
                                        LongEdgeOrderingStrategy::EQUAL, GroupOrderStrategy::ONLY_WITHIN_GROUP, true);
    EXPECT_EQ(comparator.compareAroundLongEdgeDummies(dummies[0], dummies[1]), 0);
    EXPECT_EQ(
        nodeComparator(OrderingStrategy::NODES_AND_EDGES, false).compareAroundLongEdgeDummies(dummies[0], dummies[1]),
        0);
}

TEST_F(ModelOrderTest, PortsOrderBySideThenByWhereTheirEdgesComeFromAndGo) {
    LNode* u = node(previous, 0);
    LNode* v = node(previous, 1);
    LNode* n = node(layer, 2);
    SortByInputModelProcessor::TargetNodeModelOrder none;
    auto comparator = [&] {
        return PortComparator(g.graph.get(), previous->nodes(), OrderingStrategy::NODES_AND_EDGES, &none, false);
    };
    LPort* east = g.port(n, PortSide::EAST);
    LPort* west = g.port(n, PortSide::WEST);
    EXPECT_EQ(comparator().compare(east, west), -2);

    // Fed by u (earlier) and v (later): on the west side the later source
    // goes first, on the east side the earlier.
    for (PortSide side : {PortSide::WEST, PortSide::EAST}) {
        SCOPED_TRACE(std::string(enumName(side)));
        LPort* fromU = g.port(n, side);
        LPort* fromV = g.port(n, side);
        edge(g.port(u, PortSide::EAST), fromU);
        edge(g.port(v, PortSide::EAST), fromV);
        EXPECT_EQ(comparator().compare(fromU, fromV), side == PortSide::WEST ? 1 : -1);
    }

    // A port that only receives goes after one that only sends.
    LPort* receives = g.port(n, PortSide::EAST);
    LPort* sends = g.port(n, PortSide::EAST);
    edge(g.port(u, PortSide::EAST), receives);
    edge(sends, g.port(u, PortSide::WEST));
    EXPECT_EQ(comparator().compare(receives, sends), 1);

    // Two west ports whose sources decide nothing (they lie outside the
    // previous layer), the second also sending: the answer is the fixed 1
    // while the memory notes the second port as the later one.
    LNode* m = node(layer, 5);
    LPort* w1 = g.port(m, PortSide::WEST);
    LPort* w2 = g.port(m, PortSide::WEST);
    edge(g.port(node(layer, 6), PortSide::EAST), w1);
    edge(g.port(node(layer, 7), PortSide::EAST), w2);
    edge(w2, g.port(v, PortSide::WEST));
    PortComparator mixed = comparator();
    EXPECT_EQ(mixed.compare(w1, w2), 1);
    EXPECT_EQ(mixed.compare(w2, w1), 1);

    // Without edges and model order the first stays first.
    EXPECT_EQ(comparator().compare(g.port(m, PortSide::EAST), g.port(m, PortSide::EAST)), -1);
}

TEST_F(ModelOrderTest, SendingPortsOrderByTheirTargetsModelOrder) {
    LNode* n = node(layer, 0);
    Layer* next = g.layer();
    LNode* x = node(next, 1);
    LNode* y = node(next, 2);
    LPort* a = g.port(n, PortSide::EAST);
    LPort* b = g.port(n, PortSide::EAST);
    LPort* c = g.port(n, PortSide::EAST);
    // a and b lead to x; the edge of b is the earlier in the model.
    edge(a, g.port(x, PortSide::WEST), 5);
    edge(b, g.port(x, PortSide::WEST), 3);
    edge(c, g.port(y, PortSide::WEST), 1);
    const auto& targets = SortByInputModelProcessor::targetNodeModelOrder(*n);
    EXPECT_EQ(targets.at(x), 3);
    EXPECT_EQ(targets.at(y), 1);
    PortComparator comparator(g.graph.get(), previous->nodes(), OrderingStrategy::NODES_AND_EDGES, &targets, false);
    EXPECT_EQ(comparator.compare(a, b), 1);
    // Different targets: x counts 3, y counts 1.
    EXPECT_EQ(comparator.compare(a, c), 1);
    // The map is computed once and kept, even when edges change.
    edge(g.port(n, PortSide::EAST), g.port(y, PortSide::WEST), 0);
    EXPECT_EQ(&SortByInputModelProcessor::targetNodeModelOrder(*n), &targets);
    EXPECT_EQ(SortByInputModelProcessor::targetNodeModelOrder(*n).at(y), 1);

    EXPECT_EQ(ModelOrderPortComparator::compare(a, a), 0);
    EXPECT_EQ(ModelOrderPortComparator::compare(a, b), -ModelOrderPortComparator::compare(b, a));
}

TEST_F(ModelOrderTest, TargetNodesAreFoundPastLongEdgeDummies) {
    LNode* n = node(previous, 0);
    Layer* last = g.layer();
    LNode* target = node(last, 1);
    LNode* dummy = node(layer, std::nullopt);
    dummy->setType(NodeType::longEdge);
    LPort* port = g.port(n, PortSide::EAST);
    edge(port, g.port(dummy, PortSide::WEST), 0);
    LPort* targetPort = g.port(target, PortSide::WEST);
    edge(g.port(dummy, PortSide::EAST), targetPort, 0);
    EXPECT_EQ(SortByInputModelProcessor::findTargetNode(*port), target);
    dummy->setProperty(InternalProperties::LONG_EDGE_TARGET, targetPort);
    SortByInputModelProcessor::targetNodeModelOrder(*n);
    EXPECT_EQ(port->typedValue(InternalProperties::LONG_EDGE_TARGET_NODE), target);
    // A dummy chain that closes on itself ends the search.
    LNode* loopA = node(layer, std::nullopt);
    LNode* loopB = node(layer, std::nullopt);
    loopA->setType(NodeType::longEdge);
    loopB->setType(NodeType::longEdge);
    LPort* into = g.port(loopA, PortSide::EAST);
    edge(into, g.port(loopB, PortSide::WEST));
    edge(g.port(loopB, PortSide::EAST), g.port(loopA, PortSide::WEST));
    EXPECT_EQ(SortByInputModelProcessor::findTargetNode(*into), nullptr);
}

// Where the previous layer decides every pair of a layer, the n log n sort
// gives the insertion sort's order; where it does not, it declines and
// leaves the list alone. Layers of shared sources, several ports per source,
// nodes fed twice, a model-ordered node or two and a node fed from outside
// the previous layer.
TEST_F(ModelOrderTest, TheSortBySourcesGivesTheInsertionSortsOrder) {
    std::vector<LNode*> sources;
    std::vector<LPort*> sourcePorts;
    for (int i = 0; i < 12; ++i) {
        sources.push_back(node(previous, std::nullopt));
        for (int p = 0; p < 1 + i % 3; ++p) sourcePorts.push_back(g.port(sources.back(), PortSide::EAST));
    }
    for (std::int64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        const bool twoModelOrdered = seed % 4 == 1;
        const bool unfed = seed % 6 == 2;
        std::vector<LNode*> nodes;
        for (int i = 0; i < 60; ++i) {
            const bool ordered = (i == 7) || (twoModelOrdered && i == 30);
            LNode* n = node(layer, ordered ? std::optional<int>(i) : std::nullopt);
            nodes.push_back(n);
            if (unfed && i == 45) continue;
            LPort* in = g.port(n, PortSide::WEST);
            const int feeds = random.nextBelow(4) == 0 ? 2 : 1;
            for (int f = 0; f < feeds; ++f) {
                edge(sourcePorts[static_cast<std::size_t>(random.nextBelow(static_cast<int>(sourcePorts.size())))], in);
            }
        }
        for (OrderingStrategy strategy : {OrderingStrategy::NODES_AND_EDGES, OrderingStrategy::PREFER_EDGES}) {
            SCOPED_TRACE(std::string(enumName(strategy)));
            for (bool beforePorts : {true, false}) {
                std::vector<LNode*> expected = nodes;
                NodeComparator slow = nodeComparator(strategy, beforePorts);
                SortByInputModelProcessor::insertionSort(expected, slow);
                std::vector<LNode*> sorted = nodes;
                NodeComparator fast = nodeComparator(strategy, beforePorts);
                const bool decisive = !unfed && (!twoModelOrdered || strategy == OrderingStrategy::PREFER_EDGES);
                EXPECT_EQ(fast.sortBySourcesWhenDecisive(sorted), decisive);
                EXPECT_EQ(sorted, decisive ? expected : nodes);
            }
        }
        // The next seed starts from an empty layer.
        for (LNode* n : nodes) n->setLayer(nullptr);
    }
}

TEST_F(ModelOrderTest, TheSortPutsLayersAndPortsIntoModelOrder) {
    g.graph->setProperty(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY, OrderingStrategy::NODES_AND_EDGES);
    LNode* u = node(previous, 0);
    LNode* c = node(layer, 3);
    LNode* a = node(layer, 1);
    LNode* b = node(layer, 2);
    // u's ports in reverse model order, except a fixed-order twin that keeps them.
    LPort* toC = g.port(u, PortSide::EAST);
    LPort* toA = g.port(u, PortSide::EAST);
    edge(toC, g.port(c, PortSide::WEST), 3);
    edge(toA, g.port(a, PortSide::WEST), 1);
    LNode* fixed = node(previous, 1);
    fixed->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
    LPort* f1 = g.port(fixed, PortSide::EAST);
    LPort* f2 = g.port(fixed, PortSide::EAST);
    edge(f1, g.port(b, PortSide::WEST), 5);
    edge(f2, g.port(b, PortSide::WEST), 4);

    BasicProgressMonitor monitor;
    SortByInputModelProcessor().process(*g.graph, monitor);
    EXPECT_EQ(monitor.taskName(), "Sort By Input Model NODES_AND_EDGES");
    EXPECT_EQ(layer->nodes(), (std::vector<LNode*>{a, b, c}));
    EXPECT_EQ(u->ports(), (std::vector<LPort*>{toA, toC}));
    EXPECT_EQ(fixed->ports(), (std::vector<LPort*>{f1, f2}));
    EXPECT_EQ(previous->id, 0);
    EXPECT_EQ(layer->id, 1);

    // A graph of one layer is sorted against itself.
    testing::LayeredTestGraph single;
    Layer* only = single.layer();
    LNode* second = single.node(only);
    LNode* first = single.node(only);
    second->setProperty(InternalProperties::MODEL_ORDER, 2);
    first->setProperty(InternalProperties::MODEL_ORDER, 1);
    SortByInputModelProcessor().process(*single.graph, monitor);
    EXPECT_EQ(only->nodes(), (std::vector<LNode*>{first, second}));
}

}  // namespace
}  // namespace kavel
