// Creates the four atomic cells that reserve room inside the node for the
// ports of each side and their inside labels, and sets up their paddings.
#pragma once

#include "layout/engine/CoreEnums.h"
#include "layout/layered/nodespacing/Cell.h"

namespace kavel::layered::nodespacing {

class NodeContext;
class StripContainerCell;

class InsidePortLabelCellCreator {
public:
    InsidePortLabelCellCreator() = delete;

    static void createInsidePortLabelCells(NodeContext& context);
    static void createInsidePortLabelCell(NodeContext& context, StripContainerCell& container, ContainerArea area,
                                          PortSide side);
    static void setupNorthOrSouthPortLabelCell(NodeContext& context, PortSide side);
    static void setupEastOrWestPortLabelCell(NodeContext& context, PortSide side);
    // East and west cells grow to the widest inside label cell of their side.
    static void calculateWidthDueToLabels(NodeContext& context, PortSide side);
    static void setupTopAndBottomPadding(NodeContext& context, PortSide side);
};

}  // namespace kavel::layered::nodespacing
