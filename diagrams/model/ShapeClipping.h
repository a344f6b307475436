// Moves the end of an edge route onto the outline of a diamond node, so the
// arrowhead touches the drawn shape instead of its bounding box.
#pragma once

#include "diagrams/model/Types.h"

#include <vector>

namespace dravix::shape_clipping {

// The route with its first (atStart) or last point on the node's outline;
// unchanged for routes under two points and for shapes other than diamond.
std::vector<types::Point> clipEdgeEndpoint(const std::vector<types::Point>& route, const types::PositionedNode& node,
                                           bool atStart);

// Where a last segment from q to p meets the diamond inscribed in the node's
// box; p keeps its coordinate along the dominant axis of the approach.
types::Point intersectDiamond(const types::PositionedNode& node, types::Point p, types::Point q);

}  // namespace dravix::shape_clipping
