// The port list sorter brings every node's port list into the order its
// port constraints call for. So far this holds its within-side comparison,
// which crossing minimisation uses when it regroups the ports of a node.
#pragma once

#include <cstdint>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate {

class PortListSorter {
public:
    // The order of two ports of one side: 0 for different sides and for
    // nodes whose constraints leave the order free; by "port.index" for
    // fixedOrder (when both differ), else by position clockwise around the
    // node. Negative puts a first.
    static std::int64_t comparePorts(const LPort* a, const LPort* b);
};

}  // namespace kavel::layered::intermediate
