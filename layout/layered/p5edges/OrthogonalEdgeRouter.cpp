// Layers are placed from left to right; the room between two layers is what
// the routing slots of their gap need, and at least the node spacing (or, on
// request, a smaller least room beside a layer of edge labels only).
#include "layout/layered/p5edges/OrthogonalEdgeRouter.h"
#include "layout/core/Cancellation.h"

#include <algorithm>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/RoutingSupport.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"

namespace kavel::layered::p5edges {

using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

std::optional<LayoutProcessorConfiguration> OrthogonalEdgeRouter::getLayoutProcessorConfiguration(const LGraph& graph) {
    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GraphProperties>());
    const RoutingProcessors& a = routingProcessors();
    LayoutProcessorConfiguration configuration;
    if (properties.contains(GraphProperties::HYPEREDGES)) {
        configuration.addAll(a.hyperedge).addAll(a.invertedPort);
    }
    if (properties.contains(GraphProperties::NON_FREE_PORTS) ||
        graph.typedValue(LayeredOptions::FEEDBACK_EDGES).value_or(false)) {
        configuration.addAll(a.invertedPort);
        if (properties.contains(GraphProperties::NORTH_SOUTH_PORTS)) configuration.addAll(a.northSouthPort);
    }
    if (properties.contains(GraphProperties::EXTERNAL_PORTS)) configuration.addAll(a.hierarchicalPort);
    if (properties.contains(GraphProperties::SELF_LOOPS)) configuration.addAll(a.selfLoop);
    if (properties.contains(GraphProperties::HYPERNODES)) configuration.addAll(a.hypernode);
    if (properties.contains(GraphProperties::CENTER_LABELS)) configuration.addAll(a.centerLabel);
    if (properties.contains(GraphProperties::END_LABELS)) configuration.addAll(a.endLabel);
    return configuration;
}

bool OrthogonalEdgeRouter::allWestOrEastExternalPortDummies(const std::vector<LNode*>& nodes) {
    for (const LNode* node : nodes) {
        if (node->getType() != NodeType::externalPort) return false;
        auto side = node->typedValue(InternalProperties::EXT_PORT_SIDE);
        if (side != PortSide::WEST && side != PortSide::EAST) return false;
    }
    return true;
}

bool OrthogonalEdgeRouter::onlyLabels(const std::vector<LNode*>& nodes) {
    bool label = false;
    for (const LNode* node : nodes) {
        const NodeType type = node->getType();
        if (type == NodeType::label) {
            label = true;
        } else if (type != NodeType::longEdge) {
            return false;
        }
    }
    return label;
}

void OrthogonalEdgeRouter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Orthogonal edge routing", 1);
    double nodeSpacing = finiteOption(graph, LayeredOptions::SPACING_NODE_NODE_BETWEEN_LAYERS, 0.0);
    double edgeSpacing = finiteOption(graph, LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS, 0.0);
    double edgeNodeSpacing = finiteOption(graph, LayeredOptions::SPACING_EDGE_NODE_BETWEEN_LAYERS, 0.0);
    // A label's layer needs no more room beside it than its lines do: the
    // node spacing would stand on both sides of it, so a labelled edge would
    // run more than twice as long as an unlabelled one.
    double labelSpacing = finiteOption(graph, LayeredOptions::SPACING_LABEL_NODE_BETWEEN_LAYERS, nodeSpacing);

    Random* random = graph.typedObjectValue<Random>(InternalProperties::RANDOM);
    orthogonal::OrthogonalRoutingGenerator generator(orthogonal::direction::RoutingDirection::WEST_TO_EAST, edgeSpacing,
                                                     "phase5", random);

    const bool lookAhead = worthLookingAhead(graph.layers());
    double x = 0;
    Layer* left = nullptr;
    std::size_t i = 0;
    while (true) {
        checkCancellation();
        // Routing a gap reads the nodes, ports and edges of the layers on
        // both sides: the layers from the right one on are fetched meanwhile,
        // the right one's edges for the next gap.
        if (lookAhead) fetchLayersAhead(graph.layers(), i);
        Layer* right = i < graph.layers().size() ? graph.layers()[i++] : nullptr;
        double startPosition = x;
        if (left) {
            LGraphUtil::placeNodesHorizontally(*left, x);
            x += left->size().x;
            startPosition = x + edgeNodeSpacing;
        }
        int slots = generator.routeSegmentsOfLayerGap(&monitor, left ? &left->nodes() : nullptr,
                                                      right ? &right->nodes() : nullptr, startPosition);
        bool leftOuter = !left || allWestOrEastExternalPortDummies(left->nodes());
        bool rightOuter = !right || allWestOrEastExternalPortDummies(right->nodes());
        const bool besideLabels = (left && onlyLabels(left->nodes())) || (right && onlyLabels(right->nodes()));
        const double least = besideLabels ? std::min(std::max(labelSpacing, 0.0), nodeSpacing) : nodeSpacing;
        if (slots > 0) {
            double increment = (slots - 1) * edgeSpacing;
            if (left) increment += edgeNodeSpacing;
            if (right) increment += edgeNodeSpacing;
            if (increment < least && !leftOuter && !rightOuter) increment = least;
            x += increment;
        } else if (!leftOuter && !rightOuter) {
            x += least;
        }
        if (!right) break;
        left = right;
    }
    graph.size().x = x;
    monitor.finishTask();
}

}  // namespace kavel::layered::p5edges
