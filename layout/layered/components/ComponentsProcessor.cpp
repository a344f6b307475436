/*
 * Cuts a graph into connected components, one new graph for each, and later has a placer put them
 * together. The method split picks the placer and leaves it in graphPlacer_, where combine finds
 * it, so the order of the two calls matters. The cutting runs over a table of list positions; when
 * that table cannot be built, a search over the elements themselves takes over. Both ways use the
 * nodes' id field as scratch space and overwrite what it held.
 */
#include "layout/layered/components/ComponentsProcessor.h"

#include <algorithm>
#include <cstdint>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/NodeListNeighbours.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::components {

using options::ComponentOrderingStrategy;
using options::GraphProperties;
using options::InternalProperties;
using options::LayeredOptions;

// Falls back to the row placer when no split has chosen one yet.
AbstractGraphPlacer& ComponentsProcessor::graphPlacer() {
    if (!graphPlacer_) graphPlacer_ = &simpleRowGraphPlacer_;
    return *graphPlacer_;
}

// Without separation the result is the given graph itself. Otherwise the parts take over the same
// node objects, and each node's graph is changed to its part, while the given graph's own node
// list is not emptied here.
std::vector<LGraph*> ComponentsProcessor::split(LGraph& graph) {
    // Set first so that the choice made for an earlier graph does not carry over. Only a separated
    // graph with external ports replaces it.
    graphPlacer_ = &simpleRowGraphPlacer_;
    const bool separate = graph.typedValue(LayeredOptions::SEPARATE_CONNECTED_COMPONENTS).value_or(true);
    const auto properties = graph.typedValue(InternalProperties::GRAPH_PROPERTIES);
    const bool extPorts = properties && properties->contains(GraphProperties::EXTERNAL_PORTS);
    const auto constraints = graph.typedValue(LayeredOptions::PORT_CONSTRAINTS);
    // These three constraints, or none at all, permit a split despite external ports. Under any
    // other, a graph with external ports stays in one piece.
    const bool constraintsAllowSplit = !constraints || *constraints == PortConstraints::undefined ||
                                       *constraints == PortConstraints::free ||
                                       *constraints == PortConstraints::fixedSide;
    const auto ordering = graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_COMPONENTS);

    std::vector<LGraph*> result;
    if (separate && (!extPorts || constraintsAllowSplit)) {
        std::vector<Component> components;
        if (!splitByTable(graph.layerlessNodes(), components)) {
            // An edge leads outside the list: the search over the elements
            // follows it as it always has.
            components.clear();
            // The failed table run left list positions in the ids, and dfs takes any id other than
            // 0 as reached, so all of them are reset before the first search.
            for (LNode* node : graph.layerlessNodes()) node->id = 0;
            for (LNode* node : graph.layerlessNodes()) {
                if (std::optional<Component> component = dfs(*node)) components.push_back(std::move(*component));
            }
        }
        for (Component& component : components) {
            LGraph* part = LGraph::create(graph.arena());
            // The copy comes first, since the connected sides and the cleared minimum size must
            // override copied values.
            graph.copyAllProperties(*part);
            part->storeProperty(InternalProperties::EXT_PORT_CONNECTIONS, component.first);
            part->padding().takeValues(graph.padding());
            // The minimum size belongs to the whole graph, not to its parts.
            part->storeProperty(LayeredOptions::NODE_SIZE_MINIMUM, std::nullopt);
            part->layerlessNodes().reserve(component.second.size());
            for (LNode* member : component.second) {
                part->layerlessNodes().push_back(member);
                member->setGraph(part);
                // Reached, as the search over the elements marks them.
                member->id = 1;
            }
            result.push_back(part);
            component.second = {};
        }
        if (extPorts) {
            if (ordering == ComponentOrderingStrategy::MODEL_ORDER) {
                graphPlacer_ = &modelOrderRowGraphPlacer_;
            } else if (ordering == ComponentOrderingStrategy::GROUP_MODEL_ORDER) {
                graphPlacer_ = &componentGroupModelOrderGraphPlacer_;
            } else {
                graphPlacer_ = &componentGroupGraphPlacer_;
            }
        }
    } else {
        result.push_back(&graph);
    }

    if (ordering && *ordering != ComponentOrderingStrategy::NONE) {
        std::vector<std::pair<std::int64_t, LGraph*>> keyed;
        keyed.reserve(result.size());
        // The key is worked out once per component, not in each comparison. The stable sort leaves
        // components with equal keys in the order of the split.
        for (LGraph* component : result) keyed.emplace_back(LGraphUtil::getMinimalModelOrder(*component), component);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) result[i] = keyed[i].second;
    }
    return result;
}

void ComponentsProcessor::combine(std::vector<LGraph*>& components, LGraph& target) {
    graphPlacer().combine(components, target);
}

// Numbers the nodes by list position and searches over those numbers. On failure it returns before
// adding a component, but the ids stay changed.
bool ComponentsProcessor::splitByTable(const std::vector<LNode*>& nodes, std::vector<Component>& components) {
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) nodes[i]->id = static_cast<std::int64_t>(i);
    // The far end as dfs takes it: the source of an incoming edge, the
    // target of an outgoing one.
    auto farEnd = [](const LPort*, const LEdge* edge, bool incoming) -> const LPort* {
        return incoming ? edge->getSource() : edge->getTarget();
    };
    std::vector<char> externalPort(n, 0);
    // Called while the table is built, this notes which positions are external ports, so the
    // search below needs only a lookup.
    auto onNode = [&](std::size_t i, const LNode* node) {
        externalPort[i] = node->getType() == NodeType::externalPort ? 1 : 0;
    };
    NodeListNeighbours table;
    if (!table.build(nodes, farEnd, onNode, [](std::size_t, const LEdge*) {})) return false;
    std::vector<char> visited(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (visited[i]) continue;
        Component component;
        table.depthFirst(static_cast<std::uint32_t>(i), visited, [&](std::uint32_t k) {
            LNode* node = nodes[k];
            component.second.push_back(node);
            if (externalPort[k]) {
                if (auto side = node->typedValue(InternalProperties::EXT_PORT_SIDE)) component.first.add(*side);
            }
        });
        components.push_back(std::move(component));
    }
    return true;
}

// An id of 0 means not reached yet, and a start already reached gives no component. Calling this
// for each listed node therefore yields every component once. Nodes outside the list are taken in
// too if an edge leads to them and their id is 0.
std::optional<ComponentsProcessor::Component> ComponentsProcessor::dfs(LNode& start) {
    if (start.id != 0) return std::nullopt;
    struct Frame {
        LNode* node;
        std::size_t port = 0;
        std::size_t edge = 0;
    };
    Component component;
    std::vector<Frame> stack;
    auto visit = [&](LNode& node) {
        // Marked when pushed, not when finished, so cycles and parallel edges cannot push a node
        // twice.
        node.id = 1;
        component.second.push_back(&node);
        if (node.getType() == NodeType::externalPort) {
            if (auto side = node.typedValue(InternalProperties::EXT_PORT_SIDE)) component.first.add(*side);
        }
        stack.push_back({&node});
    };
    visit(start);
    // A frame walks its node's ports, and for each port the sources of its
    // incoming edges, then the targets of its outgoing edges, as a recursive
    // search would.
    while (!stack.empty()) {
        cancellationPoint();
        Frame& frame = stack.back();
        const auto& ports = frame.node->ports();
        if (frame.port >= ports.size()) {
            stack.pop_back();
            continue;
        }
        const LPort* port = ports[frame.port];
        const std::size_t incoming = port->incomingEdges().size();
        // One counter covers both edge lists. With 2 incoming and 3 outgoing edges, 0 and 1 are
        // incoming, 2 to 4 are outgoing, and 5 moves on to the next port.
        if (frame.edge >= incoming + port->outgoingEdges().size()) {
            ++frame.port;
            frame.edge = 0;
            continue;
        }
        // The counter must advance before visit runs, because its push can reallocate the stack
        // and leave the frame reference dangling. Nothing may use frame after that call.
        const std::size_t index = frame.edge++;
        const LPort* far = index < incoming ? port->incomingEdges()[index]->getSource()
                                            : port->outgoingEdges()[index - incoming]->getTarget();
        LNode* next = far ? far->getNode() : nullptr;
        if (next && next->id == 0) visit(*next);
    }
    return component;
}

}  // namespace kavel::layered::components
