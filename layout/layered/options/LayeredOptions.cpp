/*
 * Defines the typed keys under which layout settings are stored and looked up, each pairing a C++
 * type with a dotted text id and, for some, an explicit default. Code that knows a setting uses
 * the constant and gets its type checked; code that has to go through the settings generically
 * walks the pointer list from all(), which follows the order of the definitions. The keys are
 * constants with static storage, so they carry no layout state and live until the program ends.
 * Two further classes at the end give short names to existing keys and define one key outside that
 * list.
 */
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::options {

// The id is the outward name of the setting, so renaming the constant affects only C++ code, while
// changing the text changes what option data has to say. The second argument is the default,
// written here in the key itself so that it does not have to be repeated at the places that read
// it.
const Property<double> LayeredOptions::SPACING_EDGE_EDGE("org.kavel.vaz.spacing.edgeEdge", 10.0);
const Property<double> LayeredOptions::SPACING_NODE_NODE("org.kavel.vaz.spacing.nodeNode", 20.0);
const Property<double> LayeredOptions::SPACING_PORT_PORT("org.kavel.vaz.spacing.portPort", 10.0);
// The one spacing key that is not a double. Code that handles the spacing keys as a group must
// treat it separately, since its value is a VazMargin and not a single distance.
const Property<VazMargin> LayeredOptions::SPACING_PORTS_SURROUNDING("org.kavel.vaz.spacing.portsSurrounding");
const Property<double> LayeredOptions::SPACING_EDGE_NODE("org.kavel.vaz.spacing.edgeNode", 10.0);
const Property<double> LayeredOptions::SPACING_EDGE_LABEL("org.kavel.vaz.spacing.edgeLabel", 2.0);
// The zero is spelled out, so labels have no gap between them by default; compare 2.0 between edge
// and label and 5.0 between label and port or node.
const Property<double> LayeredOptions::SPACING_LABEL_LABEL("org.kavel.vaz.spacing.labelLabel", 0.0);
const Property<double> LayeredOptions::SPACING_LABEL_PORT("org.kavel.vaz.spacing.labelPort", 5.0);
const Property<double> LayeredOptions::SPACING_LABEL_NODE("org.kavel.vaz.spacing.labelNode", 5.0);
// The horizontal and vertical keys are settings of their own, not parts of SPACING_LABEL_PORT.
// Their defaults are 1.0 each while that key has 5.0, so reading the wrong one of the three shifts
// a label by 4.0.
const Property<double> LayeredOptions::SPACING_LABEL_PORT_HORIZONTAL("org.kavel.vaz.spacing.labelPortHorizontal", 1.0);
const Property<double> LayeredOptions::SPACING_LABEL_PORT_VERTICAL("org.kavel.vaz.spacing.labelPortVertical", 1.0);
const Property<double> LayeredOptions::SPACING_COMMENT_COMMENT("org.kavel.vaz.spacing.commentComment", 10.0);
const Property<double> LayeredOptions::SPACING_COMMENT_NODE("org.kavel.vaz.spacing.commentNode", 10.0);
const Property<double> LayeredOptions::SPACING_COMPONENT_COMPONENT("org.kavel.vaz.spacing.componentComponent", 20.0);
// Nothing in these definitions ties the base value to the other spacing keys: they keep their own
// defaults, such as 20.0 for SPACING_NODE_NODE, whatever is stored here. Deriving distances from
// it is up to the code that reads it.
const Property<double> LayeredOptions::SPACING_BASE_VALUE("org.kavel.vaz.spacing.baseValue", 0.0);
const Property<double> LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS(
    "org.kavel.vaz.layered.spacing.edgeEdgeBetweenLayers", 10.0);
const Property<double> LayeredOptions::SPACING_EDGE_NODE_BETWEEN_LAYERS(
    "org.kavel.vaz.layered.spacing.edgeNodeBetweenLayers", 10.0);
const Property<double> LayeredOptions::SPACING_NODE_NODE_BETWEEN_LAYERS(
    "org.kavel.vaz.layered.spacing.nodeNodeBetweenLayers", 20.0);
const Property<double> LayeredOptions::SPACING_NODE_SELF_LOOP("org.kavel.vaz.layered.spacing.nodeSelfLoop", 10.0);
// Takes only an id, unlike the other keys for distances between layers, so this line fixes no
// number. In particular the 5.0 of SPACING_LABEL_NODE belongs to that key and does not carry over.
const Property<double> LayeredOptions::SPACING_LABEL_NODE_BETWEEN_LAYERS(
    "org.kavel.vaz.layered.spacing.labelNodeBetweenLayers");
// From here on a key usually names only its id, and the explicit defaults that remain are visible
// as a second argument. When changing behaviour for an unset option, do not look for the value in
// such a line.
const Property<EdgeLabelPlacement> LayeredOptions::EDGE_LABELS_PLACEMENT("org.kavel.vaz.edgeLabels.placement");
// Typed as a set, while EDGE_LABELS_PLACEMENT holds a single case. A reader therefore tests for
// membership here and compares for equality there.
const Property<NodeLabelPlacementSet> LayeredOptions::NODE_LABELS_PLACEMENT("org.kavel.vaz.nodeLabels.placement");
const Property<PortConstraints> LayeredOptions::PORT_CONSTRAINTS("org.kavel.vaz.portConstraints");
// The general priority. The three layered priorities for direction, shortness and straightness
// further down are separate keys with separate ids, so setting this one does not set them.
const Property<int> LayeredOptions::PRIORITY("org.kavel.vaz.priority");
const Property<Direction> LayeredOptions::DIRECTION("org.kavel.vaz.direction");
const Property<SizeConstraintSet> LayeredOptions::NODE_SIZE_CONSTRAINTS("org.kavel.vaz.nodeSize.constraints");
const Property<SizeOptionsSet> LayeredOptions::NODE_SIZE_OPTIONS("org.kavel.vaz.nodeSize.options");
// One KVector carries the whole minimum size of a node. MIN_WIDTH and MIN_HEIGHT further down are
// two plain doubles under the "layered" prefix and are not another spelling of this key.
const Property<KVector> LayeredOptions::NODE_SIZE_MINIMUM("org.kavel.vaz.nodeSize.minimum");
const Property<bool> LayeredOptions::NODE_SIZE_FIXED_GRAPH_SIZE("org.kavel.vaz.nodeSize.fixedGraphSize");
const Property<bool> LayeredOptions::NO_LAYOUT("org.kavel.vaz.noLayout");
const Property<PortLabelPlacementSet> LayeredOptions::PORT_LABELS_PLACEMENT("org.kavel.vaz.portLabels.placement");
const Property<bool> LayeredOptions::PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE(
    "org.kavel.vaz.portLabels.nextToPortIfPossible");
// The word "default" belongs to the id and names a setting that can be stored like the others; it
// is not the default value of a Property.
const Property<PortAlignment> LayeredOptions::PORT_ALIGNMENT_DEFAULT("org.kavel.vaz.portAlignment.default");
const Property<PortSide> LayeredOptions::PORT_SIDE("org.kavel.vaz.port.side");
const Property<double> LayeredOptions::PORT_BORDER_OFFSET("org.kavel.vaz.port.borderOffset");
const Property<KVector> LayeredOptions::PORT_ANCHOR("org.kavel.vaz.port.anchor");
const Property<int> LayeredOptions::PORT_INDEX("org.kavel.vaz.port.index");
// Shares its type with NODE_LABELS_PADDING but not its id, so the compiler does not notice when
// one is used in place of the other.
const Property<VazPadding> LayeredOptions::PADDING("org.kavel.vaz.padding");
const Property<Alignment> LayeredOptions::ALIGNMENT("org.kavel.vaz.alignment");
const Property<VazPadding> LayeredOptions::NODE_LABELS_PADDING("org.kavel.vaz.nodeLabels.padding");
const Property<double> LayeredOptions::ASPECT_RATIO("org.kavel.vaz.aspectRatio");
// A KVector, not to be confused with CROSSING_MINIMIZATION_POSITION_ID, which is a whole number
// under a "layered" id.
const Property<KVector> LayeredOptions::POSITION("org.kavel.vaz.position");
const Property<bool> LayeredOptions::INSIDE_SELF_LOOPS_ACTIVATE("org.kavel.vaz.insideSelfLoops.activate");
const Property<bool> LayeredOptions::INSIDE_SELF_LOOPS_YO("org.kavel.vaz.insideSelfLoops.yo");
const Property<bool> LayeredOptions::SEPARATE_CONNECTED_COMPONENTS("org.kavel.vaz.separateConnectedComponents");
const Property<ContentAlignmentSet> LayeredOptions::CONTENT_ALIGNMENT("org.kavel.vaz.contentAlignment");
// This id is also the beginning of the next one, "edgeRouting.splines.mode". Lookups have to
// compare whole ids, because a prefix match would mix up an EdgeRouting value with a
// SplineRoutingMode value.
const Property<EdgeRouting> LayeredOptions::EDGE_ROUTING("org.kavel.vaz.edgeRouting");
// The value type comes from the layered enumerations although the id has no "layered" part, so the
// prefix of an id does not tell where its type is declared.
const Property<SplineRoutingMode> LayeredOptions::EDGE_ROUTING_SPLINES_MODE("org.kavel.vaz.edgeRouting.splines.mode");
// An explicit default again: an edge without a stored thickness counts as 1.0 wide, not as a line
// of zero width.
const Property<double> LayeredOptions::EDGE_THICKNESS("org.kavel.vaz.edge.thickness", 1.0);
// The value is a Ref to a chain and not a KVectorChain itself, so callers must name the Ref type
// to read or write it.
const Property<Ref<KVectorChain>> LayeredOptions::JUNCTION_POINTS("org.kavel.vaz.junctionPoints");
const Property<bool> LayeredOptions::COMMENT_BOX("org.kavel.vaz.commentBox");
const Property<bool> LayeredOptions::HYPERNODE("org.kavel.vaz.hypernode");
const Property<HierarchyHandling> LayeredOptions::HIERARCHY_HANDLING("org.kavel.vaz.hierarchyHandling");
// The constant has a longer name than its id, which ends in plain "interactive". It is a bool of
// its own; the INTERACTIVE cases of the strategy enumerations are chosen through their own keys
// and do not follow from it.
const Property<bool> LayeredOptions::INTERACTIVE_LAYOUT("org.kavel.vaz.interactive");
const Property<bool> LayeredOptions::EDGE_LABELS_INLINE("org.kavel.vaz.edgeLabels.inline");
const Property<int> LayeredOptions::RANDOM_SEED("org.kavel.vaz.randomSeed");
const Property<bool> LayeredOptions::PARTITIONING_ACTIVATE("org.kavel.vaz.partitioning.activate");
// The strategy keys take their types from LayeredEnums.h, and option text uses the case names
// given there, for example GREEDY_MODEL_ORDER. Renaming a case there therefore changes which texts
// are accepted for this option.
const Property<CycleBreakingStrategy> LayeredOptions::CYCLE_BREAKING_STRATEGY(
    "org.kavel.vaz.layered.cycleBreaking.strategy");
const Property<LayeringStrategy> LayeredOptions::LAYERING_STRATEGY("org.kavel.vaz.layered.layering.strategy");
// Three keys touch on the layer of a node and differ in type: this one holds a LayerConstraint
// case such as FIRST, while the layer id and the layer choice constraint are whole numbers with
// separate ids.
const Property<LayerConstraint> LayeredOptions::LAYERING_LAYER_CONSTRAINT(
    "org.kavel.vaz.layered.layering.layerConstraint");
const Property<int> LayeredOptions::LAYERING_LAYER_ID("org.kavel.vaz.layered.layering.layerId");
const Property<int> LayeredOptions::LAYERING_LAYER_CHOICE_CONSTRAINT(
    "org.kavel.vaz.layered.layering.layerChoiceConstraint");
const Property<NodePromotionStrategy> LayeredOptions::LAYERING_NODE_PROMOTION_STRATEGY(
    "org.kavel.vaz.layered.layering.nodePromotion.strategy");
// Belongs to LayeringStrategy::COFFMAN_GRAHAM by its id. In that well-known algorithm the bound is
// the largest number of nodes a layer may hold.
const Property<int> LayeredOptions::LAYERING_COFFMAN_GRAHAM_LAYER_BOUND(
    "org.kavel.vaz.layered.layering.coffmanGraham.layerBound");
// The id is one camel-case word, "layerUnzippingStrategy", without the ".strategy" ending of its
// neighbours. Ids cannot be derived from the constant names by a fixed rule, so copy them from
// here.
const Property<LayerUnzippingStrategy> LayeredOptions::LAYER_UNZIPPING_STRATEGY(
    "org.kavel.vaz.layered.layerUnzippingStrategy");
const Property<CrossingMinimizationStrategy> LayeredOptions::CROSSING_MINIMIZATION_STRATEGY(
    "org.kavel.vaz.layered.crossingMinimization.strategy");
const Property<int> LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_ACTIVATION_THRESHOLD(
    "org.kavel.vaz.layered.crossingMinimization.greedySwitchActivationThreshold");
// The plain and the hierarchical switch share the type GreedySwitchType but are stored apart, so
// one may be OFF while the other is TWO_SIDED. To turn the step off in full, both have to be
// considered.
const Property<GreedySwitchType> LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE(
    "org.kavel.vaz.layered.crossingMinimization.greedySwitchType");
const Property<GreedySwitchType> LayeredOptions::CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE(
    "org.kavel.vaz.layered.crossingMinimization.greedySwitchHierarchicalType");
const Property<bool> LayeredOptions::CROSSING_MINIMIZATION_SEMI_INTERACTIVE(
    "org.kavel.vaz.layered.crossingMinimization.semiInteractive");
const Property<bool> LayeredOptions::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER(
    "org.kavel.vaz.layered.crossingMinimization.forceNodeModelOrder");
const Property<double> LayeredOptions::CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS(
    "org.kavel.vaz.layered.crossingMinimization.hierarchicalSweepiness");
// A std::string holds whatever text is given, so the key cannot check that the text refers to
// something in the graph. Code that reads it has to resolve the text and deal with an empty or
// unknown one. The same goes for the matching successor key.
const Property<std::string> LayeredOptions::CROSSING_MINIMIZATION_IN_LAYER_PRED_OF(
    "org.kavel.vaz.layered.crossingMinimization.inLayerPredOf");
const Property<std::string> LayeredOptions::CROSSING_MINIMIZATION_IN_LAYER_SUCC_OF(
    "org.kavel.vaz.layered.crossingMinimization.inLayerSuccOf");
// This constraint and the position id after it are both ints, so mixing them up compiles. Only the
// ids keep them apart, just as for the pair of layer numbers above.
const Property<int> LayeredOptions::CROSSING_MINIMIZATION_POSITION_CHOICE_CONSTRAINT(
    "org.kavel.vaz.layered.crossingMinimization.positionChoiceConstraint");
const Property<int> LayeredOptions::CROSSING_MINIMIZATION_POSITION_ID(
    "org.kavel.vaz.layered.crossingMinimization.positionId");
const Property<OrderingStrategy> LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY(
    "org.kavel.vaz.layered.considerModelOrder.strategy");
// The influences of nodes and ports are two doubles, so each can be weighted without changing the
// other, and fractions are possible.
const Property<double> LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE(
    "org.kavel.vaz.layered.considerModelOrder.crossingCounterNodeInfluence");
const Property<double> LayeredOptions::CONSIDER_MODEL_ORDER_CROSSING_COUNTER_PORT_INFLUENCE(
    "org.kavel.vaz.layered.considerModelOrder.crossingCounterPortInfluence");
const Property<bool> LayeredOptions::CONSIDER_MODEL_ORDER_NO_MODEL_ORDER(
    "org.kavel.vaz.layered.considerModelOrder.noModelOrder");
// The id ends in "components" and does not mention a strategy, yet the value is a
// ComponentOrderingStrategy case and not a bool.
const Property<ComponentOrderingStrategy> LayeredOptions::CONSIDER_MODEL_ORDER_COMPONENTS(
    "org.kavel.vaz.layered.considerModelOrder.components");
const Property<LongEdgeOrderingStrategy> LayeredOptions::CONSIDER_MODEL_ORDER_LONG_EDGE_STRATEGY(
    "org.kavel.vaz.layered.considerModelOrder.longEdgeStrategy");
// Cycle breaking, crossing minimization and component grouping each have their own group id. One
// element can thus hold 1 for the first and 2 for the second at the same time; code for one of
// these purposes must not read the number of another.
const Property<int> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CYCLE_BREAKING_ID(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.cycleBreakingId");
const Property<int> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CROSSING_MINIMIZATION_ID(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.crossingMinimizationId");
const Property<int> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_COMPONENT_GROUP_ID(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.componentGroupId");
// This key and the next have the same type and nearly the same name, "cb" against "cm". A mix-up
// would compile and apply the order to the other purpose.
const Property<GroupOrderStrategy> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_GROUP_ORDER_STRATEGY(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.cbGroupOrderStrategy");
const Property<GroupOrderStrategy> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.cmGroupOrderStrategy");
// Typed as a general Value, so the key itself does not fix the shape of the content. Code that
// reads it has to check what it was given before using it as a list of groups.
const Property<Value> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_ENFORCED_GROUP_ORDERS(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.cmEnforcedGroupOrders");
const Property<int> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_SOURCE_ID(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.cbPreferredSourceId");
const Property<int> LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_TARGET_ID(
    "org.kavel.vaz.layered.considerModelOrder.groupModelOrder.cbPreferredTargetId");
const Property<NodePlacementStrategy> LayeredOptions::NODE_PLACEMENT_STRATEGY(
    "org.kavel.vaz.layered.nodePlacement.strategy");
const Property<bool> LayeredOptions::NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES(
    "org.kavel.vaz.layered.nodePlacement.favorStraightEdges");
// The two "bk" keys are independent: this one chooses whether edges are straightened, the next
// which alignment is fixed. Both enumerations have NONE as value 0.
const Property<EdgeStraighteningStrategy> LayeredOptions::NODE_PLACEMENT_BK_EDGE_STRAIGHTENING(
    "org.kavel.vaz.layered.nodePlacement.bk.edgeStraightening");
const Property<FixedAlignment> LayeredOptions::NODE_PLACEMENT_BK_FIXED_ALIGNMENT(
    "org.kavel.vaz.layered.nodePlacement.bk.fixedAlignment");
const Property<double> LayeredOptions::NODE_PLACEMENT_LINEAR_SEGMENTS_DEFLECTION_DAMPENING(
    "org.kavel.vaz.layered.nodePlacement.linearSegments.deflectionDampening");
// The id of the next key is this id followed by ".default". That key is a second setting of the
// same type and not the default value of this Property, so a reader has to query both and decide
// which one wins.
const Property<NodeFlexibility> LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY(
    "org.kavel.vaz.layered.nodePlacement.networkSimplex.nodeFlexibility");
const Property<NodeFlexibility> LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY_DEFAULT(
    "org.kavel.vaz.layered.nodePlacement.networkSimplex.nodeFlexibility.default");
// Three whole numbers, so an edge can weigh differently for direction, shortness and straightness.
const Property<int> LayeredOptions::PRIORITY_DIRECTION("org.kavel.vaz.layered.priority.direction");
const Property<int> LayeredOptions::PRIORITY_SHORTNESS("org.kavel.vaz.layered.priority.shortness");
const Property<int> LayeredOptions::PRIORITY_STRAIGHTNESS("org.kavel.vaz.layered.priority.straightness");
// The default has to be written out, because NORTH is not the first case: a zero-initialised
// SelfLoopDistributionStrategy would be EQUALLY.
const Property<SelfLoopDistributionStrategy> LayeredOptions::EDGE_ROUTING_SELF_LOOP_DISTRIBUTION(
    "org.kavel.vaz.layered.edgeRouting.selfLoopDistribution", SelfLoopDistributionStrategy::NORTH);
// STACKED is the first case, so here the explicit default equals the zero value. It still guards
// against a change in the order of the cases.
const Property<SelfLoopOrderingStrategy> LayeredOptions::EDGE_ROUTING_SELF_LOOP_ORDERING(
    "org.kavel.vaz.layered.edgeRouting.selfLoopOrdering", SelfLoopOrderingStrategy::STACKED);
const Property<double> LayeredOptions::EDGE_ROUTING_POLYLINE_SLOPED_EDGE_ZONE_WIDTH(
    "org.kavel.vaz.layered.edgeRouting.polyline.slopedEdgeZoneWidth");
// The values of this type come in UP/DOWN pairs that transposed() exchanges, so a stored
// DIRECTION_UP can be turned into DIRECTION_DOWN without a table.
const Property<EdgeLabelSideSelection> LayeredOptions::EDGE_LABELS_SIDE_SELECTION(
    "org.kavel.vaz.layered.edgeLabels.sideSelection");
// Pass the value to usesLayerWidths() to learn whether layer widths are needed: WIDEST_LAYER says
// yes, MEDIAN_LAYER says no.
const Property<CenterEdgeLabelPlacementStrategy> LayeredOptions::EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY(
    "org.kavel.vaz.layered.edgeLabels.centerLabelPlacementStrategy");
// The strategy selects a GraphCompactionStrategy case, the constraints key how constraints are
// calculated. Compaction of connected components is a third, separate bool and is not implied by a
// strategy other than NONE.
const Property<GraphCompactionStrategy> LayeredOptions::COMPACTION_POST_COMPACTION_STRATEGY(
    "org.kavel.vaz.layered.compaction.postCompaction.strategy");
const Property<ConstraintCalculationStrategy> LayeredOptions::COMPACTION_POST_COMPACTION_CONSTRAINTS(
    "org.kavel.vaz.layered.compaction.postCompaction.constraints");
const Property<bool> LayeredOptions::COMPACTION_CONNECTED_COMPONENTS(
    "org.kavel.vaz.layered.compaction.connectedComponents");
// The switch, the threshold and the tree height are separate settings, so storing a threshold does
// not by itself set the switch to true.
const Property<bool> LayeredOptions::HIGH_DEGREE_NODES_TREATMENT("org.kavel.vaz.layered.highDegreeNodes.treatment");
const Property<int> LayeredOptions::HIGH_DEGREE_NODES_THRESHOLD("org.kavel.vaz.layered.highDegreeNodes.threshold");
const Property<int> LayeredOptions::HIGH_DEGREE_NODES_TREE_HEIGHT("org.kavel.vaz.layered.highDegreeNodes.treeHeight");
// OFF is the value 0 of WrappingStrategy. The wrapping keys that follow can hold values while this
// one is OFF, since no key depends on another at this level.
const Property<WrappingStrategy> LayeredOptions::WRAPPING_STRATEGY("org.kavel.vaz.layered.wrapping.strategy");
const Property<double> LayeredOptions::WRAPPING_ADDITIONAL_EDGE_SPACING(
    "org.kavel.vaz.layered.wrapping.additionalEdgeSpacing");
const Property<double> LayeredOptions::WRAPPING_CORRECTION_FACTOR("org.kavel.vaz.layered.wrapping.correctionFactor");
const Property<CuttingStrategy> LayeredOptions::WRAPPING_CUTTING_STRATEGY(
    "org.kavel.vaz.layered.wrapping.cutting.strategy");
// A general Value like the enforced group orders, so its shape has to be checked by the code that
// reads it. The strategy before it has the case MANUAL, and the freedom after it carries "msd" in
// its id, like the case MSD.
const Property<Value> LayeredOptions::WRAPPING_CUTTING_CUTS("org.kavel.vaz.layered.wrapping.cutting.cuts");
const Property<int> LayeredOptions::WRAPPING_CUTTING_MSD_FREEDOM("org.kavel.vaz.layered.wrapping.cutting.msd.freedom");
const Property<ValidifyStrategy> LayeredOptions::WRAPPING_VALIDIFY_STRATEGY(
    "org.kavel.vaz.layered.wrapping.validify.strategy");
const Property<int> LayeredOptions::WRAPPING_VALIDIFY_FORBIDDEN_INDICES(
    "org.kavel.vaz.layered.wrapping.validify.forbiddenIndices");
// The two "multiEdge" bools can be set separately, and the penalty after them is a double, so it
// can take fractions. The id group corresponds to the case MULTI_EDGE.
const Property<bool> LayeredOptions::WRAPPING_MULTI_EDGE_IMPROVE_CUTS(
    "org.kavel.vaz.layered.wrapping.multiEdge.improveCuts");
const Property<bool> LayeredOptions::WRAPPING_MULTI_EDGE_IMPROVE_WRAPPED_EDGES(
    "org.kavel.vaz.layered.wrapping.multiEdge.improveWrappedEdges");
const Property<double> LayeredOptions::WRAPPING_MULTI_EDGE_DISTANCE_PENALTY(
    "org.kavel.vaz.layered.wrapping.multiEdge.distancePenalty");
const Property<int> LayeredOptions::THOROUGHNESS("org.kavel.vaz.layered.thoroughness");
const Property<InteractiveReferencePoint> LayeredOptions::INTERACTIVE_REFERENCE_POINT(
    "org.kavel.vaz.layered.interactiveReferencePoint");
const Property<bool> LayeredOptions::UNNECESSARY_BENDPOINTS("org.kavel.vaz.layered.unnecessaryBendpoints");
// Separate from DIRECTION, which holds the direction itself; this key holds READING_DIRECTION or
// ROTATION.
const Property<DirectionCongruency> LayeredOptions::DIRECTION_CONGRUENCY("org.kavel.vaz.layered.directionCongruency");
const Property<bool> LayeredOptions::FEEDBACK_EDGES("org.kavel.vaz.layered.feedbackEdges");
// Merging has one switch for plain edges and one for hierarchy edges, so turning on the first
// leaves the second as it was.
const Property<bool> LayeredOptions::MERGE_EDGES("org.kavel.vaz.layered.mergeEdges");
const Property<bool> LayeredOptions::MERGE_HIERARCHY_EDGES("org.kavel.vaz.layered.mergeHierarchyEdges");
const Property<double> LayeredOptions::MIN_WIDTH("org.kavel.vaz.layered.minWidth");
const Property<double> LayeredOptions::MIN_HEIGHT("org.kavel.vaz.layered.minHeight");
const Property<bool> LayeredOptions::ALLOW_NON_FLOW_PORTS_TO_SWITCH_SIDES(
    "org.kavel.vaz.layered.allowNonFlowPortsToSwitchSides");
const Property<bool> LayeredOptions::GENERATE_POSITION_AND_LAYER_IDS(
    "org.kavel.vaz.layered.generatePositionAndLayerIds");
const Property<PortSortingStrategy> LayeredOptions::PORT_SORTING_STRATEGY("org.kavel.vaz.layered.portSortingStrategy");

// Gives generic code access to the keys without knowing their value types, through the common base
// IProperty. The list is kept by hand: a new key must be defined above and also entered here, and
// the compiler does not report a missing entry. Entries follow the order of the definitions, which
// makes the two easy to compare.
const std::vector<const IProperty*>& LayeredOptions::all() {
    // Built on the first call and then reused; since C++11 the language makes this first
    // initialisation thread-safe. The list holds addresses of static objects, so it owns nothing
    // and its pointers must not be deleted. Taking an address works even before a key has been
    // constructed, but using the key through the pointer does not, so avoid this during static
    // initialisation elsewhere.
    static const std::vector<const IProperty*> keys = {
        &SPACING_EDGE_EDGE,
        &SPACING_NODE_NODE,
        &SPACING_PORT_PORT,
        &SPACING_PORTS_SURROUNDING,
        &SPACING_EDGE_NODE,
        &SPACING_EDGE_LABEL,
        &SPACING_LABEL_LABEL,
        &SPACING_LABEL_PORT,
        &SPACING_LABEL_NODE,
        &SPACING_LABEL_PORT_HORIZONTAL,
        &SPACING_LABEL_PORT_VERTICAL,
        &SPACING_COMMENT_COMMENT,
        &SPACING_COMMENT_NODE,
        &SPACING_COMPONENT_COMPONENT,
        &SPACING_BASE_VALUE,
        &SPACING_EDGE_EDGE_BETWEEN_LAYERS,
        &SPACING_EDGE_NODE_BETWEEN_LAYERS,
        &SPACING_NODE_NODE_BETWEEN_LAYERS,
        &SPACING_NODE_SELF_LOOP,
        &SPACING_LABEL_NODE_BETWEEN_LAYERS,
        &EDGE_LABELS_PLACEMENT,
        &NODE_LABELS_PLACEMENT,
        &PORT_CONSTRAINTS,
        &PRIORITY,
        &DIRECTION,
        &NODE_SIZE_CONSTRAINTS,
        &NODE_SIZE_OPTIONS,
        &NODE_SIZE_MINIMUM,
        &NODE_SIZE_FIXED_GRAPH_SIZE,
        &NO_LAYOUT,
        &PORT_LABELS_PLACEMENT,
        &PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE,
        &PORT_ALIGNMENT_DEFAULT,
        &PORT_SIDE,
        &PORT_BORDER_OFFSET,
        &PORT_ANCHOR,
        &PORT_INDEX,
        &PADDING,
        &ALIGNMENT,
        &NODE_LABELS_PADDING,
        &ASPECT_RATIO,
        &POSITION,
        &INSIDE_SELF_LOOPS_ACTIVATE,
        &INSIDE_SELF_LOOPS_YO,
        &SEPARATE_CONNECTED_COMPONENTS,
        &CONTENT_ALIGNMENT,
        &EDGE_ROUTING,
        &EDGE_ROUTING_SPLINES_MODE,
        &EDGE_THICKNESS,
        &JUNCTION_POINTS,
        &COMMENT_BOX,
        &HYPERNODE,
        &HIERARCHY_HANDLING,
        &INTERACTIVE_LAYOUT,
        &EDGE_LABELS_INLINE,
        &RANDOM_SEED,
        &PARTITIONING_ACTIVATE,
        &CYCLE_BREAKING_STRATEGY,
        &LAYERING_STRATEGY,
        &LAYERING_LAYER_CONSTRAINT,
        &LAYERING_LAYER_ID,
        &LAYERING_LAYER_CHOICE_CONSTRAINT,
        &LAYERING_NODE_PROMOTION_STRATEGY,
        &LAYERING_COFFMAN_GRAHAM_LAYER_BOUND,
        &LAYER_UNZIPPING_STRATEGY,
        &CROSSING_MINIMIZATION_STRATEGY,
        &CROSSING_MINIMIZATION_GREEDY_SWITCH_ACTIVATION_THRESHOLD,
        &CROSSING_MINIMIZATION_GREEDY_SWITCH_TYPE,
        &CROSSING_MINIMIZATION_GREEDY_SWITCH_HIERARCHICAL_TYPE,
        &CROSSING_MINIMIZATION_SEMI_INTERACTIVE,
        &CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER,
        &CROSSING_MINIMIZATION_HIERARCHICAL_SWEEPINESS,
        &CROSSING_MINIMIZATION_IN_LAYER_PRED_OF,
        &CROSSING_MINIMIZATION_IN_LAYER_SUCC_OF,
        &CROSSING_MINIMIZATION_POSITION_CHOICE_CONSTRAINT,
        &CROSSING_MINIMIZATION_POSITION_ID,
        &CONSIDER_MODEL_ORDER_STRATEGY,
        &CONSIDER_MODEL_ORDER_CROSSING_COUNTER_NODE_INFLUENCE,
        &CONSIDER_MODEL_ORDER_CROSSING_COUNTER_PORT_INFLUENCE,
        &CONSIDER_MODEL_ORDER_NO_MODEL_ORDER,
        &CONSIDER_MODEL_ORDER_COMPONENTS,
        &CONSIDER_MODEL_ORDER_LONG_EDGE_STRATEGY,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CYCLE_BREAKING_ID,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CROSSING_MINIMIZATION_ID,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_COMPONENT_GROUP_ID,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_GROUP_ORDER_STRATEGY,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_ENFORCED_GROUP_ORDERS,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_SOURCE_ID,
        &CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CB_PREFERRED_TARGET_ID,
        &NODE_PLACEMENT_STRATEGY,
        &NODE_PLACEMENT_FAVOR_STRAIGHT_EDGES,
        &NODE_PLACEMENT_BK_EDGE_STRAIGHTENING,
        &NODE_PLACEMENT_BK_FIXED_ALIGNMENT,
        &NODE_PLACEMENT_LINEAR_SEGMENTS_DEFLECTION_DAMPENING,
        &NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY,
        &NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY_DEFAULT,
        &PRIORITY_DIRECTION,
        &PRIORITY_SHORTNESS,
        &PRIORITY_STRAIGHTNESS,
        &EDGE_ROUTING_SELF_LOOP_DISTRIBUTION,
        &EDGE_ROUTING_SELF_LOOP_ORDERING,
        &EDGE_ROUTING_POLYLINE_SLOPED_EDGE_ZONE_WIDTH,
        &EDGE_LABELS_SIDE_SELECTION,
        &EDGE_LABELS_CENTER_LABEL_PLACEMENT_STRATEGY,
        &COMPACTION_POST_COMPACTION_STRATEGY,
        &COMPACTION_POST_COMPACTION_CONSTRAINTS,
        &COMPACTION_CONNECTED_COMPONENTS,
        &HIGH_DEGREE_NODES_TREATMENT,
        &HIGH_DEGREE_NODES_THRESHOLD,
        &HIGH_DEGREE_NODES_TREE_HEIGHT,
        &WRAPPING_STRATEGY,
        &WRAPPING_ADDITIONAL_EDGE_SPACING,
        &WRAPPING_CORRECTION_FACTOR,
        &WRAPPING_CUTTING_STRATEGY,
        &WRAPPING_CUTTING_CUTS,
        &WRAPPING_CUTTING_MSD_FREEDOM,
        &WRAPPING_VALIDIFY_STRATEGY,
        &WRAPPING_VALIDIFY_FORBIDDEN_INDICES,
        &WRAPPING_MULTI_EDGE_IMPROVE_CUTS,
        &WRAPPING_MULTI_EDGE_IMPROVE_WRAPPED_EDGES,
        &WRAPPING_MULTI_EDGE_DISTANCE_PENALTY,
        &THOROUGHNESS,
        &INTERACTIVE_REFERENCE_POINT,
        &UNNECESSARY_BENDPOINTS,
        &DIRECTION_CONGRUENCY,
        &FEEDBACK_EDGES,
        &MERGE_EDGES,
        &MERGE_HIERARCHY_EDGES,
        &MIN_WIDTH,
        &MIN_HEIGHT,
        &ALLOW_NON_FLOW_PORTS_TO_SWITCH_SIDES,
        &GENERATE_POSITION_AND_LAYER_IDS,
        &PORT_SORTING_STRATEGY,
    };
    // The vector is static, so the returned reference stays valid until static objects are
    // destroyed, and repeated calls make no copy.
    return keys;
}

// A reference, not a second key: both names mean the same object with the same id, so a value
// stored through one is found through the other. That is also why all() needs no entry for the
// short name.
const Property<NodeFlexibility>& NodeFlexibilityKeys::NODE_FLEXIBILITY =
    LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY;
// Refers to the key whose id ends in ".default". Like the reference above, it has to stay a
// reference, since a copy would be a separate object with another address than the one in all().
const Property<NodeFlexibility>& NodeFlexibilityKeys::NODE_FLEXIBILITY_DEFAULT =
    LayeredOptions::NODE_PLACEMENT_NETWORK_SIMPLEX_NODE_FLEXIBILITY_DEFAULT;
// This key is not part of the list from all(), so code that walks the list does not meet it and
// has to name it directly. Its value is a general Value, which leaves the check of the content to
// the reader.
const Property<Value> LabelManagementOptions::LABEL_MANAGER("org.kavel.vaz.labels.labelManager");

}  // namespace kavel::layered::options
