/*
 * Defines the typed keys under which working data is attached to graph elements, and lists them
 * for code that must go through them without knowing their value types. Each key pairs a text id
 * with the C++ type of its value, and all() exposes the same objects through their common
 * IProperty base. The keys are constants shared by the whole program; the values themselves are
 * kept elsewhere.
 */
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::options {

// The static members are only declared in the class, so each needs its one definition here. Unless
// Property's constructor is constexpr, static initialisers in other source files cannot count on
// these keys being constructed yet.
const Property<bool> InternalProperties::CYCLIC("cyclic");
// Since an unset flag reads as nothing, a reader of these bool keys has to treat "unset" and a
// stored false as two cases, or map the first to the second itself.
const Property<bool> InternalProperties::REVERSED("reversed");
const Property<bool> InternalProperties::IS_PART_OF_CYCLE("isPartOfCycle");
const Property<bool> InternalProperties::INPUT_COLLECT("inputCollect");
const Property<bool> InternalProperties::PORT_OF_UNPORTED_EDGE("portOfUnportedEdge");
const Property<bool> InternalProperties::OUTPUT_COLLECT("outputCollect");
const Property<bool> InternalProperties::TARJAN_ON_STACK("tarjan.onStack");
const Property<bool> InternalProperties::DUMMY("dummy");
const Property<bool> InternalProperties::COMPOUND_NODE("compoundNode");
const Property<bool> InternalProperties::INSIDE_CONNECTIONS("insideConnections");
const Property<bool> InternalProperties::UNNECESSARY_BENDPOINTS("unnecessaryBendpoints");
const Property<bool> InternalProperties::LONG_EDGE_BEFORE_LABEL_DUMMY("longEdgeBeforeLabelDummy");
const Property<int> InternalProperties::MODEL_ORDER("modelOrder");
// The id is not always the constant's name in another spelling: this one is "modelOrder.maximum".
// Searching for uses by id text and by constant name can therefore give different results.
const Property<int> InternalProperties::MAX_MODEL_ORDER_NODES("modelOrder.maximum");
const Property<int> InternalProperties::CB_NUM_MODEL_ORDER_GROUPS("modelOrderGroups.cb.number");
// The map's values are 64-bit although MODEL_ORDER holds an int, so copying one into an int may
// narrow it.
const Property<ElementMap<LNode, std::int64_t>> InternalProperties::TARGET_NODE_MODEL_ORDER("targetNode.modelOrder");
const Property<int> InternalProperties::TARJAN_LOWLINK("tarjan.lowlink");
const Property<int> InternalProperties::TARJAN_ID("tarjan.id");
const Property<int> InternalProperties::CROSSING_HINT("crossingHint");
const Property<double> InternalProperties::SPLINE_NS_PORT_Y_COORD("spline.nsPortY");
const Property<double> InternalProperties::MAX_EDGE_THICKNESS("maxEdgeThickness");
// One double serves under an id that names two meanings. The key does not record which one was
// stored, so the reader has to know that from elsewhere.
const Property<double> InternalProperties::PORT_RATIO_OR_POSITION("portRatioOrPosition");
const Property<PortSide> InternalProperties::EXT_PORT_SIDE("extPort.side");
// Holds a set of sides, while EXT_PORT_SIDE above holds a single one.
const Property<PortSideSet> InternalProperties::EXT_PORT_CONNECTIONS("extPort.connections");
const Property<LNode*> InternalProperties::EXT_PORT_REPLACED_DUMMY("extPort.replacedDummy");
// A separate key from EXT_PORT_REPLACED_DUMMY, with a list instead of one pointer; setting one
// does not set the other.
const Property<std::vector<LNode*>> InternalProperties::EXT_PORT_REPLACED_DUMMIES("extPort.replacedDummies");
const Property<Ref<ProcessorList>> InternalProperties::PROCESSORS("processors");
// The static type is only Object*, so code that needs the concrete class must find it out at run
// time. COORDINATE_SYSTEM_ORIGIN, by contrast, is typed as a graph.
const Property<Object*> InternalProperties::ORIGIN("origin");
const Property<Ref<Spacings>> InternalProperties::SPACINGS("spacings");
const Property<Ref<Random>> InternalProperties::RANDOM("random");
const Property<EnumSet<GraphProperties>> InternalProperties::GRAPH_PROPERTIES("graphProperties");
const Property<EdgeConstraint> InternalProperties::EDGE_CONSTRAINT("edgeConstraint");
const Property<InLayerConstraint> InternalProperties::IN_LAYER_CONSTRAINT("inLayerConstraint");
const Property<LabelSide> InternalProperties::LABEL_SIDE("labelSide");
const Property<PortConstraints> InternalProperties::ORIGINAL_PORT_CONSTRAINTS("originalPortConstraints");
const Property<double> InternalProperties::ORIGINAL_DUMMY_NODE_POSITION("originalDummyNodePosition");
const Property<bool> InternalProperties::LONG_EDGE_HAS_LABEL_DUMMIES("longEdgeHasLabelDummies");
const Property<LNode*> InternalProperties::PORT_DUMMY("portDummy");
const Property<LNode*> InternalProperties::IN_LAYER_LAYOUT_UNIT("inLayerLayoutUnit");
// The pointer keys hold plain pointers, which do not keep their target alive: whoever deletes the
// port, node or edge must make sure that no such value is still followed afterwards.
const Property<LPort*> InternalProperties::LONG_EDGE_SOURCE("longEdgeSource");
const Property<LPort*> InternalProperties::COMMENT_CONN_PORT("commentConnPort");
const Property<LPort*> InternalProperties::ORIGINAL_OPPOSITE_PORT("originalOppositePort");
const Property<LEdge*> InternalProperties::END_LABEL_EDGE("endLabel.edge");
const Property<LEdge*> InternalProperties::ORIGINAL_LABEL_EDGE("originalLabelEdge");
// The same holds for each entry of the list keys; removing a node from the graph does not by
// itself take it out of these vectors.
const Property<std::vector<LNode*>> InternalProperties::TOP_COMMENTS("topComments");
const Property<std::vector<LNode*>> InternalProperties::BOTTOM_COMMENTS("bottomComments");
const Property<std::vector<LNode*>> InternalProperties::HIDDEN_NODES("hiddenNodes");
// The value is a vector although the id ends in the singular.
const Property<std::vector<LNode*>> InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS("inLayerSuccessorConstraint");
const Property<std::vector<LLabel*>> InternalProperties::REPRESENTED_LABELS("representedLabels");
const Property<KVector> InternalProperties::EXT_PORT_SIZE("extPort.size");
// Typed as Value, so the compiler does not check what is stored: writer and reader must agree on
// the concrete type. The other Value keys below work the same way.
const Property<Value> InternalProperties::END_LABELS("endLabels");
const Property<Value> InternalProperties::CROSS_HIERARCHY_MAP("crossHierarchyMap");
const Property<Value> InternalProperties::SELF_LOOP_HOLDER("selfLoopHolder");
const Property<Ref<KVectorChain>> InternalProperties::ORIGINAL_BENDPOINTS("originalBendpoints");
const Property<LPort*> InternalProperties::LONG_EDGE_TARGET("longEdgeTarget");
// Points to a node, while LONG_EDGE_TARGET points to a port, so the two are not interchangeable.
const Property<LNode*> InternalProperties::LONG_EDGE_TARGET_NODE("longEdgeTargetNode");
const Property<std::vector<LNode*>> InternalProperties::BARYCENTER_ASSOCIATES("barycenterAssociates");
const Property<LGraph*> InternalProperties::COORDINATE_SYSTEM_ORIGIN("coordinateSystemOrigin");
const Property<Value> InternalProperties::SPLINE_ROUTE_START("spline.route.start");
const Property<Value> InternalProperties::SPLINE_EDGE_CHAIN("spline.edgeChain");
const Property<Value> InternalProperties::SPLINE_SURVIVING_EDGE("spline.survivingEdge");
const Property<Value> InternalProperties::BB_UPLEFT("bb.upLeft");
const Property<Value> InternalProperties::BB_LOWRIGHT("bb.lowRight");
const Property<KVector> InternalProperties::TARGET_OFFSET("targetOffset");

// A new key needs a declaration in the header, a definition above and an entry here. Leaving out
// the entry still compiles and links, but the key is then missing for every caller that walks this
// list.
const std::vector<const IProperty*>& InternalProperties::all() {
    // Built once, on the first call, and then shared by reference. The pointers stay valid because
    // the keys have static storage duration, and callers must not delete them.
    static const std::vector<const IProperty*> keys = {
        &CYCLIC,
        &REVERSED,
        &IS_PART_OF_CYCLE,
        &INPUT_COLLECT,
        &PORT_OF_UNPORTED_EDGE,
        &OUTPUT_COLLECT,
        &TARJAN_ON_STACK,
        &DUMMY,
        &COMPOUND_NODE,
        &INSIDE_CONNECTIONS,
        &UNNECESSARY_BENDPOINTS,
        &LONG_EDGE_BEFORE_LABEL_DUMMY,
        &MODEL_ORDER,
        &MAX_MODEL_ORDER_NODES,
        &CB_NUM_MODEL_ORDER_GROUPS,
        &TARGET_NODE_MODEL_ORDER,
        &TARJAN_LOWLINK,
        &TARJAN_ID,
        &CROSSING_HINT,
        &SPLINE_NS_PORT_Y_COORD,
        &MAX_EDGE_THICKNESS,
        &PORT_RATIO_OR_POSITION,
        &EXT_PORT_SIDE,
        &EXT_PORT_CONNECTIONS,
        &EXT_PORT_REPLACED_DUMMY,
        &EXT_PORT_REPLACED_DUMMIES,
        &PROCESSORS,
        &ORIGIN,
        &SPACINGS,
        &RANDOM,
        &GRAPH_PROPERTIES,
        &EDGE_CONSTRAINT,
        &IN_LAYER_CONSTRAINT,
        &LABEL_SIDE,
        &ORIGINAL_PORT_CONSTRAINTS,
        &ORIGINAL_DUMMY_NODE_POSITION,
        &LONG_EDGE_HAS_LABEL_DUMMIES,
        &PORT_DUMMY,
        &IN_LAYER_LAYOUT_UNIT,
        &LONG_EDGE_SOURCE,
        &COMMENT_CONN_PORT,
        &ORIGINAL_OPPOSITE_PORT,
        &END_LABEL_EDGE,
        &ORIGINAL_LABEL_EDGE,
        &TOP_COMMENTS,
        &BOTTOM_COMMENTS,
        &HIDDEN_NODES,
        &IN_LAYER_SUCCESSOR_CONSTRAINTS,
        &REPRESENTED_LABELS,
        &EXT_PORT_SIZE,
        &END_LABELS,
        &CROSS_HIERARCHY_MAP,
        &SELF_LOOP_HOLDER,
        &ORIGINAL_BENDPOINTS,
        &LONG_EDGE_TARGET,
        &LONG_EDGE_TARGET_NODE,
        &BARYCENTER_ASSOCIATES,
        &COORDINATE_SYSTEM_ORIGIN,
        &SPLINE_ROUTE_START,
        &SPLINE_EDGE_CHAIN,
        &SPLINE_SURVIVING_EDGE,
        &BB_UPLEFT,
        &BB_LOWRIGHT,
        &TARGET_OFFSET,
    };
    return keys;
}

}  // namespace kavel::layered::options
