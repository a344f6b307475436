#include "layout/layered/components/ComponentsProcessor.h"

#include <algorithm>
#include <utility>

#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::GraphProperties;
using layered::options::InternalProperties;
using layered::options::LayeredOptions;

namespace {

bool shouldSplit(const LGraph& graph) {
    bool separate = graph.propertyValue(LayeredOptions::SEPARATE_CONNECTED_COMPONENTS).as<bool>().value_or(true);
    if (!separate) return false;
    auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES);
    if (!properties || !properties->contains(GraphProperties::EXTERNAL_PORTS)) return true;
    auto constraints = graph.typedValue(LayeredOptions::PORT_CONSTRAINTS);
    return !constraints || *constraints == PortConstraints::undefined || *constraints == PortConstraints::free ||
           *constraints == PortConstraints::fixedSide;
}

// The nodes reached from the start, in the order a recursive depth-first
// search would reach them; every reached node gets id 1. The walk keeps its
// own stack, so long chains cannot exhaust the call stack.
std::vector<LNode*> collectComponent(LNode& start, PortSideSet& externalSides) {
    struct Frame {
        LNode* node;
        std::size_t port = 0;
        std::size_t edge = 0;
    };
    std::vector<LNode*> reached;
    std::vector<Frame> stack;
    auto visit = [&](LNode* node) {
        node->id = 1;
        reached.push_back(node);
        if (node->getType() == NodeType::externalPort) {
            if (auto side = node->typedValue(InternalProperties::EXT_PORT_SIDE)) externalSides.add(*side);
        }
        stack.push_back({node});
    };
    visit(&start);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto& ports = frame.node->ports();
        if (frame.port >= ports.size()) {
            stack.pop_back();
            continue;
        }
        const LPort* port = ports[frame.port];
        const std::size_t incoming = port->incomingEdges().size();
        const std::size_t total = incoming + port->outgoingEdges().size();
        if (frame.edge >= total) {
            ++frame.port;
            frame.edge = 0;
            continue;
        }
        const LEdge* edge =
            frame.edge < incoming ? port->incomingEdges()[frame.edge] : port->outgoingEdges()[frame.edge - incoming];
        ++frame.edge;
        const LPort* far = edge->getSource() == port ? edge->getTarget() : edge->getSource();
        LNode* other = far ? far->getNode() : nullptr;
        if (other && other->id == 0) visit(other);
    }
    return reached;
}

// Moves the source graph's nodes into the destination, translated by the
// source's offset plus the given offset.
void moveGraph(LGraph& destination, LGraph& source, const KVector& offset) {
    LGraphUtil::offsetGraph(source, offset.x + source.offset().x, offset.y + source.offset().y);
    for (LNode* node : source.layerlessNodes()) {
        node->setGraph(&destination);
        destination.layerlessNodes().push_back(node);
    }
    source.layerlessNodes().clear();
}

}  // namespace

std::vector<LGraph*> ComponentsProcessor::split(LGraph& graph) {
    if (!shouldSplit(graph)) return {&graph};
    for (LNode* node : graph.layerlessNodes()) node->id = 0;
    std::vector<LGraph*> components;
    for (LNode* node : graph.layerlessNodes()) {
        if (node->id != 0) continue;
        PortSideSet sides;
        std::vector<LNode*> nodes = collectComponent(*node, sides);
        LGraph* component = LGraph::create(graph.arena());
        component->mergeProperties(graph);
        component->storeProperty(InternalProperties::EXT_PORT_CONNECTIONS, sides);
        component->padding().takeValues(graph.padding());
        component->storeProperty(LayeredOptions::NODE_SIZE_MINIMUM, std::nullopt);
        for (LNode* member : nodes) {
            component->layerlessNodes().push_back(member);
            member->setGraph(component);
        }
        components.push_back(component);
    }
    return components;
}

void ComponentsProcessor::combine(const std::vector<LGraph*>& components, LGraph& target) {
    if (components.empty() || (components.size() == 1 && components.front() == &target)) return;
    target.layerlessNodes().clear();
    const double spacing = target.getProperty(LayeredOptions::SPACING_COMPONENT_COMPONENT);
    double x = 0.0;
    double height = 0.0;
    for (LGraph* component : components) {
        KVector size = component->getActualSize();
        moveGraph(target, *component, {x, 0.0});
        x += size.x + spacing;
        height = std::max(height, size.y);
    }
    double width = x - spacing;
    target.size() = {width - target.padding().left - target.padding().right,
                     height - target.padding().top - target.padding().bottom};
    target.offset() = {};
}

}  // namespace kavel
