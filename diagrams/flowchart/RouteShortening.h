// Shortens the routes that run far longer than the way between their boxes:
// a back edge the engine sent round a whole frame, a line into a group that
// enters it from the group's far side (the engine puts a group's entries on
// the side the flow comes from), a channel outside every frame, a detour that
// took the long way past a node or a title. Such an edge takes the shortest
// square route from a side of its source to a side of its target that keeps
// clear of what the route clearance keeps lines off and of other edges'
// labels, runs straight under its own label where that label already stands,
// and crosses no more lines than the route it had; only a clearly shorter
// route replaces the old one, and never one that buys its length with more
// turns and more crossings.
#pragma once

#include "diagrams/model/Positioned.h"
#include "diagrams/model/Types.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace dravix::layout {

// Work (obstacles, line pieces and grid lines looked at, grid points
// searched) one diagram may spend on shorter routes, about 30 ms; past it,
// the remaining routes stay as they are.
constexpr std::size_t shorteningBudget = 1'000'000;

// A route the shortening replaced: the edge's index, its route and its
// label's place before.
struct ReplacedRoute {
    std::size_t edge = 0;
    std::vector<PositionedPointPayload> before;
    std::optional<PositionedPointPayload> labelBefore;
};

// Routes of edges marked in `fixed` (a bundle's lines, which share their
// junction) are left alone; so are loops and edges that end at a frame. An
// edge whose label has no place yet gets one on its new route, clear of
// boxes, titles, other labels, other lines and their ends and turns (along
// the flow of `direction` where it can), with no turn of its own beside it,
// or keeps its old route. A new route does not turn under or beside its
// label, and in the end no new route both turns more often and crosses more
// lines than the route it replaced. Gives the routes replaced, in the order
// they were.
std::vector<ReplacedRoute> shortenRoutes(std::vector<PositionedEdgePayload>& edges,
                                         const std::vector<PositionedNodePayload>& nodes,
                                         const std::vector<PositionedGroupPayload>& groups,
                                         const std::vector<bool>& fixed, types::Direction direction);

}  // namespace dravix::layout
