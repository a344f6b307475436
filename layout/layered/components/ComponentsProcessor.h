// Splits a layered graph into its connected components before the phases
// run, and packs the laid-out components back into it afterwards.
//
// This is the least the driver needs: components are found as they will be,
// but they are packed in one row, left to right, with the component spacing
// between them. The graph placers that pack by rows, model order and
// component groups replace the packing here.
#pragma once

#include <vector>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel {

class ComponentsProcessor {
public:
    // The graphs to lay out one by one: the graph itself when it is not
    // split; otherwise one new graph per component (with a copy of the
    // graph's properties and padding), whose nodes now name it as their
    // graph. The graph's own node list is left as it was.
    std::vector<LGraph*> split(LGraph& graph);
    // Moves the laid-out components' nodes back into the target and sizes it.
    void combine(const std::vector<LGraph*>& components, LGraph& target);
};

}  // namespace kavel
