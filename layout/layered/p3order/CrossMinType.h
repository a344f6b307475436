// The heuristic a layer-sweep minimiser is made with.
#pragma once

#include <string_view>

namespace kavel::layered::p3order {

enum class CrossMinType { BARYCENTER, ONE_SIDED_GREEDY_SWITCH, TWO_SIDED_GREEDY_SWITCH, MEDIAN };

// The case name, as it appears in the progress task name.
std::string_view toString(CrossMinType type);

}  // namespace kavel::layered::p3order
