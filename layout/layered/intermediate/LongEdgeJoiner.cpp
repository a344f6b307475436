// Runs after edge routing: each chain of long-edge dummies becomes one edge
// again, so the result can be written back edge by edge.
#include "layout/layered/intermediate/LongEdgeJoiner.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::LayeredOptions;

void LongEdgeJoiner::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Edge joining", 1);
    bool addUnnecessaryBendpoints = graph.getProperty(LayeredOptions::UNNECESSARY_BENDPOINTS);

    // Layers go first to last, so along a chain the first segment survives
    // every merge. Merging touches no layer list, so each list is compacted
    // in one pass instead of erasing dummy by dummy.
    for (Layer* layer : graph.layers()) {
        auto& nodes = layer->nodes();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            LNode* node = nodes[i];
            if (node->getType() == NodeType::longEdge) {
                mergeEdgesThroughDummy(node, addUnnecessaryBendpoints);
            } else {
                nodes[kept++] = node;
            }
        }
        nodes.resize(kept);
    }
    monitor.finishTask();
}

void LongEdgeJoiner::mergeEdgesThroughDummy(LNode* dummy, bool addUnnecessaryBendpoints) {
    LPort* inputPort = nullptr;
    LPort* outputPort = nullptr;
    for (LPort* port : dummy->ports()) {
        if (!inputPort && port->getSide() == PortSide::WEST) inputPort = port;
        if (!outputPort && port->getSide() == PortSide::EAST) outputPort = port;
    }
    if (!inputPort || !outputPort) return;
    if (inputPort->incomingEdges().empty() || outputPort->outgoingEdges().empty()) return;
    LEdge* survivingEdge = inputPort->incomingEdges().front();
    LEdge* droppedEdge = outputPort->outgoingEdges().front();
    // Where the edge passed the dummy: the anchor of its first port.
    KVector unnecessaryBendpoint = dummy->ports().front()->getAbsoluteAnchor();

    LPort* target = droppedEdge->getTarget();
    if (!target) return;
    auto& incoming = target->incomingEdges();
    auto found = std::find(incoming.begin(), incoming.end(), droppedEdge);
    std::ptrdiff_t index = found == incoming.end() ? 0 : found - incoming.begin();
    survivingEdge->setTargetAndInsertAtIndex(target, index);

    droppedEdge->setSource(nullptr);
    droppedEdge->setTarget(nullptr);

    KVectorChain& bendPoints = survivingEdge->bendPoints();
    if (addUnnecessaryBendpoints) bendPoints.add(unnecessaryBendpoint);
    const auto& droppedPoints = droppedEdge->bendPoints().elements();
    bendPoints.elements().insert(bendPoints.end(), droppedPoints.begin(), droppedPoints.end());

    for (LLabel* label : droppedEdge->labels()) survivingEdge->labels().push_back(label);

    if (auto* droppedJunctions = droppedEdge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS)) {
        auto* survivingJunctions = survivingEdge->typedObjectValue<KVectorChain>(LayeredOptions::JUNCTION_POINTS);
        if (!survivingJunctions) {
            Ref<KVectorChain> chain = makeRef<KVectorChain>();
            survivingEdge->setProperty(LayeredOptions::JUNCTION_POINTS, chain);
            survivingJunctions = chain.get();
        }
        if (survivingJunctions == droppedJunctions) {
            survivingJunctions->addAll(*droppedJunctions);
        } else {
            const auto& points = droppedJunctions->elements();
            survivingJunctions->elements().insert(survivingJunctions->end(), points.begin(), points.end());
        }
    }
}

}  // namespace kavel::layered::intermediate
