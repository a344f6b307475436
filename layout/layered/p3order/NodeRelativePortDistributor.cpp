/*
 * Spreads a node's ports of one type evenly over the rank span that starts at rankSum. The step is
 * one over the port count plus one, so ranks keep clear of both ends.
 */
#include "layout/layered/p3order/NodeRelativePortDistributor.h"

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p3order {

using options::PortType;

float NodeRelativePortDistributor::calculatePortRanks(LNode* node, float rankSum, PortType type) {
    switch (type) {
        case PortType::INPUT: {
            const InputPorts inputs = countInputPorts(*node);
            const float step = 1.0f / static_cast<float>(inputs.all + 1);
            // North inputs start from rankSum plus one step for each of them, the other inputs
            // from one step below the span's end.
            rankInputPortsDownwards(*node, static_cast<float>(inputs.north) * step + rankSum, 1.0f + rankSum - step,
                                    step);
            return 1;
        }
        case PortType::OUTPUT: {
            int outputs = 0;
            for (const LPort* port : node->ports()) {
                if (!port->outgoingEdges().empty()) ++outputs;
            }
            const float step = 1.0f / static_cast<float>(outputs + 1);
            float rank = rankSum;
            for (const LPort* port : node->ports()) {
                if (port->outgoingEdges().empty()) continue;
                // Stepping before storing keeps the first rank off rankSum: two outputs at rankSum
                // 3 get about 3.33 and 3.67.
                rank += step;
                storeRank(port, rank);
            }
            return 1;
        }
        case PortType::UNDEFINED:
            break;
    }
    return 1;
}

}  // namespace kavel::layered::p3order
