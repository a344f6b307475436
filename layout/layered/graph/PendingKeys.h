// TEMPORARY: stand-ins for the option enumerations and keys that the engine
// branch declares, in the shapes it uses. Removed when that branch is merged.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/core/Enum.h"
#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/Object.h"
#include "layout/core/Property.h"
#include "layout/core/PropertyHolder.h"
#include "layout/core/Spacing.h"
#include "layout/layered/graph/LGraph.h"

namespace kavel {
// The order differs from PortSide's: RIGHT and NORTH both have the value 1, so a cast from one
// type to the other yields the wrong side. portSideFromDirection maps by name instead. UNDEFINED
// stands first and so has the value 0, which a value-initialized variable takes.
enum class Direction { UNDEFINED, RIGHT, LEFT, DOWN, UP };
enum class PortSide { UNDEFINED, NORTH, EAST, SOUTH, WEST };
// The order carries meaning: isSideFixed compares the numbers, so a constraint that fixes at least
// the side must stand at or after fixedSide and a looser one before it. A value inserted at the
// wrong place changes that answer without a compile error.
enum class PortConstraints {
    undefined,
    free,
    fixedSide,
    fixedOrder,
    fixedRatio,
    fixedPos,
};
enum class EdgeLabelPlacement { center, head, tail };
enum class EdgeRouting { UNDEFINED, POLYLINE, ORTHOGONAL, SPLINES };
enum class HierarchyHandling { inherit, includeChildren, separateChildren };
enum class LabelSide { UNKNOWN, ABOVE, BELOW, INLINE };
enum class Alignment { automatic, left, right, top, bottom, center };
enum class SizeConstraint { ports, portLabels, nodeLabels, minimumSize };
// Options are combined through SizeOptionsSet, so several can hold at once. SizeConstraint,
// NodeLabelPlacement and PortLabelPlacement have set aliases below for the same reason.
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
enum class NodeLabelPlacement { hLeft, hCenter, hRight, vTop, vCenter, vBottom, inside, outside, hPriority };
enum class PortLabelPlacement {
    outside,
    inside,
    nextToPortIfPossible,
    alwaysSameSide,
    alwaysOtherSameSide,
    spaceEfficient
};
}  // namespace kavel

namespace kavel::layered::options {
// Flags rather than alternatives: InternalProperties::GRAPH_PROPERTIES holds an EnumSet of them,
// so one graph can carry SELF_LOOPS and END_LABELS together.
enum class GraphProperties {
    COMMENTS,
    EXTERNAL_PORTS,
    HYPEREDGES,
    HYPERNODES,
    NON_FREE_PORTS,
    NORTH_SOUTH_PORTS,
    SELF_LOOPS,
    CENTER_LABELS,
    END_LABELS,
    PARTITIONS
};
enum class PortType { UNDEFINED, INPUT, OUTPUT };
enum class LayerConstraint { NONE, FIRST, FIRST_SEPARATE, LAST, LAST_SEPARATE };
enum class InLayerConstraint { NONE, TOP, BOTTOM };
enum class EdgeConstraint { NONE, INCOMING_ONLY, OUTGOING_ONLY };
enum class NodeFlexibility { NONE, PORT_POSITION, NODE_SIZE_WHERE_SPACE_PERMITS, NODE_SIZE };
enum class NodePlacementStrategy { SIMPLE, INTERACTIVE, LINEAR_SEGMENTS, BRANDES_KOEPF, NETWORK_SIMPLEX };
}  // namespace kavel::layered::options

// These calls stand outside the namespaces and name their types in full. The texts follow the
// enumerators one for one in declaration order, so a value inserted above needs its text at the
// same position here: BELOW is third in LabelSide and third in its list.
KAVEL_ENUM(kavel::Direction, "UNDEFINED", "RIGHT", "LEFT", "DOWN", "UP");
KAVEL_ENUM(kavel::PortSide, "UNDEFINED", "NORTH", "EAST", "SOUTH", "WEST");
KAVEL_ENUM(kavel::PortConstraints, "undefined", "free", "fixedSide", "fixedOrder", "fixedRatio", "fixedPos");
KAVEL_ENUM(kavel::EdgeLabelPlacement, "center", "head", "tail");
KAVEL_ENUM(kavel::EdgeRouting, "UNDEFINED", "POLYLINE", "ORTHOGONAL", "SPLINES");
KAVEL_ENUM(kavel::HierarchyHandling, "inherit", "includeChildren", "separateChildren");
KAVEL_ENUM(kavel::LabelSide, "UNKNOWN", "ABOVE", "BELOW", "INLINE");
KAVEL_ENUM(kavel::Alignment, "automatic", "left", "right", "top", "bottom", "center");
KAVEL_ENUM(kavel::SizeConstraint, "ports", "portLabels", "nodeLabels", "minimumSize");
KAVEL_ENUM(kavel::SizeOptions, "defaultMinimumSize", "minimumSizeAccountsForPadding", "computePadding",
           "outsideNodeLabelsOverhang", "portsOverhang", "uniformPortSpacing", "spaceEfficientPortLabels",
           "forceTabularNodeLabels", "asymmetrical");
KAVEL_ENUM(kavel::NodeLabelPlacement, "hLeft", "hCenter", "hRight", "vTop", "vCenter", "vBottom", "inside", "outside",
           "hPriority");
KAVEL_ENUM(kavel::PortLabelPlacement, "outside", "inside", "nextToPortIfPossible", "alwaysSameSide",
           "alwaysOtherSameSide", "spaceEfficient");
KAVEL_ENUM(kavel::layered::options::GraphProperties, "COMMENTS", "EXTERNAL_PORTS", "HYPEREDGES", "HYPERNODES",
           "NON_FREE_PORTS", "NORTH_SOUTH_PORTS", "SELF_LOOPS", "CENTER_LABELS", "END_LABELS", "PARTITIONS");
KAVEL_ENUM(kavel::layered::options::PortType, "UNDEFINED", "INPUT", "OUTPUT");
KAVEL_ENUM(kavel::layered::options::LayerConstraint, "NONE", "FIRST", "FIRST_SEPARATE", "LAST", "LAST_SEPARATE");
KAVEL_ENUM(kavel::layered::options::InLayerConstraint, "NONE", "TOP", "BOTTOM");
KAVEL_ENUM(kavel::layered::options::EdgeConstraint, "NONE", "INCOMING_ONLY", "OUTGOING_ONLY");
KAVEL_ENUM(kavel::layered::options::NodeFlexibility, "NONE", "PORT_POSITION", "NODE_SIZE_WHERE_SPACE_PERMITS",
           "NODE_SIZE");
KAVEL_ENUM(kavel::layered::options::NodePlacementStrategy, "SIMPLE", "INTERACTIVE", "LINEAR_SEGMENTS", "BRANDES_KOEPF",
           "NETWORK_SIMPLEX");

namespace kavel {
using SizeConstraintSet = EnumSet<SizeConstraint>;
using SizeOptionsSet = EnumSet<SizeOptions>;
using NodeLabelPlacementSet = EnumSet<NodeLabelPlacement>;
using PortLabelPlacementSet = EnumSet<PortLabelPlacement>;

// UNDEFINED is neither horizontal nor vertical, so a false result here does not imply a vertical
// direction. Code that must pick one of two axes has to settle an undefined direction first.
inline bool isHorizontal(Direction d) {
    return d == Direction::RIGHT || d == Direction::LEFT;
}
inline bool isVertical(Direction d) {
    return d == Direction::DOWN || d == Direction::UP;
}
// Relies on the declaration order: undefined is 0, free is 1 and fixedSide is 2, so fixedOrder
// (3), fixedRatio (4) and fixedPos (5) count as fixing the side too, while undefined and free do
// not.
inline bool isSideFixed(PortConstraints c) {
    return static_cast<int>(c) >= static_cast<int>(PortConstraints::fixedSide);
}
// Applied twice it gives the first side back; UNDEFINED is its own opposite, so an unknown side
// stays unknown instead of turning into a real one.
inline PortSide opposed(PortSide s) {
    switch (s) {
        case PortSide::NORTH:
            return PortSide::SOUTH;
        case PortSide::SOUTH:
            return PortSide::NORTH;
        case PortSide::EAST:
            return PortSide::WEST;
        case PortSide::WEST:
            return PortSide::EAST;
        // Listing UNDEFINED instead of writing a default label lets the compiler point out an
        // enumerator added later without a case. It shares the return after the switch with
        // numbers outside the enumeration.
        case PortSide::UNDEFINED:
            break;
    }
    return PortSide::UNDEFINED;
}
// The side of a node through which flow in this direction leaves; y grows downward, so DOWN gives
// SOUTH. The side where the flow enters is the opposed one: RIGHT gives EAST, and opposed(EAST) is
// WEST. UNDEFINED passes through, so callers supply their own fallback.
inline PortSide portSideFromDirection(Direction d) {
    switch (d) {
        case Direction::RIGHT:
            return PortSide::EAST;
        case Direction::LEFT:
            return PortSide::WEST;
        case Direction::DOWN:
            return PortSide::SOUTH;
        case Direction::UP:
            return PortSide::NORTH;
        case Direction::UNDEFINED:
            break;
    }
    return PortSide::UNDEFINED;
}

struct CoreOptions {
    static inline const Property<Object*> SPACING_INDIVIDUAL{"org.kavel.vaz.spacing.individual"};
};
}  // namespace kavel

namespace kavel::layered::options {

struct LayeredOptions {
    // Being static inline, a key is one object shared by the translation units that include it.
    // The template argument fixes the type of the value. The ids in this struct share a prefix
    // that those of InternalProperties lack, which keeps "extPort.side" apart from
    // "org.kavel.vaz.port.side".
    static inline const Property<Direction> DIRECTION{"org.kavel.vaz.direction"};
    static inline const Property<double> ASPECT_RATIO{"org.kavel.vaz.aspectRatio"};
    static inline const Property<Alignment> ALIGNMENT{"org.kavel.vaz.alignment"};
    static inline const Property<bool> MERGE_EDGES{"org.kavel.vaz.layered.mergeEdges"};
    static inline const Property<bool> HYPERNODE{"org.kavel.vaz.hypernode"};
    static inline const Property<bool> COMMENT_BOX{"org.kavel.vaz.commentBox"};
    static inline const Property<PortConstraints> PORT_CONSTRAINTS{"org.kavel.vaz.portConstraints"};
    static inline const Property<PortSide> PORT_SIDE{"org.kavel.vaz.port.side"};
    static inline const Property<double> PORT_BORDER_OFFSET{"org.kavel.vaz.port.borderOffset"};
    static inline const Property<KVector> PORT_ANCHOR{"org.kavel.vaz.port.anchor"};
    static inline const Property<int> PORT_INDEX{"org.kavel.vaz.port.index"};
    static inline const Property<LayerConstraint> LAYERING_LAYER_CONSTRAINT{
        "org.kavel.vaz.layered.layering.layerConstraint"};
    static inline const Property<SizeConstraintSet> NODE_SIZE_CONSTRAINTS{"org.kavel.vaz.nodeSize.constraints"};
    static inline const Property<Ref<KVectorChain>> JUNCTION_POINTS{"org.kavel.vaz.junctionPoints"};
    static inline const Property<EdgeLabelPlacement> EDGE_LABELS_PLACEMENT{"org.kavel.vaz.edgeLabels.placement"};
    static inline const Property<bool> EDGE_LABELS_INLINE{"org.kavel.vaz.edgeLabels.inline"};
};

struct InternalProperties {
    // A plain pointer back to the element something was made from. It does not keep that element
    // alive, and since its type is only Object, a reader has to cast it to the concrete class and
    // handle a mismatch.
    static inline const Property<Object*> ORIGIN{"origin"};
    static inline const Property<EnumSet<GraphProperties>> GRAPH_PROPERTIES{"graphProperties"};
    static inline const Property<int> MODEL_ORDER{"modelOrder"};
    static inline const Property<bool> INPUT_COLLECT{"inputCollect"};
    static inline const Property<bool> OUTPUT_COLLECT{"outputCollect"};
    static inline const Property<bool> REVERSED{"reversed"};
    // The vector holds plain pointers: a copy of the list refers to the same labels and owns none
    // of them.
    static inline const Property<std::vector<LLabel*>> REPRESENTED_LABELS{"representedLabels"};
    static inline const Property<InLayerConstraint> IN_LAYER_CONSTRAINT{"inLayerConstraint"};
    static inline const Property<EdgeConstraint> EDGE_CONSTRAINT{"edgeConstraint"};
    static inline const Property<PortSide> EXT_PORT_SIDE{"extPort.side"};
    static inline const Property<KVector> EXT_PORT_SIZE{"extPort.size"};
    static inline const Property<double> PORT_RATIO_OR_POSITION{"portRatioOrPosition"};
    static inline const Property<bool> COMPOUND_NODE{"compoundNode"};
    static inline const Property<bool> INSIDE_CONNECTIONS{"insideConnections"};
    static inline const Property<LGraph*> COORDINATE_SYSTEM_ORIGIN{"coordinateSystemOrigin"};
    static inline const Property<KVector> TARGET_OFFSET{"targetOffset"};
};

}  // namespace kavel::layered::options
