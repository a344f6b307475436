// Builds the node label cells of a node: the inside label grid in the middle
// row, the four outside containers, and one label cell per location that
// receives a label.
#pragma once

#include <memory>

#include "layout/engine/GraphAdapters.h"
#include "layout/layered/nodespacing/NodeLabelLocation.h"

namespace kavel::layered::nodespacing {

class NodeContext;
class LabelCell;

class NodeLabelCellCreator {
public:
    NodeLabelCellCreator() = delete;

    // With onlyInside only the inside grid and inside labels; labels are
    // stacked in horizontal layout mode, side by side otherwise.
    static void createNodeLabelCells(NodeContext& context, bool onlyInside, bool horizontalLayoutMode);
    static void createNodeLabelCellContainers(NodeContext& context, bool onlyInside);
    static void handleNodeLabel(NodeContext& context, const std::shared_ptr<LabelAdapter>& label, bool onlyInside,
                                bool horizontalLayoutMode);
    // The location's cell, created and put into its container on first use.
    static std::shared_ptr<LabelCell> retrieveNodeLabelCell(NodeContext& context, NodeLabelLocation location,
                                                            bool horizontalLayoutMode);
};

}  // namespace kavel::layered::nodespacing
