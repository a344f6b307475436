// Routing direction strategies: junction points, bend points of plain and
// split segments, and the vertical directions as the horizontal one turned.
#include <gtest/gtest.h>

#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"
#include "layout/layered/p5edges/orthogonal/direction/NorthToSouthRoutingStrategy.h"
#include "layout/layered/p5edges/orthogonal/direction/SouthToNorthRoutingStrategy.h"
#include "layout/layered/p5edges/orthogonal/direction/WestToEastRoutingStrategy.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using namespace layered::p5edges::orthogonal;
using namespace layered::p5edges::orthogonal::direction;
using layered::options::LayeredOptions;

// Gives a copy of the edge's junction points, or an empty list where the property was never set.
std::vector<KVector> junctionPoints(const LEdge* edge) {
    auto* chain = edge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
    return chain ? chain->elements() : std::vector<KVector>{};
}

class RoutingDirectionTest : public ::testing::Test {
protected:
    // The graph is declared before the two layers because members are initialised in declaration
    // order, and the layers are created from it.
    testing::LayeredTestGraph g;
    WestToEastRoutingStrategy strategy;
    HyperEdgeSegmentPool pool;
    HyperEdgeSegment::PortMap map;
    Layer* left = g.layer();
    Layer* right = g.layer();

    // A segment collected from an east port at sourceY with edges to west ports at the targets' ys.
    HyperEdgeSegment* fan(double sourceY, std::vector<double> targetYs, std::vector<LEdge*>* edges = nullptr) {
        LPort* source = g.port(g.node(left, sourceY, 20, 0), PortSide::EAST);
        for (double y : targetYs) {
            LEdge* e = g.edge(source, g.port(g.node(right, y, 20, 0), PortSide::WEST));
            if (edges) edges->push_back(e);
        }
        HyperEdgeSegment* s = pool.newSegment(strategy);
        s->collectPorts(source, map);
        return s;
    }
};

TEST_F(RoutingDirectionTest, EndsWithinTheToleranceRunStraight) {
    std::vector<LEdge*> edges;
    HyperEdgeSegment* straight = fan(0, {0.001}, &edges);
    // A difference of 0.001 still counts as straight, while 0.0011 already gives two bends. Both
    // bends lie at x 50, the start position, because a new segment is in slot 0.
    HyperEdgeSegment* bent = fan(100, {100.0011}, &edges);
    strategy.computeBendPoints(*straight, 50, 10);
    strategy.computeBendPoints(*bent, 50, 10);
    EXPECT_TRUE(edges[0]->bendPoints().empty());
    EXPECT_EQ(edges[1]->bendPoints(), (KVectorChain{{50, 100}, {50, 100.0011}}));
}

TEST_F(RoutingDirectionTest, AHyperedgeGetsAJunctionPointWhereItBranches) {
    std::vector<LEdge*> edges;
    HyperEdgeSegment* s = fan(10, {0, 20}, &edges);
    strategy.computeBendPoints(*s, 50, 10);
    EXPECT_EQ(edges[0]->bendPoints(), (KVectorChain{{50, 10}, {50, 0}}));
    EXPECT_EQ(edges[1]->bendPoints(), (KVectorChain{{50, 10}, {50, 20}}));
    // The branching point is marked once, on the first edge through it.
    EXPECT_EQ(junctionPoints(edges[0]), std::vector<KVector>{KVector(50, 10)});
    EXPECT_TRUE(junctionPoints(edges[1]).empty());
    // Both edges pass through (50, 10), but the strategy records the point once. That record
    // outlasts the computation and is dropped only by the explicit clear that follows.
    EXPECT_EQ(strategy.junctionPointsCreated().size(), 1u);
    strategy.clearCreatedJunctionPoints();
    EXPECT_TRUE(strategy.junctionPointsCreated().empty());
}

TEST_F(RoutingDirectionTest, AnEndIsAJunctionOnlyWhereIncomingAndOutgoingConnectionsMeet) {
    // At 30, the lower end of its span, this segment has a connection on either side, so together
    // with the track three lines meet there.
    HyperEdgeSegment* meeting = pool.newSegment(strategy);
    meeting->incomingConnectionCoordinates = {30, 50};
    meeting->outgoingConnectionCoordinates = {30, 60};
    meeting->refreshExtent();
    // At 30 this segment has only an incoming connection, so the track simply turns a corner.
    HyperEdgeSegment* plain = pool.newSegment(strategy);
    plain->incomingConnectionCoordinates = {30};
    plain->outgoingConnectionCoordinates = {60};
    plain->refreshExtent();
    // The edges need no ports, because the call only stores the junction point on them. The y of
    // the given point, 30, is what gets matched with the segments' coordinates.
    LEdge* e1 = LEdge::create(g.arena());
    LEdge* e2 = LEdge::create(g.arena());
    strategy.addJunctionPointIfNeeded(e1, *meeting, KVector(5, 30), true);
    strategy.addJunctionPointIfNeeded(e2, *plain, KVector(7, 30), true);
    EXPECT_EQ(junctionPoints(e1), std::vector<KVector>{KVector(5, 30)});
    EXPECT_TRUE(junctionPoints(e2).empty());
}

TEST_F(RoutingDirectionTest, ASplitSegmentJogsAcrossToItsPartner) {
    std::vector<LEdge*> edges;
    HyperEdgeSegment* s = fan(0, {80}, &edges);
    HyperEdgeSegment* cause = pool.newSegment(strategy);
    s->splitBy = cause;
    // The split leaves the source end at 0 with s and moves the target end at 80 to the partner;
    // the two halves meet at 40.
    HyperEdgeSegment* partner = s->splitAtPosition(40);
    s->routingSlot = 1;
    partner->routingSlot = 3;
    // The second half writes nothing itself. The whole route comes from the call for the first
    // half, so each bend is added once even though both halves are processed.
    strategy.computeBendPoints(*partner, 100, 10);
    EXPECT_TRUE(edges[0]->bendPoints().empty());
    strategy.computeBendPoints(*s, 100, 10);
    // With start 100 and spacing 10, slot 1 lies at x 110 and slot 3 at x 130. The edge follows
    // the first track from 0 to 40, crosses over at 40 and follows the second to 80.
    EXPECT_EQ(edges[0]->bendPoints(), (KVectorChain{{110, 0}, {110, 40}, {130, 40}, {130, 80}}));
}

// The base class gives neutral answers: no bends, position 0 and undefined port sides. Useful
// values come from the strategy of a concrete direction.
TEST_F(RoutingDirectionTest, TheBaseStrategyRoutesNothing) {
    BaseRoutingDirectionStrategy base;
    std::vector<LEdge*> edges;
    HyperEdgeSegment* s = fan(0, {80}, &edges);
    base.computeBendPoints(*s, 0, 10);
    EXPECT_TRUE(edges[0]->bendPoints().empty());
    EXPECT_EQ(base.portPositionOnSegment(*edges[0]->getSource()), 0);
    EXPECT_EQ(base.sourcePortSide(), PortSide::UNDEFINED);
    EXPECT_EQ(base.targetPortSide(), PortSide::UNDEFINED);
}

TEST_F(RoutingDirectionTest, EachDirectionGetsAFreshStrategy) {
    auto first = BaseRoutingDirectionStrategy::strategyFor(RoutingDirection::WEST_TO_EAST);
    // A point planted in the first strategy must not show up in the second. Shared state would let
    // one generator's junction points suppress those of another.
    first->createdJunctionPoints.insert(KVector(1, 1));
    auto second = BaseRoutingDirectionStrategy::strategyFor(RoutingDirection::WEST_TO_EAST);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(second->createdJunctionPoints.empty());
    EXPECT_NE(dynamic_cast<WestToEastRoutingStrategy*>(second.get()), nullptr);
    // The temporary strategy lives until the end of the expression that holds the cast, and only
    // whether the result is null matters, so nothing is read through the pointer later.
    EXPECT_NE(dynamic_cast<NorthToSouthRoutingStrategy*>(
                  BaseRoutingDirectionStrategy::strategyFor(RoutingDirection::NORTH_TO_SOUTH).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<SouthToNorthRoutingStrategy*>(
                  BaseRoutingDirectionStrategy::strategyFor(RoutingDirection::SOUTH_TO_NORTH).get()),
              nullptr);
}

// Two edges that swap sides across a horizontal band, from nodes at
// sourceY (ports on sourceSide) to nodes at targetY: they must take two
// different tracks, ordered so that they do not overlap.
struct Band {
    // The node and edge lists hold plain pointers into this graph, so they are valid only as long
    // as the band exists.
    testing::LayeredTestGraph g;
    std::vector<LNode*> sources;
    std::vector<LNode*> targets;
    std::vector<LEdge*> edges;
    Band(PortSide sourceSide, PortSide targetSide, double sourceY, double targetY) {
        // The nodes belong to no layer, so nothing places them horizontally and their x is set by
        // hand.
        for (double x : {0.0, 100.0}) {
            sources.push_back(g.node(nullptr, sourceY));
            sources.back()->position().x = x;
            targets.push_back(g.node(nullptr, targetY));
            targets.back()->position().x = x;
        }
        // From x 10 to x 130, and from x 110 to x 50: overlapping tracks.
        edges.push_back(g.edge(g.port(sources[0], sourceSide, 10), g.port(targets[1], targetSide, 30)));
        edges.push_back(g.edge(g.port(sources[1], sourceSide, 10), g.port(targets[0], targetSide, 50)));
    }
};

TEST(VerticalRoutingTest, NorthToSouthRoutesInHorizontalTracksCountedDownwards) {
    Band band(PortSide::SOUTH, PortSide::NORTH, 0, 200);
    OrthogonalRoutingGenerator generator(RoutingDirection::NORTH_TO_SOUTH, 10, "extsouth");
    // The coordinates along the band are now x values. Either order of the tracks costs one
    // crossing, because 110 and 50 both lie in the span of 10 to 130, so the checks below accept
    // either order as long as the tracks differ.
    int slots = generator.routeSegmentsOfLayerGap(nullptr, &band.sources, &band.targets, 100);
    EXPECT_EQ(slots, 2);
    // Each edge leaves its port downwards, runs along one track, and drops onto its target.
    for (LEdge* e : band.edges) {
        const KVectorChain& bends = e->bendPoints();
        ASSERT_EQ(bends.size(), 2u);
        EXPECT_EQ(bends[0].x, e->getSource()->getAbsoluteAnchor().x);
        EXPECT_EQ(bends[1].x, e->getTarget()->getAbsoluteAnchor().x);
        EXPECT_EQ(bends[0].y, bends[1].y);
        EXPECT_TRUE(bends[0].y == 100 || bends[0].y == 110);
    }
    EXPECT_NE(band.edges[0]->bendPoints()[0].y, band.edges[1]->bendPoints()[0].y);
}

TEST(VerticalRoutingTest, SouthToNorthRoutesInHorizontalTracksCountedUpwards) {
    Band band(PortSide::NORTH, PortSide::SOUTH, 200, 0);
    OrthogonalRoutingGenerator generator(RoutingDirection::SOUTH_TO_NORTH, 10, "extnorth");
    // Here the start position is the lowest track and slots are subtracted from it: slot 0 lies at
    // y 100 and slot 1 at 90. The sources are below the band, at y 200, and the targets above it.
    int slots = generator.routeSegmentsOfLayerGap(nullptr, &band.sources, &band.targets, 100);
    EXPECT_EQ(slots, 2);
    for (LEdge* e : band.edges) {
        const KVectorChain& bends = e->bendPoints();
        ASSERT_EQ(bends.size(), 2u);
        EXPECT_EQ(bends[0].x, e->getSource()->getAbsoluteAnchor().x);
        EXPECT_EQ(bends[1].x, e->getTarget()->getAbsoluteAnchor().x);
        EXPECT_TRUE(bends[0].y == 100 || bends[0].y == 90);
    }
    EXPECT_NE(band.edges[0]->bendPoints()[0].y, band.edges[1]->bendPoints()[0].y);
}

TEST(VerticalRoutingTest, HorizontalAndVerticalRoutingOfTheSameShapeAgree) {
    // The same two swapping edges, once across a layer gap and once across a
    // band: the tracks come out in the same order.
    Band band(PortSide::SOUTH, PortSide::NORTH, 0, 200);
    OrthogonalRoutingGenerator vertical(RoutingDirection::NORTH_TO_SOUTH, 10, std::nullopt);
    vertical.routeSegmentsOfLayerGap(nullptr, &band.sources, &band.targets, 100);

    testing::LayeredTestGraph g;
    std::vector<LNode*> sources, targets;
    for (double y : {0.0, 100.0}) {
        // With the port offsets, the heights become 10 to 130 and 110 to 50, the same numbers that
        // the band has as x values.
        sources.push_back(g.node(nullptr, y));
        targets.push_back(g.node(nullptr, y));
        targets.back()->position().x = 200;
    }
    LEdge* a = g.edge(g.port(sources[0], PortSide::EAST, 10), g.port(targets[1], PortSide::WEST, 30));
    LEdge* b = g.edge(g.port(sources[1], PortSide::EAST, 10), g.port(targets[0], PortSide::WEST, 50));
    OrthogonalRoutingGenerator horizontal(RoutingDirection::WEST_TO_EAST, 10, std::nullopt);
    // Both orders cost the same, so the comparison also relies on two generators made without a
    // random source settling the tie alike.
    horizontal.routeSegmentsOfLayerGap(nullptr, &sources, &targets, 100);
    // A track is a vertical line in the layer gap and a horizontal one in the band, so the x of
    // one is compared with the y of the other.
    EXPECT_EQ(a->bendPoints()[0].x, band.edges[0]->bendPoints()[0].y);
    EXPECT_EQ(b->bendPoints()[0].x, band.edges[1]->bendPoints()[0].y);
}

}  // namespace
}  // namespace kavel
