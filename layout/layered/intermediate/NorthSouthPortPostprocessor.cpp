/*
 * Reconnects edges that were routed through dummies above or below a node to the node's real
 * ports, and adds the corners this makes necessary. The ORIGIN property drives it: on a dummy it
 * tells a same-side loop (an edge) from a port dummy, and on a dummy's port it names the real
 * port. Each corner takes its x from the real port and its y from the dummy, so both must have
 * their final positions before process runs.
 */
#include "layout/layered/intermediate/NorthSouthPortPostprocessor.h"

#include <algorithm>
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

// The real port that a dummy's port stands for; the callers that move edges give up when it is
// null.
LPort* representedPort(const LPort& dummyPort) {
    return dummyPort.typedObjectValue<LPort>(InternalProperties::ORIGIN);
}

// Every neighbouring pair of ports has the same origin (a port dummy made
// for a port with edges both ways).
bool sharesOrigin(const LNode& dummy) {
    const auto& ports = dummy.ports();
    // A dummy for a port with edges one way has a single port, so it never counts as shared.
    if (ports.size() < 2) return false;
    for (std::size_t i = 1; i < ports.size(); ++i) {
        if (representedPort(*ports[i - 1]) != representedPort(*ports[i])) return false;
    }
    return true;
}

// The edge's chain may be an object other holders share (property maps
// copy by sharing): the point goes into a new chain that is stored back on
// this edge alone.
void addJunctionPoint(LEdge& edge, const KVector& point) {
    auto chain = makeRef<KVectorChain>();
    if (const auto* stored = edge.typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS))
        chain->addAll(*stored);
    chain->add(point);
    edge.setProperty(LayeredOptions::JUNCTION_POINTS, chain);
}

// Hands the port's edges at one end back to the represented port; answers
// the edges moved.
std::vector<LEdge*> handBack(LPort& dummyPort, LPort& represented, bool incoming) {
    // Copied first, because moving an edge's end changes the list it is taken from.
    std::vector<LEdge*> edges = incoming ? dummyPort.incomingEdges() : dummyPort.outgoingEdges();
    for (LEdge* edge : edges) {
        if (incoming) {
            edge->setTarget(&represented);
        } else {
            edge->setSource(&represented);
        }
    }
    return edges;
}

}  // namespace

void NorthSouthPortPostprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Odd port side processing", 1);
    const std::vector<Layer*> layers = graph.layers();
    std::vector<LNode*> nodes;
    for (Layer* layer : layers) {
        // A copy, since each dummy is taken out of the layer's own list during the walk.
        nodes.assign(layer->nodes().begin(), layer->nodes().end());
        for (LNode* node : nodes) {
            if (node->getType() != NodeType::northSouthPort) continue;
            // Spline routes here are orthogonal routes too: their edges need
            // the turning points as much as orthogonal ones.
            if (node->typedObjectValue<LEdge>(InternalProperties::ORIGIN)) {
                // An edge as origin marks a loop between two ports of one side: it is attached to
                // no port of the dummy, so the loop over ports below would not find it.
                restoreSameSideLoop(*node);
            } else {
                const bool shared = sharesOrigin(*node);
                const std::vector<LPort*> ports = node->ports();
                for (LPort* port : ports) {
                    // A loop from a north to a south port has a dummy at each end; each dummy
                    // gives back its own end here, one as outgoing and the other as incoming.
                    if (!port->incomingEdges().empty()) restoreIncomingEdges(*port, shared);
                    if (!port->outgoingEdges().empty()) restoreOutgoingEdges(*port, shared);
                }
            }
            node->setLayer(nullptr);
        }
    }
    monitor.finishTask();
}

void NorthSouthPortPostprocessor::restoreIncomingEdges(LPort& dummyPort, bool sharedOrigin) {
    LPort* represented = representedPort(dummyPort);
    const LNode* dummy = dummyPort.getNode();
    if (!represented || !dummy) return;
    // With the port's anchor at x = 120 and the dummy at y = 40 the corner is (120, 40), straight
    // above or below the port.
    const KVector turn(represented->getAbsoluteAnchor().x, dummy->position().y);
    for (LEdge* edge : handBack(dummyPort, *represented, true)) {
        // The port is the edge's target, so the corner is the last point of the route.
        edge->bendPoints().add(turn);
        if (sharedOrigin) addJunctionPoint(*edge, turn);
    }
}

void NorthSouthPortPostprocessor::restoreOutgoingEdges(LPort& dummyPort, bool sharedOrigin) {
    LPort* represented = representedPort(dummyPort);
    const LNode* dummy = dummyPort.getNode();
    if (!represented || !dummy) return;
    const KVector turn(represented->getAbsoluteAnchor().x, dummy->position().y);
    for (LEdge* edge : handBack(dummyPort, *represented, false)) {
        // Here the port is the edge's source, so the corner must come before the points the
        // routing has set.
        edge->bendPoints().addFirst(turn);
        if (sharedOrigin) addJunctionPoint(*edge, turn);
    }
}

// Relies on the preprocessor's layout of the dummy: the west port stands for the loop's target,
// the east port for its source.
void NorthSouthPortPostprocessor::restoreSameSideLoop(LNode& dummy) {
    LEdge* loop = dummy.typedObjectValue<LEdge>(InternalProperties::ORIGIN);
    if (!loop) return;
    const auto& ports = dummy.ports();
    auto west = std::find_if(ports.begin(), ports.end(), [](const LPort* p) { return p->getSide() == PortSide::WEST; });
    auto east = std::find_if(ports.begin(), ports.end(), [](const LPort* p) { return p->getSide() == PortSide::EAST; });
    if (west == ports.end() || east == ports.end()) return;
    LPort* target = representedPort(**west);
    LPort* source = representedPort(**east);
    if (!target || !source) return;
    loop->setSource(source);
    loop->setTarget(target);
    const double y = dummy.position().y;
    // The points follow the edge's direction: with the source at x = 20, the target at x = 60 and
    // the dummy at y = -10, the loop runs through (20, -10) and then (60, -10).
    loop->bendPoints().add(KVector(source->getAbsoluteAnchor().x, y));
    loop->bendPoints().add(KVector(target->getAbsoluteAnchor().x, y));
}

// Changes only the edges' target; bend points and junction points stay as they are.
void NorthSouthPortPostprocessor::restoreSplineIncoming(LPort& dummyPort) {
    LPort* represented = representedPort(dummyPort);
    if (!represented || !dummyPort.getNode()) return;
    handBack(dummyPort, *represented, true);
}

void NorthSouthPortPostprocessor::restoreSplineOutgoing(LPort& dummyPort) {
    LPort* represented = representedPort(dummyPort);
    if (!represented || !dummyPort.getNode()) return;
    handBack(dummyPort, *represented, false);
}

}  // namespace kavel::layered::intermediate
