// Reading a node's sizing settings into its context.
#include "layout/layered/nodespacing/NodeContext.h"

#include "layout/engine/CoreOptions.h"
#include "layout/engine/IndividualSpacings.h"
#include "layout/layered/nodespacing/PortPlacementCalculator.h"

namespace kavel::layered::nodespacing {

namespace {

// Collects what the sizing steps need to know about a node, replacing options that are absent or
// do not read with fixed defaults, so later steps need not handle missing values. The constructor
// also builds the fixed part of the cell tree, the outer container with its middle row; the
// remaining cells and the port contexts start out empty and are filled in by the steps. Port
// alignment is the exception: it is looked up on the node at each call.
double spacingValue(const NodeAdapter& node, const IProperty& key) {
    return IndividualSpacings::spacingFor(node, key).as<double>().value_or(0.0);
}

}  // namespace

NodeContext::NodeContext(const std::shared_ptr<GraphAdapter>&, std::shared_ptr<NodeAdapter> nodeAdapter)
    : node(std::move(nodeAdapter)) {
    using O = CoreOptions;
    // The adapter is dereferenced at once, so it must not be null.
    NodeAdapter& n = *node;
    nodeSize = n.size();
    // A node with active inside self loops counts as compound even when it has no children of its
    // own.
    treatAsCompoundNode = n.compoundNode() || n.propertyOf<bool>(O::INSIDE_SELF_LOOPS_ACTIVATE).value_or(false);
    sizeConstraints = n.propertyOf<SizeConstraintSet>(O::NODE_SIZE_CONSTRAINTS).value_or(SizeConstraintSet());
    sizeOptions = n.propertyOf<SizeOptionsSet>(O::NODE_SIZE_OPTIONS).value_or(SizeOptionsSet());
    portConstraints = n.propertyOf<PortConstraints>(O::PORT_CONSTRAINTS).value_or(PortConstraints::free);
    portLabelsPlacement =
        n.propertyOf<PortLabelPlacementSet>(O::PORT_LABELS_PLACEMENT).value_or(PortLabelPlacementSet());
    portLabelsTreatAsGroup = n.propertyOf<bool>(O::PORT_LABELS_TREAT_AS_GROUP).value_or(true);
    nodeLabelPlacement =
        n.propertyOf<NodeLabelPlacementSet>(O::NODE_LABELS_PLACEMENT).value_or(NodeLabelPlacementSet());
    nodeLabelsPadding =
        IndividualSpacings::spacingFor(n, O::NODE_LABELS_PADDING).as<VazPadding>().value_or(VazPadding());
    nodeLabelSpacing = spacingValue(n, O::SPACING_LABEL_NODE);
    labelLabelSpacing = spacingValue(n, O::SPACING_LABEL_LABEL);
    // Label cells are kept twice as far apart as labels within a cell: 5 between labels gives 10
    // between cells.
    labelCellSpacing = 2 * labelLabelSpacing;
    portPortSpacing = spacingValue(n, O::SPACING_PORT_PORT);
    portLabelSpacingHorizontal = spacingValue(n, O::SPACING_LABEL_PORT_HORIZONTAL);
    portLabelSpacingVertical = spacingValue(n, O::SPACING_LABEL_PORT_VERTICAL);
    surroundingPortMargins =
        IndividualSpacings::spacingFor(n, O::SPACING_PORTS_SURROUNDING).as<VazMargin>().value_or(VazMargin());
    topdownLayout = n.propertyOf<bool>(O::TOPDOWN_LAYOUT).value_or(false);

    // Uses sizeOptions, so it has to come after that option is read.
    bool symmetrical = !sizeOptions.contains(SizeOptions::asymmetrical);
    nodeContainer = make<StripContainerCell>(StripContainerCell::Strip::VERTICAL, symmetrical, 0);
    nodeContainerMiddleRow = make<StripContainerCell>(StripContainerCell::Strip::HORIZONTAL, symmetrical, 0);
    nodeContainer->setCell(ContainerArea::center, nodeContainerMiddleRow);
}

PortAlignment NodeContext::getPortAlignment(PortSide portSide) const {
    using O = CoreOptions;
    // The key may be null for a side, which leads straight to the default option.
    const IProperty* key = PortPlacementCalculator::portAlignmentKey(portSide);
    if (key && node->hasPropertyOf(*key)) {
        if (auto alignment = node->propertyOf<PortAlignment>(*key)) return *alignment;
    }
    return node->propertyOf<PortAlignment>(O::PORT_ALIGNMENT_DEFAULT).value_or(PortAlignment::begin);
}

// The pointer does not own the cell, which lives in the context's store; do not keep it longer
// than the context.
AtomicCell* NodeContext::insidePortLabelCell(PortSide side) const {
    return insidePortLabelCells[side].get();
}

}  // namespace kavel::layered::nodespacing
