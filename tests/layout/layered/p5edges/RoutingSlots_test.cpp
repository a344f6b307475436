// The routing slots of a gap, found without making dependencies, must be
// those that making every pair's dependencies, splitting critical cycles,
// breaking cycles and numbering give, with the same draws from the layout's
// generator: random gaps with coinciding, conflicting and critical
// coordinates, hyperedges, straight segments and segments that only end in
// the far layer, and fans that the sorted shortcut takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "layout/layered/driver/Random.h"
#include "layout/layered/p5edges/orthogonal/ChainedSegments.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"
#include "layout/layered/p5edges/orthogonal/SegmentDependencyGraph.h"

namespace kavel {
namespace {

using namespace layered::p5edges::orthogonal;
using direction::RoutingDirection;

struct SegmentSpec {
    std::vector<double> in;
    std::vector<double> out;
};
using Gap = std::vector<SegmentSpec>;

// Segments of the spec in the generator's pool, and the gap's critical
// threshold as routing the gap sets it.
std::vector<HyperEdgeSegment*> makeSegments(OrthogonalRoutingGenerator& generator, const Gap& gap) {
    std::vector<HyperEdgeSegment*> segments;
    std::vector<double> incoming;
    std::vector<double> outgoing;
    for (const SegmentSpec& spec : gap) {
        HyperEdgeSegment* s = generator.pool().newSegment(generator.routingStrategy());
        for (double c : spec.in) HyperEdgeSegment::insertCoordinate(s->incomingConnectionCoordinates, c);
        for (double c : spec.out) HyperEdgeSegment::insertCoordinate(s->outgoingConnectionCoordinates, c);
        s->refreshExtent();
        incoming.insert(incoming.end(), s->incomingConnectionCoordinates.begin(),
                        s->incomingConnectionCoordinates.end());
        outgoing.insert(outgoing.end(), s->outgoingConnectionCoordinates.begin(),
                        s->outgoingConnectionCoordinates.end());
        segments.push_back(s);
    }
    generator.criticalConflictThreshold = OrthogonalRoutingGenerator::criticalGapFactor *
                                          std::min(OrthogonalRoutingGenerator::smallestCoordinateGap(incoming),
                                                   OrthogonalRoutingGenerator::smallestCoordinateGap(outgoing));
    return segments;
}

struct Outcome {
    std::vector<std::int64_t> slots;
    std::vector<std::vector<double>> pieces;
    std::uint64_t randomState;
    bool split;
    bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(const std::vector<HyperEdgeSegment*>& segments, const Random& random) {
    Outcome outcome{{}, {}, random.seed(), false};
    for (const HyperEdgeSegment* s : segments) {
        outcome.slots.push_back(s->routingSlot);
        outcome.pieces.push_back(s->incomingConnectionCoordinates);
        outcome.pieces.push_back(s->outgoingConnectionCoordinates);
        outcome.split = outcome.split || s->splitPartner;
    }
    return outcome;
}

// Every pair weighed into dependencies, as routing a gap once did.
Outcome byDependencies(const Gap& gap, double spacing, std::int64_t seed) {
    Random random(seed);
    OrthogonalRoutingGenerator generator(RoutingDirection::WEST_TO_EAST, spacing, "phase5", &random);
    std::vector<HyperEdgeSegment*> segments = makeSegments(generator, gap);
    int critical = 0;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        for (std::size_t j = i + 1; j < segments.size(); ++j)
            critical += generator.addPairDependencies(segments[i], segments[j]);
    }
    if (critical >= 2) generator.splitCriticalCycles(segments);
    OrthogonalRoutingGenerator::breakDependencyCycles(segments, random);
    generator.numberRoutingSlots(segments);
    return outcomeOf(segments, random);
}

Outcome bySlotAssignment(const Gap& gap, double spacing, std::int64_t seed) {
    Random random(seed);
    OrthogonalRoutingGenerator generator(RoutingDirection::WEST_TO_EAST, spacing, "phase5", &random);
    std::vector<HyperEdgeSegment*> segments = makeSegments(generator, gap);
    generator.assignRoutingSlots(segments);
    return outcomeOf(segments, random);
}

// Coordinates on a coarse grid, so that ports coincide, conflict and come
// critically close; some segments join several ports (hyperedges), some
// only end in the far layer, some run straight.
Gap randomGap(Random& random) {
    const int n = 2 + random.nextBelow(70);
    const double step = 1 + random.nextBelow(12);
    const int positions = 4 + random.nextBelow(40);
    Gap gap;
    for (int i = 0; i < n; ++i) {
        SegmentSpec spec;
        const int kind = random.nextBelow(10);
        auto coordinate = [&] { return step * random.nextBelow(positions) + (random.nextBelow(4) == 0 ? 0.4 : 0); };
        if (kind == 0) {
            spec.out = {coordinate(), coordinate()};
        } else if (kind == 1) {
            double c = coordinate();
            spec.in = {c};
            spec.out = {c};
        } else {
            const int ins = kind == 2 ? 2 + random.nextBelow(3) : 1;
            const int outs = kind == 3 ? 2 + random.nextBelow(3) : 1;
            for (int k = 0; k < ins; ++k) spec.in.push_back(coordinate());
            for (int k = 0; k < outs; ++k) spec.out.push_back(coordinate());
        }
        gap.push_back(spec);
    }
    return gap;
}

// A fan: one hub's ports close together, the other ends spread out in the
// same order, some above the hub and some below.
Gap fanGap(Random& random) {
    const int n = 2 + random.nextBelow(300);
    const double spread = 20 + random.nextBelow(30);
    const bool out = random.nextBool();
    Gap gap;
    for (int i = 0; i < n; ++i) {
        const double hub = 1000 + i * (8.0 / n);
        const double leaf = 1000 + (i - n / 2) * spread + (i >= n / 2 ? 30 : -30);
        gap.push_back(out ? SegmentSpec{{hub}, {leaf}} : SegmentSpec{{leaf}, {hub}});
    }
    return gap;
}

// A fan whose hub is taller than a few of the other ends: those lie among
// the hub's ports, some in conflict with them, some (straight across) level
// with their own port, as a star's hub draws them. Straying ends move next
// to a port: onto it, critically close or in conflict.
Gap tallHubGap(Random& random, bool stray) {
    const int n = 3 + random.nextBelow(400);
    const double spread = 20 + random.nextBelow(30);
    const double hubHeight = spread * (1 + random.nextBelow(60) / 10.0);
    const double centre = 1000 + random.nextBelow(8) * 0.25;
    const bool out = random.nextBool();
    std::vector<double> hub(n);
    for (int i = 0; i < n; ++i) hub[i] = 1000 + hubHeight * (i + 1) / (n + 1) - hubHeight / 2;
    Gap gap;
    for (int i = 0; i < n; ++i) {
        double leaf = centre + (i - n / 2) * spread;
        if (stray && random.nextBelow(4) == 0) {
            const double offsets[] = {0, 0.004, 0.3, 2, 4.9};
            leaf = hub[random.nextBelow(n)] + offsets[random.nextBelow(5)];
        }
        gap.push_back(out ? SegmentSpec{{hub[i]}, {leaf}} : SegmentSpec{{leaf}, {hub[i]}});
    }
    return gap;
}

TEST(RoutingSlotsTest, RandomGapsGetTheSlotsThatDependenciesGive) {
    Random random(11);
    bool anySplit = false;
    for (int round = 0; round < 400; ++round) {
        const Gap gap = randomGap(random);
        const double spacing = round % 3 == 0 ? 2 : 10;
        SCOPED_TRACE("round " + std::to_string(round));
        const Outcome expected = byDependencies(gap, spacing, round);
        ASSERT_EQ(bySlotAssignment(gap, spacing, round), expected);
        anySplit = anySplit || expected.split;
    }
    // The rounds reach the splitting of critical cycles.
    EXPECT_TRUE(anySplit);
}

TEST(RoutingSlotsTest, FansTakeTheSortedShortcutToTheSameSlots) {
    Random random(5);
    for (int round = 0; round < 60; ++round) {
        const Gap gap = fanGap(random);
        SCOPED_TRACE("round " + std::to_string(round));
        Random unused(1);
        OrthogonalRoutingGenerator generator(RoutingDirection::WEST_TO_EAST, 10, "phase5", &unused);
        ASSERT_TRUE(ChainedSegments::numberRoutingSlots(makeSegments(generator, gap), generator));
        ASSERT_EQ(bySlotAssignment(gap, 10, round), byDependencies(gap, 10, round));
    }
}

TEST(RoutingSlotsTest, TallHubsGetTheSlotsThatDependenciesGive) {
    // Ends in conflict with ports take the shortcut too; ends that stray
    // into critical closeness or into conflicts both ways do not. Either
    // way the slots and the draws are those of weighing every pair.
    Random random(17);
    int taken = 0;
    int left = 0;
    for (int round = 0; round < 160; ++round) {
        const Gap gap = tallHubGap(random, round % 2 == 1);
        SCOPED_TRACE("round " + std::to_string(round));
        Random unused(1);
        OrthogonalRoutingGenerator generator(RoutingDirection::WEST_TO_EAST, 10, "phase5", &unused);
        const bool shortcut = ChainedSegments::numberRoutingSlots(makeSegments(generator, gap), generator);
        (shortcut ? taken : left) += 1;
        ASSERT_EQ(bySlotAssignment(gap, 10, round), byDependencies(gap, 10, round));
    }
    EXPECT_GT(taken, 60);
    EXPECT_GT(left, 20);
}

TEST(RoutingSlotsTest, EndsInConflictApartTakeTheShortcut) {
    // A segment ending beside the next one's start, near or critically
    // close, goes right of it; further segments above and below follow.
    const Gap cases[] = {
        {{{0}, {100}}, {{104}, {200}}, {{104.5}, {250}}},
        {{{0}, {100}}, {{102}, {200}}},
        {{{0}, {100}}, {{100.5}, {300}}, {{50}, {150}}, {{-40}, {-30}}},
    };
    for (const Gap& gap : cases) {
        Random unused(1);
        OrthogonalRoutingGenerator generator(RoutingDirection::WEST_TO_EAST, 10, "phase5", &unused);
        std::vector<HyperEdgeSegment*> segments = makeSegments(generator, gap);
        ASSERT_TRUE(ChainedSegments::numberRoutingSlots(segments, generator));
        EXPECT_GT(segments[0]->routingSlot, segments[1]->routingSlot);
        EXPECT_EQ(bySlotAssignment(gap, 10, 3), byDependencies(gap, 10, 3));
    }
}

TEST(RoutingSlotsTest, TheShortcutLeavesGapsItCannotOrderAlone) {
    // Nested spans, spans running both ways over each other, a hyperedge,
    // a coordinate shared by two segments, two short spans in conflict both
    // ways: each needs the pairs weighed.
    const Gap cases[] = {
        {{{0}, {100}}, {{10}, {90}}}, {{{0}, {100}}, {{90}, {10}}}, {{{0}, {100, 120}}, {{10}, {110}}},
        {{{0}, {100}}, {{0}, {110}}}, {{{0}, {2}}, {{3}, {4}}},
    };
    for (const Gap& gap : cases) {
        Random unused(1);
        OrthogonalRoutingGenerator generator(RoutingDirection::WEST_TO_EAST, 10, "phase5", &unused);
        std::vector<HyperEdgeSegment*> segments = makeSegments(generator, gap);
        EXPECT_FALSE(ChainedSegments::numberRoutingSlots(segments, generator));
        for (const HyperEdgeSegment* s : segments) EXPECT_EQ(s->routingSlot, 0);
        EXPECT_EQ(bySlotAssignment(gap, 10, 3), byDependencies(gap, 10, 3));
    }
}

TEST(RoutingSlotsTest, NumberingInAnyOrderAgreesWithNumberingByMarks) {
    // The walk for marks that repeat, on gaps where they do not: the same
    // slots as the numbering along the marks.
    Random random(23);
    const std::optional<Value> noSeed;
    for (int round = 0; round < 100; ++round) {
        const Gap gap = randomGap(random);
        Random draws(round);
        OrthogonalRoutingGenerator generator(RoutingDirection::WEST_TO_EAST, 10, "phase5", &draws);
        std::vector<HyperEdgeSegment*> segments = makeSegments(generator, gap);
        SegmentDependencyGraph graph(generator, segments);
        graph.weighPairs([](std::size_t, std::size_t) {});
        SegmentOrdering<SegmentDependencyGraph> ordering(graph, false, noSeed, draws);
        ordering.run();
        graph.numberRoutingSlots(ordering.marks());
        std::vector<std::int64_t> byMarks;
        for (HyperEdgeSegment* s : segments) {
            byMarks.push_back(s->routingSlot);
            s->routingSlot = 0;
        }
        graph.numberRoutingSlotsInAnyOrder(ordering.marks());
        std::vector<std::int64_t> inAnyOrder;
        for (const HyperEdgeSegment* s : segments) inAnyOrder.push_back(s->routingSlot);
        EXPECT_EQ(inAnyOrder, byMarks) << "round " << round;
    }
}

}  // namespace
}  // namespace kavel
