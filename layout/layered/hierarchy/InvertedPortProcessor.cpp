/*
 * Walks the layers in order and cuts edges at inverted ports in two, with a new dummy between the
 * halves. The original edge keeps its source and ends at the dummy, while a continuation edge runs
 * on to the old target. New dummies wait in a list shared by the split methods until their layer
 * has been walked, and only then join it. Each dummy also records the real ports at both ends of
 * the whole edge, and head labels move to the continuation, which now holds the edge's head.
 */
#include "layout/layered/hierarchy/InvertedPortProcessor.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;
using options::PortType;

void InvertedPortProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Inverted port preprocessing", 1);
    std::vector<LNode*> dummies;
    Layer* previous = nullptr;
    auto flush = [&dummies](Layer* layer) {
        for (LNode* dummy : dummies) dummy->setLayer(layer);
        // Without clearing, the next flush would move these dummies on into the following layer.
        dummies.clear();
    };
    // Each layer's dummies join it once all its nodes were visited.
    const std::vector<Layer*> layers = graph.layers();
    for (Layer* layer : layers) {
        if (previous) flush(previous);
        const std::vector<LNode*> nodes = layer->nodes();
        for (LNode* node : nodes) {
            if (node->getType() != NodeType::normal) continue;
            auto constraints = node->storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
            // With no constraint set, or with sides still free, no port counts as inverted and the
            // node is skipped.
            if (!constraints || !isSideFixed(*constraints)) continue;
            for (LPort* port : node->getPorts(PortType::INPUT, PortSide::EAST)) {
                // Splitting takes the edge off this port and attaches the continuation in its
                // place, so the loop runs over a copy of the list.
                const std::vector<LEdge*> edges = port->incomingEdges();
                for (LEdge* edge : edges) splitEastInputEdge(graph, *port, *edge, dummies);
            }
            for (LPort* port : node->getPorts(PortType::OUTPUT, PortSide::WEST)) {
                const std::vector<LEdge*> edges = port->outgoingEdges();
                for (LEdge* edge : edges) splitWestOutputEdge(graph, *port, *edge, dummies);
            }
        }
        previous = layer;
    }
    // The last layer has no successor whose turn would flush its dummies.
    if (previous) flush(previous);
    monitor.finishTask();
}

// The dummy belongs to no layer yet; being in the list is what gets it into one later. Both ports
// are returned unconnected, for the caller to attach the two halves.
LNode* InvertedPortProcessor::createDummy(LGraph& graph, LEdge& edge, std::vector<LNode*>& dummies, LPort*& input,
                                          LPort*& output) {
    LNode* dummy = LNode::create(graph);
    dummy->setType(NodeType::longEdge);
    dummy->setProperty(InternalProperties::ORIGIN, static_cast<Object*>(&edge));
    dummy->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedPos);
    dummies.push_back(dummy);
    input = LPort::create(graph.arena());
    input->setNode(dummy);
    input->setSide(PortSide::WEST);
    output = LPort::create(graph.arena());
    output->setNode(dummy);
    output->setSide(PortSide::EAST);
    return dummy;
}

// The new edge has neither source nor target; the callers set both before recordLongEdgeEnds reads
// them through the dummy's ports.
LEdge* InvertedPortProcessor::createContinuation(LEdge& edge) {
    LEdge* continuation = LEdge::create(edge.arena());
    continuation->copyProperties(edge);
    continuation->setProperty(LayeredOptions::JUNCTION_POINTS, std::nullopt);
    return continuation;
}

// An edge s to p becomes s to the dummy's west port, plus a continuation from its east port to p.
void InvertedPortProcessor::splitEastInputEdge(LGraph& graph, LPort& port, LEdge& edge, std::vector<LNode*>& dummies) {
    LNode* node = port.getNode();
    LNode* sourceNode = edge.sourceNode();
    // Self-loops stay whole, as does an edge when neither it nor the port has a node to compare.
    if ((sourceNode && sourceNode == node) || (!sourceNode && !node)) return;

    LPort* input = nullptr;
    LPort* output = nullptr;
    LNode* dummy = createDummy(graph, edge, dummies, input, output);
    edge.setTarget(input);
    LEdge* continuation = createContinuation(edge);
    continuation->setSource(output);
    continuation->setTarget(&port);
    recordLongEdgeEnds(*dummy, *input, *output);
    moveHeadLabels(edge, *continuation, false);
}

void InvertedPortProcessor::splitWestOutputEdge(LGraph& graph, LPort& port, LEdge& edge, std::vector<LNode*>& dummies) {
    LNode* node = port.getNode();
    LNode* targetNode = edge.targetNode();
    if ((targetNode && targetNode == node) || (!targetNode && !node)) return;

    LPort* input = nullptr;
    LPort* output = nullptr;
    LNode* dummy = createDummy(graph, edge, dummies, input, output);
    // The old target has to be read before the next line overwrites it, as the continuation still
    // needs it.
    LPort* target = edge.getTarget();
    edge.setTarget(input);
    LEdge* continuation = createContinuation(edge);
    continuation->setSource(output);
    continuation->setTarget(target);
    moveHeadLabels(edge, *continuation, true);
    recordLongEdgeEnds(*dummy, *input, *output);
}

// Must run after both halves are attached; if an edge or an end node is missing, the dummy gets
// neither property.
void InvertedPortProcessor::recordLongEdgeEnds(LNode& dummy, LPort& input, LPort& output) {
    if (input.incomingEdges().empty() || output.outgoingEdges().empty()) return;
    LPort* source = input.incomingEdges().front()->getSource();
    LPort* target = output.outgoingEdges().front()->getTarget();
    LNode* sourceNode = source ? source->getNode() : nullptr;
    LNode* targetNode = target ? target->getNode() : nullptr;
    if (!sourceNode || !targetNode) return;
    // A neighbouring dummy is not a real end, so its own record is passed on. Take an edge from a
    // west output of A to an east input of B, with A visited first: the first dummy records A's
    // port as source, and the second dummy, whose source node is the first, copies that port.
    if (sourceNode->getType() == NodeType::longEdge) {
        dummy.setProperty(InternalProperties::LONG_EDGE_SOURCE,
                          sourceNode->storedValue<LPort*>(InternalProperties::LONG_EDGE_SOURCE));
    } else {
        dummy.setProperty(InternalProperties::LONG_EDGE_SOURCE, source);
    }
    if (targetNode->getType() == NodeType::longEdge) {
        dummy.setProperty(InternalProperties::LONG_EDGE_TARGET,
                          targetNode->storedValue<LPort*>(InternalProperties::LONG_EDGE_TARGET));
    } else {
        dummy.setProperty(InternalProperties::LONG_EDGE_TARGET, target);
    }
}

// Labels that stay are gathered in a separate list and put back at the end, so the list being
// walked is not altered and both groups keep their order.
void InvertedPortProcessor::moveHeadLabels(LEdge& from, LEdge& to, bool replaceMark) {
    std::vector<LLabel*> kept;
    for (LLabel* label : from.labels()) {
        if (label->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT) != EdgeLabelPlacement::head) {
            kept.push_back(label);
            continue;
        }
        // When an edge is split first at its west output and then at its east input, the second
        // split passes false, so the label keeps naming the first edge and not the continuation in
        // between.
        if (replaceMark || !label->containsProperty(InternalProperties::END_LABEL_EDGE)) {
            label->setProperty(InternalProperties::END_LABEL_EDGE, &from);
        }
        to.labels().push_back(label);
    }
    from.labels() = std::move(kept);
}

}  // namespace kavel::layered::intermediate
