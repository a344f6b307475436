/*
 * Gathers the edges that run against the constraint keys in one pass over the layerless nodes, all
 * keys coming from the same calculator and offset, and only then passes them to reverseEdges, so
 * that no reversal happens while the ports' edge lists are being walked.
 */
#include "layout/layered/p1p2/ModelOrderCycleBreaker.h"

#include <algorithm>
#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p1p2/GroupModelOrderCalculator.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

std::optional<LayoutProcessorConfiguration> ModelOrderCycleBreaker::getLayoutProcessorConfiguration(const LGraph&) {
    return reversedEdgeRestorerConfiguration();
}

void ModelOrderCycleBreaker::process(LGraph& graph, IVazProgressMonitor&) {
    const std::vector<LNode*>& nodes = graph.layerlessNodes();
    // The node count, but at least 1: seven nodes give 7, an empty list gives 1.
    const std::int64_t offset = std::max<std::int64_t>(static_cast<std::int64_t>(nodes.size()), 1);
    GroupModelOrderCalculator calculator;
    std::vector<LEdge*> reversed;
    for (const LNode* source : nodes) {
        const std::int64_t sourceKey = calculator.constraintKey(*source, offset);
        for (const LPort* port : source->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                const LNode* target = edge->targetNode();
                // An edge without a target node is skipped.
                if (target && calculator.constraintKey(*target, offset) < sourceKey) reversed.push_back(edge);
            }
        }
    }
    reverseEdges(graph, reversed);
}

}  // namespace kavel::layered::p1cycles
