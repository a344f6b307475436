/*
 * Pulls separate nodes out of the layerless nodes and leaves enough on the graph to undo it. For
 * each such node, process has its edges cut, and every cut stores the lost port on the edge and
 * updates a tally on the node at the far end. That tally decides whether a neighbour stripped of
 * all its edges gets a FIRST or LAST constraint of its own. The removed nodes are kept in
 * HIDDEN_NODES, which the postprocessor reads.
 */
#include "layout/layered/intermediate/LayerConstraintPreprocessor.h"

#include <algorithm>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayerConstraint;
using options::LayeredOptions;
using Connections = LayerConstraintPreprocessor::HiddenNodeConnections;

const Property<Connections> LayerConstraintPreprocessor::HIDDEN_NODE_CONNECTIONS("separateLayerConnections");

namespace {

LayerConstraint layerConstraintOf(const LNode& node) {
    return node.typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT).value_or(LayerConstraint::NONE);
}

bool isSeparate(LayerConstraint constraint) {
    return constraint == LayerConstraint::FIRST_SEPARATE || constraint == LayerConstraint::LAST_SEPARATE;
}

bool hasEdges(const LNode& node) {
    return std::any_of(node.ports().begin(), node.ports().end(), [](const LPort* port) {
        return !port->incomingEdges().empty() || !port->outgoingEdges().empty();
    });
}

}  // namespace

void LayerConstraintPreprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Layer constraint preprocessing", 1);
    std::vector<LNode*> hidden;
    auto& nodes = graph.layerlessNodes();
    std::size_t i = 0;
    // The index advances only when nothing is erased, since the next node slides into the freed
    // place. With a, S, b and S separate, S goes at index 1 and b is then examined at index 1.
    while (i < nodes.size()) {
        LNode* node = nodes[i];
        if (isSeparate(layerConstraintOf(*node))) {
            hideSeparateNode(*node);
            hidden.push_back(node);
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Set only when something was hidden, because the postprocessor takes the presence of the
    // property as its cue to build separate layers.
    if (!hidden.empty()) graph.setProperty(InternalProperties::HIDDEN_NODES, hidden);
    monitor.finishTask();
}

void LayerConstraintPreprocessor::hideSeparateNode(LNode& node) {
    for (LEdge* edge : node.getConnectedEdges()) {
        LPort* source = edge->getSource();
        // An edge already missing an end is skipped, here and for the target below, so its stored
        // opposite port is not overwritten. This also covers a self-loop listed twice.
        if (!source) continue;
        LPort* far = nullptr;
        if (source->getNode() == &node) {
            far = edge->getTarget();
            if (!far) continue;
            edge->setTarget(nullptr);
        } else {
            far = source;
            edge->setSource(nullptr);
        }
        edge->setProperty(InternalProperties::ORIGINAL_OPPOSITE_PORT, far);
        // Must follow the cut, because recordHiddenConnection checks whether the far node still
        // has edges.
        if (LNode* other = far->getNode()) recordHiddenConnection(node, *other);
    }
}

void LayerConstraintPreprocessor::recordHiddenConnection(const LNode& hidden, LNode& other) {
    // A constraint already present on the node wins, even an explicit NONE. Other separate nodes
    // also leave here.
    if (other.containsProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT)) return;
    const bool first = layerConstraintOf(hidden) == LayerConstraint::FIRST_SEPARATE;
    const Connections before = other.typedValue(HIDDEN_NODE_CONNECTIONS).value_or(Connections::NONE);
    Connections after = before;
    switch (before) {
        case Connections::NONE:
            after = first ? Connections::FIRST_SEPARATE : Connections::LAST_SEPARATE;
            break;
        case Connections::FIRST_SEPARATE:
            after = first ? Connections::FIRST_SEPARATE : Connections::BOTH;
            break;
        case Connections::LAST_SEPARATE:
            after = first ? Connections::BOTH : Connections::LAST_SEPARATE;
            break;
        case Connections::BOTH:
            break;
    }
    other.setProperty(HIDDEN_NODE_CONNECTIONS, after);
    // Only the cut that removes the last edge decides. A node with one edge to each kind goes from
    // NONE to FIRST_SEPARATE to BOTH and stays unconstrained; with two edges to FIRST_SEPARATE
    // nodes it becomes FIRST on the second cut.
    if (hasEdges(other)) return;
    if (after == Connections::FIRST_SEPARATE) {
        other.setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::FIRST);
    } else if (after == Connections::LAST_SEPARATE) {
        other.setProperty(LayeredOptions::LAYERING_LAYER_CONSTRAINT, LayerConstraint::LAST);
    }
}

}  // namespace kavel::layered::intermediate
