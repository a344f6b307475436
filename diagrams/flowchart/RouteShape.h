// What makes a route read worse than another drawn between the same boxes,
// for the passes that move routes after the engine: its turns, its length,
// a stretch that runs back beside itself (two lines under one label, one
// leading nowhere), and crossings next to an arrow head, where the reader
// cannot tell which line the head ends.
#pragma once

#include "diagrams/model/Positioned.h"

#include <cstddef>
#include <vector>

namespace dravix::layout {

// How near two opposite runs of one route read as the route doubling back.
constexpr double doublingGap = 16;
// How near an arrow head a crossing reads as the line it ends.
constexpr double headReach = 12;

// The number of turns.
std::size_t bendsOf(const std::vector<PositionedPointPayload>& route);
double lengthOf(const std::vector<PositionedPointPayload>& route);

// Whether two straight runs of the route go opposite ways side by side,
// nearer than doublingGap and alongside each other for more than a point.
bool runsBackAlongItself(const std::vector<PositionedPointPayload>& route);

// How often the route crosses another edge's line within headReach of a
// head (the other line's end, or its start where it has a head there), or
// crosses another line within headReach of its own end (when `ownHead`).
// The route is drawn for edges[index], which is left out. With `near`,
// only the edges it names (each once) are looked at: a caller that knows
// which lines come near the route need not walk them all.
std::size_t crossingsAtHeads(const std::vector<PositionedPointPayload>& route, std::size_t index, bool ownHead,
                             const std::vector<PositionedEdgePayload>& edges,
                             const std::vector<std::size_t>* near = nullptr);

// Whether a pass may put `now` in place of `before`: it turns no more often
// unless each added turn saves at least turnWorth of length, and it is not
// both longer and more bent. Crossings and overlaps are each pass's own
// measure: a route that removes one may be longer and more bent.
constexpr double turnWorth = 48;
bool noWorseShape(const std::vector<PositionedPointPayload>& now, const std::vector<PositionedPointPayload>& before);

}  // namespace dravix::layout
