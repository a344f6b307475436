// Hyperedge segments: collecting ports, coordinate lists, extents, splits,
// and the dependencies between segments.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"
#include "layout/layered/p5edges/orthogonal/direction/WestToEastRoutingStrategy.h"
#include "tests/layout/layered/LayeredTestGraph.h"

namespace kavel {
namespace {

using namespace layered::p5edges::orthogonal;
using Dependency = HyperEdgeSegmentDependency;

// Exercises segments in isolation from the router: they gather ports and coordinates, split in
// two, and are linked by dependencies. Tests obtain them in two ways: collectPorts walks the ports
// and edges of a small graph, while segment() fills the coordinate lists by hand. In both cases
// the pool creates the object and the tests hold plain pointers they never free. The map records
// which segment took a port, and the strategy tells a segment how to read its ports.
class HyperEdgeSegmentTest : public ::testing::Test {
protected:
    testing::LayeredTestGraph g;
    direction::WestToEastRoutingStrategy strategy;
    HyperEdgeSegmentPool pool;
    HyperEdgeSegment::PortMap map;

    // The lists are stored as given, without insertCoordinate, so callers pass them in ascending
    // order. Assigning them leaves startPosition and endPosition untouched, hence the
    // refreshExtent call afterwards.
    HyperEdgeSegment* segment(std::vector<double> in = {}, std::vector<double> out = {}) {
        HyperEdgeSegment* s = pool.newSegment(strategy);
        s->incomingConnectionCoordinates = std::move(in);
        s->outgoingConnectionCoordinates = std::move(out);
        s->refreshExtent();
        return s;
    }
};

TEST_F(HyperEdgeSegmentTest, APortWithoutEdgesIsASegmentOfOnePoint) {
    LPort* port = g.port(g.node(g.layer(), 30), PortSide::EAST, 5);
    HyperEdgeSegment* s = pool.newSegment(strategy);
    s->collectPorts(port, map);
    EXPECT_EQ(s->ports, std::vector<LPort*>{port});
    // The node's top at 30 plus the port's 5 gives 35. An east port counts as incoming because the
    // connection enters the gap from the layer on its left.
    EXPECT_EQ(s->incomingConnectionCoordinates, std::vector<double>{35});
    EXPECT_EQ(s->startPosition, 35);
    EXPECT_EQ(s->endPosition, 35);
    EXPECT_EQ(map.at(port), s);
}

TEST_F(HyperEdgeSegmentTest, AFanOutIsOneSegmentWithAllItsPorts) {
    Layer* left = g.layer();
    Layer* right = g.layer();
    LPort* source = g.port(g.node(left, 0), PortSide::EAST, 10);
    std::vector<LPort*> targets;
    // Targets land at 0 + 5, 40 + 5 and 80 + 5. The source at 10 lies inside that range, so the
    // extent of 5 to 85 comes from the targets alone.
    for (double y : {0.0, 40.0, 80.0}) {
        targets.push_back(g.port(g.node(right, y), PortSide::WEST, 5));
        g.edge(source, targets.back());
    }
    HyperEdgeSegment* s = pool.newSegment(strategy);
    s->collectPorts(source, map);
    EXPECT_EQ(s->ports.size(), 4u);
    EXPECT_EQ(s->incomingConnectionCoordinates, std::vector<double>{10});
    EXPECT_EQ(s->outgoingConnectionCoordinates, (std::vector<double>{5, 45, 85}));
    EXPECT_EQ(s->startPosition, 5);
    EXPECT_EQ(s->endPosition, 85);
}

TEST_F(HyperEdgeSegmentTest, PortsJoinedThroughAnyNumberOfEdgesShareOneSegment) {
    // A long alternating chain: collecting must not recurse once per port.
    Layer* left = g.layer();
    Layer* right = g.layer();
    LNode* a = g.node(left);
    LNode* b = g.node(right);
    constexpr int kPairs = 50000;
    LPort* first = nullptr;
    LPort* previous = nullptr;
    for (int i = 0; i < kPairs; ++i) {
        LPort* east = g.port(a, PortSide::EAST, i);
        LPort* west = g.port(b, PortSide::WEST, i + 0.5);
        g.edge(east, west);
        // Ties this pair to the one before it. Without this edge the walk from the first port
        // would end after two ports.
        if (previous) g.edge(previous, west);
        if (!first) first = east;
        previous = east;
    }
    HyperEdgeSegment* s = pool.newSegment(strategy);
    s->collectPorts(first, map);
    EXPECT_EQ(s->ports.size(), 2u * kPairs);
    EXPECT_EQ(s->startPosition, 0);
    // The last west port has i = 49999 and so lies at 49999.5, which is kPairs - 0.5.
    EXPECT_EQ(s->endPosition, kPairs - 0.5);
}

TEST_F(HyperEdgeSegmentTest, CoordinatesStayAscendingAndSinglePrecisionTwinsCollapse) {
    struct Case {
        std::vector<double> inserts;
        std::vector<double> expected;
    };
    // 10.0 and 10.0000001 differ as doubles but round to the same float, so the second insert is
    // dropped and the value already in the list stays.
    for (const Case& c :
         {Case{{5, 3, 4}, {3, 4, 5}}, Case{{10.0, 10.0000001}, {10.0}}, Case{{1, 1, 2, 0}, {0, 1, 2}}}) {
        std::vector<double> list;
        for (double v : c.inserts) HyperEdgeSegment::insertCoordinate(list, v);
        EXPECT_EQ(list, c.expected);
    }
}

TEST_F(HyperEdgeSegmentTest, ANewSegmentHasNoExtent) {
    HyperEdgeSegment* s = pool.newSegment(strategy);
    // Without coordinates the length is NaN, which compares unequal even to itself, so only isnan
    // can check it.
    EXPECT_TRUE(std::isnan(s->length()));
    EXPECT_FALSE(s->isSplitDummy());
    EXPECT_FALSE(s->hasMoreThanTwoConnections());
}

TEST_F(HyperEdgeSegmentTest, SplittingMovesOutgoingConnectionsToThePartnerAndDetachesDependencies) {
    HyperEdgeSegment* s = segment({0, 10}, {30, 50});
    HyperEdgeSegment* other = segment({20}, {40});
    // Together with the critical dependency the other way, this fills both dependency lists of
    // both segments, so the split has something to clear in each.
    Dependency* in = Dependency::createRegular(other, s, 3);
    Dependency::createCritical(s, other);
    // The cut at 25 becomes the only outgoing coordinate of s and the only incoming one of the
    // partner, which takes over 30 and 50. The two pieces therefore meet at 25.
    HyperEdgeSegment* partner = s->splitAtPosition(25);

    EXPECT_EQ(s->outgoingConnectionCoordinates, std::vector<double>{25});
    EXPECT_EQ(s->incomingConnectionCoordinates, (std::vector<double>{0, 10}));
    EXPECT_EQ(partner->incomingConnectionCoordinates, std::vector<double>{25});
    EXPECT_EQ(partner->outgoingConnectionCoordinates, (std::vector<double>{30, 50}));
    EXPECT_EQ(s->endPosition, 25);
    EXPECT_EQ(partner->startPosition, 25);
    EXPECT_EQ(s->splitPartner, partner);
    EXPECT_EQ(partner->splitPartner, s);
    EXPECT_TRUE(s->incomingSegmentDeps.empty() && s->outgoingSegmentDeps.empty());
    EXPECT_TRUE(other->incomingSegmentDeps.empty() && other->outgoingSegmentDeps.empty());
    // Detaching clears the ends of the dependency, and the object itself can still be read.
    EXPECT_EQ(in->source, nullptr);
    // splitBy is the splitter's to set: without it both pieces look like dummies.
    EXPECT_TRUE(partner->isSplitDummy());
    EXPECT_TRUE(s->isSplitDummy());
}

TEST_F(HyperEdgeSegmentTest, ATrialSplitChangesNothing) {
    HyperEdgeSegment* s = segment({0}, {30, 50});
    HyperEdgeSegment* cause = segment({20}, {40});
    s->splitBy = cause;
    Dependency::createRegular(s, cause, 2);
    // Unlike splitAtPosition, the trial adds no cut coordinate: the first piece has no outgoing
    // entries and the second starts at 30, its own lowest connection.
    auto [first, second] = s->trialSplit();
    EXPECT_EQ(first->incomingConnectionCoordinates, std::vector<double>{0});
    EXPECT_TRUE(first->outgoingConnectionCoordinates.empty());
    EXPECT_EQ(first->splitBy, cause);
    EXPECT_EQ(first->splitPartner, second);
    EXPECT_EQ(second->outgoingConnectionCoordinates, (std::vector<double>{30, 50}));
    EXPECT_EQ(second->startPosition, 30);
    EXPECT_EQ(s->outgoingConnectionCoordinates, (std::vector<double>{30, 50}));
    EXPECT_EQ(s->outgoingSegmentDeps.size(), 1u);
    EXPECT_EQ(s->splitPartner, nullptr);
}

TEST_F(HyperEdgeSegmentTest, ReversingADependencyMovesItToTheEndOfTheOtherLists) {
    HyperEdgeSegment* a = segment({0}, {10});
    HyperEdgeSegment* b = segment({5}, {15});
    // Created before and after d and already running from b to a, these two show where the
    // reversed d lands: behind both, not at its place in creation order.
    Dependency* first = Dependency::createRegular(b, a, 1);
    Dependency* d = Dependency::createRegular(a, b, 7);
    Dependency* last = Dependency::createRegular(b, a, 1);
    d->reverse();
    EXPECT_EQ(d->source, b);
    EXPECT_EQ(d->target, a);
    EXPECT_EQ(d->weight, 7);
    EXPECT_EQ(b->outgoingSegmentDeps, (std::vector<Dependency*>{first, last, d}));
    EXPECT_EQ(a->incomingSegmentDeps, (std::vector<Dependency*>{first, last, d}));
    EXPECT_TRUE(a->outgoingSegmentDeps.empty());
    EXPECT_TRUE(b->incomingSegmentDeps.empty());
    EXPECT_NE(d->toString().find("->"), std::string::npos);
    EXPECT_NE(d->toString().find("(REGULAR)"), std::string::npos);
}

TEST_F(HyperEdgeSegmentTest, DependencyTypesReadOnlyTheirExactNames) {
    EXPECT_EQ(Dependency::typeFromRawValue("REGULAR"), Dependency::DependencyType::REGULAR);
    EXPECT_EQ(Dependency::typeFromRawValue("CRITICAL"), Dependency::DependencyType::CRITICAL);
    // Matching is case-sensitive, and an unknown name yields nullopt instead of a default type.
    EXPECT_EQ(Dependency::typeFromRawValue("critical"), std::nullopt);
}

TEST_F(HyperEdgeSegmentTest, SegmentsEqualByMarkYetStayDistinctObjects) {
    HyperEdgeSegment* a = segment();
    HyperEdgeSegment* b = segment();
    EXPECT_TRUE(*a == *b);
    // Equality compares marks, so identity has to be checked through the pointers.
    EXPECT_NE(a, b);
    b->mark = 1;
    EXPECT_TRUE(*a < *b);
}

}  // namespace
}  // namespace kavel
