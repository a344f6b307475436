// Routing slots for a gap whose dependencies follow from the segments'
// order alone, found by sorting instead of weighing every pair: the edges
// that fan out of a hub or into it.
//
// The gap qualifies when every bent segment joins exactly one incoming and
// one outgoing coordinate, all these coordinates differ, no outgoing
// coordinate comes within either conflict threshold of another segment's
// incoming one, no two segments that run the same way (up: the outgoing
// coordinate above the incoming one; down: below it) nest, and no segment
// that runs up overlaps one that runs down. Weighing such a pair (A, B)
// then counts only crossings, 16 each, over closed extents:
// - apart: no crossing either way, no dependency;
// - both up, A starting first and ending inside B: A left of B crosses
//   nothing, B left of A crosses twice: A -> B, weight 32;
// - both down, A starting first and ending inside B: A left of B crosses
//   twice, B left of A nothing: B -> A, weight 32;
// - nested, or one up and one down overlapping: one crossing either way,
//   two weightless dependencies (which the conditions rule out).
// So every dependency is positive, and it runs along the start order within
// each direction: there is no cycle. The cycle detector then places every
// segment with incoming weight as a sink, from the right end, once all its
// successors are placed (its incoming weight does not change while only
// sinks are placed), and the remaining sources from the left; no candidate
// is chosen and nothing is drawn. No dependency points back, so none is
// dropped or turned, and no critical one exists to split. The slots are the
// longest dependency paths: among segments of one direction sorted by
// start, the ends ascend too (no nesting), the dependencies of a segment
// reach a run of its neighbours in that order, and along that run the slots
// rise one by one, so a segment's slot is its predecessor's + 1 when the two
// overlap and 0 when they do not. No segment lacks an incoming coordinate,
// so none moves to the highest slot.
#pragma once

#include <vector>

namespace kavel::layered::p5edges::orthogonal {

class HyperEdgeSegment;

class ChainedSegments {
public:
    ChainedSegments() = delete;

    // Numbers the slots and answers true when the gap qualifies; answers
    // false, changing nothing, when it does not.
    static bool numberRoutingSlots(const std::vector<HyperEdgeSegment*>& segments, double conflictThreshold,
                                   double criticalConflictThreshold);
};

}  // namespace kavel::layered::p5edges::orthogonal
