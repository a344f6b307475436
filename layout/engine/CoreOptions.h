// The general layout options every algorithm and utility may read: one key
// per option id with its value type and default. Keys are immutable process
// constants; read them through holders (node.getProperty(CoreOptions::...)).
#pragma once

#include <memory>
#include <string>

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/Property.h"
#include "layout/core/Spacing.h"
#include "layout/engine/CoreEnums.h"

namespace kavel {

class LayoutAlgorithmData;
class IndividualSpacings;

// These are declarations only, with each id and default given where the constant is defined. A
// constant in another source file that reads one of these while static objects are still being
// constructed cannot count on it being ready.
struct CoreOptions {
    static const Property<std::string> ALGORITHM;
    static const Property<std::shared_ptr<LayoutAlgorithmData>> RESOLVED_ALGORITHM;
    static const Property<Direction> DIRECTION;
    static const Property<Alignment> ALIGNMENT;
    static const Property<double> ASPECT_RATIO;
    static const Property<bool> NO_LAYOUT;
    static const Property<double> SCALE_FACTOR;
    static const Property<bool> ANIMATE;
    static const Property<bool> PROGRESS_BAR;
    static const Property<bool> ZOOM_TO_FIT;
    static const Property<bool> LAYOUT_ANCESTORS;
    static const Property<bool> INTERACTIVE_LAYOUT;
    static const Property<HierarchyHandling> HIERARCHY_HANDLING;
    static const Property<bool> SEPARATE_CONNECTED_COMPONENTS;
    static const Property<VazPadding> PADDING;
    // When a spacing key is read through IndividualSpacings::spacingFor, the value comes from the
    // node's parent or graph, not from the node itself, unless SPACING_INDIVIDUAL on the node
    // overrides it.
    static const Property<double> SPACING_NODE_NODE;
    static const Property<double> SPACING_EDGE_EDGE;
    static const Property<double> SPACING_EDGE_NODE;
    static const Property<double> SPACING_PORT_PORT;
    static const Property<double> SPACING_LABEL_LABEL;
    static const Property<double> SPACING_LABEL_NODE;
    static const Property<double> SPACING_LABEL_PORT_HORIZONTAL;
    static const Property<double> SPACING_LABEL_PORT_VERTICAL;
    static const Property<VazMargin> SPACING_PORTS_SURROUNDING;
    // Overrides for the node that stores them. Only keys the object really contains win; for the
    // others the lookup goes on to the parent, so an override object with one entry leaves the
    // other spacings as they were.
    static const Property<Ref<IndividualSpacings>> SPACING_INDIVIDUAL;
    static const Property<SizeConstraintSet> NODE_SIZE_CONSTRAINTS;
    static const Property<KVector> NODE_SIZE_MINIMUM;
    // DeprecatedLayoutOptionReplacer takes spaceEfficientPortLabels out of a stored set and adds
    // spaceEfficient to PORT_LABELS_PLACEMENT instead; the other members stay.
    static const Property<SizeOptionsSet> NODE_SIZE_OPTIONS;
    static const Property<bool> NODE_SIZE_FIXED_GRAPH_SIZE;
    static const Property<NodeLabelPlacementSet> NODE_LABELS_PLACEMENT;
    static const Property<VazPadding> NODE_LABELS_PADDING;
    static const Property<PortConstraints> PORT_CONSTRAINTS;
    static const Property<PortSide> PORT_SIDE;
    static const Property<double> PORT_BORDER_OFFSET;
    static const Property<int> PORT_INDEX;
    static const Property<KVector> PORT_ANCHOR;
    // Both deprecated forms are merged into this set. The merge starts from the set stored on the
    // element, or from an empty one, so this key's default is not carried into the result.
    static const Property<PortLabelPlacementSet> PORT_LABELS_PLACEMENT;
    // Deprecated: its presence counts, not its value. A stored false still adds
    // nextToPortIfPossible to PORT_LABELS_PLACEMENT, after which the entry is removed.
    static const Property<bool> PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE;
    static const Property<bool> PORT_LABELS_TREAT_AS_GROUP;
    static const Property<PortAlignment> PORT_ALIGNMENT_DEFAULT;
    static const Property<PortAlignment> PORT_ALIGNMENT_NORTH;
    static const Property<PortAlignment> PORT_ALIGNMENT_SOUTH;
    static const Property<PortAlignment> PORT_ALIGNMENT_EAST;
    static const Property<PortAlignment> PORT_ALIGNMENT_WEST;
    static const Property<EdgeRouting> EDGE_ROUTING;
    static const Property<EdgeType> EDGE_TYPE;
    static const Property<EdgeLabelPlacement> EDGE_LABELS_PLACEMENT;
    static const Property<bool> EDGE_LABELS_INLINE;
    static const Property<Ref<KVectorChain>> JUNCTION_POINTS;
    static const Property<bool> COMMENT_BOX;
    static const Property<bool> HYPERNODE;
    static const Property<VazMargin> MARGINS;
    // Read on the node, while INSIDE_SELF_LOOPS_YO is read on the edge. Hierarchy handling treats
    // a loop as drawn inside only if both are true; with either false it goes to the level of the
    // node's parent.
    static const Property<bool> INSIDE_SELF_LOOPS_ACTIVATE;
    static const Property<bool> INSIDE_SELF_LOOPS_YO;
    static const Property<ContentAlignmentSet> CONTENT_ALIGNMENT;
    static const Property<EdgeCoords> JSON_EDGE_COORDS;
    static const Property<ShapeCoords> JSON_SHAPE_COORDS;
    static const Property<bool> TOPDOWN_LAYOUT;
    static const Property<TopdownNodeTypes> TOPDOWN_NODE_TYPE;
    static const Property<double> TOPDOWN_SCALE_FACTOR;
    static const Property<double> TOPDOWN_SCALE_CAP;
    static const Property<double> TOPDOWN_HIERARCHICAL_NODE_WIDTH;
    static const Property<double> TOPDOWN_HIERARCHICAL_NODE_ASPECT_RATIO;
    // Typed as the general Value, so the compiler does not check what kind of value a reader
    // expects.
    static const Property<Value> TOPDOWN_SIZE_APPROXIMATOR;
    static const Property<int> TOPDOWN_SIZE_CATEGORIES;
    static const Property<int> TOPDOWN_SIZE_CATEGORIES_HIERARCHICAL_NODE_WEIGHT;
    static const Property<double> CHILD_AREA_WIDTH;
    static const Property<double> CHILD_AREA_HEIGHT;

    // Every key of the table, in declaration order.
    static const std::vector<const IProperty*>& all();
};

}  // namespace kavel
