// Greedy cycle breaking that settles a tie of greatest outflow by model
// order instead of a random draw.
#pragma once

#include "layout/layered/p1p2/GreedyCycleBreaker.h"

namespace kavel::layered::p1cycles {

class GreedyModelOrderCycleBreaker final : public GreedyCycleBreaker {
public:
    // The candidate of smallest model-order key, the first on equal keys.
    LNode* pickMaxOutflowNode(const std::vector<LNode*>& candidates) override;
};

}  // namespace kavel::layered::p1cycles
