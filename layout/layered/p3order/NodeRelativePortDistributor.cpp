#include "layout/layered/p3order/NodeRelativePortDistributor.h"

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p3order {

using options::PortType;

float NodeRelativePortDistributor::calculatePortRanks(LNode* node, float rankSum, PortType type) {
    switch (type) {
        case PortType::INPUT: {
            int inputs = 0;
            int northInputs = 0;
            for (const LPort* port : node->ports()) {
                if (port->incomingEdges().empty()) continue;
                ++inputs;
                if (port->getSide() == PortSide::NORTH) ++northInputs;
            }
            const float step = 1.0f / static_cast<float>(inputs + 1);
            float northRank = static_cast<float>(northInputs) * step + rankSum;
            float otherRank = 1.0f + rankSum - step;
            for (const LPort* port : node->ports()) {
                if (port->incomingEdges().empty()) continue;
                if (port->getSide() == PortSide::NORTH) {
                    storeRank(port, northRank);
                    northRank -= step;
                } else {
                    storeRank(port, otherRank);
                    otherRank -= step;
                }
            }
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
