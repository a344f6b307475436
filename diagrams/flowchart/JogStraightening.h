// Straightens the small steps routes take between two runs that go the same
// way. The engine places a label's pill in a layer of its own and the run
// under it a few points off the run into the next box, so the line steps
// sideways right beside the pill, which reads as a dent; it also leaves a
// line a step off its box's middle where another line once stood. One of
// the two runs moves onto the other's line (with a pill that stands on it),
// or an end slides along its box's side.
#pragma once

#include "diagrams/model/Positioned.h"

#include <cstddef>
#include <vector>

namespace dravix::layout {

// A step across shorter than this between two runs reads as a dent.
constexpr double jogLimit = 12;
// An end leaving its box slides at most this far along the side to run on
// straight: further, the step reads as the route turning towards where it
// goes.
constexpr double endStepLimit = 24;

// Work (line pieces, pills and marks looked at) one diagram may spend, a few
// milliseconds; past it, the remaining routes keep their steps.
constexpr std::size_t straighteningBudget = 1'500'000;

// Routes of edges marked in `fixed` (a bundle's lines, which share their
// junction) and loops are left alone. A route changes only where it then
// turns less often, is no longer, does not run back beside itself, crosses
// no more lines and no more next to a head; what moved keeps clear of boxes
// it does not join, frames, titles, other lines and other pills, its new
// turns and ends keep off other pills, and a pill that moved keeps clear of
// all of them and of the ends and turns of every line.
void straightenJogs(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                    const std::vector<PositionedGroupPayload>& groups, const std::vector<bool>& fixed);

}  // namespace dravix::layout
