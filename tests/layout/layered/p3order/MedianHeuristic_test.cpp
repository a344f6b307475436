// The median heuristic.
#include <gtest/gtest.h>

#include "layout/layered/p3order/MedianHeuristic.h"
#include "tests/layout/layered/p3order/P3OrderTestGraphs.h"

namespace kavel::layered::p3order {
namespace {

using kavel::testing::TestGraph;

// Checks that a free layer's nodes get a median weight from their neighbours in the fixed layer
// and are sorted by it. The layer tests build a small graph, number the layers once the last node
// exists (nodes create their layers on demand), store weights on the fixed layer by hand, run one
// step, then read back weights and order. The other tests cover the random first layer and the
// sort on its own.
double weightOf(const LNode* node) {
    return *node->typedValue(MedianHeuristic::WEIGHT_KEY);
}

void numberLayers(TestGraph& g) {
    for (std::size_t l = 0; l < g.graph->layers().size(); ++l) g.graph->layers()[l]->id = static_cast<std::int64_t>(l);
}

TEST(MedianHeuristicTest, TakesTheUpperMiddleOfTheNeighbourWeights) {
    // Node x sees weights 1, 2, 3; node y 1, 2, 3, 4; node z 1, 1, 5.
    TestGraph g;
    std::vector<LNode*> fixed;
    for (int i = 0; i < 5; ++i) fixed.push_back(g.node(0));
    LNode* x = g.node(1);
    LNode* y = g.node(1);
    LNode* z = g.node(1);
    for (int i : {0, 1, 2}) TestGraph::connect(fixed[static_cast<std::size_t>(i)], x);
    for (int i : {0, 1, 2, 3}) TestGraph::connect(fixed[static_cast<std::size_t>(i)], y);
    // Source 0 is joined to z twice, and the repeat has to count: without it z would see 1 and 5,
    // whose upper middle is 5 instead of 1.
    for (int i : {0, 0, 4}) TestGraph::connect(fixed[static_cast<std::size_t>(i)], z);
    numberLayers(g);
    for (std::size_t i = 0; i < fixed.size(); ++i) fixed[i]->setProperty(MedianHeuristic::WEIGHT_KEY, i + 1.0);
    MedianHeuristic heuristic;
    NodeOrder order = g.order();
    EXPECT_FALSE(heuristic.minimizeCrossings(order, 1, true, false));
    EXPECT_EQ(weightOf(x), 2.0);
    // With an even count the upper of the two middle weights is taken, the sorted element at index
    // 4 / 2 = 2, not the mean 2.5.
    EXPECT_EQ(weightOf(y), 3.0);
    EXPECT_EQ(weightOf(z), 1.0);
    EXPECT_EQ(order[1], (std::vector<LNode*>{z, x, y}));
}

TEST(MedianHeuristicTest, NodesWithoutNeighboursTakeTheMiddleOfTheOthers) {
    TestGraph g;
    LNode* f2 = g.node(0);
    LNode* f6 = g.node(0);
    LNode* high = g.node(1);
    LNode* lonely = g.node(1);
    LNode* low = g.node(1);
    TestGraph::connect(f6, high);
    TestGraph::connect(f2, low);
    numberLayers(g);
    f2->setProperty(MedianHeuristic::WEIGHT_KEY, 2.0);
    f6->setProperty(MedianHeuristic::WEIGHT_KEY, 6.0);
    MedianHeuristic heuristic;
    NodeOrder order = g.order();
    heuristic.minimizeCrossings(order, 1, true, false);
    // Midway between the weights 2 and 6 of low and high, so lonely lands between them.
    EXPECT_EQ(weightOf(lonely), 4.0);
    EXPECT_EQ(order[1], (std::vector<LNode*>{low, lonely, high}));

    // No node with neighbours: all share one fallback and keep their order.
    TestGraph h;
    h.node(0);
    for (int i = 0; i < 3; ++i) h.node(1);
    numberLayers(h);
    NodeOrder alone = h.order();
    heuristic.minimizeCrossings(alone, 1, true, false);
    EXPECT_EQ(alone, h.order());
    for (LNode* node : alone[1]) EXPECT_EQ(weightOf(node), 8.988465674311579e307);
}

TEST(MedianHeuristicTest, TheFirstLayerShuffleFollowsTheGraphsSeed) {
    auto shuffled = [](std::int64_t seed) {
        TestGraph g;
        std::vector<LNode*> nodes;
        for (int i = 0; i < 12; ++i) nodes.push_back(g.node(0));
        MedianHeuristic heuristic(makeRef<Random>(seed));
        NodeOrder order = g.order();
        EXPECT_FALSE(heuristic.setFirstLayerOrder(order, true));
        std::vector<int> indices;
        for (std::size_t k = 0; k < order[0].size(); ++k) {
            EXPECT_EQ(weightOf(order[0][k]), k + 1.0);
            // Each call builds its own graph, so node pointers can't be compared between calls;
            // the creation indices can.
            indices.push_back(static_cast<int>(std::find(nodes.begin(), nodes.end(), order[0][k]) - nodes.begin()));
        }
        return indices;
    };
    EXPECT_EQ(shuffled(5), shuffled(5));
    EXPECT_NE(shuffled(5), shuffled(6));
}

TEST(MedianHeuristicTest, UnweightedNodesSortLastAndTiesKeepTheirOrder) {
    TestGraph g;
    LNode* none = g.node(0);
    LNode* two = g.node(0);
    LNode* oneA = g.node(0);
    LNode* oneB = g.node(0);
    two->setProperty(MedianHeuristic::WEIGHT_KEY, 2.0);
    oneA->setProperty(MedianHeuristic::WEIGHT_KEY, 1.0);
    oneB->setProperty(MedianHeuristic::WEIGHT_KEY, 1.0);
    MedianHeuristic heuristic;
    // The unweighted node starts in front, so it ends last only if the sort moves it there.
    std::vector<LNode*> nodes{none, two, oneA, oneB};
    heuristic.stableSortByWeight(nodes);
    EXPECT_EQ(nodes, (std::vector<LNode*>{oneA, oneB, two, none}));
}

}  // namespace
}  // namespace kavel::layered::p3order
