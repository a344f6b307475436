#include "diagrams/flowchart/LayerAlignment.h"

#include <gtest/gtest.h>

namespace dravix {
namespace {

using layout::alignLayers;
using types::Direction;

PositionedNodePayload node(const char* id, double x, double y) {
    PositionedNodePayload n;
    n.id = id;
    n.x = x;
    n.y = y;
    n.width = 60;
    n.height = 36;
    return n;
}

PositionedEdgePayload edge(const char* source, const char* target, std::vector<PositionedPointPayload> points) {
    PositionedEdgePayload e;
    e.source = source;
    e.target = target;
    e.points = std::move(points);
    return e;
}

TEST(LayerAlignment, CloseUnconnectedNodesShareARow) {
    std::vector<PositionedNodePayload> nodes{node("A", 0, 100), node("B", 100, 110), node("C", 0, 300)};
    std::vector<PositionedEdgePayload> edges{edge("A", "C", {{30, 136}, {30, 200}, {30, 300}}),
                                             // A horizontal first segment stays horizontal.
                                             edge("B", "C", {{130, 146}, {200, 146}, {200, 300}}),
                                             edge("C", "A", {{30, 300}, {30, 136}}),
                                             // A straight run through a port moves whole, or its
                                             // far end would be left slanted.
                                             edge("B", "C", {{160, 128}, {180, 128}, {260, 128}, {260, 300}})};
    alignLayers(nodes, edges, Direction::TD);
    EXPECT_EQ(nodes[0].y, 105);
    EXPECT_EQ(nodes[1].y, 105);
    EXPECT_EQ(nodes[2].y, 300);
    EXPECT_EQ(edges[0].points, (std::vector<PositionedPointPayload>{{30, 141}, {30, 200}, {30, 300}}));
    EXPECT_EQ(edges[1].points, (std::vector<PositionedPointPayload>{{130, 141}, {200, 141}, {200, 300}}));
    // The target end moves too.
    EXPECT_EQ(edges[2].points, (std::vector<PositionedPointPayload>{{30, 300}, {30, 141}}));
    EXPECT_EQ(edges[3].points, (std::vector<PositionedPointPayload>{{160, 123}, {180, 123}, {260, 123}, {260, 300}}));
}

TEST(LayerAlignment, Grouping) {
    struct Case {
        const char* name;
        std::vector<double> ys;
        bool joined;  // A and B joined by an edge
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"connected nodes never group", {100, 110}, true, {100, 110}},
        {"three in a chain of gaps", {0, 20, 40}, false, {20, 20, 20}},
        {"a gap just below 28.8 joins", {0, 28.799999999999997}, false, {14.399999999999999, 14.399999999999999}},
        {"a gap of 28.8 splits", {0, 28.8}, false, {0, 28.8}},
        {"a spread of exactly 1 stays", {0, 1}, false, {0, 1}},
    };
    const char* ids[] = {"A", "B", "C"};
    for (const Case& c : cases) {
        std::vector<PositionedNodePayload> nodes;
        for (std::size_t i = 0; i < c.ys.size(); ++i) nodes.push_back(node(ids[i], 0, c.ys[i]));
        std::vector<PositionedEdgePayload> edges;
        if (c.joined) edges.push_back(edge("A", "B", {}));
        alignLayers(nodes, edges, Direction::TD);
        for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].y, c.expected[i]) << c.name;
    }
}

TEST(LayerAlignment, LayersLineUpWithinAFrameOnly) {
    // A and C lie in one subgraph frame, B in another: B is not pulled
    // towards them, and a chain through B cannot join A and C.
    std::vector<PositionedNodePayload> nodes{node("A", 0, 100), node("B", 100, 120), node("C", 200, 140)};
    std::vector<PositionedEdgePayload> edges;
    alignLayers(nodes, edges, Direction::TD, {0, 1, 0});
    EXPECT_EQ(nodes[0].y, 100);
    EXPECT_EQ(nodes[1].y, 120);
    EXPECT_EQ(nodes[2].y, 140);
    // Without frames the three form one chain.
    alignLayers(nodes, edges, Direction::TD);
    EXPECT_EQ(nodes[0].y, 120);
    EXPECT_EQ(nodes[2].y, 120);
}

// A layer lines up only where each node keeps its room (inside its frame
// with the frame's padding): on the coordinate nearest the middle that all
// may take, else each as near as it may.
TEST(LayerAlignment, NodesKeepTheirRoom) {
    struct Case {
        const char* name;
        std::vector<layout::AlignmentRoom> room;
        std::vector<double> expected;
    };
    const double far = 1e9;
    const Case cases[] = {
        {"room enough", {{-far, far}, {-far, far}}, {110, 110}},
        // The wide node at 100 stands against its frame's padding already.
        {"one node cannot move right", {{90, 100}, {90, 130}}, {100, 100}},
        {"one node cannot move left", {{100, 140}, {118, 140}}, {118, 118}},
        {"no coordinate both may take", {{90, 104}, {116, 140}}, {104, 116}},
    };
    for (const Case& c : cases) {
        std::vector<PositionedNodePayload> nodes{node("A", 100, 0), node("B", 120, 200)};
        std::vector<PositionedEdgePayload> edges{edge("A", "X", {{160, 18}, {300, 18}})};
        alignLayers(nodes, edges, Direction::LR, {}, c.room);
        EXPECT_EQ(nodes[0].x, c.expected[0]) << c.name;
        EXPECT_EQ(nodes[1].x, c.expected[1]) << c.name;
        EXPECT_EQ(edges[0].points.front().x, 160 + c.expected[0] - 100) << c.name;
    }
}

TEST(LayerAlignment, FlowAxisByDirection) {
    for (Direction d : {Direction::LR, Direction::RL}) {
        std::vector<PositionedNodePayload> nodes{node("A", 100, 0), node("B", 110, 200)};
        std::vector<PositionedEdgePayload> edges{edge("A", "X", {{160, 18}, {300, 18}}), edge("B", "X", {{170}})};
        alignLayers(nodes, edges, d);
        EXPECT_EQ(nodes[0].x, 105);
        EXPECT_EQ(nodes[1].x, 105);
        EXPECT_EQ(nodes[0].y, 0);
        // The second point's x differs from the old first x: it stays.
        EXPECT_EQ(edges[0].points, (std::vector<PositionedPointPayload>{{165, 18}, {300, 18}}));
        // Fewer than two points: untouched.
        EXPECT_EQ(edges[1].points, (std::vector<PositionedPointPayload>{{170}}));
    }
    std::vector<PositionedNodePayload> nodes{node("A", 0, 100), node("B", 50, 110)};
    std::vector<PositionedEdgePayload> none;
    alignLayers(nodes, none, Direction::BT);
    EXPECT_EQ(nodes[1].y, 105);

    std::vector<PositionedNodePayload> empty;
    std::vector<PositionedEdgePayload> edges{edge("A", "B", {{0, 0}, {0, 10}})};
    alignLayers(empty, edges, Direction::TD);
    EXPECT_EQ(edges[0].points, (std::vector<PositionedPointPayload>{{0, 0}, {0, 10}}));
}

}  // namespace
}  // namespace dravix
