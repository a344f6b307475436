// Keeps edge-label pills off what they would hide: the pill stands on the
// background, so a line it lies over is cut there and reads as the line the
// label names; a head or a corner just beside it reads as that line too.
// Routes move after the engine placed the labels (bundles, frame clearance,
// shorter routes), so a pill can end up over another edge's line, beside its
// head or turn, over a node or over another pill.
#pragma once

#include "diagrams/model/Positioned.h"

#include <vector>

namespace dravix::layout {

// How near a pill may come to another line's end or turn: a head or a corner
// just beside a pill reads as the line the pill names.
constexpr double pillMarkGap = 6;

// A route's two ends and the points where it turns; a point where it runs
// straight on, or one repeated, is no turn.
std::vector<PositionedPointPayload> endsAndTurns(const std::vector<PositionedPointPayload>& route);

// Every label whose pill (the layout's room for it) lies over another
// edge's line, a node, a frame's title or another pill, or within
// pillMarkGap of another edge's end or turn or of a turn of its own line
// (but a loop's), moves to the nearest place on or right beside its own line
// where it covers none of them, nor a frame's side or its own line's ends; a
// label with no such place stays. Other labels keep their place.
void keepLabelsOffLines(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                        const std::vector<PositionedGroupPayload>& groups);

}  // namespace dravix::layout
