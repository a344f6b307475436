// Cycles among segment dependencies: finding them, breaking them, and
// splitting segments that take part in critical cycles.
#include <gtest/gtest.h>

#include "layout/layered/p5edges/orthogonal/HyperEdgeCycleDetector.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentSplitter.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"

namespace kavel {
namespace {

using namespace layered::p5edges::orthogonal;
using direction::RoutingDirection;
using Dependency = HyperEdgeSegmentDependency;
using Splitter = HyperEdgeSegmentSplitter;
using FreeArea = Splitter::FreeArea;

// Segments are linked by hand into small dependency graphs, then given to the cycle detector, the
// cycle breaker and the splitter, and the resulting pointers and coordinates are compared.
// Creating a dependency also enters it in the lists of its two segments, so tests may drop the
// returned pointer and the detector still finds it. Finding only reports dependencies, while
// breaking and splitting change the graph, so a test that checks both has to find first. Segments
// come from the generator's pool, and tie-breaking draws come from a random source with a fixed
// start.
class SegmentCyclesTest : public ::testing::Test {
protected:
    OrthogonalRoutingGenerator generator{RoutingDirection::WEST_TO_EAST, 10, std::nullopt};
    // The fixed start keeps runs repeatable, but draws advance it, so two calls within one test
    // need not see the same numbers.
    Random random{1};

    // By default a segment joins 0 to 10, two connections in all. The pointer belongs to the
    // generator's pool, so tests do not delete it.
    HyperEdgeSegment* segment(std::vector<double> in = {0}, std::vector<double> out = {10}) {
        HyperEdgeSegment* s = generator.pool().newSegment(generator.routingStrategy());
        s->incomingConnectionCoordinates = std::move(in);
        s->outgoingConnectionCoordinates = std::move(out);
        // The extent is derived from both coordinate lists, so it has to be refreshed after they
        // are filled.
        s->refreshExtent();
        return s;
    }
    std::vector<Dependency*> find(const std::vector<HyperEdgeSegment*>& segments, bool criticalOnly = false,
                                  std::optional<Value> seed = std::nullopt) {
        return HyperEdgeCycleDetector::findCycleDependencies(segments, criticalOnly, seed, random);
    }
};

TEST_F(SegmentCyclesTest, NoDependenciesNoCycles) {
    EXPECT_TRUE(find({}).empty());
    EXPECT_TRUE(find({segment(), segment()}).empty());
    // Nothing is asserted here: the call just has to cope with an empty list.
    OrthogonalRoutingGenerator::breakDependencyCycles({}, random);
}

TEST_F(SegmentCyclesTest, AWeightlessTwoCycleLosesOneDependency) {
    HyperEdgeSegment* a = segment();
    HyperEdgeSegment* b = segment();
    Dependency* ab = Dependency::createRegular(a, b, 0);
    Dependency* ba = Dependency::createRegular(b, a, 0);
    EXPECT_EQ(find({a, b}), std::vector<Dependency*>{ab});
    OrthogonalRoutingGenerator::breakDependencyCycles({a, b}, random);
    // Without weight there is nothing worth keeping, so the dependency is detached instead of
    // reversed. The object itself stays readable, with its source cleared.
    EXPECT_EQ(ab->source, nullptr);
    EXPECT_EQ(b->outgoingSegmentDeps, std::vector<Dependency*>{ba});
    EXPECT_TRUE(a->outgoingSegmentDeps.empty());
}

TEST_F(SegmentCyclesTest, TheHeavierDirectionWins) {
    HyperEdgeSegment* a = segment();
    HyperEdgeSegment* b = segment();
    Dependency* ab = Dependency::createRegular(a, b, 3);
    Dependency* ba = Dependency::createRegular(b, a, 1);
    // Pointing ba backwards costs 1, pointing ab backwards would cost 3.
    EXPECT_EQ(find({a, b}), std::vector<Dependency*>{ba});
    OrthogonalRoutingGenerator::breakDependencyCycles({a, b}, random);
    // A weighted dependency is turned round, not dropped: ba now also leads from a to b, is
    // appended behind ab and keeps its weight.
    EXPECT_EQ(a->outgoingSegmentDeps, (std::vector<Dependency*>{ab, ba}));
    EXPECT_EQ(ba->weight, 1);
}

TEST_F(SegmentCyclesTest, CriticalOnlyIgnoresRegularDependencies) {
    HyperEdgeSegment* a = segment();
    HyperEdgeSegment* b = segment();
    Dependency::createRegular(a, b, 5);
    Dependency::createRegular(b, a, 5);
    EXPECT_TRUE(find({a, b}, true).empty());
    Dependency* critical = Dependency::createCritical(b, a);
    Dependency* back = Dependency::createCritical(a, b);
    auto found = find({a, b}, true);
    ASSERT_EQ(found.size(), 1u);
    // The two critical dependencies are equal opponents, so a draw may decide and either one is
    // accepted.
    EXPECT_TRUE(found[0] == critical || found[0] == back);
}

TEST_F(SegmentCyclesTest, ASegmentWithOnlyCriticalOutgoingWeightGoesFirst) {
    // A three-cycle of regular weight, and c leaves critically without any
    // critical dependency into it: c is placed first, so nothing leaves c backwards.
    HyperEdgeSegment* a = segment();
    HyperEdgeSegment* b = segment();
    HyperEdgeSegment* c = segment();
    Dependency::createRegular(a, b, 9);
    Dependency::createRegular(b, c, 9);
    Dependency::createRegular(c, a, 1);
    Dependency::createCritical(c, b);
    // With c in front, c to a and c to b point forwards. The dependency from b to c then has to
    // point backwards, although it weighs 9 and c to a weighs just 1.
    for (Dependency* d : find({a, b, c})) EXPECT_NE(d->source, c);
}

TEST_F(SegmentCyclesTest, SeedsGiveRepeatableDraws) {
    // Ten segments in one weightless ring: every placement is a tie.
    auto ring = [&](std::optional<Value> seed) {
        std::vector<HyperEdgeSegment*> segments;
        for (int i = 0; i < 10; ++i) segments.push_back(segment());
        // The modulo closes the ring from segment 9 to segment 0. The equal weights of 1 leave the
        // choice of where to cut it to the draws.
        for (int i = 0; i < 10; ++i) Dependency::createRegular(segments[i], segments[(i + 1) % 10], 1);
        std::vector<int> sources;
        // Every call builds new segments, so pointers from two calls cannot be compared; positions
        // in the ring can.
        for (Dependency* d : find(segments, false, seed)) {
            sources.push_back(
                static_cast<int>(std::find(segments.begin(), segments.end(), d->source) - segments.begin()));
        }
        return sources;
    };
    // The fixture's random source is not rewound between the two calls, so equal answers have to
    // come from the seed.
    EXPECT_EQ(ring(Value::integer(42)), ring(Value::integer(42)));
    EXPECT_EQ(ring(Value::text("seed")), ring(Value::text("seed")));
    // Without a seed the place of the cut may vary, but cutting one dependency is enough to open a
    // ring.
    EXPECT_EQ(ring(std::nullopt).size(), 1u);
    // An integer is taken as its 64-bit two's complement pattern, so -1 has every bit set.
    EXPECT_EQ(HyperEdgeCycleDetector::seedFromValue(Value::integer(-1)), ~std::uint64_t{0});
    // A real number gives its IEEE 754 bit pattern, not its numeric value, which would be 1 here.
    EXPECT_EQ(HyperEdgeCycleDetector::seedFromValue(Value::real(1.0)), 0x3FF0000000000000ULL);
    EXPECT_EQ(HyperEdgeCycleDetector::seedFromValue(Value::text("a")),
              HyperEdgeCycleDetector::seedFromValue(Value::text("a")));
}

TEST_F(SegmentCyclesTest, TheLayoutGeneratorBreaksTies) {
    // Without a seed the draws come from the generator handed in: equal
    // generators, equal answers.
    auto ring = [&](std::int64_t seed) {
        // A new source for each call makes both rings start from the same draws.
        Random source(seed);
        std::vector<HyperEdgeSegment*> segments;
        for (int i = 0; i < 8; ++i) segments.push_back(segment());
        // Steps of 3 among 8 segments still form one ring, since 3 and 8 share no divisor: 0, 3,
        // 6, 1, 4, 7, 2, 5 and back to 0.
        for (int i = 0; i < 8; ++i) Dependency::createRegular(segments[i], segments[(i + 3) % 8], 1);
        auto found = HyperEdgeCycleDetector::findCycleDependencies(segments, false, std::nullopt, source);
        std::vector<std::ptrdiff_t> at;
        for (Dependency* d : found)
            at.push_back(std::find(segments.begin(), segments.end(), d->source) - segments.begin());
        return at;
    };
    EXPECT_EQ(ring(5), ring(5));
}

TEST_F(SegmentCyclesTest, FreeAreasLieAtLeastTheThresholdFromEveryCoordinate) {
    // Coordinates of all segments, incoming and outgoing, are pooled, and every gap loses 2 at
    // both ends. The gap from 10 to 14 is just wide enough and leaves the empty area at 12, which
    // is kept.
    auto areas = Splitter::collectFreeAreas({segment({0, 30}, {10}), segment({14}, {40})}, 2);
    // Sorted: 0 10 14 30 40.
    EXPECT_EQ(areas, (std::vector<FreeArea>{{2, 8}, {12, 12}, {16, 28}, {32, 38}}));
    // A single coordinate has no gap beside it, so there is no area.
    EXPECT_TRUE(Splitter::collectFreeAreas({segment({5}, {})}, 2).empty());
}

TEST_F(SegmentCyclesTest, SplittingPicksTheSegmentWithFewerConnections) {
    HyperEdgeSegment* two = segment({0}, {10});
    HyperEdgeSegment* three = segment({0, 5}, {10});
    HyperEdgeSegment* other = segment();
    Dependency* d1 = Dependency::createCritical(three, two);
    Dependency* d2 = Dependency::createCritical(two, other);    // two already chosen
    Dependency* d3 = Dependency::createCritical(other, three);  // shares only the cause
    // For d1, two has 2 connections against 3, so it is picked. That settles d2 as well. For d3
    // neither end is picked yet, and other wins with 2 against 3.
    auto picked = Splitter::pickSegmentsToSplit({d1, d2, d3});
    EXPECT_EQ(picked, (std::vector<HyperEdgeSegment*>{two, other}));
    // The cause is the opposite end of the dependency that led to the pick; the skipped d2 does
    // not overwrite it with other.
    EXPECT_EQ(two->splitBy, three);
    EXPECT_EQ(other->splitBy, three);
}

TEST_F(SegmentCyclesTest, SplitPositionsComeFromTheFreeAreasTheSegmentTouches) {
    HyperEdgeSegment* s = segment({20}, {40});
    // No area touches the extent: the segment's centre, areas kept.
    std::vector<FreeArea> areas{{0, 10}, {50, 60}};
    EXPECT_EQ(Splitter::chooseSplitPosition(s, areas, 1), 30);
    EXPECT_EQ(areas.size(), 2u);
    // One area sharing an end point: its centre, without rating.
    areas = {{0, 20}, {50, 60}};
    EXPECT_EQ(Splitter::chooseSplitPosition(s, areas, 1), 10);
    // The areas are changed in place: the split at 10 keeps a distance of 1 on both sides, so
    // later splits cannot land on the same spot.
    EXPECT_EQ(areas, (std::vector<FreeArea>{{0, 9}, {11, 20}, {50, 60}}));
}

TEST_F(SegmentCyclesTest, UsedAreasShrinkOrVanish) {
    std::vector<FreeArea> areas{{0, 3}, {10, 14}, {20, 30}};
    Splitter::consumeFreeArea(areas, 0, 2);  // size 3 below 2 x threshold: gone
    EXPECT_EQ(areas, (std::vector<FreeArea>{{10, 14}, {20, 30}}));
    // The removal moved the area from 10 to 14 to index 0. Its centre 12, less and plus 2, gives
    // the two empty areas, which take its place so that the order is kept.
    Splitter::consumeFreeArea(areas, 0, 2);  // size exactly 2 x threshold: two empty areas
    EXPECT_EQ(areas, (std::vector<FreeArea>{{10, 10}, {14, 14}, {20, 30}}));
}

TEST_F(SegmentCyclesTest, BetterRatingsHaveFewerCrossingsThenDependenciesThenMoreRoom) {
    using R = Splitter::AreaRating;
    // A rating lists dependencies before crossings, yet crossings are compared first: 0 against 1
    // wins despite 5 dependencies against 0 and the smaller area size, 1 against 9.
    EXPECT_TRUE(Splitter::isBetterRating(R{5, 0}, R{0, 1}, 1, 9));
    EXPECT_TRUE(Splitter::isBetterRating(R{1, 1}, R{2, 1}, 1, 9));
    EXPECT_TRUE(Splitter::isBetterRating(R{1, 1}, R{1, 1}, 9, 1));
    // A full tie is not better, so the comparison is strict.
    EXPECT_FALSE(Splitter::isBetterRating(R{1, 1}, R{1, 1}, 1, 1));
}

TEST_F(SegmentCyclesTest, RatingAllAreasAtOnceMatchesRatingEachArea) {
    using R = Splitter::AreaRating;
    auto rateEach = [](HyperEdgeSegment* s, const std::vector<FreeArea>& areas) {
        auto [first, second] = s->trialSplit();
        std::vector<R> ratings;
        for (const FreeArea& area : areas) ratings.push_back(Splitter::rateFreeArea(s, first, second, area));
        return ratings;
    };
    auto rateAll = [](HyperEdgeSegment* s, const std::vector<FreeArea>& areas) {
        auto [first, second] = s->trialSplit();
        // The last index is inclusive, so the list must not be empty: size minus one would wrap
        // round.
        return Splitter::rateFreeAreas(s, first, second, areas, 0, areas.size() - 1);
    };

    // Centres on the cause's extent ends count as within it: the two pieces
    // then cross the cause twice more.
    HyperEdgeSegment* s = segment({0}, {40});
    // The cause spans 10 to 30, and the area centres are 5, 10, 20, 30 and 35: outside, on an end,
    // inside, on the other end, outside.
    s->splitBy = segment({30}, {10});
    std::vector<FreeArea> areas{{4, 6}, {9, 11}, {19, 21}, {29, 31}, {34, 36}};
    std::vector<R> ratings = rateAll(s, areas);
    EXPECT_EQ(ratings, rateEach(s, areas));
    EXPECT_EQ(ratings[1].crossings, ratings[0].crossings + 2);
    EXPECT_EQ(ratings[3], ratings[1]);
    EXPECT_EQ(ratings[4], ratings[0]);

    // Neighbours on both sides, with boundaries on the centres, without
    // coordinates, detached but still listed, listed twice; areas out of
    // order are rated one by one.
    Random draw(7);
    auto coordinates = [&draw] {
        std::vector<double> list;
        // Up to two even coordinates from 0 to 20 are drawn. The area centres below are whole
        // numbers from -2 to 22, so they can fall on, between and beyond them.
        for (int n = draw.nextBelow(3); n > 0; --n) HyperEdgeSegment::insertCoordinate(list, 2.0 * draw.nextBelow(11));
        return list;
    };
    for (int trial = 0; trial < 40; ++trial) {
        HyperEdgeSegment* split = segment(coordinates(), coordinates());
        // Every third trial leaves the segment without a cause, so rating has to work without one.
        if (trial % 3 != 0) split->splitBy = segment(coordinates(), coordinates());
        for (int n = 0; n < 8; ++n) {
            HyperEdgeSegment* other = segment(coordinates(), coordinates());
            Dependency* d =
                n % 2 ? Dependency::createRegular(other, split, 1) : Dependency::createRegular(split, other, 1);
            // As n is odd here, the source is cleared, while the split segment's incoming list
            // still holds the dependency.
            if (n == 5) (n % 2 ? d->source : d->target) = nullptr;
            // This neighbour already has a regular dependency from the same segment, so it is
            // listed twice.
            if (n == 6) Dependency::createCritical(split, other);
        }
        std::vector<FreeArea> trialAreas;
        for (int centre = -2; centre <= 22; centre += 1 + draw.nextBelow(3))
            trialAreas.emplace_back(centre - 1, centre + 1);
        if (trial % 10 == 9) std::swap(trialAreas.front(), trialAreas.back());
        EXPECT_EQ(rateAll(split, trialAreas), rateEach(split, trialAreas)) << "trial " << trial;
    }
}

TEST_F(SegmentCyclesTest, ShorterSegmentsAreSplitFirstAndLinkedToEarlierPieces) {
    HyperEdgeSegment* longOne = segment({0}, {100});
    HyperEdgeSegment* shortOne = segment({40}, {60});
    HyperEdgeSegment* causeOfLong = segment({100}, {0});
    HyperEdgeSegment* causeOfShort = segment({60}, {40});
    std::vector<HyperEdgeSegment*> segments{longOne, shortOne, causeOfLong, causeOfShort};
    Dependency* d1 = Dependency::createCritical(longOne, causeOfLong);
    Dependency* d2 = Dependency::createCritical(shortOne, causeOfShort);
    Splitter splitter(&generator);
    // The lengths are 20 and 100, so shortOne goes first although d1 is listed first. The new
    // pieces are appended to the list passed in, in the order of splitting.
    splitter.splitSegmentsOnCycles({d1, d2}, segments, 2);
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[4], shortOne->splitPartner);
    EXPECT_EQ(segments[5], longOne->splitPartner);
    // Each split is held apart by its cause: piece -> cause -> partner.
    for (HyperEdgeSegment* split : {shortOne, longOne}) {
        ASSERT_FALSE(split->outgoingSegmentDeps.empty());
        Dependency* first = split->outgoingSegmentDeps.front();
        EXPECT_EQ(first->target, split->splitBy);
        EXPECT_EQ(first->type, Dependency::DependencyType::CRITICAL);
    }
    // The coordinates 0, 40, 60 and 100 leave shortOne just the area from 42 to 58, so it splits
    // at 50. That spot is then used up, and longOne has to split elsewhere.
    EXPECT_NE(shortOne->outgoingConnectionCoordinates[0], longOne->outgoingConnectionCoordinates[0]);
    Splitter(&generator).splitSegmentsOnCycles({}, segments, 2);
    EXPECT_EQ(segments.size(), 6u);
}

}  // namespace
}  // namespace kavel
