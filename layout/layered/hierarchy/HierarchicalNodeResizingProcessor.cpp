/*
 * Dissolves the layers of a laid-out graph into its layerless list, settles the graph's size and
 * hands the size and the port places to the enclosing node. The order counts: resizeParentNode
 * looks for the dummies in the layerless list and reads the actual size, so both must be final by
 * then. A graph without a parent node ends with its own resize.
 */
#include "layout/layered/hierarchy/HierarchicalNodeResizingProcessor.h"

#include <algorithm>
#include <utility>

#include "layout/layered/driver/VazLayered.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

namespace {

bool hasExternalPorts(const LGraph& graph) {
    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES);
    return properties && properties->contains(GraphProperties::EXTERNAL_PORTS);
}

bool isVerticalGraph(const LGraph* graph) {
    // No outer graph, or no stored direction, counts as not vertical.
    if (!graph) return false;
    auto direction = graph->storedValue<Direction>(LayeredOptions::DIRECTION);
    return direction && isVertical(*direction);
}

}  // namespace

void HierarchicalNodeResizingProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Resize child graph to fit parent.", 1);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) graph.layerlessNodes().push_back(node);
        layer->nodes().clear();
    }
    // The loop above emptied the layers but left their nodes pointing at them; the pointers go
    // here, before the layer list is cleared.
    for (LNode* node : graph.layerlessNodes()) {
        if (Layer* layer = node->getLayer()) {
            auto& nodes = layer->nodes();
            nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
            node->setLayerWithoutListing(nullptr);
        }
    }
    graph.layers().clear();
    resizeGraph(graph);
    if (LNode* parent = graph.parentNode()) resizeParentNode(*parent, graph);
    monitor.finishTask();
}

KVector HierarchicalNodeResizingProcessor::sizeWithMinimum(const LGraph& graph, const KVector& size) {
    KVector result = size;
    auto constraints = graph.storedValue<SizeConstraintSet>(LayeredOptions::NODE_SIZE_CONSTRAINTS);
    if (!constraints || !constraints->contains(SizeConstraint::minimumSize)) return result;
    // A copy: the caller's option value is never changed.
    KVector minimum = graph.storedValue<KVector>(LayeredOptions::NODE_SIZE_MINIMUM).value_or(KVector());
    auto options = graph.storedValue<SizeOptionsSet>(LayeredOptions::NODE_SIZE_OPTIONS);
    if (options && options->contains(SizeOptions::defaultMinimumSize)) {
        // Only a component that is zero or negative takes the default: a minimum of (0, 35)
        // becomes (20, 35), and a missing one (20, 20).
        if (minimum.x <= 0) minimum.x = 20;
        if (minimum.y <= 0) minimum.y = 20;
    }
    result.x = std::max(size.x, minimum.x);
    result.y = std::max(size.y, minimum.y);
    return result;
}

void HierarchicalNodeResizingProcessor::resizeGraph(LGraph& graph) {
    KVector oldSize = graph.getActualSize();
    VazLayered::applyGraphSize(graph, oldSize, sizeWithMinimum(graph, oldSize));
}

void HierarchicalNodeResizingProcessor::resizeParentNode(LNode& node, LGraph& graph) {
    // True when exactly one of the two graphs runs vertically; only then do x and y trade places
    // between them, and two vertical graphs need no swap.
    const bool transposed = isVerticalGraph(&graph) != isVerticalGraph(node.getGraph());
    for (LNode* dummy : graph.layerlessNodes()) {
        auto* port = dynamic_cast<LPort*>(dummy->getProperty(InternalProperties::ORIGIN));
        // The cast gives null unless the origin is a port, so other nodes are passed over.
        if (!port) continue;
        KVector position = LGraphUtil::getExternalPortPosition(graph, *dummy, port->size().x, port->size().y);
        port->position() = transposed ? KVector(position.y, position.x) : position;
        if (auto side = dummy->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE)) port->setSide(*side);
    }

    KVector size = graph.getActualSize();
    if (transposed) std::swap(size.x, size.y);

    const bool externalPorts = hasExternalPorts(graph);
    if (externalPorts) {
        // The ports now sit where the inner layout put them, so they are fixed there for the outer
        // layout, and the outer graph's property set records that it holds such ports.
        node.setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
        if (LGraph* outer = node.getGraph()) {
            if (auto properties = outer->storedValue<EnumSet<GraphProperties>>(InternalProperties::GRAPH_PROPERTIES)) {
                outer->setProperty(InternalProperties::GRAPH_PROPERTIES,
                                   properties->add(GraphProperties::NON_FREE_PORTS));
            }
        }
    }
    LGraphUtil::resizeNode(node, size, !externalPorts, true);
}

}  // namespace kavel::layered::intermediate
