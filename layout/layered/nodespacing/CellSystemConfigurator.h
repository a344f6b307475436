// Decides which cells of a node's cell system count for its minimum size,
// and gives the east and west inside port label cells common vertical
// paddings.
#pragma once

namespace kavel::layered::nodespacing {

class NodeContext;

class CellSystemConfigurator {
public:
    CellSystemConfigurator() = delete;

    static void configureCellSystemSizeContributions(NodeContext& context);
    static void updateVerticalInsidePortLabelCellPadding(NodeContext& context);
};

}  // namespace kavel::layered::nodespacing
