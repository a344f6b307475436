/*
 * Applies layer constraints to a finished layering in two passes. The first walks the existing
 * layers and moves constrained nodes, along with neighbouring label dummies; the second restores
 * the nodes listed in HIDDEN_NODES and rejoins their edges through ORIGINAL_OPPOSITE_PORT, both
 * written by the preprocessor. Each pass fills two layers that are not yet in the graph's list,
 * and process adds only those that received nodes. The passes must keep their order, because the
 * separate layers have to end up outside the label layers.
 */
#include "layout/layered/intermediate/LayerConstraintPostprocessor.h"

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
using options::LayerConstraint;
using options::LayeredOptions;

namespace {

LayerConstraint layerConstraintOf(const LNode& node) {
    return node.typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT).value_or(LayerConstraint::NONE);
}

// Drops only the pointers from the graph's list and keeps the order of the remaining layers; the
// Layer objects are not deleted here.
void removeEmptyLayers(LGraph& graph) {
    std::erase_if(graph.layers(), [](const Layer* layer) { return layer->nodes().empty(); });
}

}  // namespace

void LayerConstraintPostprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Layer constraint postprocessing", 1);
    auto& layers = graph.layers();
    // front and back need a non-empty list. When no layers exist, the hidden nodes below can still
    // supply some.
    if (!layers.empty()) {
        Layer* firstLabelLayer = Layer::create(graph);
        Layer* lastLabelLayer = Layer::create(graph);
        moveConstrainedNodes(graph, *layers.front(), *layers.back(), *firstLabelLayer, *lastLabelLayer);
        if (!firstLabelLayer->nodes().empty()) layers.insert(layers.begin(), firstLabelLayer);
        if (!lastLabelLayer->nodes().empty()) layers.push_back(lastLabelLayer);
    }
    if (graph.containsProperty(InternalProperties::HIDDEN_NODES)) {
        Layer* firstSeparateLayer = Layer::create(graph);
        Layer* lastSeparateLayer = Layer::create(graph);
        reinsertHiddenNodes(graph, *firstSeparateLayer, *lastSeparateLayer);
        // Inserted after the label layers, so it lands outside them. With layers L0 and L1 and all
        // four extra layers filled, the list ends as first separate, first label, L0, L1, last
        // label, last separate.
        if (!firstSeparateLayer->nodes().empty()) layers.insert(layers.begin(), firstSeparateLayer);
        if (!lastSeparateLayer->nodes().empty()) layers.push_back(lastSeparateLayer);
    }
    monitor.finishTask();
}

void LayerConstraintPostprocessor::moveConstrainedNodes(LGraph& graph, Layer& first, Layer& last,
                                                        Layer& firstLabelLayer, Layer& lastLabelLayer) {
    // Nodes move between layers, never the layers themselves (the label
    // layers join the graph afterwards): only each layer's nodes are walked
    // as a snapshot.
    std::vector<LNode*> nodes;
    for (Layer* layer : graph.layers()) {
        nodes.assign(layer->nodes().begin(), layer->nodes().end());
        for (LNode* node : nodes) {
            switch (layerConstraintOf(*node)) {
                case LayerConstraint::FIRST:
                    node->setLayer(&first);
                    moveAdjacentLabelDummies(*node, true, firstLabelLayer);
                    break;
                // A LAST node moved out of an earlier layer is met again when the walk reaches the
                // last layer; repeating the move leaves it in that same layer.
                case LayerConstraint::LAST:
                    node->setLayer(&last);
                    moveAdjacentLabelDummies(*node, false, lastLabelLayer);
                    break;
                default:
                    break;
            }
        }
    }
    // Empty layers may go only after the walk: erasing earlier would invalidate the loop's
    // iterators, and the first or last layer can be empty for a while before a constrained node
    // arrives.
    removeEmptyLayers(graph);
}

// Looks one edge outward only: at sources for a FIRST node, at targets for a LAST node. Neighbours
// that are not label dummies stay where they are.
void LayerConstraintPostprocessor::moveAdjacentLabelDummies(LNode& node, bool isFirst, Layer& layer) {
    const std::vector<LEdge*> edges = isFirst ? node.getIncomingEdges() : node.getOutgoingEdges();
    for (LEdge* edge : edges) {
        LNode* other = isFirst ? edge->sourceNode() : edge->targetNode();
        if (other && other->getType() == NodeType::label) other->setLayer(&layer);
    }
}

void LayerConstraintPostprocessor::reinsertHiddenNodes(LGraph& graph, Layer& firstSeparateLayer,
                                                       Layer& lastSeparateLayer) {
    const auto hidden = graph.typedValue(InternalProperties::HIDDEN_NODES);
    if (!hidden) return;
    for (LNode* node : *hidden) {
        const LayerConstraint constraint = layerConstraintOf(*node);
        if (constraint == LayerConstraint::FIRST_SEPARATE) {
            node->setLayer(&firstSeparateLayer);
        } else if (constraint == LayerConstraint::LAST_SEPARATE) {
            node->setLayer(&lastSeparateLayer);
        }
        for (LEdge* edge : node->getConnectedEdges()) {
            // An edge between two hidden nodes was cut once and is rejoined at the first of them,
            // so the second finds both ends set and must leave it alone. The same holds for a
            // self-loop met twice.
            if (edge->getSource() && edge->getTarget()) continue;
            LPort* opposite = edge->typedValue(InternalProperties::ORIGINAL_OPPOSITE_PORT).value_or(nullptr);
            if (edge->getTarget()) {
                edge->setSource(opposite);
            } else {
                edge->setTarget(opposite);
            }
        }
    }
}

}  // namespace kavel::layered::intermediate
