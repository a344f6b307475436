// Places the outside node label containers around the node once its size is
// known, then lays out the labels of every node label cell and port label
// cell.
#pragma once

#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

class NodeContext;

class LabelPlacer {
public:
    LabelPlacer() = delete;

    static void placeLabels(NodeContext& context);
    static void placeOuterNodeLabelContainers(NodeContext& context);
    // North and south containers: as wide as the node (wider with overhang),
    // centred on it, directly above or below it.
    static void placeHorizontalOuterNodeLabelContainer(NodeContext& context, bool outerNodeLabelsOverhang,
                                                       PortSide portSide);
    // East and west containers, the mirror.
    static void placeVerticalOuterNodeLabelContainer(NodeContext& context, bool outerNodeLabelsOverhang,
                                                     PortSide portSide);
};

}  // namespace kavel::layered::nodespacing
