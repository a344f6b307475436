// The layered walk that fetches ahead meets every node once, in layer and
// node order, with its layer's index, whatever the layers' lengths, on small
// graphs (no look-ahead) and large ones; its look-ahead stays inside the
// lists (an address sanitizer build checks that).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "layout/layered/graph/LayeredNodeWalk.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using layered::forEachLayeredNode;
using layered::LayeredNodesAhead;
using layered::WalkReach;

// Layers of these lengths; each node has a port with an edge to the next
// node, so the edge reach has something to fetch.
testing::LayeredTestGraph graphOf(const std::vector<int>& lengths, std::vector<std::pair<LNode*, std::size_t>>& order) {
    testing::LayeredTestGraph g;
    LPort* last = nullptr;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        Layer* layer = g.layer();
        for (int k = 0; k < lengths[i]; ++k) {
            LNode* node = g.node(layer);
            order.emplace_back(node, i);
            LPort* in = g.port(node, PortSide::WEST);
            if (last) g.edge(last, in);
            last = g.port(node, PortSide::EAST);
        }
    }
    return g;
}

template <WalkReach kReach>
std::vector<std::pair<LNode*, std::size_t>> walked(const LGraph& graph) {
    std::vector<std::pair<LNode*, std::size_t>> met;
    forEachLayeredNode<kReach>(graph, [&](LNode* node, std::size_t layer) { met.emplace_back(node, layer); });
    return met;
}

TEST(LayeredNodeWalkTest, MeetsEveryNodeOnceInOrderWithItsLayer) {
    const std::vector<std::vector<int>> cases = {
        {},                            // no layers
        {0, 0, 0},                     // only empty layers
        {1},                           // one node
        std::vector<int>(100, 1),      // a chain, one node a layer
        {0, 3, 0, 0, 70, 1, 0, 2, 0},  // empty layers between, a long one
        {5, 0},                        // an empty last layer
        {64, 0},                       // just large enough to look ahead
    };
    for (const auto& lengths : cases) {
        std::vector<std::pair<LNode*, std::size_t>> order;
        testing::LayeredTestGraph g = graphOf(lengths, order);
        EXPECT_EQ(walked<WalkReach::nodes>(*g.graph), order);
        EXPECT_EQ(walked<WalkReach::ports>(*g.graph), order);
        EXPECT_EQ(walked<WalkReach::edges>(*g.graph), order);

        // The look-ahead of walks of their own stays inside the lists too.
        LayeredNodesAhead<WalkReach::nodes> ahead(g.graph->layers());
        for (std::size_t i = 0; i < order.size(); ++i) ahead.step();
    }
}

}  // namespace
}  // namespace kavel
