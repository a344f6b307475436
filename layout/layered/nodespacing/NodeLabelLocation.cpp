// The table of node label locations and the choice of a location from a
// placement.
#include "layout/layered/nodespacing/NodeLabelLocation.h"

namespace kavel::layered::nodespacing::NodeLabelLocations {

namespace {

using L = NodeLabelLocation;
using H = HorizontalLabelAlignment;
using V = VerticalLabelAlignment;
using A = ContainerArea;

struct Row {
    PortSide side;
    H horizontal;
    V vertical;
    A row;
    A column;
};

// Indexed by the location's ordinal. The inside centre row is vertically
// centred: a label asked to sit in the middle of its node sits there.
constexpr Row kTable[count] = {
    {PortSide::NORTH, H::left, V::top, A::begin, A::begin},             // OUT_T_L
    {PortSide::NORTH, H::center, V::top, A::begin, A::center},          // OUT_T_C
    {PortSide::NORTH, H::right, V::top, A::begin, A::end},              // OUT_T_R
    {PortSide::SOUTH, H::left, V::bottom, A::end, A::begin},            // OUT_B_L
    {PortSide::SOUTH, H::center, V::bottom, A::end, A::center},         // OUT_B_C
    {PortSide::SOUTH, H::right, V::bottom, A::end, A::end},             // OUT_B_R
    {PortSide::WEST, H::left, V::top, A::begin, A::begin},              // OUT_L_T
    {PortSide::WEST, H::left, V::center, A::center, A::begin},          // OUT_L_C
    {PortSide::WEST, H::left, V::bottom, A::end, A::begin},             // OUT_L_B
    {PortSide::EAST, H::right, V::top, A::begin, A::end},               // OUT_R_T
    {PortSide::EAST, H::right, V::center, A::center, A::end},           // OUT_R_C
    {PortSide::EAST, H::right, V::bottom, A::end, A::end},              // OUT_R_B
    {PortSide::UNDEFINED, H::left, V::top, A::begin, A::begin},         // IN_T_L
    {PortSide::UNDEFINED, H::center, V::top, A::begin, A::center},      // IN_T_C
    {PortSide::UNDEFINED, H::right, V::top, A::begin, A::end},          // IN_T_R
    {PortSide::UNDEFINED, H::left, V::center, A::center, A::begin},     // IN_C_L
    {PortSide::UNDEFINED, H::center, V::center, A::center, A::center},  // IN_C_C
    {PortSide::UNDEFINED, H::right, V::center, A::center, A::end},      // IN_C_R
    {PortSide::UNDEFINED, H::left, V::bottom, A::end, A::begin},        // IN_B_L
    {PortSide::UNDEFINED, H::center, V::bottom, A::end, A::center},     // IN_B_C
    {PortSide::UNDEFINED, H::right, V::bottom, A::end, A::end},         // IN_B_R
    {PortSide::UNDEFINED, H::center, V::center, A::center, A::center},  // UNDEFINED
};

const Row& row(L location) {
    return kTable[static_cast<int>(location)];
}

}  // namespace

std::array<NodeLabelLocation, count> allCases() {
    std::array<NodeLabelLocation, count> cases{};
    for (int i = 0; i < count; ++i) cases[i] = static_cast<L>(i);
    return cases;
}

PortSide getOutsideSide(L location) {
    return row(location).side;
}
HorizontalLabelAlignment getHorizontalAlignment(L location) {
    return row(location).horizontal;
}
VerticalLabelAlignment getVerticalAlignment(L location) {
    return row(location).vertical;
}
ContainerArea getContainerRow(L location) {
    return row(location).row;
}
ContainerArea getContainerColumn(L location) {
    return row(location).column;
}
bool isInsideLocation(L location) {
    return location >= L::IN_T_L && location <= L::IN_B_R;
}
bool isOutsideLocation(L location) {
    return location <= L::OUT_R_B;
}

NodeLabelLocation fromNodeLabelPlacement(NodeLabelPlacementSet placement) {
    using P = NodeLabelPlacement;
    int rowIndex;
    if (placement.contains(P::vTop)) {
        rowIndex = 0;
    } else if (placement.contains(P::vBottom)) {
        rowIndex = 2;
    } else if (placement.contains(P::vCenter)) {
        rowIndex = 1;
    } else {
        return L::UNDEFINED;
    }
    int column;
    if (placement.contains(P::hLeft)) {
        column = 0;
    } else if (placement.contains(P::hCenter)) {
        column = 1;
    } else if (placement.contains(P::hRight)) {
        column = 2;
    } else {
        return L::UNDEFINED;
    }
    if (placement.contains(P::inside)) {
        static constexpr L inside[3][3] = {
            {L::IN_T_L, L::IN_T_C, L::IN_T_R}, {L::IN_C_L, L::IN_C_C, L::IN_C_R}, {L::IN_B_L, L::IN_B_C, L::IN_B_R}};
        return inside[rowIndex][column];
    }
    // Outside and vertically centred the label goes beside the node, on the
    // side it asks for, centred on it; an outside label centred both ways has
    // no place of its own and goes to the left.
    static constexpr L outside[3][3] = {{L::OUT_T_L, L::OUT_T_C, L::OUT_T_R},
                                        {L::OUT_L_C, L::OUT_L_C, L::OUT_R_C},
                                        {L::OUT_B_L, L::OUT_B_C, L::OUT_B_R}};
    return outside[rowIndex][column];
}

}  // namespace kavel::layered::nodespacing::NodeLabelLocations
