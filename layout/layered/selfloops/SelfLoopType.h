// The kinds of self hyper-loops, told apart by the node sides that their
// ports occupy; the kind decides where a loop's ports go and how it runs.
#pragma once

#include <optional>

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::intermediate::loops {

enum class SelfLoopType { ONE_SIDE, TWO_SIDES_CORNER, TWO_SIDES_OPPOSING, THREE_SIDES, FOUR_SIDES };

// The kind of a loop whose ports lie on the sides; none for no side or a
// set holding UNDEFINED.
std::optional<SelfLoopType> typeForSides(PortSideSet sides);

}  // namespace kavel::layered::intermediate::loops
