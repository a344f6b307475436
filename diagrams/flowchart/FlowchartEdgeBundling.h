// Fan-out and fan-in bundles: unlabelled edges of one style that leave one
// node towards nodes further along the flow (or reach one node from nodes
// before it) are routed through a shared junction line halfway between, kept
// out of subgraph boxes that do not hold the common node.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/Types.h"

#include <vector>

namespace dravix::layout {

// Replaces the points of the edges it gathers into bundles; nothing else. An
// edge whose bundled route would not keep clear (RouteClearance: through a
// box other than its ends, along or through a frame it does not enter,
// through a title, along an unrelated edge's line) or would cross more lines
// than its engine route keeps the engine's route; a bundle needs two edges
// whose routes keep clear.
void bundleEdges(std::vector<PositionedEdgePayload>& edges, const std::vector<PositionedNodePayload>& nodes,
                 const std::vector<PositionedGroupPayload>& groups, types::Direction direction);

// The junction coordinate moved just outside the first box around the
// junction line that does not also hold the anchor (the common node's
// centre); unchanged when there is none.
double junctionOutsideGroups(const std::vector<PositionedGroupPayload>& groups, types::Direction direction,
                             double junction, PositionedPointPayload anchor);

// The groups whose box holds the point (borders included), in pre-order; a
// group's children are looked into only when the group holds the point.
std::vector<const PositionedGroupPayload*> groupsContainingPoint(const std::vector<PositionedGroupPayload>& groups,
                                                                 PositionedPointPayload point);

}  // namespace dravix::layout
