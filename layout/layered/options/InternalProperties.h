// Working data that the layered phases attach to layered-graph elements.
// Ids are short texts; no key has a default (an unset key reads as nothing).
// Keys naming layered-graph classes use the forward declarations; reading
// or storing them needs the full class definitions.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/Property.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::options {

struct InternalProperties {
    static const Property<bool> CYCLIC;
    static const Property<bool> REVERSED;
    static const Property<bool> IS_PART_OF_CYCLE;
    static const Property<bool> INPUT_COLLECT;
    static const Property<bool> OUTPUT_COLLECT;
    static const Property<bool> TARJAN_ON_STACK;
    static const Property<bool> DUMMY;
    static const Property<bool> COMPOUND_NODE;
    static const Property<bool> INSIDE_CONNECTIONS;
    static const Property<bool> UNNECESSARY_BENDPOINTS;
    static const Property<bool> LONG_EDGE_BEFORE_LABEL_DUMMY;
    // A port made for an edge that reaches a node with fixed port positions
    // without naming a port: the layout chooses its side and place.
    static const Property<bool> PORT_OF_UNPORTED_EDGE;
    static const Property<int> MODEL_ORDER;
    static const Property<int> MAX_MODEL_ORDER_NODES;
    static const Property<int> CB_NUM_MODEL_ORDER_GROUPS;
    // Per node: the smallest model order of its edges to each target node.
    static const Property<ElementMap<LNode, std::int64_t>> TARGET_NODE_MODEL_ORDER;
    static const Property<int> TARJAN_LOWLINK;
    static const Property<int> TARJAN_ID;
    static const Property<int> CROSSING_HINT;
    static const Property<double> SPLINE_NS_PORT_Y_COORD;
    static const Property<double> MAX_EDGE_THICKNESS;
    static const Property<double> PORT_RATIO_OR_POSITION;
    static const Property<PortSide> EXT_PORT_SIDE;
    static const Property<PortSideSet> EXT_PORT_CONNECTIONS;
    static const Property<LNode*> EXT_PORT_REPLACED_DUMMY;
    static const Property<std::vector<LNode*>> EXT_PORT_REPLACED_DUMMIES;
    static const Property<Ref<ProcessorList>> PROCESSORS;
    static const Property<Object*> ORIGIN;
    static const Property<Ref<Spacings>> SPACINGS;
    static const Property<Ref<Random>> RANDOM;
    static const Property<EnumSet<GraphProperties>> GRAPH_PROPERTIES;
    static const Property<EdgeConstraint> EDGE_CONSTRAINT;
    static const Property<InLayerConstraint> IN_LAYER_CONSTRAINT;
    static const Property<LabelSide> LABEL_SIDE;
    static const Property<PortConstraints> ORIGINAL_PORT_CONSTRAINTS;
    static const Property<double> ORIGINAL_DUMMY_NODE_POSITION;
    static const Property<bool> LONG_EDGE_HAS_LABEL_DUMMIES;
    static const Property<LNode*> PORT_DUMMY;
    static const Property<LNode*> IN_LAYER_LAYOUT_UNIT;
    static const Property<LPort*> LONG_EDGE_SOURCE;
    static const Property<LPort*> COMMENT_CONN_PORT;
    static const Property<LPort*> ORIGINAL_OPPOSITE_PORT;
    static const Property<LEdge*> END_LABEL_EDGE;
    static const Property<LEdge*> ORIGINAL_LABEL_EDGE;
    static const Property<std::vector<LNode*>> TOP_COMMENTS;
    static const Property<std::vector<LNode*>> BOTTOM_COMMENTS;
    static const Property<std::vector<LNode*>> HIDDEN_NODES;
    static const Property<std::vector<LNode*>> IN_LAYER_SUCCESSOR_CONSTRAINTS;
    static const Property<std::vector<LLabel*>> REPRESENTED_LABELS;
    static const Property<KVector> EXT_PORT_SIZE;
    static const Property<Value> END_LABELS;
    static const Property<Value> CROSS_HIERARCHY_MAP;
    static const Property<Value> SELF_LOOP_HOLDER;
    static const Property<Ref<KVectorChain>> ORIGINAL_BENDPOINTS;
    static const Property<LPort*> LONG_EDGE_TARGET;
    static const Property<LNode*> LONG_EDGE_TARGET_NODE;
    static const Property<std::vector<LNode*>> BARYCENTER_ASSOCIATES;
    static const Property<LGraph*> COORDINATE_SYSTEM_ORIGIN;
    static const Property<Value> SPLINE_ROUTE_START;
    static const Property<Value> SPLINE_EDGE_CHAIN;
    static const Property<Value> SPLINE_SURVIVING_EDGE;
    static const Property<Value> BB_UPLEFT;
    static const Property<Value> BB_LOWRIGHT;
    static const Property<KVector> TARGET_OFFSET;

    static const std::vector<const IProperty*>& all();
};

}  // namespace kavel::layered::options
