/*
 * Pins the option enums, their bit sets and text forms, and the defaults of the core and layered
 * option keys. Option tests work through a property holder: a key reads the value stored under its
 * id, or falls back on its own default when there is none. Core and layered keys with the same id
 * therefore see each other's values, while their defaults may differ. Each test starts from an
 * empty holder, so defaults have to be read before anything is set.
 */
#include <gtest/gtest.h>

#include <limits>

#include "layout/kavel.h"

namespace kavel {
namespace {

using layered::options::LayeredOptions;

TEST(CoreEnumsTest, DirectionAndSideArithmetic) {
    // The four real sides form a ring, so four right turns lead back to the start. UNDEFINED is
    // not part of the ring and is checked apart.
    for (PortSide s : {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST}) {
        EXPECT_EQ(right(right(right(right(s)))), s);
        EXPECT_EQ(opposed(opposed(s)), s);
        EXPECT_EQ(left(right(s)), s);
    }
    EXPECT_EQ(right(PortSide::UNDEFINED), PortSide::UNDEFINED);
    EXPECT_EQ(portSideFromDirection(Direction::UNDEFINED), PortSide::UNDEFINED);
    EXPECT_EQ(portSideFromDirection(Direction::UP), PortSide::NORTH);
    EXPECT_FALSE(areAdjacent(PortSide::NORTH, PortSide::NORTH));
    EXPECT_FALSE(areAdjacent(PortSide::NORTH, PortSide::SOUTH));
    // An undefined side is adjacent to nothing, whichever argument it is, so both orders are
    // checked.
    EXPECT_FALSE(areAdjacent(PortSide::UNDEFINED, PortSide::NORTH));
    EXPECT_FALSE(areAdjacent(PortSide::NORTH, PortSide::UNDEFINED));
    // Both neighbours in the ring count, including the step between NORTH and WEST that wraps
    // around.
    EXPECT_TRUE(areAdjacent(PortSide::NORTH, PortSide::WEST));
    EXPECT_TRUE(areAdjacent(PortSide::NORTH, PortSide::EAST));
    EXPECT_EQ(opposite(Direction::UNDEFINED), Direction::UNDEFINED);
    EXPECT_EQ(opposite(Direction::DOWN), Direction::UP);
    EXPECT_TRUE(isHorizontal(Direction::LEFT));
    // A false result does not mean vertical, since the direction may be undefined.
    EXPECT_FALSE(isHorizontal(Direction::UNDEFINED));
    EXPECT_TRUE(isVertical(PortSide::SOUTH));
    EXPECT_EQ(opposite(LabelSide::INLINE), LabelSide::INLINE);
    EXPECT_FALSE(isSideFixed(PortConstraints::free));
    EXPECT_TRUE(isSideFixed(PortConstraints::fixedPos));
    // fixedPos fixes the side but does not count as ratio-fixed, so neither query can stand in for
    // the other.
    EXPECT_FALSE(isRatioFixed(PortConstraints::fixedPos));
    EXPECT_TRUE(isEndLabelPlacement(EdgeLabelPlacement::HEAD));
}

TEST(CoreEnumsTest, EnumTextIsExactForOptionDescriptions) {
    const EnumInfo& info = EnumTraits<Direction>::info();
    EXPECT_EQ(info.ordinalOfExact("RIGHT"), 1);
    // Ordinal 0 is a real match. Callers must test whether the optional holds a value, not whether
    // the number is nonzero.
    EXPECT_EQ(info.ordinalOfExact("UNDEFINED"), 0);
    EXPECT_FALSE(info.ordinalOfExact("Right"));
    EXPECT_FALSE(info.ordinalOfExact(" RIGHT"));
    // Option values also take the upper-snake aliases, but each name exactly
    // as written; only the edge label placement and side selection take any
    // letter case.
    EXPECT_EQ(enumFromName<PortConstraints>("FIXED_SIDE"), PortConstraints::fixedSide);
    EXPECT_EQ(enumFromName<PortConstraints>("fixedSide"), PortConstraints::fixedSide);
    EXPECT_EQ(enumFromName<HierarchyHandling>("INCLUDE_CHILDREN"), HierarchyHandling::includeChildren);
    EXPECT_FALSE(enumFromName<Direction>(" RIGHT"));
    EXPECT_FALSE(enumFromName<Direction>("down"));
    EXPECT_FALSE(enumFromName<EdgeRouting>("Orthogonal"));
    EXPECT_FALSE(enumFromName<PortConstraints>("fixed_side"));
    EXPECT_EQ(enumFromName<layered::options::EdgeLabelSideSelection>("smart_down"),
              layered::options::EdgeLabelSideSelection::SMART_DOWN);
    EXPECT_EQ(enumFromName<EdgeLabelPlacement>("Head"), EdgeLabelPlacement::head);
}

TEST(CoreEnumsTest, BitSetsKeepTheirRawValues) {
    using NLP = NodeLabelPlacement;
    // These literals tie each combination to its bits: 0x52 is 0x40 + 0x10 + 0x02. Giving a flag
    // another bit would change the meaning of any value kept as a raw number.
    EXPECT_EQ(NodeLabelPlacements::insideCenter.bits(), 0x52u);
    EXPECT_EQ(NodeLabelPlacements::outsideBottomRight.bits(), 0xA4u);
    EXPECT_EQ(SizeConstraints::minimumSizeWithPorts.bits(), 9u);
    EXPECT_EQ(SizeConstraints::free.bits(), 15u);
    EXPECT_EQ(ContentAlignments::topLeft.bits(), 0x11u);
    EXPECT_EQ(ContentAlignments::bottomRight.bits(), 0x44u);
    // A valid set has no conflict on an axis and is not both inside and outside. The priority flag
    // may join them, and the empty set is valid too.
    EXPECT_TRUE(isValid(NodeLabelPlacementSet{NLP::inside, NLP::vTop, NLP::hLeft, NLP::hPriority}));
    EXPECT_FALSE(isValid(NodeLabelPlacementSet{NLP::inside, NLP::outside}));
    EXPECT_FALSE(isValid(NodeLabelPlacementSet{NLP::vTop, NLP::vBottom}));
    EXPECT_TRUE(isValid(NodeLabelPlacementSet{}));
    using PLP = PortLabelPlacement;
    EXPECT_TRUE(isValid(PortLabelPlacementSet{PLP::outside, PLP::nextToPortIfPossible, PLP::alwaysSameSide}));
    // alwaysSameSide goes with nextToPortIfPossible above but excludes spaceEfficient.
    EXPECT_FALSE(isValid(PortLabelPlacementSet{PLP::alwaysSameSide, PLP::spaceEfficient}));
    EXPECT_TRUE(isFixed(PortLabelPlacementSet{}));
    EXPECT_EQ(sizeOptionsValue(8), SizeOptions::asymmetrical);
    // Only the value of a single option is accepted. 9 is 8 + 1, two bits at once, so there is no
    // match.
    EXPECT_EQ(sizeOptionsValue(9), std::nullopt);
    // These bits lie outside the 15 that SizeConstraints::free covers. They are kept, not masked
    // off, and make the set differ from an empty one.
    auto odd = SizeConstraintSet::fromBits(0x30);
    EXPECT_EQ(odd.bits(), 0x30u);
    EXPECT_NE(odd, SizeConstraintSet{});
    EXPECT_EQ(PortSides::SIDES_EAST_WEST, (PortSideSet{PortSide::WEST, PortSide::EAST}));
    EXPECT_TRUE(PortSides::SIDES_NONE.empty());
    EXPECT_FALSE(PortSides::SIDES_NORTH_EAST_SOUTH_WEST.contains(PortSide::UNDEFINED));
}

TEST(CoreEnumsTest, ContentAlignmentText) {
    EXPECT_EQ(contentAlignmentDescription({}), "[]");
    EXPECT_EQ(contentAlignmentDescription(ContentAlignments::centerCenter), "{V_CENTER, H_CENTER}");
    EXPECT_EQ(contentAlignmentDescription(ContentAlignments::topLeft), "{V_TOP, H_LEFT}");
    // This bit has no name to print, so the text is the same as for the empty set.
    EXPECT_EQ(contentAlignmentDescription(ContentAlignmentSet::fromBits(0x08)), "[]");
    // The low four bits hold the vertical part and the next four the horizontal one, so 0x44
    // splits into 0x04 and 0x40.
    EXPECT_EQ(contentAlignmentVertical(ContentAlignments::bottomRight).bits(), 0x04u);
    EXPECT_EQ(contentAlignmentHorizontal(ContentAlignments::bottomRight).bits(), 0x40u);
    MapPropertyHolder h;
    // Stores plain text under the id, and the typed read below parses it. The names may come in
    // either order: H_CENTER is 0x20 and V_TOP is 0x01, which makes 0x21.
    h.storePropertyById(CoreOptions::CONTENT_ALIGNMENT.id(), Value::text("[H_CENTER, V_TOP]"));
    EXPECT_EQ(h.getProperty(CoreOptions::CONTENT_ALIGNMENT).bits(), 0x21u);
}

TEST(CoreOptionsTest, DefaultsTable) {
    MapPropertyHolder h;
    // Adding or dropping an option changes this count, so it must be updated together with the
    // list.
    EXPECT_EQ(CoreOptions::all().size(), 68u);
    EXPECT_EQ(h.getProperty(CoreOptions::SPACING_NODE_NODE), 20.0);
    EXPECT_EQ(h.getProperty(CoreOptions::SPACING_LABEL_LABEL), 0.0);
    EXPECT_EQ(h.typedValue(CoreOptions::ASPECT_RATIO), 0.0);
    // The largest double means that by default the scale has no practical cap.
    EXPECT_EQ(h.getProperty(CoreOptions::TOPDOWN_SCALE_CAP), std::numeric_limits<double>::max());
    EXPECT_EQ(h.getProperty(CoreOptions::TOPDOWN_HIERARCHICAL_NODE_ASPECT_RATIO), 1.4142135623730951);
    EXPECT_EQ(h.getProperty(CoreOptions::NODE_SIZE_OPTIONS), SizeOptionsSet{SizeOptions::defaultMinimumSize});
    EXPECT_TRUE(h.getProperty(CoreOptions::NODE_SIZE_CONSTRAINTS).empty());
    EXPECT_TRUE(h.getProperty(CoreOptions::CONTENT_ALIGNMENT).empty());
    EXPECT_EQ(h.getProperty(CoreOptions::PORT_ALIGNMENT_DEFAULT), PortAlignment::distributed);
    // This key has no default, so an empty holder yields nullopt. typedValue makes that visible in
    // its optional result.
    EXPECT_EQ(h.typedValue(CoreOptions::PORT_ALIGNMENT_NORTH), std::nullopt);
    EXPECT_TRUE(h.getProperty(CoreOptions::ANIMATE));
    EXPECT_TRUE(h.getProperty(CoreOptions::SEPARATE_CONNECTED_COMPONENTS));
    EXPECT_TRUE(h.getProperty(CoreOptions::PORT_LABELS_TREAT_AS_GROUP));
    EXPECT_FALSE(h.getProperty(CoreOptions::ZOOM_TO_FIT));
    EXPECT_TRUE(h.getProperty(CoreOptions::NODE_LABELS_PADDING).equals(VazPadding(5)));
    EXPECT_TRUE(h.getProperty(CoreOptions::PADDING).equals(VazPadding(0)));
    EXPECT_TRUE(h.getProperty(CoreOptions::MARGINS).equals(VazMargin(0)));
    EXPECT_EQ(h.getProperty(CoreOptions::NODE_SIZE_MINIMUM), KVector(0, 0));
    // The id is not derived from the constant's name, which has LAYOUT in it. Values stored by id
    // need this exact text.
    EXPECT_EQ(CoreOptions::INTERACTIVE_LAYOUT.id(), "org.kavel.vaz.interactive");
    EXPECT_EQ(LABEL_SIDE().id(), "org.kavel.vaz.labelSide");
    EXPECT_EQ(h.getProperty(LABEL_SIDE()), LabelSide::UNKNOWN);
}

TEST(LayeredOptionsTest, KeysShareEntriesWithCoreKeys) {
    MapPropertyHolder h;
    EXPECT_EQ(LayeredOptions::all().size(), 134u);
    EXPECT_EQ(h.getProperty(LayeredOptions::SPACING_NODE_NODE), 20.0);
    EXPECT_EQ(h.typedValue(LayeredOptions::THOROUGHNESS), std::nullopt);
    // The default belongs to the key, not to the stored entry: the layered key has none, while the
    // core key for the same entry falls back on UNDEFINED.
    EXPECT_EQ(h.typedValue(LayeredOptions::DIRECTION), std::nullopt);
    EXPECT_EQ(h.getProperty(CoreOptions::DIRECTION), Direction::UNDEFINED);
    // Both keys lead to one entry, so 35.0 set through the core key replaces the default 20.0 of
    // the layered key as well. DIRECTION below shows the same in the other direction.
    h.setProperty(CoreOptions::SPACING_NODE_NODE, 35.0);
    EXPECT_EQ(h.getProperty(LayeredOptions::SPACING_NODE_NODE), 35.0);
    h.setProperty(LayeredOptions::DIRECTION, Direction::UP);
    EXPECT_EQ(h.getProperty(CoreOptions::DIRECTION), Direction::UP);
    EXPECT_EQ(h.getProperty(LayeredOptions::EDGE_ROUTING_SELF_LOOP_DISTRIBUTION),
              layered::options::SelfLoopDistributionStrategy::NORTH);
    EXPECT_EQ(h.getProperty(LayeredOptions::EDGE_ROUTING_SELF_LOOP_ORDERING),
              layered::options::SelfLoopOrderingStrategy::STACKED);
    EXPECT_EQ(layered::options::InternalProperties::all().size(), 64u);
    // An internal flag that was never set reads as nullopt, which is distinct from a stored false.
    EXPECT_EQ(h.typedValue(layered::options::InternalProperties::REVERSED), std::nullopt);
}

TEST(LayeredOptionsTest, EnumerationQueries) {
    using namespace layered::options;
    for (int i = 0; i < enumCount<EdgeLabelSideSelection>(); ++i) {
        auto s = static_cast<EdgeLabelSideSelection>(i);
        // Transposing twice must restore every selection, so no two of them may map to the same
        // result.
        EXPECT_EQ(transposed(transposed(s)), s);
    }
    EXPECT_EQ(transposed(EdgeLabelSideSelection::SMART_UP), EdgeLabelSideSelection::SMART_DOWN);
    EXPECT_TRUE(usesLayerWidths(CenterEdgeLabelPlacementStrategy::WIDEST_LAYER));
    EXPECT_FALSE(usesLayerWidths(CenterEdgeLabelPlacementStrategy::HEAD_LAYER));
    // The levels grant separate rights: PORT_POSITION lets ports move but keeps the node's size,
    // and NONE does not even let the ports move.
    EXPECT_TRUE(portsMayMove(NodeFlexibility::PORT_POSITION));
    EXPECT_FALSE(sizeMayChange(NodeFlexibility::PORT_POSITION));
    EXPECT_TRUE(sizeMayChangeFreely(NodeFlexibility::NODE_SIZE));
    EXPECT_FALSE(portsMayMove(NodeFlexibility::NONE));
}

}  // namespace
}  // namespace kavel
