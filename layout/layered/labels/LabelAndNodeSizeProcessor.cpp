// Node sizing of the normal nodes through the layered-graph adapters, and
// the label placement of external-port dummies.
#include "layout/layered/labels/LabelAndNodeSizeProcessor.h"

#include <algorithm>

#include "layout/core/Cancellation.h"
#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphAdapters.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/labels/PlainNodeSizer.h"
#include "layout/layered/nodespacing/NodeLabelAndSizeCalculator.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

// Works in two passes. The first gives the normal nodes their size, plain ones through
// PlainNodeSizer and the rest through the adapter-based calculator; the second places the port
// labels of external-port dummies and runs only when the graph is flagged as having such ports.
void LabelAndNodeSizeProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Node and Port Label Placement and Node Sizing", 1);
    std::shared_ptr<GraphAdapter> graphAdapter = LGraphAdapters::adapt(graph, true, true, nullptr);
    // The normal nodes of the layers in order, as the graph adapter would list
    // them; each node's adapter lives only while its node is sized, instead
    // of adapters for the whole graph living through the loop. Plain nodes
    // get the same places without adapters and cells.
    PlainNodeSizer plain(graph);
    forEachLayeredNode(graph, [&](LNode* node) {
        // This return ends the lambda for one node, not the walk: dummies are passed over here and
        // keep the size they already have.
        if (node->getType() != NodeType::normal) return;
        cancellationPoint();
        // The two sizers are alternatives, so a node that the plain sizer accepts must not go on
        // to the calculator as well.
        if (PlainNodeSizer::applies(*node)) {
            plain.size(*node);
            return;
        }
        nodespacing::NodeLabelAndSizeCalculator::process(
            graphAdapter, std::make_shared<LGraphAdapters::LNodeAdapter>(graphAdapter, *node, true), true, false);
    });

    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES);
    // A graph without the property set is treated like one without external ports, and its dummies
    // are left alone.
    if (properties && properties->contains(GraphProperties::EXTERNAL_PORTS)) {
        auto placement = graph.propertyValue(LayeredOptions::PORT_LABELS_PLACEMENT)
                             .as<PortLabelPlacementSet>()
                             .value_or(PortLabelPlacementSet());
        // With no stored value the labels of a port count as one group. A missing placement above
        // becomes an empty set, which leaves the label stack starting at the port's origin.
        bool treatAsGroup = graph.propertyValue(CoreOptions::PORT_LABELS_TREAT_AS_GROUP).as<bool>().value_or(true);
        for (Layer* layer : graph.layers()) {
            for (LNode* node : layer->nodes()) {
                if (node->getType() != NodeType::externalPort) continue;
                placeExternalPortDummyLabels(
                    *node, placement, placement.contains(PortLabelPlacement::nextToPortIfPossible), treatAsGroup);
            }
        }
    }
    monitor.finishTask();
}

void LabelAndNodeSizeProcessor::placeExternalPortDummyLabels(LNode& dummy, PortLabelPlacementSet placement,
                                                             bool nextToPort, bool treatAsGroup) {
    auto number = [&dummy](const IProperty& key) { return dummy.propertyValue(key).as<double>().value_or(0.0); };
    double hSpacing = number(LayeredOptions::SPACING_LABEL_PORT_HORIZONTAL);
    double vSpacing = number(LayeredOptions::SPACING_LABEL_PORT_VERTICAL);
    double labelSpacing = number(LayeredOptions::SPACING_LABEL_LABEL);
    // Both early returns come before the calls to front() below, which need a port and at least
    // one label.
    if (dummy.ports().empty()) return;
    LPort& port = *dummy.ports().front();
    if (port.labels().empty()) return;

    const KVector& size = dummy.size();
    const KVector& portPosition = port.position();
    double maxWidth = 0;
    // Starting one gap below zero cancels the gap added after the last label: heights 10 and 12
    // with spacing 2 give -2 + 12 + 14 = 24.
    double totalHeight = -labelSpacing;
    for (const LLabel* label : port.labels()) {
        maxWidth = std::max(maxWidth, label->size().x);
        totalHeight += label->size().y + labelSpacing;
    }
    // The height used for centring beside a port. For a group it is the whole stack; otherwise the
    // first label alone is centred and the others follow below it.
    double groupHeight = treatAsGroup ? totalHeight : port.labels().front()->size().y;

    auto side = dummy.typedValue(InternalProperties::EXT_PORT_SIDE);
    double x = 0;
    double y = 0;
    // Inside is tested first, so it wins when the set holds both inside and outside.
    if (placement.contains(PortLabelPlacement::inside)) {
        bool free = port.incomingEdges().empty() && port.outgoingEdges().empty();
        // Label positions are relative to the port, hence the subtraction of its position. With
        // dummy height 40, group height 10 and port y 5, an unconnected port gets (40 - 10) / 2 -
        // 5 = 10. One with edges gets its labels under the dummy instead: spacing 3 gives 3 + 40 -
        // 5 = 38.
        double beside =
            nextToPort && free ? (size.y - groupHeight) / 2 - portPosition.y : vSpacing + size.y - portPosition.y;
        switch (side.value_or(PortSide::UNDEFINED)) {
            case PortSide::NORTH:
                x = (size.x - maxWidth) / 2 - portPosition.x;
                y = vSpacing;
                break;
            case PortSide::SOUTH:
                x = (size.x - maxWidth) / 2 - portPosition.x;
                // The stack grows downwards, so it starts its full height higher: height 24 and
                // spacing 3 give -27, and the last label ends at -3.
                y = -vSpacing - totalHeight;
                break;
            case PortSide::EAST:
                x = -hSpacing - maxWidth;
                y = beside;
                break;
            case PortSide::WEST:
                x = hSpacing;
                y = beside;
                break;
            default:
                break;
        }
    } else if (placement.contains(PortLabelPlacement::outside)) {
        switch (side.value_or(PortSide::UNDEFINED)) {
            case PortSide::NORTH:
            case PortSide::SOUTH:
                x = hSpacing + portPosition.x;
                break;
            case PortSide::EAST:
            case PortSide::WEST:
                // Only y is set for the east and west sides, so x stays 0. Centring is dropped
                // once the port is connected to external nodes.
                y = nextToPort && !port.isConnectedToExternalNodes() ? (size.y - groupHeight) / 2 - portPosition.y
                                                                     : vSpacing + portPosition.y;
                break;
            default:
                break;
        }
    }
    // The labels share one x and are stacked in list order, so labels of different widths line up
    // at their left edges.
    for (LLabel* label : port.labels()) {
        label->position().set(x, y);
        y += label->size().y + labelSpacing;
    }
}

}  // namespace kavel::layered::intermediate
