/*
 * Moves the edges at north and south ports of normal nodes with fixed port sides to dummy nodes
 * placed directly above and below the node in its layer, where they attach to west or east ports
 * instead. For each node, process settles the port order, then makes and places the north dummies,
 * then the south ones. Within a side, self-loops are taken off their ports first, so that the
 * remaining edges can be handled port by port. ORIGIN on the dummies and their ports records what
 * they stand for, and NorthSouthPortPostprocessor depends on it to restore the edges.
 */
#include "layout/layered/intermediate/NorthSouthPortPreprocessor.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;
using options::OrderingStrategy;

namespace {

// Nodes without port constraints are left out too: nothing ties their ports to the north or south
// side.
bool isProcessed(const LNode& node) {
    if (node.getType() != NodeType::normal) return false;
    const auto constraints = node.typedValue(LayeredOptions::PORT_CONSTRAINTS);
    return constraints && isSideFixed(*constraints);
}

// The model-order strategy of the node's graph: null when unset or when the
// node has no graph.
std::optional<Value> modelOrderStrategyEntry(const LNode& node) {
    const LGraph* graph = node.getGraph();
    if (!graph || !graph->containsProperty(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY)) return std::nullopt;
    return graph->propertyValue(LayeredOptions::CONSIDER_MODEL_ORDER_STRATEGY);
}

// A strategy other than NONE (the ports are taken in model order).
bool ordersByModel(const LNode& node) {
    const auto entry = modelOrderStrategyEntry(node);
    if (!entry) return false;
    // An entry of another kind gives no strategy and so false. sortsByConnections is false for it
    // as well, so such a graph's ports are neither sorted nor reordered.
    const auto strategy = entry->as<OrderingStrategy>();
    return strategy && *strategy != OrderingStrategy::NONE;
}

// The list is sorted by connections unless the graph holds a strategy
// other than NONE (or an entry of another kind).
bool sortsByConnections(const LNode& node) {
    const auto entry = modelOrderStrategyEntry(node);
    return !entry || entry->as<OrderingStrategy>() == OrderingStrategy::NONE;
}

// The origin is the node for a port dummy and the edge for a same-side loop; the postprocessor
// chooses its way of restoring by that difference.
LNode* makeDummy(LGraph& graph, Object* origin) {
    LNode* dummy = LNode::create(graph);
    dummy->setType(NodeType::northSouthPort);
    dummy->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    dummy->setProperty(InternalProperties::ORIGIN, origin);
    return dummy;
}

LPort* makeDummyPort(LNode& dummy, LPort* origin, PortSide side) {
    LPort* port = LPort::create(dummy.arena());
    port->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(origin));
    port->setSide(side);
    port->setNode(&dummy);
    return port;
}

// Whether the dummy keeps to its side of the node in crossing
// minimisation: unless the port it stands for may switch sides.
bool constrainsOrder(const LNode& dummy) {
    if (dummy.ports().empty()) return false;
    const auto* origin = dummy.ports().front()->typedObjectValue<LPort>(InternalProperties::ORIGIN);
    // An unset option compares unequal to true, so the dummy is constrained unless switching is
    // expressly allowed.
    return origin && origin->typedValue(LayeredOptions::ALLOW_NON_FLOW_PORTS_TO_SWITCH_SIDES) != true;
}

void appendSuccessor(LNode& holder, LNode* successor) {
    std::vector<LNode*> successors =
        holder.typedValue(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS).value_or(std::vector<LNode*>{});
    successors.push_back(successor);
    // The list is a value: the changed copy is stored back.
    holder.setProperty(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS, successors);
}

// Self-loops of the ports: those to a port of the same side, and (from the
// north side only) those to a south port.
void collectLoops(const std::vector<LPort*>& ports, std::vector<LEdge*>& sameSide, std::vector<LEdge*>* northToSouth) {
    for (const LPort* port : ports) {
        for (LEdge* edge : port->outgoingEdges()) {
            const LPort* target = edge->getTarget();
            // A loop from a south to a north port is not collected on either side. By the time the
            // south ports are looked at, its target end already sits on a north dummy, so it
            // passes as an ordinary outgoing edge.
            if (!target || target->getNode() != port->getNode()) continue;
            if (target->getSide() == port->getSide()) {
                sameSide.push_back(edge);
            } else if (northToSouth && port->getSide() == PortSide::NORTH && target->getSide() == PortSide::SOUTH) {
                northToSouth->push_back(edge);
            }
        }
    }
}

}  // namespace

void NorthSouthPortPreprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Odd port side processing", 1);
    std::vector<LNode*> nodes;
    for (Layer* layer : graph.layers()) {
        // Index in the layer's list of the last entry dealt with, dummies included. For a first
        // node with two north dummies and one south dummy, the node ends at index 2 and its south
        // dummy at 3, so the next node is expected at 4.
        std::ptrdiff_t pointer = -1;
        // A copy, because dummies are inserted into the layer's list during the walk and must not
        // be visited themselves.
        nodes.assign(layer->nodes().begin(), layer->nodes().end());
        for (LNode* node : nodes) {
            std::ptrdiff_t position = pointer + 1;
            if (!isProcessed(*node)) {
                pointer = position;
                continue;
            }
            // Only fixedSide leaves the order of ports along a side open. The sort has to come
            // before getPorts below, which picks up the new order.
            if (node->typedValue(LayeredOptions::PORT_CONSTRAINTS) == PortConstraints::fixedSide &&
                sortsByConnections(*node)) {
                sortPortsByConnections(*node);
            }
            // The node and its dummies all name this node as their unit, which marks them as
            // belonging together within the layer.
            node->setProperty(InternalProperties::IN_LAYER_LAYOUT_UNIT, node);

            std::vector<LNode*> northList;
            std::vector<LNode*> southList;
            std::vector<LNode*> associates;

            std::vector<LPort*> northPorts = node->getPorts(PortSide::NORTH);
            if (ordersByModel(*node)) northPorts = reorderPortsForModelOrder(northPorts);
            // This also fills southList with the lower ends of loops from north to south. They
            // stand before the dummies of the south ports and so end up nearest to the node.
            makeNorthDummies(graph, northPorts, northList, southList, associates);
            // Each dummy goes directly above the node, pushing the node and
            // the dummies before it down: the first of the list ends nearest.
            for (LNode* dummy : northList) {
                dummy->setLayer(position, *layer);
                dummy->setProperty(InternalProperties::IN_LAYER_LAYOUT_UNIT, node);
                // The constraint is stored on the upper of the two nodes: here the dummy names the
                // node as its successor, while below the node names each south dummy.
                if (constrainsOrder(*dummy)) appendSuccessor(*dummy, node);
            }

            // The north dummies have pushed the node down by their number, so position is its
            // index again.
            position += static_cast<std::ptrdiff_t>(northList.size());

            std::vector<LPort*> southPorts = node->getPorts(PortSide::SOUTH);
            // sortPortsByConnections puts south ports in falling id order; reversed, they come by
            // rising id, as the north ports do.
            std::reverse(southPorts.begin(), southPorts.end());
            if (ordersByModel(*node)) southPorts = reorderPortsForModelOrder(southPorts);
            makeSouthDummies(graph, southPorts, southList, associates);
            std::ptrdiff_t below = position;
            for (LNode* dummy : southList) {
                // Incremented before use, so the first dummy lands directly below the node and
                // each later one below the dummy before it.
                dummy->setLayer(++below, *layer);
                dummy->setProperty(InternalProperties::IN_LAYER_LAYOUT_UNIT, node);
                if (constrainsOrder(*dummy)) appendSuccessor(*node, dummy);
            }

            // Holds the port dummies of both sides but no loop dummies; without port dummies the
            // property is left unset.
            if (!associates.empty()) node->setProperty(InternalProperties::BARYCENTER_ASSOCIATES, associates);
            pointer = below;
        }
    }
    monitor.finishTask();
}

// Numbers the north and south ports by their connections and sorts by these numbers. The three
// ranges start at 0, n and 2n, and none can take more than n ports, so they never overlap. With 4
// ports, two with only incoming edges get 0 and 1, one with both kinds gets 4 and one with only
// outgoing edges gets 8.
void NorthSouthPortPreprocessor::sortPortsByConnections(LNode& node) {
    const auto n = static_cast<std::int64_t>(node.ports().size());
    std::int64_t inFirst = 0;
    std::int64_t both = n;
    std::int64_t outLast = 2 * n;
    for (LPort* port : node.ports()) {
        switch (port->getSide()) {
            case PortSide::NORTH:
            case PortSide::SOUTH: {
                const bool in = !port->incomingEdges().empty();
                const bool out = !port->outgoingEdges().empty();
                if (in && out) {
                    port->id = both++;
                } else if (out) {
                    port->id = outLast++;
                } else {
                    // Ports without edges are numbered along with the purely incoming ones.
                    port->id = inFirst++;
                }
                break;
            }
            case PortSide::EAST:
            case PortSide::WEST:
                // Equal ids make the comparison treat ports of the same side as equal, and the
                // stable sort then keeps their order.
                port->id = -1;
                break;
            case PortSide::UNDEFINED:
                break;
        }
    }
    p3order::stableSort(node.ports(), portSortPrecedes);
}

// Sides are grouped by their enum value first; ids count only within a side, rising on the north
// and falling elsewhere. Equal ids must answer false both ways to keep this a valid ordering for
// the sort.
bool NorthSouthPortPreprocessor::portSortPrecedes(const LPort* a, const LPort* b) {
    if (a->getSide() != b->getSide()) return static_cast<int>(a->getSide()) < static_cast<int>(b->getSide());
    if (a->id == b->id) return false;
    if (a->getSide() == PortSide::NORTH) return a->id < b->id;
    return a->id > b->id;
}

// Ports with incoming edges come first, in reverse, then the others in their given order. If a and
// c have incoming edges and b and d do not, a, b, c, d becomes c, a, b, d. A port with edges both
// ways counts as incoming.
std::vector<LPort*> NorthSouthPortPreprocessor::reorderPortsForModelOrder(const std::vector<LPort*>& ports) {
    std::vector<LPort*> result;
    for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
        if (!(*it)->incomingEdges().empty()) result.push_back(*it);
    }
    for (LPort* port : ports) {
        if (port->incomingEdges().empty()) result.push_back(port);
    }
    return result;
}

// Both kinds of loop go before the port dummies: making a loop dummy takes the edge off its real
// ports, and makePortDummies would otherwise treat the loop as two ordinary edge ends.
void NorthSouthPortPreprocessor::makeNorthDummies(LGraph& graph, const std::vector<LPort*>& ports,
                                                  std::vector<LNode*>& northList, std::vector<LNode*>& southList,
                                                  std::vector<LNode*>& associates) {
    std::vector<LEdge*> sameSide;
    std::vector<LEdge*> northToSouth;
    collectLoops(ports, sameSide, &northToSouth);
    for (LEdge* edge : northToSouth) makeNorthSouthLoopDummies(graph, *edge, northList, southList, PortSide::EAST);
    for (LEdge* edge : sameSide) makeSameSideLoopDummy(graph, *edge, northList);
    makePortDummies(graph, ports, northList, associates);
}

void NorthSouthPortPreprocessor::makeSouthDummies(LGraph& graph, const std::vector<LPort*>& ports,
                                                  std::vector<LNode*>& southList, std::vector<LNode*>& associates) {
    std::vector<LEdge*> sameSide;
    // No list for north-to-south loops is needed, since makeNorthDummies has already dealt with
    // them.
    collectLoops(ports, sameSide, nullptr);
    for (LEdge* edge : sameSide) makeSameSideLoopDummy(graph, *edge, southList);
    makePortDummies(graph, ports, southList, associates);
}

// The list order sets the distance from the node: after any loop dummies come ports with only
// incoming edges, then only outgoing, then both. Ports left without edges get no dummy.
void NorthSouthPortPreprocessor::makePortDummies(LGraph& graph, const std::vector<LPort*>& ports,
                                                 std::vector<LNode*>& sideList, std::vector<LNode*>& associates) {
    std::vector<LPort*> inOnly;
    std::vector<LPort*> outOnly;
    std::vector<LPort*> inOut;
    for (LPort* port : ports) {
        const bool in = !port->incomingEdges().empty();
        const bool out = !port->outgoingEdges().empty();
        if (in && out) {
            inOut.push_back(port);
        } else if (in) {
            inOnly.push_back(port);
        } else if (out) {
            outOnly.push_back(port);
        }
    }
    for (LPort* port : inOnly) associates.push_back(makePortDummy(graph, port, nullptr, sideList));
    for (LPort* port : outOnly) associates.push_back(makePortDummy(graph, nullptr, port, sideList));
    // Passing the same port twice gives one dummy with a west and an east port of the same origin,
    // which the postprocessor recognises and marks with a junction point.
    for (LPort* port : inOut) associates.push_back(makePortDummy(graph, port, port, sideList));
}

// Either port may be null, but not both in the calls here; the ORIGIN set by makeDummy is replaced
// by the port's node.
LNode* NorthSouthPortPreprocessor::makePortDummy(LGraph& graph, LPort* inPort, LPort* outPort,
                                                 std::vector<LNode*>& sideList) {
    LNode* dummy = makeDummy(graph, nullptr);
    if (inPort) {
        dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(inPort->getNode()));
        LPort* port = makeDummyPort(*dummy, inPort, PortSide::WEST);
        // Copied because setTarget changes the port's own list of edges.
        const std::vector<LEdge*> edges = inPort->incomingEdges();
        for (LEdge* edge : edges) edge->setTarget(port);
        inPort->setProperty(InternalProperties::PORT_DUMMY, dummy);
    }
    if (outPort) {
        dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(outPort->getNode()));
        LPort* port = makeDummyPort(*dummy, outPort, PortSide::EAST);
        const std::vector<LEdge*> edges = outPort->outgoingEdges();
        for (LEdge* edge : edges) edge->setSource(port);
        // PORT_DUMMY holds one dummy, so this replaces a loop dummy entered earlier for the same
        // port.
        outPort->setProperty(InternalProperties::PORT_DUMMY, dummy);
    }
    sideList.push_back(dummy);
    return dummy;
}

// The edge stays connected but now runs from the upper dummy to the lower one, both ends on the
// side given by portSide. Later steps see it as an edge between two nodes of one layer.
void NorthSouthPortPreprocessor::makeNorthSouthLoopDummies(LGraph& graph, LEdge& edge, std::vector<LNode*>& northList,
                                                           std::vector<LNode*>& southList, PortSide portSide) {
    LPort* source = edge.getSource();
    LPort* target = edge.getTarget();
    LNode* first = makeDummy(graph, source ? source->getNode() : nullptr);
    LPort* firstPort = makeDummyPort(*first, source, portSide);
    if (source) source->setProperty(InternalProperties::PORT_DUMMY, first);
    LNode* second = makeDummy(graph, target ? target->getNode() : nullptr);
    LPort* secondPort = makeDummyPort(*second, target, portSide);
    if (target) target->setProperty(InternalProperties::PORT_DUMMY, second);
    edge.setSource(firstPort);
    edge.setTarget(secondPort);
    // In front of the list means nearest to the node above it, while the lower dummy is appended
    // and so lies below those already listed.
    northList.insert(northList.begin(), first);
    southList.push_back(second);
}

// One dummy stands for the whole loop. The edge is detached at both ends and kept only as the
// dummy's ORIGIN, until restoreSameSideLoop connects it again through the origins of the two
// ports.
void NorthSouthPortPreprocessor::makeSameSideLoopDummy(LGraph& graph, LEdge& edge, std::vector<LNode*>& sideList) {
    LNode* dummy = makeDummy(graph, &edge);
    LPort* source = edge.getSource();
    LPort* target = edge.getTarget();
    // Target on the west and source on the east is what restoreSameSideLoop expects; swapping them
    // would reverse the edge.
    makeDummyPort(*dummy, target, PortSide::WEST);
    makeDummyPort(*dummy, source, PortSide::EAST);
    if (source) source->setProperty(InternalProperties::PORT_DUMMY, dummy);
    if (target) target->setProperty(InternalProperties::PORT_DUMMY, dummy);
    // Source and target were read above, before they are cleared; from here on the real ports no
    // longer count this edge when their own dummies are made.
    edge.setSource(nullptr);
    edge.setTarget(nullptr);
    sideList.push_back(dummy);
}

}  // namespace kavel::layered::intermediate
