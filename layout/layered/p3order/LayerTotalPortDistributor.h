// Barycenter port distribution whose ranks run over the whole layer, 1 to
// the number of ranked ports.
#pragma once

#include "layout/layered/p3order/AbstractBarycenterPortDistributor.h"

namespace kavel::layered::p3order {

class LayerTotalPortDistributor final : public AbstractBarycenterPortDistributor {
public:
    using AbstractBarycenterPortDistributor::AbstractBarycenterPortDistributor;
    using AbstractBarycenterPortDistributor::calculatePortRanks;
    float calculatePortRanks(LNode* node, float rankSum, options::PortType type) override;
};

}  // namespace kavel::layered::p3order
