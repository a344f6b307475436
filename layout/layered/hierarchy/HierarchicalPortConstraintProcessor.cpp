/*
 * Turns the port constraints stored on a graph into changes of its layering, in two passes. The
 * first links the east and west dummies of the outermost layers by successor constraints. The
 * second moves the edges between ordinary nodes and north or south dummies onto replacement nodes
 * one layer away, then takes the dummies out of their layers. The removed dummies are stored on
 * the graph and each replacement points back to its dummy; the later edge router needs both to
 * restore them.
 */
#include "layout/layered/hierarchy/HierarchicalPortConstraintProcessor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

bool isExternalPortDummy(const LNode& node) {
    return node.getType() == NodeType::externalPort;
}

double portRatioOrPosition(const LNode& node) {
    return node.storedValue<double>(InternalProperties::PORT_RATIO_OR_POSITION).value_or(0.0);
}

bool isNorthOrSouthDummy(const LNode* node) {
    if (!node || !isExternalPortDummy(*node)) return false;
    auto side = node->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE);
    // An empty side equals neither value, so a dummy without a stored side stays in the layering.
    return side == PortSide::NORTH || side == PortSide::SOUTH;
}

}  // namespace

void HierarchicalPortConstraintProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Hierarchical port constraint processing", 1);
    orderOuterLayerPortDummies(graph);
    replaceNorthSouthPortDummies(graph);
    monitor.finishTask();
}

void HierarchicalPortConstraintProcessor::orderOuterLayerPortDummies(LGraph& graph) {
    auto constraints = graph.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
    if (constraints != PortConstraints::fixedOrder && constraints != PortConstraints::fixedRatio &&
        constraints != PortConstraints::fixedPos) {
        return;
    }
    if (graph.layers().empty()) return;
    chainEastWestPortDummies(*graph.layers().front());
    chainEastWestPortDummies(*graph.layers().back());
}

bool HierarchicalPortConstraintProcessor::precedesInPortOrder(const LNode& a, const LNode& b) {
    if (!isExternalPortDummy(b)) return true;
    return isExternalPortDummy(a) && portRatioOrPosition(a) < portRatioOrPosition(b);
}

void HierarchicalPortConstraintProcessor::chainEastWestPortDummies(Layer& layer) {
    // The sorted order puts the dummies first, by their place along the
    // side; only that leading run is used, so the dummies are sorted alone.
    // A place that is not a number goes last, keeping the order strict.
    std::vector<LNode*> dummies;
    for (LNode* node : layer.nodes()) {
        if (isExternalPortDummy(*node)) dummies.push_back(node);
    }
    std::stable_sort(dummies.begin(), dummies.end(), [](const LNode* a, const LNode* b) {
        double ra = portRatioOrPosition(*a);
        double rb = portRatioOrPosition(*b);
        if (std::isnan(ra)) return false;
        return std::isnan(rb) || ra < rb;
    });

    LNode* previous = nullptr;
    for (LNode* dummy : dummies) {
        auto side = dummy->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE);
        if (side != PortSide::EAST && side != PortSide::WEST) continue;
        // Only direct neighbours are linked: dummies at places 10, 25 and 40 give the constraints
        // 10 before 25 and 25 before 40. Successors already stored on the previous dummy are kept,
        // and the new one is appended.
        if (previous) {
            auto successors =
                previous->storedValue<std::vector<LNode*>>(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS)
                    .value_or(std::vector<LNode*>{});
            successors.push_back(dummy);
            previous->setProperty(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS, successors);
        }
        previous = dummy;
    }
}

void HierarchicalPortConstraintProcessor::replaceNorthSouthPortDummies(LGraph& graph) {
    auto constraints = graph.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
    // On this early return no list of replaced dummies is stored on the graph.
    if (!constraints || *constraints == PortConstraints::undefined || *constraints == PortConstraints::free) return;

    // Slot k stands for the layer of index k - 1 at the start; slots 0 and
    // n + 1 for new layers before the first and after the last.
    struct Slot {
        // Keyed by the origin object's identity; only looked up, never walked.
        std::unordered_map<const Object*, LNode*> byOrigin;
        std::vector<LNode*> replacements;
    };
    // A copy, because the graph's own list shifts when a layer is inserted at the front, while the
    // slots count from the starting layers.
    const std::vector<Layer*> layers = graph.layers();
    const std::size_t n = layers.size();
    std::vector<Slot> slots(n + 2);
    std::vector<LNode*> replaced;

    auto replacementFor = [&](Slot& slot, LNode& dummy) {
        const Object* origin = dummy.getProperty(InternalProperties::ORIGIN);
        // Dummies with the same origin share one replacement within a slot, however many edges
        // lead to it; the same origin in another slot gets a node of its own.
        auto [it, added] = slot.byOrigin.emplace(origin, nullptr);
        if (added) {
            it->second = createReplacementNode(graph, dummy);
            slot.replacements.push_back(it->second);
        }
        return it->second;
    };

    std::vector<LEdge*> edges;
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<LNode*> nodes = layers[i]->nodes();
        for (LNode* node : nodes) {
            if (isNorthOrSouthDummy(node)) {
                replaced.push_back(node);
                continue;
            }
            edges.clear();
            for (LPort* port : node->ports()) {
                edges.insert(edges.end(), port->incomingEdges().begin(), port->incomingEdges().end());
            }
            for (LEdge* edge : edges) {
                LNode* dummy = edge->sourceNode();
                if (!isNorthOrSouthDummy(dummy)) continue;
                // The replacement belongs one layer before the node: slot i is layer i - 1, and
                // for i = 0 it is the new layer at the front. Port 1 is the east port made by
                // createReplacementNode.
                LNode* replacement = replacementFor(slots[i], *dummy);
                edge->setSource(replacement->ports()[1]);
            }
            edges.clear();
            for (LPort* port : node->ports()) {
                edges.insert(edges.end(), port->outgoingEdges().begin(), port->outgoingEdges().end());
            }
            for (LEdge* edge : edges) {
                LNode* dummy = edge->targetNode();
                if (!isNorthOrSouthDummy(dummy)) continue;
                // Here it belongs one layer after the node: slot i + 2 is layer i + 1. With n = 3
                // and i = 2 that is slot 4, the new layer at the back. Port 0 is the west port.
                LNode* replacement = replacementFor(slots[i + 2], *dummy);
                edge->setTarget(replacement->ports()[0]);
            }
        }
    }

    for (std::size_t k = 0; k < n + 2; ++k) {
        // An outer layer is made only when its slot holds a replacement, so no empty layer is
        // added.
        if (slots[k].replacements.empty()) continue;
        Layer* layer = nullptr;
        if (k == 0) {
            layer = Layer::create(graph);
            graph.layers().insert(graph.layers().begin(), layer);
        } else if (k == n + 1) {
            layer = Layer::create(graph);
            graph.layers().push_back(layer);
        } else {
            layer = layers[k - 1];
        }
        for (LNode* replacement : slots[k].replacements) replacement->setLayer(layer);
    }

    for (LNode* dummy : replaced) dummy->setLayer(nullptr);
    // The list keeps the order in which the layers were walked, and the router restores the
    // dummies in that order.
    graph.setProperty(InternalProperties::EXT_PORT_REPLACED_DUMMIES, replaced);
}

LNode* HierarchicalPortConstraintProcessor::createReplacementNode(LGraph& graph, LNode& dummy) {
    LNode* replacement = LNode::create(graph);
    replacement->setType(NodeType::externalPort);
    // The copy brings along the external side, which the router reads from the replacement; the
    // settings after it must follow it, or the dummy's values would win.
    replacement->copyProperties(dummy);
    replacement->setProperty(InternalProperties::EXT_PORT_REPLACED_DUMMY, &dummy);
    replacement->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    replacement->setProperty(LayeredOptions::ALIGNMENT, Alignment::center);

    // The order of creation matters: callers take port 0 as the west input and port 1 as the east
    // output.
    LPort* input = LPort::create(graph.arena());
    input->setNode(replacement);
    input->setSide(PortSide::WEST);
    LPort* output = LPort::create(graph.arena());
    output->setNode(replacement);
    output->setSide(PortSide::EAST);
    return replacement;
}

}  // namespace kavel::layered::intermediate
