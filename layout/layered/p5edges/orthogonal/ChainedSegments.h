// Routing slots for a gap whose dependencies follow from the segments'
// order alone, found by sorting instead of weighing every pair: the edges
// that fan out of a hub or into it.
//
// The gap qualifies when every bent segment joins exactly one incoming and
// one outgoing coordinate, all these coordinates differ, no two segments
// that run the same way (up: the outgoing coordinate above the incoming
// one; down: below it) nest, and no segment that runs up overlaps one that
// runs down. Weighing such a pair (A, B) counts crossings, 16 each, over
// closed extents, and conflicts (an outgoing coordinate near the other's
// incoming one), 1 each:
// - both up, A starting first and ending inside B: A left of B crosses
//   nothing, B left of A crosses twice: A -> B, weight 32 give or take the
//   conflicts, which never turn it;
// - both down, A starting first and ending inside B: A left of B crosses
//   twice, B left of A nothing: B -> A, likewise;
// - apart: no crossing either way, so only a conflict makes a dependency,
//   of weight 1, away from the segment whose outgoing coordinate is in
//   conflict;
// - nested, or one up and one down overlapping: one crossing either way,
//   two weightless dependencies (which the conditions rule out).
// A critical conflict (closer still) makes one critical dependency instead.
// Pairs in conflict are few (they need an outgoing coordinate near an
// incoming one), and each is weighed as the generator weighs it; the gap
// does not qualify when one has dependencies both ways, or one that turns
// an overlapping pair round. Every dependency is then positive; the gap
// qualifies only when they have no cycle, checked by taking the segments of
// each direction in their start order (up: the earlier start first; down:
// the later) and the two orders interleaved as the dependencies of
// conflicts allow. The cycle detector then places every segment as a sink
// or a source (the critical dependencies alone, too), so no candidate is
// chosen and nothing is drawn; no dependency points back, so none is
// dropped or turned, and no critical one closes a cycle to split. The slots
// are the longest dependency paths: among segments of one direction in
// their order, the ends ascend too (no nesting), so the overlaps of a
// segment reach a run of the segments just before it, whose highest slot a
// sliding window holds. No segment lacks an incoming coordinate, so none
// moves to the highest slot.
#pragma once

#include <vector>

namespace kavel::layered::p5edges::orthogonal {

class HyperEdgeSegment;
class OrthogonalRoutingGenerator;

class ChainedSegments {
public:
    ChainedSegments() = delete;

    // Numbers the slots and answers true when the gap qualifies; answers
    // false, changing nothing, when it does not. The generator's thresholds
    // must be those of the gap; its pair weighing judges the conflicts.
    static bool numberRoutingSlots(const std::vector<HyperEdgeSegment*>& segments,
                                   const OrthogonalRoutingGenerator& generator);
};

}  // namespace kavel::layered::p5edges::orthogonal
