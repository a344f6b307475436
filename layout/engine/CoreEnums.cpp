/*
 * Answers questions about the layout enums by plain case analysis and bit masks, without changing
 * its arguments. Values with no meaningful answer map to UNDEFINED, or to themselves, rather than
 * raising an error. Some answers rest on the numeric order of the enumerators, and the set queries
 * on their bit positions, so the declarations and this code must change together. The one lasting
 * object here is the label side key, which is built on first use.
 */
#include "layout/engine/CoreEnums.h"

namespace kavel {

bool isHorizontal(Direction d) {
    return d == Direction::RIGHT || d == Direction::LEFT;
}
bool isVertical(Direction d) {
    return d == Direction::DOWN || d == Direction::UP;
}

// Applying it twice gives back the starting direction; UNDEFINED stays UNDEFINED.
Direction opposite(Direction d) {
    switch (d) {
        case Direction::RIGHT:
            return Direction::LEFT;
        case Direction::LEFT:
            return Direction::RIGHT;
        case Direction::DOWN:
            return Direction::UP;
        case Direction::UP:
            return Direction::DOWN;
        default:
            return Direction::UNDEFINED;
    }
}

bool isEndLabelPlacement(EdgeLabelPlacement p) {
    return p != EdgeLabelPlacement::center;
}

// One clockwise step, so four steps from a real side return to it. left() is the exact inverse,
// and two steps either way equal opposed().
PortSide right(PortSide s) {
    switch (s) {
        case PortSide::NORTH:
            return PortSide::EAST;
        case PortSide::EAST:
            return PortSide::SOUTH;
        case PortSide::SOUTH:
            return PortSide::WEST;
        case PortSide::WEST:
            return PortSide::NORTH;
        default:
            return PortSide::UNDEFINED;
    }
}

PortSide left(PortSide s) {
    switch (s) {
        case PortSide::NORTH:
            return PortSide::WEST;
        case PortSide::EAST:
            return PortSide::NORTH;
        case PortSide::SOUTH:
            return PortSide::EAST;
        case PortSide::WEST:
            return PortSide::SOUTH;
        default:
            return PortSide::UNDEFINED;
    }
}

PortSide opposed(PortSide s) {
    switch (s) {
        case PortSide::NORTH:
            return PortSide::SOUTH;
        case PortSide::EAST:
            return PortSide::WEST;
        case PortSide::SOUTH:
            return PortSide::NORTH;
        case PortSide::WEST:
            return PortSide::EAST;
        default:
            return PortSide::UNDEFINED;
    }
}

// Follows the y-down layout coordinates: DOWN, towards larger y, is SOUTH.
PortSide portSideFromDirection(Direction d) {
    switch (d) {
        case Direction::RIGHT:
            return PortSide::EAST;
        case Direction::LEFT:
            return PortSide::WEST;
        case Direction::DOWN:
            return PortSide::SOUTH;
        case Direction::UP:
            return PortSide::NORTH;
        default:
            return PortSide::UNDEFINED;
    }
}

bool areAdjacent(PortSide a, PortSide b) {
    // Without this guard two UNDEFINED sides would count as adjacent, because left(UNDEFINED) is
    // UNDEFINED too. An undefined b needs no guard: the neighbours of a real side are real.
    if (a == PortSide::UNDEFINED) return false;
    return b == left(a) || b == right(a);
}

bool isHorizontal(PortSide s) {
    return s == PortSide::EAST || s == PortSide::WEST;
}
bool isVertical(PortSide s) {
    return s == PortSide::NORTH || s == PortSide::SOUTH;
}

// UNKNOWN and INLINE have no counterpart and come back unchanged.
LabelSide opposite(LabelSide s) {
    if (s == LabelSide::ABOVE) return LabelSide::BELOW;
    if (s == LabelSide::BELOW) return LabelSide::ABOVE;
    return s;
}

bool isSideFixed(PortConstraints c) {
    // Relies on the declaration order: fixedSide, fixedOrder, fixedRatio and fixedPos are 2 to 5,
    // while undefined and free are 0 and 1. A stricter constraint thus implies a fixed side.
    return static_cast<int>(c) >= static_cast<int>(PortConstraints::fixedSide);
}
bool isRatioFixed(PortConstraints c) {
    return c == PortConstraints::fixedRatio;
}
bool isPosFixed(PortConstraints c) {
    return c == PortConstraints::fixedPos;
}

namespace {
int countOf(std::uint64_t bits, std::uint64_t mask) {
    return std::popcount(bits & mask);
}
}  // namespace

// At most one member may be set per group: inside or outside, horizontal, vertical. The empty set
// therefore passes, {hLeft, hRight} fails, and hPriority is not looked at.
bool isValid(NodeLabelPlacementSet p) {
    using P = NodeLabelPlacement;
    if (p.contains(P::inside) && p.contains(P::outside)) return false;
    if (countOf(p.bits(), NodeLabelPlacementSet{P::hLeft, P::hCenter, P::hRight}.bits()) > 1) return false;
    return countOf(p.bits(), NodeLabelPlacementSet{P::vTop, P::vCenter, P::vBottom}.bits()) <= 1;
}

// nextToPortIfPossible belongs to neither exclusive group, so it combines with the others freely.
bool isValid(PortLabelPlacementSet p) {
    using P = PortLabelPlacement;
    if (p.contains(P::outside) && p.contains(P::inside)) return false;
    return countOf(p.bits(),
                   PortLabelPlacementSet{P::alwaysSameSide, P::alwaysOtherSameSide, P::spaceEfficient}.bits()) <= 1;
}

// Fixed means that neither outside nor inside is set, so the empty set counts, and so does
// {alwaysSameSide}.
bool isFixed(PortLabelPlacementSet p) {
    return !p.contains(PortLabelPlacement::outside) && !p.contains(PortLabelPlacement::inside);
}

std::optional<SizeOptions> sizeOptionsValue(int ordinal) {
    // 8 is the ordinal of asymmetrical, the last member. The check comes before the cast so that
    // no value without an enumerator gets out.
    if (ordinal < 0 || ordinal > 8) return std::nullopt;
    return static_cast<SizeOptions>(ordinal);
}

ContentAlignmentSet contentAlignmentVertical(ContentAlignmentSet a) {
    // 0x07 keeps bits 0 to 2, the vertical members: {vTop, hLeft} is 0x11, and 0x11 & 0x07 leaves
    // 0x01, vTop.
    return ContentAlignmentSet::fromBits(a.bits() & 0x07);
}

ContentAlignmentSet contentAlignmentHorizontal(ContentAlignmentSet a) {
    // 0x70 keeps bits 4 to 6, the horizontal members; bit 3 falls outside both masks.
    return ContentAlignmentSet::fromBits(a.bits() & 0x70);
}

std::string contentAlignmentDescription(ContentAlignmentSet a) {
    // The output follows this table, vertical names first, whatever order the set was built in.
    static constexpr std::pair<ContentAlignment, const char*> names[] = {
        {ContentAlignment::vTop, "V_TOP"},       {ContentAlignment::vCenter, "V_CENTER"},
        {ContentAlignment::vBottom, "V_BOTTOM"}, {ContentAlignment::hLeft, "H_LEFT"},
        {ContentAlignment::hCenter, "H_CENTER"}, {ContentAlignment::hRight, "H_RIGHT"},
    };
    std::string out;
    for (const auto& [member, name] : names) {
        if (!a.contains(member)) continue;
        // An empty string means that nothing has been written yet, so the first name gets the
        // opening brace and later ones a comma.
        out += out.empty() ? "{" : ", ";
        out += name;
    }
    return out.empty() ? "[]" : out + "}";
}

const Property<LabelSide>& LABEL_SIDE() {
    // Built on the first call, so code running during static initialisation can use the key
    // without depending on the order in which source files are set up. Later calls return the same
    // object.
    static const Property<LabelSide> key("org.kavel.vaz.labelSide", LabelSide::UNKNOWN);
    return key;
}

}  // namespace kavel
