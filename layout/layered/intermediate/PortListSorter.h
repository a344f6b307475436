// Brings every node's port list into the order its port constraints call
// for, just before crossing minimisation: grouped by side clockwise (ports
// without a side first), within a side by index or position where the
// constraints fix the order. Afterwards each node's side index is rebuilt,
// so later phases read a side's ports as one run of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate {

class PortListSorter final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Comparisons of two ports: negative puts a first, 0 is a tie.
    // Side ordinal of a minus that of b.
    static std::int64_t compareBySide(const LPort* a, const LPort* b);
    // The order of two ports of one side: 0 for different sides and for
    // nodes whose constraints leave the order free; by "port.index" for
    // fixedOrder (when both differ), else by position clockwise around the
    // node.
    static std::int64_t comparePorts(const LPort* a, const LPort* b);
    static std::int64_t compareBySideThenPorts(const LPort* a, const LPort* b);
    // East ports by descending, west ports by ascending count of edges not
    // marked reversed; 0 for other sides and for different sides.
    static std::int64_t compareByDegree(const LPort* a, const LPort* b);

    // Reverses ports[low, high) when it holds three ports or more.
    static void reverseRange(std::vector<LPort*>& ports, std::size_t low, std::size_t high);
};

}  // namespace kavel::layered::intermediate
