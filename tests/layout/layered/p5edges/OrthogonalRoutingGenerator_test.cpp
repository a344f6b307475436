// The routing of one gap: conflicts, pair dependencies, slot numbering,
// critical cycles split, and the bend points that come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using namespace layered::p5edges::orthogonal;
using direction::RoutingDirection;
using Dependency = HyperEdgeSegmentDependency;
using Type = Dependency::DependencyType;

// The segments made here carry bare coordinates with no ports or edges behind them, so weighing
// pairs and numbering slots can be checked alone. Tests that call routeSegmentsOfLayerGap build a
// small graph instead.
class OrthogonalRoutingGeneratorTest : public ::testing::Test {
protected:
    // With a spacing of 10, neighbouring tracks lie 10 apart, and coordinates of two segments
    // conflict when they are less than 5 apart.
    OrthogonalRoutingGenerator generator{RoutingDirection::WEST_TO_EAST, 10, "phase5"};

    // The lists are stored as given, and the calls here pass them in ascending order.
    // refreshExtent runs after both are set, so that the segment's extent matches them.
    HyperEdgeSegment* segment(std::vector<double> in, std::vector<double> out) {
        HyperEdgeSegment* s = generator.pool().newSegment(generator.routingStrategy());
        s->incomingConnectionCoordinates = std::move(in);
        s->outgoingConnectionCoordinates = std::move(out);
        s->refreshExtent();
        return s;
    }
};

TEST_F(OrthogonalRoutingGeneratorTest, ConflictBoundsAreExclusive) {
    // Routing a gap derives this threshold from the gap's coordinates; a test that counts
    // conflicts directly has to set it.
    generator.criticalConflictThreshold = 2;
    struct Case {
        std::vector<double> a, b;
        int expected;
    };
    // At spacing 10, a distance of 5 is no conflict and 4.9 is one. At threshold 2, a distance of
    // 2 is still an ordinary conflict, while 1.9 is critical and gives -1 instead of a count. In
    // the last case 0 meets 3 and 20 meets 23, which makes two conflicts.
    for (const Case& c : {Case{{}, {1}, 0}, Case{{0}, {10}, 0}, Case{{0}, {5}, 0}, Case{{0}, {4.9}, 1},
                          Case{{0}, {2}, 1}, Case{{0}, {1.9}, -1}, Case{{0, 20}, {3, 23}, 2}}) {
        EXPECT_EQ(generator.countCoordinateConflicts(c.a, c.b), c.expected);
    }
}

TEST_F(OrthogonalRoutingGeneratorTest, CoordinateCountsAndGaps) {
    // Both bounds count as inside: 2, 3 and 4 lie within 2 to 4.
    EXPECT_EQ(OrthogonalRoutingGenerator::countCoordinatesWithin({1, 2, 3, 4, 5}, 2, 4), 3);
    EXPECT_EQ(OrthogonalRoutingGenerator::countCoordinatesWithin({1, 2}, 5, 9), 0);
    // Sorted, the values are 1, 3.5, 5 and 5, with gaps of 2.5, 1.5 and 0. The zero gap between
    // equal values is ignored, so 1.5 is the smallest.
    EXPECT_EQ(OrthogonalRoutingGenerator::smallestCoordinateGap({5, 1, 5, 3.5}), 1.5);
    // Without two distinct values there is no gap, and the result is the largest double.
    EXPECT_EQ(OrthogonalRoutingGenerator::smallestCoordinateGap({7, 7}), std::numeric_limits<double>::max());
}

TEST_F(OrthogonalRoutingGeneratorTest, CriticalConflictsBothWaysAddTwoCriticalDependencies) {
    generator.criticalConflictThreshold = 4;
    HyperEdgeSegment* a = segment({0}, {20});
    HyperEdgeSegment* b = segment({20}, {0});
    // With a on the left, its outgoing piece at 20 would lie on b's incoming piece at 20; with b
    // on the left, the same happens at 0. Both distances are below 4, so each order is ruled out
    // by one critical dependency, and the return value counts those.
    EXPECT_EQ(generator.addPairDependencies(a, b), 2);
    ASSERT_EQ(b->outgoingSegmentDeps.size(), 1u);
    ASSERT_EQ(a->outgoingSegmentDeps.size(), 1u);
    EXPECT_EQ(b->outgoingSegmentDeps[0]->type, Type::CRITICAL);
    EXPECT_EQ(a->outgoingSegmentDeps[0]->type, Type::CRITICAL);
    // The one from the second segment to the first comes first.
    EXPECT_EQ(a->incomingSegmentDeps[0], b->outgoingSegmentDeps[0]);
}

TEST_F(OrthogonalRoutingGeneratorTest, PairDependenciesFollowTheCheaperOrder) {
    // b must lie left of a, or a's outgoing piece crosses b twice.
    HyperEdgeSegment* a = segment({10}, {100});
    HyperEdgeSegment* b = segment({40}, {130});
    // With a on the left, its outgoing piece at 100 crosses b's span of 40 to 130, and b's
    // incoming piece at 40 crosses a's span of 10 to 100. With b on the left nothing crosses. The
    // weight is the difference in cost, here 32 for two crossings, and the return value is 0
    // because no dependency is critical.
    EXPECT_EQ(generator.addPairDependencies(a, b), 0);
    ASSERT_EQ(b->outgoingSegmentDeps.size(), 1u);
    EXPECT_EQ(b->outgoingSegmentDeps[0]->target, a);
    EXPECT_EQ(b->outgoingSegmentDeps[0]->weight, 32);

    // Equal costs either way: two weightless dependencies.
    HyperEdgeSegment* c = segment({10}, {130});
    HyperEdgeSegment* d = segment({110}, {50});
    // Either order costs one crossing: d's incoming piece at 110 cuts c's span, or d's outgoing
    // piece at 50 does. The two dependencies form a cycle, which still keeps the segments on
    // different slots once one of them is dropped.
    generator.addPairDependencies(c, d);
    ASSERT_EQ(c->outgoingSegmentDeps.size(), 1u);
    ASSERT_EQ(d->outgoingSegmentDeps.size(), 1u);
    EXPECT_EQ(c->outgoingSegmentDeps[0]->weight, 0);
    EXPECT_EQ(d->outgoingSegmentDeps[0]->weight, 0);

    // Straight or far apart: nothing.
    HyperEdgeSegment* straight = segment({60}, {60});
    HyperEdgeSegment* far = segment({500}, {600});
    EXPECT_EQ(generator.addPairDependencies(a, straight), 0);
    EXPECT_EQ(generator.addPairDependencies(a, far), 0);
    // Only the new segments are checked, since a already holds the dependency from b.
    EXPECT_TRUE(straight->incomingSegmentDeps.empty() && far->incomingSegmentDeps.empty());
}

TEST_F(OrthogonalRoutingGeneratorTest, SlotsFollowTheLongestDependencyPaths) {
    HyperEdgeSegment* a = segment({0}, {50});
    HyperEdgeSegment* b = segment({10}, {60});
    HyperEdgeSegment* c = segment({20}, {70});
    HyperEdgeSegment* free = segment({30}, {80});
    // Ends only in the right layer: moves right, up to its successor.
    HyperEdgeSegment* rightward = segment({}, {5, 15});
    Dependency::createRegular(a, b, 1);
    Dependency::createRegular(b, c, 1);
    Dependency::createRegular(a, c, 1);
    // The direct dependency from a to c would allow slot 1, but the path through b pushes c to 2.
    // The segment named rightward has no successor, so it moves to the highest slot in use, while
    // free stays at 0.
    generator.numberRoutingSlots({a, b, c, free, rightward});
    EXPECT_EQ(a->routingSlot, 0);
    EXPECT_EQ(b->routingSlot, 1);
    EXPECT_EQ(c->routingSlot, 2);
    EXPECT_EQ(free->routingSlot, 0);
    EXPECT_EQ(rightward->routingSlot, 2);
}

TEST_F(OrthogonalRoutingGeneratorTest, AGapWithoutPortsOrWithStraightEdgesNeedsNoSlot) {
    // Missing node lists are accepted and count as a gap without ports.
    EXPECT_EQ(generator.routeSegmentsOfLayerGap(nullptr, nullptr, nullptr, 0), 0);
    testing::LayeredTestGraph g;
    Layer* left = g.layer();
    Layer* right = g.layer();
    LEdge* e = g.edge(g.port(g.node(left, 0), PortSide::EAST, 10), g.port(g.node(right, 0), PortSide::WEST, 10));
    EXPECT_EQ(generator.routeSegmentsOfLayerGap(nullptr, &left->nodes(), &right->nodes(), 30), 0);
    EXPECT_TRUE(e->bendPoints().empty());
    EXPECT_TRUE(generator.routingStrategy().junctionPointsCreated().empty());
}

TEST_F(OrthogonalRoutingGeneratorTest, StraightSegmentsBetweenBentOnesTakeNoSlot) {
    testing::LayeredTestGraph g;
    Layer* left = g.layer();
    Layer* right = g.layer();
    auto connect = [&](double fromY, double toY) {
        return g.edge(g.port(g.node(left, fromY, 20, 0), PortSide::EAST),
                      g.port(g.node(right, toY, 20, 0), PortSide::WEST));
    };
    LEdge* down = connect(0, 100);
    LEdge* straight = connect(50, 50);
    LEdge* up = connect(150, 20);
    // The spans 0 to 100 and 20 to 150 overlap, so the bent edges need two tracks. The edge at 50
    // crosses both and adds none to the returned count.
    EXPECT_EQ(generator.routeSegmentsOfLayerGap(nullptr, &left->nodes(), &right->nodes(), 30), 2);
    EXPECT_TRUE(straight->bendPoints().empty());
    ASSERT_EQ(down->bendPoints().size(), 2u);
    ASSERT_EQ(up->bendPoints().size(), 2u);
    EXPECT_NE(down->bendPoints()[0].x, up->bendPoints()[0].x);
}

TEST_F(OrthogonalRoutingGeneratorTest, TwoEdgesThatSwapPlacesAreSplitToKeepTheirTracksApart) {
    // Each edge starts where the other ends: whichever track order is chosen,
    // one vertical piece would run over the other's horizontal piece, so one
    // segment is split and the other routed between its two pieces.
    testing::LayeredTestGraph g;
    Random random(7);
    OrthogonalRoutingGenerator gen(RoutingDirection::WEST_TO_EAST, 10, "phase5", &random);
    Layer* left = g.layer();
    Layer* right = g.layer();
    LNode* l0 = g.node(left, 0, 20, 0);
    LNode* l1 = g.node(left, 20, 20, 0);
    LNode* r0 = g.node(right, 0, 20, 0);
    LNode* r1 = g.node(right, 20, 20, 0);
    LEdge* a = g.edge(g.port(l0, PortSide::EAST), g.port(r1, PortSide::WEST));
    LEdge* b = g.edge(g.port(l1, PortSide::EAST), g.port(r0, PortSide::WEST));
    // The distinct coordinates on each side are 20 apart, so the critical threshold is 0.2 x 20 =
    // 4, and the distance of 0 between the ends is critical in both orders. The split adds a third
    // segment, hence three slots.
    EXPECT_EQ(gen.routeSegmentsOfLayerGap(nullptr, &left->nodes(), &right->nodes(), 100), 3);
    ASSERT_NE(gen.segmentSplitter, nullptr);

    // Either edge may be the one that is split, so the test finds it by its number of bend points:
    // four for a split edge, two for a whole one.
    LEdge* split = a->bendPoints().size() == 4 ? a : b;
    LEdge* whole = split == a ? b : a;
    ASSERT_EQ(split->bendPoints().size(), 4u);
    ASSERT_EQ(whole->bendPoints().size(), 2u);
    const KVectorChain& s = split->bendPoints();
    // The jog lies in the free middle of the gap's coordinates, and the
    // whole edge's track between the split edge's two tracks.
    EXPECT_EQ(s[1].y, 10);
    EXPECT_EQ(s[2].y, 10);
    // Slots 0, 1 and 2 start at 100 with spacing 10. The split edge takes the outer two, at 100
    // and 120.
    EXPECT_EQ(s[0].x, 100);
    EXPECT_EQ(s[3].x, 120);
    EXPECT_EQ(whole->bendPoints()[0].x, 110);
}

TEST_F(OrthogonalRoutingGeneratorTest, OneCriticalDependencyIsNotSplit) {
    generator.criticalConflictThreshold = 4;
    HyperEdgeSegment* a = segment({0}, {20});
    HyperEdgeSegment* b = segment({20}, {40});
    // Only a on the left is critical, because its end at 20 meets b's start at 20. With b on the
    // left, 40 and 0 are far apart. One critical dependency cannot close a critical cycle, so
    // putting b first is enough.
    EXPECT_EQ(generator.addPairDependencies(a, b), 1);
    std::vector<HyperEdgeSegment*> segments{a, b};
    OrthogonalRoutingGenerator::breakDependencyCycles(segments, generator.random());
    generator.numberRoutingSlots(segments);
    EXPECT_EQ(b->routingSlot, 0);
    EXPECT_EQ(a->routingSlot, 1);
}

TEST_F(OrthogonalRoutingGeneratorTest, WithOneDistinctCoordinatePerSideEveryPairIsCritical) {
    // Two fans from one height to one height: no gap to measure, so the
    // critical threshold becomes huge.
    testing::LayeredTestGraph g;
    Layer* left = g.layer();
    Layer* right = g.layer();
    LNode* source = g.node(left, 0, 20, 0);
    LNode* target = g.node(right, 100, 20, 0);
    g.edge(g.port(source, PortSide::EAST), g.port(target, PortSide::WEST));
    g.edge(g.port(source, PortSide::EAST), g.port(target, PortSide::WEST));
    generator.routeSegmentsOfLayerGap(nullptr, &left->nodes(), &right->nodes(), 0);
    EXPECT_EQ(generator.criticalConflictThreshold, 0.2 * std::numeric_limits<double>::max());
}

TEST_F(OrthogonalRoutingGeneratorTest, RoutingIsRepeatable) {
    // The same gap routed twice by fresh generators with equal seeds.
    auto route = [](std::uint64_t seed) {
        testing::LayeredTestGraph g;
        Random random(static_cast<std::int64_t>(seed));
        OrthogonalRoutingGenerator gen(RoutingDirection::WEST_TO_EAST, 10, "phase5", &random);
        Layer* left = g.layer();
        Layer* right = g.layer();
        std::vector<LEdge*> edges;
        for (int i = 0; i < 12; ++i) {
            g.node(left, i * 20, 20, 0);
            g.node(right, i * 20, 20, 0);
        }
        // A permutation whose edges cross and nearly meet in many places.
        for (int i = 0; i < 12; ++i) {
            // Since 5 and 12 share no factor, each target is used once: 0 goes to 3, 1 to 8, 2 to
            // 1. Both sides use multiples of 20, so many coordinates coincide.
            edges.push_back(g.edge(g.port(left->nodes()[i], PortSide::EAST),
                                   g.port(right->nodes()[(i * 5 + 3) % 12], PortSide::WEST)));
        }
        gen.routeSegmentsOfLayerGap(nullptr, &left->nodes(), &right->nodes(), 0);
        std::vector<KVectorChain> routes;
        // The bend points are copied out because the graph ends with this call.
        for (LEdge* e : edges) routes.push_back(e->bendPoints());
        return routes;
    };
    EXPECT_EQ(route(3), route(3));
}

}  // namespace
}  // namespace kavel
