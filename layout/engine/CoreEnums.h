// The value types of the core layout options: directions, sides, routing
// styles, constraints and placements, with the helper queries the layout
// phases rely on. Bit sets are EnumSet over a member enumeration whose
// ordinal is the bit position (so raw values match the documented bits).
#pragma once

#include <string>

#include "layout/core/Enum.h"
#include "layout/core/Property.h"

namespace kavel {

// UNDEFINED comes first and so has the value 0, which is what a value-initialised Direction holds.
enum class Direction { UNDEFINED, RIGHT, LEFT, DOWN, UP };
enum class EdgeRouting { UNDEFINED, POLYLINE, ORTHOGONAL, SPLINES };
// The real sides run clockwise from NORTH. In a PortSideSet, UNDEFINED takes bit 0, so NORTH is
// 0x02, EAST 0x04, SOUTH 0x08 and WEST 0x10.
enum class PortSide { UNDEFINED, NORTH, EAST, SOUTH, WEST };
// Not interchangeable by number with ShapeCoords: parent is 2 here but 1 there, because container
// takes the slot before it.
enum class EdgeCoords { inherit, container, parent, root };
enum class ShapeCoords { inherit, parent, root };
// The upper-case names are aliases with the same values, so a switch cannot list both center and
// CENTER as cases.
enum class EdgeLabelPlacement { center, head, tail, CENTER = center, HEAD = head, TAIL = tail };
enum class EdgeType { none, directed, undirected, association, generalization, dependency };
enum class HierarchyHandling {
    inherit,
    includeChildren,
    separateChildren,
    INHERIT = inherit,
    INCLUDE_CHILDREN = includeChildren,
    SEPARATE_CHILDREN = separateChildren
};
enum class LabelSide { UNKNOWN, ABOVE, BELOW, INLINE };
enum class PortAlignment { distributed, justified, begin, center, end };
// The order carries meaning: isSideFixed() takes everything from fixedSide upwards as fixing the
// side. A new constraint must be placed on the correct side of that line.
enum class PortConstraints {
    undefined,
    free,
    fixedSide,
    fixedOrder,
    fixedRatio,
    fixedPos,
    UNDEFINED = undefined,
    FREE = free,
    FIXED_SIDE = fixedSide,
    FIXED_ORDER = fixedOrder,
    FIXED_RATIO = fixedRatio,
    FIXED_POS = fixedPos
};
enum class TopdownNodeTypes { PARALLEL_NODE, HIERARCHICAL_NODE, ROOT_NODE };
enum class Alignment { automatic, left, right, top, bottom, center };

// Members of the bit sets (bit = 1 << ordinal).
enum class NodeLabelPlacement { hLeft, hCenter, hRight, vTop, vCenter, vBottom, inside, outside, hPriority };
// Positions decide the raw bits, from outside = 0x01 to spaceEfficient = 0x20. Inserting a member
// in the middle would change the meaning of raw values already stored.
enum class PortLabelPlacement {
    outside,
    inside,
    nextToPortIfPossible,
    alwaysSameSide,
    alwaysOtherSameSide,
    spaceEfficient
};
enum class SizeConstraint { ports, portLabels, nodeLabels, minimumSize };
// asymmetrical has ordinal 8, the upper limit written into sizeOptionsValue(); a member added
// after it needs that limit raised as well.
enum class SizeOptions {
    defaultMinimumSize,
    minimumSizeAccountsForPadding,
    computePadding,
    outsideNodeLabelsOverhang,
    portsOverhang,
    uniformPortSpacing,
    spaceEfficientPortLabels,
    forceTabularNodeLabels,
    asymmetrical
};
// Bit 3 (0x08) belongs to no member.
enum class ContentAlignment { vTop = 0, vCenter = 1, vBottom = 2, hLeft = 4, hCenter = 5, hRight = 6 };

}  // namespace kavel

// The names are given in ordinal order, so each list must change together with its enum. The macro
// calls stand outside the namespace, hence the qualified type names.
KAVEL_ENUM(kavel::Direction, "UNDEFINED", "RIGHT", "LEFT", "DOWN", "UP");
KAVEL_ENUM(kavel::EdgeRouting, "UNDEFINED", "POLYLINE", "ORTHOGONAL", "SPLINES");
KAVEL_ENUM(kavel::PortSide, "UNDEFINED", "NORTH", "EAST", "SOUTH", "WEST");
KAVEL_ENUM(kavel::EdgeCoords, "inherit", "container", "parent", "root");
KAVEL_ENUM(kavel::ShapeCoords, "inherit", "parent", "root");
KAVEL_ENUM_ANY_LETTER_CASE(kavel::EdgeLabelPlacement, "center", "head", "tail");
KAVEL_ENUM(kavel::EdgeType, "none", "directed", "undirected", "association", "generalization", "dependency");
// Three names serve six enumerators, because the upper-case aliases share the values of the first
// three.
KAVEL_ENUM(kavel::HierarchyHandling, "inherit", "includeChildren", "separateChildren");
KAVEL_ENUM(kavel::LabelSide, "UNKNOWN", "ABOVE", "BELOW", "INLINE");
KAVEL_ENUM(kavel::PortAlignment, "distributed", "justified", "begin", "center", "end");
// Six names for the ordinals 0 to 5; as above, the aliases get no entries of their own.
KAVEL_ENUM(kavel::PortConstraints, "undefined", "free", "fixedSide", "fixedOrder", "fixedRatio", "fixedPos");
KAVEL_ENUM(kavel::TopdownNodeTypes, "PARALLEL_NODE", "HIERARCHICAL_NODE", "ROOT_NODE");
KAVEL_ENUM(kavel::Alignment, "automatic", "left", "right", "top", "bottom", "center");
KAVEL_ENUM(kavel::NodeLabelPlacement, "hLeft", "hCenter", "hRight", "vTop", "vCenter", "vBottom", "inside", "outside",
           "hPriority");
KAVEL_ENUM(kavel::PortLabelPlacement, "outside", "inside", "nextToPortIfPossible", "alwaysSameSide",
           "alwaysOtherSameSide", "spaceEfficient");
KAVEL_ENUM(kavel::SizeConstraint, "ports", "portLabels", "nodeLabels", "minimumSize");
KAVEL_ENUM(kavel::SizeOptions, "defaultMinimumSize", "minimumSizeAccountsForPadding", "computePadding",
           "outsideNodeLabelsOverhang", "portsOverhang", "uniformPortSpacing", "spaceEfficientPortLabels",
           "forceTabularNodeLabels", "asymmetrical");
// The fourth entry holds the place of ordinal 3, which the enum skips. Without it hLeft, hCenter
// and hRight would each slide one position down from 4, 5 and 6.
KAVEL_ENUM(kavel::ContentAlignment, "vTop", "vCenter", "vBottom", "", "hLeft", "hCenter", "hRight");

namespace kavel {

using NodeLabelPlacementSet = EnumSet<NodeLabelPlacement>;
using PortLabelPlacementSet = EnumSet<PortLabelPlacement>;
using SizeConstraintSet = EnumSet<SizeConstraint>;
using SizeOptionsSet = EnumSet<SizeOptions>;
using ContentAlignmentSet = EnumSet<ContentAlignment>;
using PortSideSet = EnumSet<PortSide>;

// Direction
bool isHorizontal(Direction d);
bool isVertical(Direction d);
Direction opposite(Direction d);

bool isEndLabelPlacement(EdgeLabelPlacement p);

// PortSide
PortSide right(PortSide s);  // next side clockwise
PortSide left(PortSide s);   // next side anticlockwise
// UNDEFINED has no opposite and stays UNDEFINED.
PortSide opposed(PortSide s);
PortSide portSideFromDirection(Direction d);
// True for sides that share a corner: NORTH with EAST or WEST, but not with SOUTH or with itself.
// An UNDEFINED side is adjacent to nothing.
bool areAdjacent(PortSide a, PortSide b);
bool isHorizontal(PortSide s);
bool isVertical(PortSide s);

LabelSide opposite(LabelSide s);

// Also true for fixedOrder, fixedRatio and fixedPos, unlike the two queries below, which each
// match a single constraint.
bool isSideFixed(PortConstraints c);
bool isRatioFixed(PortConstraints c);
bool isPosFixed(PortConstraints c);

// Rejects contradictory combinations, such as inside together with outside. An empty set is valid,
// so a true result does not mean that a placement was chosen.
bool isValid(NodeLabelPlacementSet placement);
bool isValid(PortLabelPlacementSet placement);
bool isFixed(PortLabelPlacementSet placement);

// The member of bit 1 << ordinal, for ordinals 0 to 8 (else none).
std::optional<SizeOptions> sizeOptionsValue(int ordinal);

// The vertical and horizontal parts never overlap, so a set of known members can be split with
// these two and put together again without loss.
ContentAlignmentSet contentAlignmentVertical(ContentAlignmentSet a);
ContentAlignmentSet contentAlignmentHorizontal(ContentAlignmentSet a);
// "{V_TOP, H_LEFT}", or "[]" without member bits.
std::string contentAlignmentDescription(ContentAlignmentSet a);

namespace SizeConstraints {
// ports is bit 0 and minimumSize bit 3, so the raw value is 0x01 + 0x08 = 0x09.
inline constexpr SizeConstraintSet minimumSizeWithPorts{SizeConstraint::ports, SizeConstraint::minimumSize};
// Contains all four members, raw value 0x0F; a constraint added to the enum is not included by
// itself.
inline constexpr SizeConstraintSet free{SizeConstraint::ports, SizeConstraint::portLabels, SizeConstraint::nodeLabels,
                                        SizeConstraint::minimumSize};
inline constexpr SizeConstraintSet minimumSizeOnly{SizeConstraint::minimumSize};
}  // namespace SizeConstraints

namespace NodeLabelPlacements {
using P = NodeLabelPlacement;
// Each constant in this group names one side of the border, one vertical and one horizontal
// position, and so passes isValid(). Here that is 0x40 + 0x08 + 0x01 = 0x49.
inline constexpr NodeLabelPlacementSet insideTopLeft{P::inside, P::vTop, P::hLeft};
inline constexpr NodeLabelPlacementSet insideTopCenter{P::inside, P::vTop, P::hCenter};
inline constexpr NodeLabelPlacementSet insideTopRight{P::inside, P::vTop, P::hRight};
inline constexpr NodeLabelPlacementSet insideCenter{P::inside, P::vCenter, P::hCenter};
inline constexpr NodeLabelPlacementSet insideBottomLeft{P::inside, P::vBottom, P::hLeft};
inline constexpr NodeLabelPlacementSet insideBottomCenter{P::inside, P::vBottom, P::hCenter};
inline constexpr NodeLabelPlacementSet insideBottomRight{P::inside, P::vBottom, P::hRight};
// Raw value 0x80 + 0x08 + 0x01 = 0x89. The outside group has top and bottom rows but no vCenter
// entry, unlike the inside one.
inline constexpr NodeLabelPlacementSet outsideTopLeft{P::outside, P::vTop, P::hLeft};
inline constexpr NodeLabelPlacementSet outsideTopCenter{P::outside, P::vTop, P::hCenter};
inline constexpr NodeLabelPlacementSet outsideTopRight{P::outside, P::vTop, P::hRight};
inline constexpr NodeLabelPlacementSet outsideBottomLeft{P::outside, P::vBottom, P::hLeft};
inline constexpr NodeLabelPlacementSet outsideBottomCenter{P::outside, P::vBottom, P::hCenter};
inline constexpr NodeLabelPlacementSet outsideBottomRight{P::outside, P::vBottom, P::hRight};
}  // namespace NodeLabelPlacements

namespace ContentAlignments {
using C = ContentAlignment;
// Raw value 0x01 + 0x10 = 0x11, as hLeft sits at bit 4 and not at bit 3.
inline constexpr ContentAlignmentSet topLeft{C::vTop, C::hLeft};
inline constexpr ContentAlignmentSet topCenter{C::vTop, C::hCenter};
inline constexpr ContentAlignmentSet centerCenter{C::vCenter, C::hCenter};
inline constexpr ContentAlignmentSet bottomRight{C::vBottom, C::hRight};
}  // namespace ContentAlignments

// The sixteen sets of real sides (immutable constants).
namespace PortSides {
using S = PortSide;
// None of these sets contains UNDEFINED, so bit 0 is clear throughout. Being inline constexpr,
// each is a single object shared by the source files that include this header.
inline constexpr PortSideSet SIDES_NONE{};
inline constexpr PortSideSet SIDES_NORTH{S::NORTH};
inline constexpr PortSideSet SIDES_EAST{S::EAST};
inline constexpr PortSideSet SIDES_SOUTH{S::SOUTH};
inline constexpr PortSideSet SIDES_WEST{S::WEST};
// Raw value 0x02 + 0x08 = 0x0A. The order in the name has no effect on the value.
inline constexpr PortSideSet SIDES_NORTH_SOUTH{S::NORTH, S::SOUTH};
inline constexpr PortSideSet SIDES_EAST_WEST{S::EAST, S::WEST};
inline constexpr PortSideSet SIDES_NORTH_WEST{S::NORTH, S::WEST};
inline constexpr PortSideSet SIDES_NORTH_EAST{S::NORTH, S::EAST};
inline constexpr PortSideSet SIDES_SOUTH_WEST{S::SOUTH, S::WEST};
inline constexpr PortSideSet SIDES_EAST_SOUTH{S::EAST, S::SOUTH};
inline constexpr PortSideSet SIDES_NORTH_EAST_WEST{S::NORTH, S::EAST, S::WEST};
inline constexpr PortSideSet SIDES_EAST_SOUTH_WEST{S::EAST, S::SOUTH, S::WEST};
inline constexpr PortSideSet SIDES_NORTH_SOUTH_WEST{S::NORTH, S::SOUTH, S::WEST};
inline constexpr PortSideSet SIDES_NORTH_EAST_SOUTH{S::NORTH, S::EAST, S::SOUTH};
// The union of the four real sides, 0x1E.
inline constexpr PortSideSet SIDES_NORTH_EAST_SOUTH_WEST{S::NORTH, S::EAST, S::SOUTH, S::WEST};
}  // namespace PortSides

// The key of a label's side, "org.kavel.vaz.labelSide" (default UNKNOWN).
const Property<LabelSide>& LABEL_SIDE();

}  // namespace kavel
