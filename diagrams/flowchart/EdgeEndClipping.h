// Moves an edge end from the rectangular box the layout engine routed to
// onto the outline of the node's drawn shape: a diamond, a circle, a hexagon
// or the ellipse inscribed in the box; box-shaped nodes keep their ends.
#pragma once

#include "diagrams/model/Positioned.h"

#include <optional>
#include <vector>

namespace dravix::layout {

// The polyline with its first (atStart) or last point on the outline, or
// unchanged when the rule finds no point or it has fewer than two points.
std::vector<PositionedPointPayload> clipEdgeEnd(const std::vector<PositionedPointPayload>& polyline,
                                                const PositionedNodePayload& node, bool atStart);

// Where the end p, approached from q, meets the diamond around c with half
// extents hw and hh, keeping p's coordinate across the approach.
std::optional<PositionedPointPayload> intersectDiamond(PositionedPointPayload p, PositionedPointPayload q,
                                                       PositionedPointPayload c, double hw, double hh);

// The first crossing of the ray from q through p with the polygon's outline.
std::optional<PositionedPointPayload> intersectPolygon(const std::vector<PositionedPointPayload>& vertices,
                                                       PositionedPointPayload p, PositionedPointPayload q);

}  // namespace dravix::layout
