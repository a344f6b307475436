/*
 * Gives a node's ports ranks that continue from rankSum and returns how many ranks were used, so
 * that the next node's ranks can follow on.
 */
#include "layout/layered/p3order/LayerTotalPortDistributor.h"

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p3order {

using options::PortType;

float LayerTotalPortDistributor::calculatePortRanks(LNode* node, float rankSum, PortType type) {
    switch (type) {
        case PortType::INPUT: {
            const InputPorts inputs = countInputPorts(*node);
            rankInputPortsDownwards(*node, rankSum + static_cast<float>(inputs.north),
                                    rankSum + static_cast<float>(inputs.all), 1.0f);
            return static_cast<float>(inputs.all);
        }
        case PortType::OUTPUT: {
            int outputs = 0;
            for (const LPort* port : node->ports()) {
                // Ports without outgoing edges use up no rank. With a rankSum of 4, three
                // connected ports get 5, 6 and 7, and 3 is returned.
                if (port->outgoingEdges().empty()) continue;
                ++outputs;
                storeRank(port, rankSum + static_cast<float>(outputs));
            }
            return static_cast<float>(outputs);
        }
        case PortType::UNDEFINED:
            break;
    }
    return 0;
}

}  // namespace kavel::layered::p3order
