/*
 * Gathers the ports the header's visitor passes into a vector, in the same order; an UNDEFINED
 * side gives an empty one.
 */
#include "layout/layered/p3order/counting/CrossMinUtil.h"

namespace kavel::layered::p3order::counting {

std::vector<LPort*> CrossMinUtil::inNorthSouthEastWestOrder(LNode& node, PortSide side) {
    std::vector<LPort*> result;
    forEachInNorthSouthEastWestOrder(node, side, [&](LPort* port) { result.push_back(port); });
    return result;
}

}  // namespace kavel::layered::p3order::counting
