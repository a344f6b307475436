// After edge routing, orders the end labels inside each end-label cell where
// labels of more than one edge meet at a port: grouped by edge, the groups in
// the order of the edges' ends in the layering.
#pragma once

#include <memory>
#include <vector>

#include "layout/engine/GraphAdapters.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/nodespacing/LabelCell.h"

namespace kavel::layered::intermediate {

class EndLabelSorter final : public ILayoutProcessor {
public:
    // The labels of one edge in a cell, in cell order.
    struct LabelGroup {
        LEdge* edge = nullptr;
        std::vector<std::shared_ptr<LabelAdapter>> labels;
    };

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Sorts the node's cells; `numbered` tells whether the graph's nodes and
    // ports carry the running number already (it does not change while the
    // sorter runs, so one numbering serves every node).
    static void processNode(LNode& node, bool& numbered);
    // Labels of more than one edge meet at the port.
    static bool needsSorting(const LPort& port);
    // Numbers nodes and ports of the graph in one sequence: each node, then
    // its ports, layer by layer.
    static void initialize(LGraph& graph);
    static void sort(nodespacing::LabelCell& cell);
    // One group per edge, in the order the edges first appear in the cell.
    static std::vector<LabelGroup> createLabelGroups(const nodespacing::LabelCell& cell);
    static bool LABEL_GROUP_COMPARATOR(const LabelGroup& a, const LabelGroup& b);
};

}  // namespace kavel::layered::intermediate
