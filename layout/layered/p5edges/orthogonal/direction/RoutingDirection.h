// The three directions in which the orthogonal router crosses a gap.
#pragma once

#include "layout/core/Enum.h"

namespace kavel::layered::p5edges::orthogonal::direction {

// WEST_TO_EAST crosses the gaps between layers; the two vertical directions
// cross the bands above and below the graph where north and south external
// ports lie.
enum class RoutingDirection { WEST_TO_EAST, NORTH_TO_SOUTH, SOUTH_TO_NORTH };

}  // namespace kavel::layered::p5edges::orthogonal::direction

KAVEL_ENUM(kavel::layered::p5edges::orthogonal::direction::RoutingDirection, "WEST_TO_EAST", "NORTH_TO_SOUTH",
           "SOUTH_TO_NORTH");
