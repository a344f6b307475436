// The 21 places a node label can go (12 outside the node, 9 inside) and
// UNDEFINED, with the alignments, side and grid cell each implies.
#pragma once

#include <array>

#include "layout/core/Enum.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/nodespacing/Cell.h"

namespace kavel::layered::nodespacing {

enum class NodeLabelLocation {
    OUT_T_L,
    OUT_T_C,
    OUT_T_R,
    OUT_B_L,
    OUT_B_C,
    OUT_B_R,
    OUT_L_T,
    OUT_L_C,
    OUT_L_B,
    OUT_R_T,
    OUT_R_C,
    OUT_R_B,
    IN_T_L,
    IN_T_C,
    IN_T_R,
    IN_C_L,
    IN_C_C,
    IN_C_R,
    IN_B_L,
    IN_B_C,
    IN_B_R,
    UNDEFINED
};

namespace NodeLabelLocations {

inline constexpr int count = 22;
// The 22 cases in declaration order.
std::array<NodeLabelLocation, count> allCases();

// The side an outside location lies on; UNDEFINED for inside locations.
PortSide getOutsideSide(NodeLabelLocation location);
HorizontalLabelAlignment getHorizontalAlignment(NodeLabelLocation location);
VerticalLabelAlignment getVerticalAlignment(NodeLabelLocation location);
ContainerArea getContainerRow(NodeLabelLocation location);
ContainerArea getContainerColumn(NodeLabelLocation location);
bool isInsideLocation(NodeLabelLocation location);
bool isOutsideLocation(NodeLabelLocation location);

// The location a placement asks for: the row from vTop, vBottom, vCenter (in
// that precedence), the column from hLeft, hCenter, else the third; with
// inside an inside location, else an outside one. UNDEFINED without a
// vertical or without a horizontal member.
NodeLabelLocation fromNodeLabelPlacement(NodeLabelPlacementSet placement);

}  // namespace NodeLabelLocations

}  // namespace kavel::layered::nodespacing

KAVEL_ENUM(kavel::layered::nodespacing::NodeLabelLocation, "OUT_T_L", "OUT_T_C", "OUT_T_R", "OUT_B_L", "OUT_B_C",
           "OUT_B_R", "OUT_L_T", "OUT_L_C", "OUT_L_B", "OUT_R_T", "OUT_R_C", "OUT_R_B", "IN_T_L", "IN_T_C", "IN_T_R",
           "IN_C_L", "IN_C_C", "IN_C_R", "IN_B_L", "IN_B_C", "IN_B_R", "UNDEFINED");
