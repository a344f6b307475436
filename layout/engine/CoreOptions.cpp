/*
 * Defines the keys of the core layout options, each pairing an identifier text with a value type
 * and, for many, a default value. The keys are static objects, set up in the order written here
 * before the code below uses them. One key holds a structured object, so a parser that turns
 * option text into that object is registered for it during the same set-up. all() then hands out
 * pointers to the keys in one list, so that callers can walk the options without naming them.
 */
#include "layout/engine/CoreOptions.h"

#include "layout/core/Errors.h"

#include <limits>

#include "layout/engine/IndividualSpacings.h"
#include "layout/engine/LayoutMetaData.h"

namespace kavel {

// Has no default in its definition, unlike most keys here. Code that runs during the static
// initialisation of another source file cannot count on these keys being ready, since the order
// between source files is not fixed.
const Property<std::string> CoreOptions::ALGORITHM("org.kavel.vaz.algorithm");
// Holds shared ownership of the algorithm data, whereas ALGORITHM above holds just a text.
const Property<std::shared_ptr<LayoutAlgorithmData>> CoreOptions::RESOLVED_ALGORITHM("org.kavel.vaz.resolvedAlgorithm");
// With the UNDEFINED default, opposite() yields UNDEFINED and portSideFromDirection() yields
// PortSide::UNDEFINED, so code using the direction has to settle on a real one first.
const Property<Direction> CoreOptions::DIRECTION("org.kavel.vaz.direction", Direction::UNDEFINED);
const Property<Alignment> CoreOptions::ALIGNMENT("org.kavel.vaz.alignment", Alignment::automatic);
const Property<double> CoreOptions::ASPECT_RATIO("org.kavel.vaz.aspectRatio", 0.0);
const Property<bool> CoreOptions::NO_LAYOUT("org.kavel.vaz.noLayout", false);
const Property<double> CoreOptions::SCALE_FACTOR("org.kavel.vaz.scaleFactor", 1.0);
// On by default, unlike the progress bar and zoom switches that follow.
const Property<bool> CoreOptions::ANIMATE("org.kavel.vaz.animate", true);
const Property<bool> CoreOptions::PROGRESS_BAR("org.kavel.vaz.progressBar", false);
const Property<bool> CoreOptions::ZOOM_TO_FIT("org.kavel.vaz.zoomToFit", false);
const Property<bool> CoreOptions::LAYOUT_ANCESTORS("org.kavel.vaz.layoutAncestors", false);
const Property<bool> CoreOptions::INTERACTIVE_LAYOUT("org.kavel.vaz.interactive", false);
const Property<HierarchyHandling> CoreOptions::HIERARCHY_HANDLING("org.kavel.vaz.hierarchyHandling",
                                                                  HierarchyHandling::inherit);
const Property<bool> CoreOptions::SEPARATE_CONNECTED_COMPONENTS("org.kavel.vaz.separateConnectedComponents", true);
// Zero padding by default, while the padding for node labels further down starts at 5.
const Property<VazPadding> CoreOptions::PADDING("org.kavel.vaz.padding", VazPadding(0.0));
const Property<double> CoreOptions::SPACING_NODE_NODE("org.kavel.vaz.spacing.nodeNode", 20.0);
const Property<double> CoreOptions::SPACING_EDGE_EDGE("org.kavel.vaz.spacing.edgeEdge", 10.0);
const Property<double> CoreOptions::SPACING_EDGE_NODE("org.kavel.vaz.spacing.edgeNode", 10.0);
const Property<double> CoreOptions::SPACING_PORT_PORT("org.kavel.vaz.spacing.portPort", 10.0);
const Property<double> CoreOptions::SPACING_LABEL_LABEL("org.kavel.vaz.spacing.labelLabel", 0.0);
const Property<double> CoreOptions::SPACING_LABEL_NODE("org.kavel.vaz.spacing.labelNode", 5.0);
const Property<double> CoreOptions::SPACING_LABEL_PORT_HORIZONTAL("org.kavel.vaz.spacing.labelPortHorizontal", 1.0);
const Property<double> CoreOptions::SPACING_LABEL_PORT_VERTICAL("org.kavel.vaz.spacing.labelPortVertical", 1.0);
// Defined without a default value, whereas MARGINS, of the same type, states a zero margin.
const Property<VazMargin> CoreOptions::SPACING_PORTS_SURROUNDING("org.kavel.vaz.spacing.portsSurrounding");
// Must stay above the parser registration below, which calls slot() on this key. Within one source
// file such objects are initialised from top to bottom, so moving it down would use the key before
// it is constructed.
const Property<Ref<IndividualSpacings>> CoreOptions::SPACING_INDIVIDUAL("org.kavel.vaz.spacing.individual");

namespace {
// The text form of per-node spacing overrides ("spacing.nodeNode:30;,;…"):
// a text that does not read whole counts as not set, like any option text.
Value parseIndividualSpacings(std::string_view text) {
    // Parsing reports bad text by throwing, and the handler turns that into an empty Value, so one
    // malformed option does not abort the reading of the others.
    try {
        // A new object for each text, so overrides read for one element are not shared with
        // another through this function.
        Ref<IndividualSpacings> spacings = makeRef<IndividualSpacings>();
        spacings->parse(text);
        return Value::object(spacings);
    } catch (const VazError&) {
        return {};
    }
}
// The variable exists for the side effect of its initialiser, which registers the parser at
// start-up. The comma operator drops the result of the call and yields true, giving the bool a
// value, and maybe_unused silences the warning about a variable nobody reads.
[[maybe_unused]] const bool individualSpacingsReadable =
    (PropertySlots::registerTextParser(CoreOptions::SPACING_INDIVIDUAL.slot(), &parseIndividualSpacings), true);
}  // namespace
// The empty set differs from each of the SizeConstraints presets, as those all contain at least
// minimumSize.
const Property<SizeConstraintSet> CoreOptions::NODE_SIZE_CONSTRAINTS("org.kavel.vaz.nodeSize.constraints",
                                                                     SizeConstraintSet{});
const Property<KVector> CoreOptions::NODE_SIZE_MINIMUM("org.kavel.vaz.nodeSize.minimum", KVector(0.0, 0.0));
// Starts with one option already set. Assigning a new set replaces it, so defaultMinimumSize must
// be listed again to be kept.
const Property<SizeOptionsSet> CoreOptions::NODE_SIZE_OPTIONS("org.kavel.vaz.nodeSize.options",
                                                              SizeOptionsSet{SizeOptions::defaultMinimumSize});
const Property<bool> CoreOptions::NODE_SIZE_FIXED_GRAPH_SIZE("org.kavel.vaz.nodeSize.fixedGraphSize", false);
// No placement is chosen by default. isValid() accepts the empty set, so validity alone does not
// show that labels have a position.
const Property<NodeLabelPlacementSet> CoreOptions::NODE_LABELS_PLACEMENT("org.kavel.vaz.nodeLabels.placement",
                                                                         NodeLabelPlacementSet{});
const Property<VazPadding> CoreOptions::NODE_LABELS_PADDING("org.kavel.vaz.nodeLabels.padding", VazPadding(5.0));
// undefined lies below fixedSide in the enum, so isSideFixed() is false unless a stricter value is
// set.
const Property<PortConstraints> CoreOptions::PORT_CONSTRAINTS("org.kavel.vaz.portConstraints",
                                                              PortConstraints::undefined);
// While the side is UNDEFINED, left(), right() and opposed() return UNDEFINED and areAdjacent() is
// false.
const Property<PortSide> CoreOptions::PORT_SIDE("org.kavel.vaz.port.side", PortSide::UNDEFINED);
const Property<double> CoreOptions::PORT_BORDER_OFFSET("org.kavel.vaz.port.borderOffset", 0.0);
const Property<int> CoreOptions::PORT_INDEX("org.kavel.vaz.port.index", 0);
// Has no default, while NODE_SIZE_MINIMUM, also a KVector, states (0, 0).
const Property<KVector> CoreOptions::PORT_ANCHOR("org.kavel.vaz.port.anchor");
// The empty default contains neither outside nor inside, so isFixed() returns true for it.
const Property<PortLabelPlacementSet> CoreOptions::PORT_LABELS_PLACEMENT("org.kavel.vaz.portLabels.placement",
                                                                         PortLabelPlacementSet{});
const Property<bool> CoreOptions::PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE("org.kavel.vaz.portLabels.nextToPortIfPossible",
                                                                       false);
const Property<bool> CoreOptions::PORT_LABELS_TREAT_AS_GROUP("org.kavel.vaz.portLabels.treatAsGroup", true);
// This general key states a default, distributed; the four keys for single sides below state none.
const Property<PortAlignment> CoreOptions::PORT_ALIGNMENT_DEFAULT("org.kavel.vaz.portAlignment.default",
                                                                  PortAlignment::distributed);
const Property<PortAlignment> CoreOptions::PORT_ALIGNMENT_NORTH("org.kavel.vaz.portAlignment.north");
const Property<PortAlignment> CoreOptions::PORT_ALIGNMENT_SOUTH("org.kavel.vaz.portAlignment.south");
const Property<PortAlignment> CoreOptions::PORT_ALIGNMENT_EAST("org.kavel.vaz.portAlignment.east");
const Property<PortAlignment> CoreOptions::PORT_ALIGNMENT_WEST("org.kavel.vaz.portAlignment.west");
const Property<EdgeRouting> CoreOptions::EDGE_ROUTING("org.kavel.vaz.edgeRouting", EdgeRouting::UNDEFINED);
const Property<EdgeType> CoreOptions::EDGE_TYPE("org.kavel.vaz.edgeType", EdgeType::none);
// With center as the default, isEndLabelPlacement() is false until head or tail is set.
const Property<EdgeLabelPlacement> CoreOptions::EDGE_LABELS_PLACEMENT("org.kavel.vaz.edgeLabels.placement",
                                                                      EdgeLabelPlacement::center);
const Property<bool> CoreOptions::EDGE_LABELS_INLINE("org.kavel.vaz.edgeLabels.inline", false);
// The value is a reference to a chain, not the chain itself, so holders of the same Ref see each
// other's changes to the points.
const Property<Ref<KVectorChain>> CoreOptions::JUNCTION_POINTS("org.kavel.vaz.junctionPoints");
const Property<bool> CoreOptions::COMMENT_BOX("org.kavel.vaz.commentBox", false);
const Property<bool> CoreOptions::HYPERNODE("org.kavel.vaz.hypernode", false);
const Property<VazMargin> CoreOptions::MARGINS("org.kavel.vaz.margins", VazMargin(0.0));
const Property<bool> CoreOptions::INSIDE_SELF_LOOPS_ACTIVATE("org.kavel.vaz.insideSelfLoops.activate", false);
const Property<bool> CoreOptions::INSIDE_SELF_LOOPS_YO("org.kavel.vaz.insideSelfLoops.yo", false);
// The empty default has neither a vertical nor a horizontal part, and its description is "[]".
const Property<ContentAlignmentSet> CoreOptions::CONTENT_ALIGNMENT("org.kavel.vaz.contentAlignment",
                                                                   ContentAlignmentSet{});
// Both coordinate keys are defined without a default, although their enums have an inherit member.
const Property<EdgeCoords> CoreOptions::JSON_EDGE_COORDS("org.kavel.vaz.json.edgeCoords");
const Property<ShapeCoords> CoreOptions::JSON_SHAPE_COORDS("org.kavel.vaz.json.shapeCoords");
const Property<bool> CoreOptions::TOPDOWN_LAYOUT("org.kavel.vaz.topdownLayout", false);
const Property<TopdownNodeTypes> CoreOptions::TOPDOWN_NODE_TYPE("org.kavel.vaz.topdown.nodeType");
const Property<double> CoreOptions::TOPDOWN_SCALE_FACTOR("org.kavel.vaz.topdown.scaleFactor", 1.0);
// The default is the largest finite double, so no finite scale factor can exceed it: the cap has
// no effect until a smaller value is set.
const Property<double> CoreOptions::TOPDOWN_SCALE_CAP("org.kavel.vaz.topdown.scaleCap",
                                                      std::numeric_limits<double>::max());
const Property<double> CoreOptions::TOPDOWN_HIERARCHICAL_NODE_WIDTH("org.kavel.vaz.topdown.hierarchicalNodeWidth",
                                                                    200.0);
const Property<double> CoreOptions::TOPDOWN_HIERARCHICAL_NODE_ASPECT_RATIO(
    "org.kavel.vaz.topdown.hierarchicalNodeAspectRatio", 1.4142135623730951);
// Typed as the general Value, so the key itself does not tell which kind of object it holds; code
// that reads it has to know.
const Property<Value> CoreOptions::TOPDOWN_SIZE_APPROXIMATOR("org.kavel.vaz.topdown.sizeApproximator");
const Property<int> CoreOptions::TOPDOWN_SIZE_CATEGORIES("org.kavel.vaz.topdown.sizeCategories", 4);
const Property<int> CoreOptions::TOPDOWN_SIZE_CATEGORIES_HIERARCHICAL_NODE_WEIGHT(
    "org.kavel.vaz.topdown.sizeCategories.hierarchicalNodeWeight", 50);
const Property<double> CoreOptions::CHILD_AREA_WIDTH("org.kavel.vaz.childAreaWidth", 0.0);
const Property<double> CoreOptions::CHILD_AREA_HEIGHT("org.kavel.vaz.childAreaHeight", 0.0);

// The list is kept by hand in the order of the definitions above, so a new key must be added here
// too or callers walking the list will not meet it.
const std::vector<const IProperty*>& CoreOptions::all() {
    // Built once, on the first call. It stores addresses of static objects, so the pointers stay
    // valid while the program runs and callers must not delete them.
    static const std::vector<const IProperty*> keys = {
        &ALGORITHM,
        &RESOLVED_ALGORITHM,
        &DIRECTION,
        &ALIGNMENT,
        &ASPECT_RATIO,
        &NO_LAYOUT,
        &SCALE_FACTOR,
        &ANIMATE,
        &PROGRESS_BAR,
        &ZOOM_TO_FIT,
        &LAYOUT_ANCESTORS,
        &INTERACTIVE_LAYOUT,
        &HIERARCHY_HANDLING,
        &SEPARATE_CONNECTED_COMPONENTS,
        &PADDING,
        &SPACING_NODE_NODE,
        &SPACING_EDGE_EDGE,
        &SPACING_EDGE_NODE,
        &SPACING_PORT_PORT,
        &SPACING_LABEL_LABEL,
        &SPACING_LABEL_NODE,
        &SPACING_LABEL_PORT_HORIZONTAL,
        &SPACING_LABEL_PORT_VERTICAL,
        &SPACING_PORTS_SURROUNDING,
        &SPACING_INDIVIDUAL,
        &NODE_SIZE_CONSTRAINTS,
        &NODE_SIZE_MINIMUM,
        &NODE_SIZE_OPTIONS,
        &NODE_SIZE_FIXED_GRAPH_SIZE,
        &NODE_LABELS_PLACEMENT,
        &NODE_LABELS_PADDING,
        &PORT_CONSTRAINTS,
        &PORT_SIDE,
        &PORT_BORDER_OFFSET,
        &PORT_INDEX,
        &PORT_ANCHOR,
        &PORT_LABELS_PLACEMENT,
        &PORT_LABELS_NEXT_TO_PORT_IF_POSSIBLE,
        &PORT_LABELS_TREAT_AS_GROUP,
        &PORT_ALIGNMENT_DEFAULT,
        &PORT_ALIGNMENT_NORTH,
        &PORT_ALIGNMENT_SOUTH,
        &PORT_ALIGNMENT_EAST,
        &PORT_ALIGNMENT_WEST,
        &EDGE_ROUTING,
        &EDGE_TYPE,
        &EDGE_LABELS_PLACEMENT,
        &EDGE_LABELS_INLINE,
        &JUNCTION_POINTS,
        &COMMENT_BOX,
        &HYPERNODE,
        &MARGINS,
        &INSIDE_SELF_LOOPS_ACTIVATE,
        &INSIDE_SELF_LOOPS_YO,
        &CONTENT_ALIGNMENT,
        &JSON_EDGE_COORDS,
        &JSON_SHAPE_COORDS,
        &TOPDOWN_LAYOUT,
        &TOPDOWN_NODE_TYPE,
        &TOPDOWN_SCALE_FACTOR,
        &TOPDOWN_SCALE_CAP,
        &TOPDOWN_HIERARCHICAL_NODE_WIDTH,
        &TOPDOWN_HIERARCHICAL_NODE_ASPECT_RATIO,
        &TOPDOWN_SIZE_APPROXIMATOR,
        &TOPDOWN_SIZE_CATEGORIES,
        &TOPDOWN_SIZE_CATEGORIES_HIERARCHICAL_NODE_WEIGHT,
        &CHILD_AREA_WIDTH,
        &CHILD_AREA_HEIGHT,
    };
    // Returns a reference to the one shared list, so repeated calls copy nothing.
    return keys;
}

}  // namespace kavel
