/*
 * Sorts the graph layer by layer from the first on, so a layer is ordered against a predecessor
 * whose nodes and ports are already sorted. Within a layer the nodes are sorted, then the ports of
 * each node, then the nodes again, because the node rules read port order and the port sort
 * changes it. The port comparison is handed the model orders of the edges by final target, which
 * targetNodeModelOrder collects once per node and findTargetNode finds by walking past dummies.
 */
#include "layout/layered/intermediate/SortByInputModelProcessor.h"

#include <algorithm>
#include <limits>
#include <string>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::GroupOrderStrategy;
using options::InternalProperties;
using options::LayeredOptions;
using options::LongEdgeOrderingStrategy;
using options::OrderingStrategy;

namespace {

// Read by id: the option has no key of its own.
constexpr std::string_view kPortModelOrder = "org.kavel.vaz.layered.considerModelOrder.portModelOrder";

}  // namespace

void SortByInputModelProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    // An unset strategy counts as NONE, and NONE does not skip the sort: the base node comparison
    // singles out PREFER_EDGES and treats the other strategies alike.
    const OrderingStrategy strategy = graph.storedValue<OrderingStrategy>(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY)
                                          .value_or(OrderingStrategy::NONE);
    monitor.startTask("Sort By Input Model " + std::string(enumName(strategy)), 1);
    const LongEdgeOrderingStrategy longEdgeStrategy =
        graph.storedValue<LongEdgeOrderingStrategy>(LayeredOptions::CONSIDER_MODEL_ORDER_LONG_EDGE_STRATEGY)
            .value_or(LongEdgeOrderingStrategy::EQUAL);
    const GroupOrderStrategy groupStrategy =
        graph.typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY)
            .value_or(GroupOrderStrategy::ONLY_WITHIN_GROUP);
    const bool portModelOrder = graph.propertyValueById(kPortModelOrder).as<bool>().value_or(false);

    auto& layers = graph.layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        // previousLayerSourcePort looks for sources in the layer whose id is one lower, so the ids
        // must equal the positions before this layer is compared.
        layer->id = static_cast<std::int64_t>(i);
        const Layer* previous = i == 0 ? layer : layers[i - 1];

        std::vector<LNode*> nodes = layer->nodes();
        NodeComparator before(&graph, previous->nodes(), strategy, groupStrategy, longEdgeStrategy, true);
        // A false answer leaves nodes as they were, so the insertion sort starts from the layer's
        // current order and ties keep it.
        if (!before.sortBySourcesWhenDecisive(nodes)) insertionSort(nodes, before);
        layer->setNodes(nodes);

        for (LNode* node : layer->nodes()) {
            const auto constraints = node->storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
            if (constraints == PortConstraints::fixedOrder || constraints == PortConstraints::fixedPos) continue;
            const TargetNodeModelOrder& targets = targetNodeModelOrder(*node);
            std::vector<LPort*> ports = node->ports();
            PortComparator comparator(&graph, previous->nodes(), strategy, &targets, portModelOrder);
            insertionSort(ports, comparator);
            node->ports() = std::move(ports);
        }

        // A fresh comparator is needed: the first one cached source ports found under the old port
        // order and was set up for the state before the port sort.
        NodeComparator after(&graph, previous->nodes(), strategy, groupStrategy, longEdgeStrategy, false);
        nodes = layer->nodes();
        if (!after.sortBySourcesWhenDecisive(nodes)) insertionSort(nodes, after);
        layer->setNodes(std::move(nodes));
    }
    monitor.finishTask();
}

const SortByInputModelProcessor::TargetNodeModelOrder& SortByInputModelProcessor::targetNodeModelOrder(LNode& node) {
    if (const TargetNodeModelOrder* cached = node.propertyPointer(InternalProperties::TARGET_NODE_MODEL_ORDER)) {
        return *cached;
    }
    TargetNodeModelOrder orders;
    for (LPort* port : node.ports()) {
        if (port->outgoingEdges().empty()) continue;
        LNode* target = findTargetNode(*port);
        port->setProperty(InternalProperties::LONG_EDGE_TARGET_NODE,
                          target ? std::optional<LNode*>(target) : std::nullopt);
        if (!target) continue;
        const LEdge* edge = port->outgoingEdges().front();
        // A reversed edge adds no entry, though its target has already been written to the port
        // above; an unset flag counts as not reversed.
        if (edge->typedValue(InternalProperties::REVERSED) == true) continue;
        const Value order = edge->propertyValue(InternalProperties::MODEL_ORDER);
        if (order.kind() != ValueKind::Int) continue;
        // The maximum as start value lets min accept the first order: two ports whose first edges
        // reach one node with orders 7 and 3 leave 7, then 3.
        auto [it, inserted] = orders.try_emplace(target, std::numeric_limits<std::int64_t>::max());
        it->second = std::min(it->second, order.intValue());
    }
    node.setProperty(InternalProperties::TARGET_NODE_MODEL_ORDER, orders);
    // Read back from the node because orders is local and the caller gets a reference.
    return *node.propertyPointer(InternalProperties::TARGET_NODE_MODEL_ORDER);
}

LNode* SortByInputModelProcessor::findTargetNode(const LPort& port) {
    if (port.outgoingEdges().empty()) return nullptr;
    const LEdge* edge = port.outgoingEdges().front();
    // Each step leaves a dummy by its first outgoing edge; a chain of
    // dummies that closes on itself is cut off after as many steps as the
    // run has elements.
    std::size_t steps = port.arena().elementCount() + 1;
    while (steps-- > 0) {
        LNode* node = edge->targetNode();
        if (!node) return nullptr;
        // A dummy that names its target port ends the walk at once, without visiting the dummies
        // behind it.
        if (LPort* target = node->typedValue(InternalProperties::LONG_EDGE_TARGET).value_or(nullptr)) {
            return target->getNode();
        }
        if (node->getType() == NodeType::normal) return node;
        const LEdge* next = nullptr;
        for (const LPort* p : node->ports()) {
            if (!p->outgoingEdges().empty()) {
                next = p->outgoingEdges().front();
                break;
            }
        }
        if (!next) return nullptr;
        edge = next;
    }
    return nullptr;
}

}  // namespace kavel::layered::intermediate
