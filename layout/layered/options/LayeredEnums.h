// The enumerations of the layered algorithm's options and internal tags.
// Every enumeration reads from option text by case name.
#pragma once

#include "layout/core/Enum.h"

namespace kavel::layered::options {

// usesLayerWidths() names its cases one by one, so a case added here answers false until that
// function is extended.
enum class CenterEdgeLabelPlacementStrategy {
    MEDIAN_LAYER,
    TAIL_LAYER,
    HEAD_LAYER,
    SPACE_EFFICIENT_LAYER,
    WIDEST_LAYER,
    CENTER_LAYER
};
enum class ConstraintCalculationStrategy { QUADRATIC, SCANLINE };
// NONE is 3 here, not 0, so a zero-initialised value means LAYER_SWEEP. Compare with the named
// case and not with zero: in EdgeConstraint and LayerConstraint the value 0 is NONE.
enum class CrossingMinimizationStrategy { LAYER_SWEEP, MEDIAN_LAYER_SWEEP, INTERACTIVE, NONE };
enum class CuttingStrategy { ARD, MSD, MANUAL };
enum class CycleBreakingStrategy {
    GREEDY,
    DEPTH_FIRST,
    INTERACTIVE,
    MODEL_ORDER,
    GREEDY_MODEL_ORDER,
    SCC_CONNECTIVITY,
    SCC_NODE_TYPE,
    DFS_NODE_ORDER,
    BFS_NODE_ORDER
};
enum class DirectionCongruency { READING_DIRECTION, ROTATION };
enum class EdgeConstraint { NONE, INCOMING_ONLY, OUTGOING_ONLY };
// The order matters: transposed() flips the lowest bit of the value, so each UP case must keep an
// even number and its DOWN partner the next odd one. The pairs are 0/1, 2/3 and 4/5; a single case
// put in front would break them.
enum class EdgeLabelSideSelection { ALWAYS_UP, ALWAYS_DOWN, DIRECTION_UP, DIRECTION_DOWN, SMART_UP, SMART_DOWN };
enum class EdgeStraighteningStrategy { NONE, IMPROVE_STRAIGHTNESS };
enum class FixedAlignment { NONE, LEFTUP, RIGHTUP, LEFTDOWN, RIGHTDOWN, BALANCED };
enum class GraphCompactionStrategy {
    NONE,
    LEFT,
    RIGHT,
    LEFT_RIGHT_CONSTRAINT_LOCKING,
    LEFT_RIGHT_CONNECTION_LOCKING,
    EDGE_LENGTH
};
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
// OFF is 2, so a zero-initialised value means ONE_SIDED, in contrast to WrappingStrategy, where
// OFF is 0.
enum class GreedySwitchType { ONE_SIDED, TWO_SIDED, OFF };
enum class GroupOrderStrategy { ONLY_WITHIN_GROUP, MODEL_ORDER, ENFORCED };
enum class InLayerConstraint { NONE, TOP, BOTTOM };
enum class InteractiveReferencePoint { CENTER, TOP_LEFT };
enum class LayerConstraint { NONE, FIRST, FIRST_SEPARATE, LAST, LAST_SEPARATE };
enum class LayerUnzippingStrategy { NONE, ALTERNATING };
// INTERACTIVE recurs in several enumerations with different numbers: 4 here, 2 in
// CycleBreakingStrategy and 1 in NodePlacementStrategy. Scoped enums keep them apart; a cast from
// one type to another through int would change the meaning.
enum class LayeringStrategy {
    NETWORK_SIMPLEX,
    LONGEST_PATH,
    LONGEST_PATH_SOURCE,
    COFFMAN_GRAHAM,
    INTERACTIVE,
    STRETCH_WIDTH,
    MIN_WIDTH,
    BF_MODEL_ORDER,
    DF_MODEL_ORDER
};
enum class LongEdgeOrderingStrategy { DUMMY_NODE_OVER, DUMMY_NODE_UNDER, EQUAL };
// The cases run from least to most freedom, and of the three predicates below 0, 1, 2 and 3 hold
// for them in turn. The predicates compare with named cases and not with <, so a new case has to
// be sorted into them by hand.
enum class NodeFlexibility { NONE, PORT_POSITION, NODE_SIZE_WHERE_SPACE_PERMITS, NODE_SIZE };
enum class NodePlacementStrategy { SIMPLE, INTERACTIVE, LINEAR_SEGMENTS, BRANDES_KOEPF, NETWORK_SIMPLEX };
enum class NodePromotionStrategy {
    NONE,
    NIKOLOV,
    NIKOLOV_PIXEL,
    NIKOLOV_IMPROVED,
    NIKOLOV_IMPROVED_PIXEL,
    DUMMYNODE_PERCENTAGE,
    NODECOUNT_PERCENTAGE,
    NO_BOUNDARY,
    MODEL_ORDER_LEFT_TO_RIGHT,
    MODEL_ORDER_RIGHT_TO_LEFT
};
enum class OrderingStrategy { NONE, NODES_AND_EDGES, PREFER_EDGES, PREFER_NODES };
enum class PortSortingStrategy { INPUT_ORDER, PORT_DEGREE };
enum class PortType { UNDEFINED, INPUT, OUTPUT };
enum class SelfLoopDistributionStrategy { EQUALLY, NORTH, NORTH_SOUTH };
enum class SelfLoopOrderingStrategy { STACKED, REVERSE_STACKED, SEQUENCED };
enum class SelfLoopPlacementStrategy { EQUALLY_DISTRIBUTED, NORTH_STACKED, NORTH_SEQUENCE };
enum class SplineRoutingMode { CONSERVATIVE, CONSERVATIVE_SOFT, SLOPPY };
enum class ValidifyStrategy { NO, GREEDY, LOOK_BACK };
enum class WrappingStrategy { OFF, SINGLE_EDGE, MULTI_EDGE };
// Component ordering of the connected-components processing.
enum class ComponentOrderingStrategy { NONE, INSIDE_PORT_SIDE_GROUPS, GROUP_MODEL_ORDER, MODEL_ORDER };

// SPACE_EFFICIENT_LAYER, WIDEST_LAYER and CENTER_LAYER use layer widths.
bool usesLayerWidths(CenterEdgeLabelPlacementStrategy s);
// The case of the other side (UP and DOWN exchanged).
EdgeLabelSideSelection transposed(EdgeLabelSideSelection s);
// Holds for the size cases too, so permission to change the size includes permission to move
// ports. A case added later would count as movable, because the test excludes only NONE.
bool portsMayMove(NodeFlexibility f);
// Covers both size cases; a caller that must know whether the change depends on available space
// needs sizeMayChangeFreely() as well.
bool sizeMayChange(NodeFlexibility f);
// Implies sizeMayChange(), which in turn implies portsMayMove(). NODE_SIZE_WHERE_SPACE_PERMITS
// gives false here and true for the other two.
bool sizeMayChangeFreely(NodeFlexibility f);

}  // namespace kavel::layered::options

// The uses below stand after the namespace has closed, so this helper puts the full qualification
// in front of the enum name. It is undefined again at the end so that it does not reach files that
// include this header.
#define KAVEL_LAYERED_ENUM(E, ...) KAVEL_ENUM(kavel::layered::options::E, __VA_ARGS__)
// The macro gets strings but no enumerators, so a name is tied to its case by position: TAIL_LAYER
// is second in both lists and has value 1. Keep both lists in the same order and of the same
// length.
KAVEL_LAYERED_ENUM(CenterEdgeLabelPlacementStrategy, "MEDIAN_LAYER", "TAIL_LAYER", "HEAD_LAYER",
                   "SPACE_EFFICIENT_LAYER", "WIDEST_LAYER", "CENTER_LAYER");
KAVEL_LAYERED_ENUM(ConstraintCalculationStrategy, "QUADRATIC", "SCANLINE");
KAVEL_LAYERED_ENUM(CrossingMinimizationStrategy, "LAYER_SWEEP", "MEDIAN_LAYER_SWEEP", "INTERACTIVE", "NONE");
KAVEL_LAYERED_ENUM(CuttingStrategy, "ARD", "MSD", "MANUAL");
KAVEL_LAYERED_ENUM(CycleBreakingStrategy, "GREEDY", "DEPTH_FIRST", "INTERACTIVE", "MODEL_ORDER", "GREEDY_MODEL_ORDER",
                   "SCC_CONNECTIVITY", "SCC_NODE_TYPE", "DFS_NODE_ORDER", "BFS_NODE_ORDER");
KAVEL_LAYERED_ENUM(DirectionCongruency, "READING_DIRECTION", "ROTATION");
KAVEL_LAYERED_ENUM(EdgeConstraint, "NONE", "INCOMING_ONLY", "OUTGOING_ONLY");
// This enumeration goes to another macro than its neighbours, and the helper above forwards only
// to KAVEL_ENUM, so the qualified name is written out by hand.
KAVEL_ENUM_ANY_LETTER_CASE(kavel::layered::options::EdgeLabelSideSelection, "ALWAYS_UP", "ALWAYS_DOWN", "DIRECTION_UP",
                           "DIRECTION_DOWN", "SMART_UP", "SMART_DOWN");
KAVEL_LAYERED_ENUM(EdgeStraighteningStrategy, "NONE", "IMPROVE_STRAIGHTNESS");
KAVEL_LAYERED_ENUM(FixedAlignment, "NONE", "LEFTUP", "RIGHTUP", "LEFTDOWN", "RIGHTDOWN", "BALANCED");
KAVEL_LAYERED_ENUM(GraphCompactionStrategy, "NONE", "LEFT", "RIGHT", "LEFT_RIGHT_CONSTRAINT_LOCKING",
                   "LEFT_RIGHT_CONNECTION_LOCKING", "EDGE_LENGTH");
KAVEL_LAYERED_ENUM(GraphProperties, "COMMENTS", "EXTERNAL_PORTS", "HYPEREDGES", "HYPERNODES", "NON_FREE_PORTS",
                   "NORTH_SOUTH_PORTS", "SELF_LOOPS", "CENTER_LABELS", "END_LABELS", "PARTITIONS");
KAVEL_LAYERED_ENUM(GreedySwitchType, "ONE_SIDED", "TWO_SIDED", "OFF");
KAVEL_LAYERED_ENUM(GroupOrderStrategy, "ONLY_WITHIN_GROUP", "MODEL_ORDER", "ENFORCED");
KAVEL_LAYERED_ENUM(InLayerConstraint, "NONE", "TOP", "BOTTOM");
KAVEL_LAYERED_ENUM(InteractiveReferencePoint, "CENTER", "TOP_LEFT");
KAVEL_LAYERED_ENUM(LayerConstraint, "NONE", "FIRST", "FIRST_SEPARATE", "LAST", "LAST_SEPARATE");
KAVEL_LAYERED_ENUM(LayerUnzippingStrategy, "NONE", "ALTERNATING");
KAVEL_LAYERED_ENUM(LayeringStrategy, "NETWORK_SIMPLEX", "LONGEST_PATH", "LONGEST_PATH_SOURCE", "COFFMAN_GRAHAM",
                   "INTERACTIVE", "STRETCH_WIDTH", "MIN_WIDTH", "BF_MODEL_ORDER", "DF_MODEL_ORDER");
KAVEL_LAYERED_ENUM(LongEdgeOrderingStrategy, "DUMMY_NODE_OVER", "DUMMY_NODE_UNDER", "EQUAL");
KAVEL_LAYERED_ENUM(NodeFlexibility, "NONE", "PORT_POSITION", "NODE_SIZE_WHERE_SPACE_PERMITS", "NODE_SIZE");
KAVEL_LAYERED_ENUM(NodePlacementStrategy, "SIMPLE", "INTERACTIVE", "LINEAR_SEGMENTS", "BRANDES_KOEPF",
                   "NETWORK_SIMPLEX");
KAVEL_LAYERED_ENUM(NodePromotionStrategy, "NONE", "NIKOLOV", "NIKOLOV_PIXEL", "NIKOLOV_IMPROVED",
                   "NIKOLOV_IMPROVED_PIXEL", "DUMMYNODE_PERCENTAGE", "NODECOUNT_PERCENTAGE", "NO_BOUNDARY",
                   "MODEL_ORDER_LEFT_TO_RIGHT", "MODEL_ORDER_RIGHT_TO_LEFT");
KAVEL_LAYERED_ENUM(OrderingStrategy, "NONE", "NODES_AND_EDGES", "PREFER_EDGES", "PREFER_NODES");
KAVEL_LAYERED_ENUM(PortSortingStrategy, "INPUT_ORDER", "PORT_DEGREE");
KAVEL_LAYERED_ENUM(PortType, "UNDEFINED", "INPUT", "OUTPUT");
KAVEL_LAYERED_ENUM(SelfLoopDistributionStrategy, "EQUALLY", "NORTH", "NORTH_SOUTH");
KAVEL_LAYERED_ENUM(SelfLoopOrderingStrategy, "STACKED", "REVERSE_STACKED", "SEQUENCED");
KAVEL_LAYERED_ENUM(SelfLoopPlacementStrategy, "EQUALLY_DISTRIBUTED", "NORTH_STACKED", "NORTH_SEQUENCE");
KAVEL_LAYERED_ENUM(SplineRoutingMode, "CONSERVATIVE", "CONSERVATIVE_SOFT", "SLOPPY");
KAVEL_LAYERED_ENUM(ValidifyStrategy, "NO", "GREEDY", "LOOK_BACK");
KAVEL_LAYERED_ENUM(WrappingStrategy, "OFF", "SINGLE_EDGE", "MULTI_EDGE");
KAVEL_LAYERED_ENUM(ComponentOrderingStrategy, "NONE", "INSIDE_PORT_SIDE_GROUPS", "GROUP_MODEL_ORDER", "MODEL_ORDER");
#undef KAVEL_LAYERED_ENUM
