/*
 * Turns edges in two passes over the layerless nodes. The first pass settles the nodes bound to
 * the first or last layers and hands back the unconstrained rest, among which the second pass
 * looks for nodes whose fixed ports all lie against the flow. Both passes end in the same routine,
 * which skips edges already marked as reversed, so the second pass cannot undo what the first one
 * turned.
 */
#include "layout/layered/intermediate/EdgeAndLayerConstraintEdgeReverser.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::EdgeConstraint;
using options::InternalProperties;
using options::LayerConstraint;
using options::LayeredOptions;

namespace {

// A node without the option counts as NONE, so callers need no case for a missing value.
LayerConstraint layerConstraintOf(const LNode* node) {
    return node->typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT).value_or(LayerConstraint::NONE);
}

// A missing property compares unequal to true, so an unmarked edge counts as not reversed.
bool isReversed(const LEdge* edge) {
    return edge->typedValue(InternalProperties::REVERSED) == true;
}

}  // namespace

void EdgeAndLayerConstraintEdgeReverser::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Edge and layer constraint edge reversal", 1);
    const std::vector<LNode*> unconstrained = reverseForLayerConstraints(graph);
    reverseForPortConstraints(graph, unconstrained);
    monitor.finishTask();
}

std::vector<LNode*> EdgeAndLayerConstraintEdgeReverser::reverseForLayerConstraints(LGraph& graph) {
    std::vector<LNode*> others;
    for (LNode* node : graph.layerlessNodes()) {
        const LayerConstraint constraint = layerConstraintOf(node);
        switch (constraint) {
            case LayerConstraint::FIRST:
            case LayerConstraint::FIRST_SEPARATE:
                // The edge constraint is stored even when the node has no edge to turn.
                node->setProperty(InternalProperties::EDGE_CONSTRAINT, EdgeConstraint::OUTGOING_ONLY);
                reverseConflictingEdges(graph, *node, constraint, EdgeSelection::INCOMING);
                break;
            case LayerConstraint::LAST:
            case LayerConstraint::LAST_SEPARATE:
                node->setProperty(InternalProperties::EDGE_CONSTRAINT, EdgeConstraint::INCOMING_ONLY);
                reverseConflictingEdges(graph, *node, constraint, EdgeSelection::OUTGOING);
                break;
            case LayerConstraint::NONE:
                others.push_back(node);
                break;
        }
    }
    return others;
}

// A node is turned as a whole or left alone. Every port must be an east port with positive net
// flow or a west port with negative net flow; one balanced port, or one on the north or south
// side, disqualifies the node.
void EdgeAndLayerConstraintEdgeReverser::reverseForPortConstraints(LGraph& graph, const std::vector<LNode*>& nodes) {
    for (LNode* node : nodes) {
        const auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
        if (!constraints || !isSideFixed(*constraints) || node->ports().empty()) continue;
        bool qualifies = true;
        bool ok = true;
        const std::vector<LPort*> ports = node->ports();
        for (const LPort* port : ports) {
            const int net = port->getNetFlow();
            const bool eastIn = port->getSide() == PortSide::EAST && net > 0;
            const bool westOut = port->getSide() == PortSide::WEST && net < 0;
            if (!eastIn && !westOut) {
                qualifies = false;
                break;
            }
            for (const LEdge* edge : port->outgoingEdges()) {
                const LNode* target = edge->targetNode();
                if (!target) continue;
                const LayerConstraint c = layerConstraintOf(target);
                // This edge already runs into a node that must stand last. Turning it would make
                // it leave that node and break the layer constraint, so the whole node is left as
                // it is.
                if (c == LayerConstraint::LAST || c == LayerConstraint::LAST_SEPARATE) {
                    ok = false;
                    break;
                }
            }
            for (const LEdge* edge : port->incomingEdges()) {
                const LNode* source = edge->sourceNode();
                if (!source) continue;
                const LayerConstraint c = layerConstraintOf(source);
                if (c == LayerConstraint::FIRST || c == LayerConstraint::FIRST_SEPARATE) {
                    ok = false;
                    break;
                }
            }
        }
        if (qualifies && ok) reverseConflictingEdges(graph, *node, LayerConstraint::NONE, EdgeSelection::ALL);
    }
}

void EdgeAndLayerConstraintEdgeReverser::reverseConflictingEdges(LGraph& graph, LNode& node, LayerConstraint constraint,
                                                                 EdgeSelection selection) {
    // Ports and edges are walked over copies, because reversing an edge can change the lists it
    // sits in.
    const std::vector<LPort*> ports = node.ports();
    std::vector<LEdge*> edges;
    for (LPort* port : ports) {
        if (selection != EdgeSelection::INCOMING) {
            edges.assign(port->outgoingEdges().begin(), port->outgoingEdges().end());
            for (LEdge* edge : edges) {
                // With ALL, an edge turned here can come up again among incoming edges; the mark
                // keeps it from being turned back.
                if (isReversed(edge)) continue;
                const LNode* target = edge->targetNode();
                if (!target) continue;
                if (constraint == LayerConstraint::LAST && target->getType() == NodeType::label) continue;
                // A LAST_SEPARATE target stands behind even a LAST node, so the edge already
                // points the right way.
                if (layerConstraintOf(target) == LayerConstraint::LAST_SEPARATE) continue;
                edge->reverse(&graph, true);
            }
        }
        if (selection != EdgeSelection::OUTGOING) {
            // Filled only now, after the outgoing half, so it shows the port's incoming edges as
            // they stand after those reversals.
            edges.assign(port->incomingEdges().begin(), port->incomingEdges().end());
            for (LEdge* edge : edges) {
                if (isReversed(edge)) continue;
                const LNode* source = edge->sourceNode();
                if (!source) continue;
                if (constraint == LayerConstraint::FIRST && source->getType() == NodeType::label) continue;
                // The mirror case: a FIRST_SEPARATE source may precede even a FIRST node.
                if (layerConstraintOf(source) == LayerConstraint::FIRST_SEPARATE) continue;
                edge->reverse(&graph, true);
            }
        }
    }
}

}  // namespace kavel::layered::intermediate
