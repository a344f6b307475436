// Before node placement, reserves room for the head and tail labels of
// edges beside the node where they end: per port one label cell holding
// them, placed outside the node's margin and beside the edge, remembered on
// the node ("endLabels"), with the node's margins grown to hold the cells.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/nodespacing/LabelCell.h"

namespace kavel::layered::intermediate {

class EndLabelCells;

class EndLabelPreprocessor final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    void processNode(LNode& node, bool vertical, double edgeLabelSpacing, double labelLabelSpacing);
    // The end labels that sit at the port (tail labels of its outgoing edges,
    // head labels of its incoming ones, also those of the ports its port
    // dummy holds for it); none when the port has no edge at all.
    static std::optional<std::vector<LLabel*>> gatherLabels(LPort& port);
    // Appends the port's end labels to the list; answers the largest
    // thickness among the port's edges, -1 when it has none.
    static double gatherLabels(LPort& port, std::vector<LLabel*>& targetList);
    static std::shared_ptr<nodespacing::LabelCell> createConfiguredLabelCell(
        const std::optional<std::vector<LLabel*>>& labels, bool vertical, double labelLabelSpacing);
    // Places every cell of the node.
    static void placeLabels(LNode& node, const EndLabelCells& cells, double edgeLabelSpacing);
    // Places the port's cell relative to its node, by the side of its labels.
    static void placeLabels(LPort& port, nodespacing::LabelCell& cell, double edgeLabelSpacing);
    static void updateNodeMargins(LNode& node, const EndLabelCells& cells);
    // The side of the cell's first label; ABOVE without labels or side.
    static LabelSide getLabelSide(const nodespacing::LabelCell& cell);
    static double maxEdgeThickness(const LPort& port);

    // Places the node's cells again from its margins without them, once the
    // label side selection has given the labels their sides.
    static void placeLabelsBySide(LNode& node, double edgeLabelSpacing);
};

}  // namespace kavel::layered::intermediate
