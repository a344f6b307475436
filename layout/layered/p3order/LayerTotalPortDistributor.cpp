#include "layout/layered/p3order/LayerTotalPortDistributor.h"

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p3order {

using options::PortType;

float LayerTotalPortDistributor::calculatePortRanks(LNode* node, float rankSum, PortType type) {
    switch (type) {
        case PortType::INPUT: {
            int inputs = 0;
            int northInputs = 0;
            for (const LPort* port : node->ports()) {
                if (port->incomingEdges().empty()) continue;
                ++inputs;
                if (port->getSide() == PortSide::NORTH) ++northInputs;
            }
            // Input ranks are handed out downwards, so that NORTH inputs get
            // the node's lowest ranks.
            float northRank = rankSum + static_cast<float>(northInputs);
            float otherRank = rankSum + static_cast<float>(inputs);
            for (const LPort* port : node->ports()) {
                if (port->incomingEdges().empty()) continue;
                if (port->getSide() == PortSide::NORTH) {
                    storeRank(port, northRank);
                    northRank -= 1;
                } else {
                    storeRank(port, otherRank);
                    otherRank -= 1;
                }
            }
            return static_cast<float>(inputs);
        }
        case PortType::OUTPUT: {
            int outputs = 0;
            for (const LPort* port : node->ports()) {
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
