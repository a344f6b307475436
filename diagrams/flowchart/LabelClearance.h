// Keeps edge-label pills off what they would hide: the pill stands on the
// background, so a line it lies over is cut there and reads as the line the
// label names. Routes move after the engine placed the labels (bundles,
// frame clearance), so a pill can end up over another edge's line, a node
// or another pill.
#pragma once

#include "diagrams/model/Positioned.h"

#include <vector>

namespace dravix::layout {

// Every label whose pill (the layout's room for it) lies over another
// edge's line, a node, a frame's title or another pill moves to the nearest
// place on or right beside its own line where it covers none of them, nor a
// frame's side or its own line's ends; a label with no such place stays.
// Other labels keep their place.
void keepLabelsOffLines(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                        const std::vector<PositionedGroupPayload>& groups);

}  // namespace dravix::layout
