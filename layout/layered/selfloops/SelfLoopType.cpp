/*
 * Classifies a side set by its size; pairs alone need a second test, since north and south face
 * each other while north and east share a corner.
 */
#include "layout/layered/selfloops/SelfLoopType.h"

namespace kavel::layered::intermediate::loops {

std::optional<SelfLoopType> typeForSides(PortSideSet sides) {
    // Tested first because UNDEFINED would count as a side: together with NORTH it would pass for
    // a corner.
    if (sides.contains(PortSide::UNDEFINED)) return std::nullopt;
    switch (sides.size()) {
        case 1:
            return SelfLoopType::ONE_SIDE;
        case 2:
            if (sides == PortSides::SIDES_NORTH_SOUTH || sides == PortSides::SIDES_EAST_WEST)
                return SelfLoopType::TWO_SIDES_OPPOSING;
            return SelfLoopType::TWO_SIDES_CORNER;
        case 3:
            return SelfLoopType::THREE_SIDES;
        case 4:
            return SelfLoopType::FOUR_SIDES;
        default:
            return std::nullopt;
    }
}

}  // namespace kavel::layered::intermediate::loops
