// Layers are placed from left to right; the room between two layers is what
// the routing slots of their gap need, and at least the node spacing.
#include "layout/layered/p5edges/OrthogonalEdgeRouter.h"

#include <cmath>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p5edges/orthogonal/OrthogonalRoutingGenerator.h"

namespace kavel::layered::p5edges {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

using S = intermediate::IntermediateProcessorStrategy;
using P = LayeredPhases;
using layered::options::GraphProperties;

// What each kind of graph asks for; built once, then only copied out.
struct Additions {
    LayoutProcessorConfiguration hyperedge;
    LayoutProcessorConfiguration invertedPort;
    LayoutProcessorConfiguration northSouthPort;
    LayoutProcessorConfiguration hierarchicalPort;
    LayoutProcessorConfiguration selfLoop;
    LayoutProcessorConfiguration hypernode;
    LayoutProcessorConfiguration centerLabel;
    LayoutProcessorConfiguration endLabel;
};

const Additions& additions() {
    static const Additions instance = [] {
        Additions a;
        a.hyperedge.addBefore(P::p4NodePlacement, S::HYPEREDGE_DUMMY_MERGER);
        a.invertedPort.addBefore(P::p3NodeOrdering, S::INVERTED_PORT_PROCESSOR);
        a.northSouthPort.addBefore(P::p3NodeOrdering, S::NORTH_SOUTH_PORT_PREPROCESSOR)
            .addAfter(P::p5EdgeRouting, S::NORTH_SOUTH_PORT_POSTPROCESSOR);
        a.hierarchicalPort.addBefore(P::p3NodeOrdering, S::HIERARCHICAL_PORT_CONSTRAINT_PROCESSOR)
            .addBefore(P::p4NodePlacement, S::HIERARCHICAL_PORT_DUMMY_SIZE_PROCESSOR)
            .addAfter(P::p5EdgeRouting, S::HIERARCHICAL_PORT_ORTHOGONAL_EDGE_ROUTER);
        a.selfLoop.addBefore(P::p1CycleBreaking, S::SELF_LOOP_PREPROCESSOR)
            .addAfter(P::p5EdgeRouting, S::SELF_LOOP_POSTPROCESSOR)
            .addBefore(P::p4NodePlacement, S::SELF_LOOP_PORT_RESTORER)
            .addBefore(P::p4NodePlacement, S::SELF_LOOP_ROUTER);
        a.hypernode.addAfter(P::p5EdgeRouting, S::HYPERNODE_PROCESSOR);
        a.centerLabel.addBefore(P::p2Layering, S::LABEL_DUMMY_INSERTER)
            .addBefore(P::p4NodePlacement, S::LABEL_DUMMY_SWITCHER)
            .addBefore(P::p4NodePlacement, S::LABEL_SIDE_SELECTOR)
            .addAfter(P::p5EdgeRouting, S::LABEL_DUMMY_REMOVER);
        a.endLabel.addBefore(P::p4NodePlacement, S::LABEL_SIDE_SELECTOR)
            .addBefore(P::p4NodePlacement, S::END_LABEL_PREPROCESSOR)
            .addAfter(P::p5EdgeRouting, S::END_LABEL_POSTPROCESSOR);
        return a;
    }();
    return instance;
}

}  // namespace

std::optional<LayoutProcessorConfiguration> OrthogonalEdgeRouter::getLayoutProcessorConfiguration(const LGraph& graph) {
    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES).value_or(EnumSet<GraphProperties>());
    const Additions& a = additions();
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

double OrthogonalEdgeRouter::spacingValue(const LGraph& graph, const Property<double>& option) {
    // A value stored as an integer or as a number's text reads as the
    // number; anything else counts as not set and takes the default.
    double value = graph.getProperty(option);
    return std::isfinite(value) ? value : 0.0;
}

bool OrthogonalEdgeRouter::allWestOrEastExternalPortDummies(const std::vector<LNode*>& nodes) {
    for (const LNode* node : nodes) {
        if (node->getType() != NodeType::externalPort) return false;
        auto side = node->typedValue(InternalProperties::EXT_PORT_SIDE);
        if (side != PortSide::WEST && side != PortSide::EAST) return false;
    }
    return true;
}

void OrthogonalEdgeRouter::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Orthogonal edge routing", 1);
    double nodeSpacing = spacingValue(graph, LayeredOptions::SPACING_NODE_NODE_BETWEEN_LAYERS);
    double edgeSpacing = spacingValue(graph, LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS);
    double edgeNodeSpacing = spacingValue(graph, LayeredOptions::SPACING_EDGE_NODE_BETWEEN_LAYERS);

    Random* random = graph.typedObjectValue<Random>(InternalProperties::RANDOM);
    orthogonal::OrthogonalRoutingGenerator generator(orthogonal::direction::RoutingDirection::WEST_TO_EAST, edgeSpacing,
                                                     "phase5", random);

    double x = 0;
    Layer* left = nullptr;
    std::size_t i = 0;
    while (true) {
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
        if (slots > 0) {
            double increment = (slots - 1) * edgeSpacing;
            if (left) increment += edgeNodeSpacing;
            if (right) increment += edgeNodeSpacing;
            if (increment < nodeSpacing && !leftOuter && !rightOuter) increment = nodeSpacing;
            x += increment;
        } else if (!leftOuter && !rightOuter) {
            x += nodeSpacing;
        }
        if (!right) break;
        left = right;
    }
    graph.size().x = x;
    monitor.finishTask();
}

}  // namespace kavel::layered::p5edges
