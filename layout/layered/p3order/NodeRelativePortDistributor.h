// Barycenter port distribution in which every node takes a rank span of 1,
// shared out among its ports.
#pragma once

#include "layout/layered/p3order/AbstractBarycenterPortDistributor.h"

namespace kavel::layered::p3order {

class NodeRelativePortDistributor final : public AbstractBarycenterPortDistributor {
public:
    using AbstractBarycenterPortDistributor::AbstractBarycenterPortDistributor;
    using AbstractBarycenterPortDistributor::calculatePortRanks;
    float calculatePortRanks(LNode* node, float rankSum, options::PortType type) override;
};

}  // namespace kavel::layered::p3order
