// Per node side, how many routing lanes the self-loops of one node use.
#pragma once

#include <array>

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::intermediate::loops {

struct RoutingSlotCountArray {
    // Indexed by the side's raw value; the UNDEFINED entry is kept like the others.
    std::array<int, 5> storage{};

    int& operator[](PortSide side) { return storage[static_cast<std::size_t>(side)]; }
    int operator[](PortSide side) const { return storage[static_cast<std::size_t>(side)]; }

    friend bool operator==(const RoutingSlotCountArray&, const RoutingSlotCountArray&) = default;
};

}  // namespace kavel::layered::intermediate::loops
