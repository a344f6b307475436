/*
 * Walks the sorted normal nodes once, opening a pair of layers whenever a node has a predecessor
 * in the current one: the first for label dummies, the second for the node itself. Nodes still
 * without a layer are placed afterwards, and only then are empty layers dropped and ids numbered.
 * That order matters, because placing leftovers relies on layer indices and may fill a layer that
 * was empty.
 */
#include "layout/layered/p1p2/BreadthFirstModelOrderLayerer.h"

#include <algorithm>
#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/p1p2/ModelOrderWalk.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

namespace {

LEdge* firstIncomingEdge(const LNode& node) {
    for (const LPort* port : node.ports()) {
        if (!port->incomingEdges().empty()) return port->incomingEdges().front();
    }
    return nullptr;
}

// Nodes the walk leaves without a layer (dummies of other kinds, label
// dummies no opening reached) go into the first layer after all of their
// placed predecessors, so that no node drops out of the drawing.
void placeLeftovers(LGraph& graph, const std::vector<LNode*>& all) {
    std::vector<Layer*>& layers = graph.layers();
    for (LNode* node : all) {
        if (node->getLayer()) continue;
        // Stays -1 without a placed predecessor, which leads to layer 0; a last predecessor in
        // layer 2 leads to layer 3.
        std::ptrdiff_t after = -1;
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                const LNode* source = edge->sourceNode();
                // Self-loops and sources not placed yet do not count. Leftovers placed earlier in
                // this loop do.
                if (source && source != node && source->getLayer()) {
                    after = std::max<std::ptrdiff_t>(after, source->getLayer()->getIndex());
                }
            }
        }
        const auto index = static_cast<std::size_t>(after + 1);
        // The index is at most the number of layers, so adding one is enough. An empty list gets
        // its first layer here too.
        if (index >= layers.size()) graph.addLayer();
        node->setLayer(layers[std::min(index, layers.size() - 1)]);
    }
}

}  // namespace

std::optional<LayoutProcessorConfiguration> BreadthFirstModelOrderLayerer::getLayoutProcessorConfiguration(
    const LGraph&) {
    return layerConstraintConfiguration();
}

void BreadthFirstModelOrderLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Breadth first model order layering", 1);
    layeredGraph = &graph;
    const std::vector<LNode*> all = graph.layerlessNodes();
    std::vector<LNode*> nodes;
    for (LNode* node : all) {
        if (node->getType() == NodeType::normal) nodes.push_back(node);
    }
    ModelOrderWalk::sort(nodes);
    // A node whose predecessor comes later in model order waits for it: the
    // walk never leaves an edge inside a layer or pointing back.
    nodes = ModelOrderWalk::order(nodes);

    Layer* current = graph.addLayer();
    Layer* dummy = nullptr;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        LNode* node = nodes[i];
        if (i > 0) {
            for (const LPort* port : node->ports()) {
                for (const LEdge* edge : port->incomingEdges()) {
                    const LNode* source = edge->sourceNode();
                    if (!source) continue;
                    bool open = false;
                    if (source->getType() == NodeType::label) {
                        // A label dummy stands in the middle of an edge, so the real predecessor
                        // is found one edge further back.
                        const LEdge* before = firstIncomingEdge(*source);
                        const LNode* predecessor = before ? before->sourceNode() : nullptr;
                        open = predecessor && predecessor->getLayer() == current;
                    } else if (source->getType() == NodeType::normal) {
                        open = source->getLayer() == current;
                    }
                    if (open) {
                        // The label layer has to be added first so that it lies in front of the
                        // new current layer. With A, label L and B in a row, A is in layer 0, L
                        // goes to 1 and B to 2. The new current layer is empty, so the node's
                        // remaining edges cannot open another pair.
                        dummy = graph.addLayer();
                        current = graph.addLayer();
                    }
                }
            }
            for (const LPort* port : node->ports()) {
                for (const LEdge* edge : port->incomingEdges()) {
                    LNode* source = edge->sourceNode();
                    // Runs after the opening, so the labels land in the newest label layer. Those
                    // already placed keep their layer.
                    if (source && source->getType() == NodeType::label && !source->getLayer() && dummy) {
                        source->setLayer(dummy);
                    }
                }
            }
        }
        node->setLayer(current);
    }

    placeLeftovers(graph, all);
    graph.layerlessNodes().clear();
    // Label layers that received no dummy vanish here: a direct edge from A to B ends up with A in
    // layer 0 and B in layer 1.
    std::erase_if(graph.layers(), [](const Layer* layer) { return layer->nodes().empty(); });
    // Numbered after the removal so that the ids have no gaps.
    for (std::size_t i = 0; i < graph.layers().size(); ++i) graph.layers()[i]->id = static_cast<std::int64_t>(i);
    layeredGraph = nullptr;
    monitor.finishTask();
}

}  // namespace kavel::layered::p2layers
