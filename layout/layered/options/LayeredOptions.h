// The layered algorithm's option keys. Many ids are core ids too: a value
// stored through either key is seen through both, and each key applies its
// own type and default. Only the spacing keys and a few others carry
// defaults; the algorithm supplies the rest where it reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/Property.h"
#include "layout/core/Spacing.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::options {

// Declares the option keys as static members, so each key has a single definition elsewhere and
// exists for the whole program. That lifetime matters, because the tables in Spacings keep plain
// pointers to these objects and not copies of values. Graphs and nodes hold the values; a reader
// passes a key to them and gets back what is stored there. Where a key has no default, the reader
// has to bring its own fallback, as forNode does with NONE. The spacing keys mostly work in pairs,
// one for distances within a layer and one for distances between neighbouring layers.
struct LayeredOptions {
    // The id the layered provider is registered under.
    static constexpr std::string_view ALGORITHM_ID = "org.kavel.vaz.layered";

    // In the tables of Spacings this key serves long-edge and north/south-port dummies within a
    // layer, against each other, their own kind and external-port dummies. It also separates two
    // breaking points there, and two label dummies in both directions.
    static const Property<double> SPACING_EDGE_EDGE;
    // Applies within a layer, between two normal nodes or a normal node and a label dummy. With 20
    // on the graph and an individual override of 35 on one of two normal nodes,
    // Spacings::verticalSpacing gives max(20, 35) = 35.
    static const Property<double> SPACING_NODE_NODE;
    // Also serves as the in-layer distance between two external-port dummies, the one pair for
    // which the tables of Spacings use it.
    static const Property<double> SPACING_PORT_PORT;
    // The one spacing key here that is not a double. It does not fit the tables of Spacings, which
    // read each entry as a single number.
    static const Property<VazMargin> SPACING_PORTS_SURROUNDING;
    // Within a layer this keeps normal nodes away from long-edge, north/south-port, external-port
    // and breaking-point dummies. A label dummy counts as the node when it lies beside a long-edge
    // dummy or a breaking point.
    static const Property<double> SPACING_EDGE_NODE;
    static const Property<double> SPACING_EDGE_LABEL;
    // The tables of Spacings do not refer to this key: two label dummies take SPACING_EDGE_EDGE
    // there, whatever is stored here.
    static const Property<double> SPACING_LABEL_LABEL;
    static const Property<double> SPACING_LABEL_PORT;
    // In the tables of Spacings this separates a label dummy from a north/south-port dummy within
    // a layer. A label dummy beside a normal node takes SPACING_NODE_NODE instead.
    static const Property<double> SPACING_LABEL_NODE;
    // Used between neighbouring layers for an external-port dummy and a label dummy, the only pair
    // with an external port that has a horizontal table entry.
    static const Property<double> SPACING_LABEL_PORT_HORIZONTAL;
    // The in-layer counterpart of the horizontal key, for the same pair of node types.
    static const Property<double> SPACING_LABEL_PORT_VERTICAL;
    static const Property<double> SPACING_COMMENT_COMMENT;
    static const Property<double> SPACING_COMMENT_NODE;
    static const Property<double> SPACING_COMPONENT_COMPONENT;
    // No table entry in Spacings points to this key, so a lookup there does not read it as a
    // fallback for another spacing.
    static const Property<double> SPACING_BASE_VALUE;
    // Between neighbouring layers this serves two long-edge dummies or two breaking points. Label
    // dummies are the exception, since they keep SPACING_EDGE_EDGE in that direction too.
    static const Property<double> SPACING_EDGE_EDGE_BETWEEN_LAYERS;
    // Covers the horizontal distance of a long-edge dummy or a breaking point to a normal node or
    // a label dummy, and of those two dummy kinds to each other.
    static const Property<double> SPACING_EDGE_NODE_BETWEEN_LAYERS;
    // Covers two normal nodes, or a normal node and a label dummy, in neighbouring layers. Pairs
    // with a north/south-port dummy have no horizontal entry at all and get 0, not this value.
    static const Property<double> SPACING_NODE_NODE_BETWEEN_LAYERS;
    static const Property<double> SPACING_NODE_SELF_LOOP;
    // The least room between a layer of nodes and a layer that holds only
    // edge labels and the lines passing them; unset, such a gap takes the
    // node spacing between layers like any other.
    static const Property<double> SPACING_LABEL_NODE_BETWEEN_LAYERS;
    static const Property<EdgeLabelPlacement> EDGE_LABELS_PLACEMENT;
    static const Property<NodeLabelPlacementSet> NODE_LABELS_PLACEMENT;
    static const Property<PortConstraints> PORT_CONSTRAINTS;
    static const Property<int> PRIORITY;
    static const Property<Direction> DIRECTION;
    static const Property<SizeConstraintSet> NODE_SIZE_CONSTRAINTS;
    static const Property<SizeOptionsSet> NODE_SIZE_OPTIONS;
    static const Property<KVector> NODE_SIZE_MINIMUM;
    static const Property<bool> NODE_SIZE_FIXED_GRAPH_SIZE;
    static const Property<bool> NO_LAYOUT;
    static const Property<PortLabelPlacementSet> PORT_LABELS_PLACEMENT;
    static const Property<bool> PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE;
    static const Property<PortAlignment> PORT_ALIGNMENT_DEFAULT;
    static const Property<PortSide> PORT_SIDE;
    static const Property<double> PORT_BORDER_OFFSET;
    static const Property<KVector> PORT_ANCHOR;
    static const Property<int> PORT_INDEX;
    static const Property<VazPadding> PADDING;
    static const Property<Alignment> ALIGNMENT;
    static const Property<VazPadding> NODE_LABELS_PADDING;
    static const Property<double> ASPECT_RATIO;
    static const Property<KVector> POSITION;
    static const Property<bool> INSIDE_SELF_LOOPS_ACTIVATE;
    static const Property<bool> INSIDE_SELF_LOOPS_YO;
    static const Property<bool> SEPARATE_CONNECTED_COMPONENTS;
    static const Property<ContentAlignmentSet> CONTENT_ALIGNMENT;
    static const Property<EdgeRouting> EDGE_ROUTING;
    static const Property<SplineRoutingMode> EDGE_ROUTING_SPLINES_MODE;
    static const Property<double> EDGE_THICKNESS;
    // The value is a reference to a chain, not the chain itself, so holders given the same
    // reference see each other's changes to its points.
    static const Property<Ref<KVectorChain>> JUNCTION_POINTS;
    static const Property<bool> COMMENT_BOX;
    static const Property<bool> HYPERNODE;
    static const Property<HierarchyHandling> HIERARCHY_HANDLING;
    static const Property<bool> INTERACTIVE_LAYOUT;
    static const Property<bool> EDGE_LABELS_INLINE;
    static const Property<int> RANDOM_SEED;
    static const Property<bool> PARTITIONING_ACTIVATE;
    // Cycles have to be broken before layering, because a layering in which every edge points
    // forward exists only for a graph without cycles.
    static const Property<CycleBreakingStrategy> CYCLE_BREAKING_STRATEGY;
    static const Property<LayeringStrategy> LAYERING_STRATEGY;
    static const Property<LayerConstraint> LAYERING_LAYER_CONSTRAINT;
    static const Property<int> LAYERING_LAYER_ID;
    static const Property<int> LAYERING_LAYER_CHOICE_CONSTRAINT;
    static const Property<NodePromotionStrategy> LAYERING_NODE_PROMOTION_STRATEGY;
    // In the Coffman-Graham method the bound is the largest number of nodes one layer may take.
    // With a bound of 3, for instance, 10 nodes need at least 4 layers.
    static const Property<int> LAYERING_COFFMAN_GRAHAM_LAYER_BOUND;
    static const Property<LayerUnzippingStrategy> LAYER_UNZIPPING_STRATEGY;
    // Crossing minimisation changes the order of nodes inside their layers, so it needs the
    // layering to be settled first.
    static const Property<CrossingMinimizationStrategy> CROSSING_MINIMIZATION_STRATEGY;
    static const Property<int> CROSSING_MINIMIZATION_GREEDY_SWITCH_ACTIVATION_THRESHOLD;
    static const Property<GreedySwitchType> CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE;
    static const Property<GreedySwitchType> CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE;
    static const Property<bool> CROSSING_MINIMIZATION_SEMI_INTERACTIVE;
    static const Property<bool> CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER;
    static const Property<double> CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS;
    static const Property<std::string> CROSSING_MINIMIZATION_IN_LAYER_PRED_OF;
    static const Property<std::string> CROSSING_MINIMIZATION_IN_LAYER_SUCC_OF;
    static const Property<int> CROSSING_MINIMIZATION_POSITION_CHOICE_CONSTRAINT;
    static const Property<int> CROSSING_MINIMIZATION_POSITION_ID;
    static const Property<OrderingStrategy> CONSIDER_MODEL_ORDER_STRATEGY;
    static const Property<double> CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE;
    static const Property<double> CONSIDER_MODEL_ORDER_CROSSING_COUNTER_PORT_INFLUENCE;
    static const Property<bool> CONSIDER_MODEL_ORDER_NO_MODEL_ORDER;
    static const Property<ComponentOrderingStrategy> CONSIDER_MODEL_ORDER_COMPONENTS;
    static const Property<LongEdgeOrderingStrategy> CONSIDER_MODEL_ORDER_LONG_EDGE_STRATEGY;
    static const Property<int> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CYCLE_BREAKING_ID;
    static const Property<int> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CROSSING_MINIMIZATION_ID;
    static const Property<int> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_COMPONENT_GROUP_ID;
    static const Property<GroupOrderStrategy> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_GROUP_ORDER_STRATEGY;
    static const Property<GroupOrderStrategy> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY;
    // Typed as Value, so the key does not fix what kind of value is stored. A reader has to check
    // the kind before using it, as Spacings::doubleValue does.
    static const Property<Value> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_ENFORCED_GROUP_ORDERS;
    static const Property<int> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_SOURCE_ID;
    static const Property<int> CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_TARGET_ID;
    static const Property<NodePlacementStrategy> NODE_PLACEMENT_STRATEGY;
    static const Property<bool> NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES;
    static const Property<EdgeStraighteningStrategy> NODE_PLACEMENT_BK_EDGE_STRAIGHTENING;
    static const Property<FixedAlignment> NODE_PLACEMENT_BK_FIXED_ALIGNMENT;
    static const Property<double> NODE_PLACEMENT_LINEAR_SEGMENTS_DEFLECTION_DAMPENING;
    static const Property<NodeFlexibility> NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY;
    static const Property<NodeFlexibility> NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY_DEFAULT;
    static const Property<int> PRIORITY_DIRECTION;
    static const Property<int> PRIORITY_SHORTNESS;
    static const Property<int> PRIORITY_STRAIGHTNESS;
    static const Property<SelfLoopDistributionStrategy> EDGE_ROUTING_SELF_LOOP_DISTRIBUTION;
    static const Property<SelfLoopOrderingStrategy> EDGE_ROUTING_SELF_LOOP_ORDERING;
    static const Property<double> EDGE_ROUTING_POLYLINE_SLOPED_EDGE_ZONE_WIDTH;
    static const Property<EdgeLabelSideSelection> EDGE_LABELS_SIDE_SELECTION;
    static const Property<CenterEdgeLabelPlacementStrategy> EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY;
    static const Property<GraphCompactionStrategy> COMPACTION_POST_COMPACTION_STRATEGY;
    static const Property<ConstraintCalculationStrategy> COMPACTION_POST_COMPACTION_CONSTRAINTS;
    static const Property<bool> COMPACTION_CONNECTED_COMPONENTS;
    static const Property<bool> HIGH_DEGREE_NODES_TREATMENT;
    static const Property<int> HIGH_DEGREE_NODES_THRESHOLD;
    static const Property<int> HIGH_DEGREE_NODES_TREE_HEIGHT;
    static const Property<WrappingStrategy> WRAPPING_STRATEGY;
    static const Property<double> WRAPPING_ADDITIONAL_EDGE_SPACING;
    static const Property<double> WRAPPING_CORRECTION_FACTOR;
    static const Property<CuttingStrategy> WRAPPING_CUTTING_STRATEGY;
    // Another untyped Value key: the declaration says nothing about the form of the cuts, so the
    // reader has to check it.
    static const Property<Value> WRAPPING_CUTTING_CUTS;
    static const Property<int> WRAPPING_CUTTING_MSD_FREEDOM;
    static const Property<ValidifyStrategy> WRAPPING_VALIDIFY_STRATEGY;
    static const Property<int> WRAPPING_VALIDIFY_FORBIDDEN_INDICES;
    static const Property<bool> WRAPPING_MULTI_EDGE_IMPROVE_CUTS;
    static const Property<bool> WRAPPING_MULTI_EDGE_IMPROVE_WRAPPED_EDGES;
    static const Property<double> WRAPPING_MULTI_EDGE_DISTANCE_PENALTY;
    // Bounded by MAX_THOROUGHNESS where it is applied: a stored 250 counts as 100. The bound is a
    // 64-bit constant, so a comparison widens this int and loses nothing.
    static const Property<int> THOROUGHNESS;
    // Each unit of thoroughness buys another crossing-minimisation run and
    // more balancing rounds: the time of a layout grows with the number.
    // Larger values count as this one, so that no value runs for days.
    static constexpr std::int64_t MAX_THOROUGHNESS = 100;
    static const Property<InteractiveReferencePoint> INTERACTIVE_REFERENCE_POINT;
    static const Property<bool> UNNECESSARY_BENDPOINTS;
    static const Property<DirectionCongruency> DIRECTION_CONGRUENCY;
    static const Property<bool> FEEDBACK_EDGES;
    static const Property<bool> MERGE_EDGES;
    static const Property<bool> MERGE_HIERARCHY_EDGES;
    static const Property<double> MIN_WIDTH;
    static const Property<double> MIN_HEIGHT;
    static const Property<bool> ALLOW_NON_FLOW_PORTS_TO_SWITCH_SIDES;
    static const Property<bool> GENERATE_POSITION_AND_LAYER_IDS;
    static const Property<PortSortingStrategy> PORT_SORTING_STRATEGY;

    // Every key, in declaration order.
    static const std::vector<const IProperty*>& all();
};

// The two keys that NodeFlexibility owns.
struct NodeFlexibilityKeys {
    // A reference, so it names a key object defined elsewhere and creates none. forNode looks it
    // up on the node first, and an entry there wins even when it is NONE.
    static const Property<NodeFlexibility>& NODE_FLEXIBILITY;
    // forNode looks this up on the graph, and only for nodes without an entry of their own.
    static const Property<NodeFlexibility>& NODE_FLEXIBILITY_DEFAULT;
};

// LABEL_MANAGER is typed as Value because no common type is fixed for managers, so whoever reads
// it has to establish what the object is.
struct LabelManagementOptions {
    // Any object that manages label sizes; no default.
    static const Property<Value> LABEL_MANAGER;
};

}  // namespace kavel::layered::options
