// Keeps lines off subgraph frames and nodes where the reader would lose
// them: a line that runs through a frame's title ("c|luster"), along one of
// its lines, or through or along a node it does not join (on a cylinder's
// rim) has that stretch moved sideways, past the title, a few points off the
// frame line or clear of the node, where the moved route keeps clear of
// everything else.
#pragma once

#include "diagrams/model/Positioned.h"

#include <vector>

namespace dravix::layout {

// Moves single segments of the routes (both their points, so the turns stay
// square; an end moves only along its node's side); a label that sat on a
// moved segment moves with it. A route that cannot be mended keeps its
// points.
void keepLinesOffFrames(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                        const std::vector<PositionedGroupPayload>& groups);

}  // namespace dravix::layout
