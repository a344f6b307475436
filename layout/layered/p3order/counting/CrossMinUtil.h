// A node's ports of one side in reading order: NORTH and SOUTH left to
// right, EAST and WEST top to bottom (the port list runs clockwise).
#pragma once

#include <span>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::p3order::counting {

struct CrossMinUtil {
    // Calls fn for each port of the side in that order.
    template <class Fn>
    static void forEachInNorthSouthEastWestOrder(LNode& node, PortSide side, Fn&& fn) {
        if (side == PortSide::UNDEFINED) return;
        std::span<LPort* const> ports = node.getPortSideView(side);
        if (side == PortSide::NORTH || side == PortSide::EAST) {
            for (LPort* port : ports) fn(port);
        } else {
            for (auto it = ports.rbegin(); it != ports.rend(); ++it) fn(*it);
        }
    }
};

}  // namespace kavel::layered::p3order::counting
