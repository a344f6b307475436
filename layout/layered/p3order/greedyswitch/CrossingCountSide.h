// The side of a free layer that one-sided greedy switching counts.
#pragma once

namespace kavel::layered::intermediate::greedyswitch {

enum class CrossingCountSide { WEST, EAST };

}  // namespace kavel::layered::intermediate::greedyswitch
