/*
 * Settles ties in the greedy cycle breaking by scanning the tied nodes once and keeping the one of
 * smallest model-order key, so that no random number is drawn here.
 */
#include "layout/layered/p1p2/GreedyModelOrderCycleBreaker.h"

#include "layout/layered/p1p2/GroupModelOrderCalculator.h"

namespace kavel::layered::p1cycles {

LNode* GreedyModelOrderCycleBreaker::pickMaxOutflowNode(const std::vector<LNode*>& candidates) {
    GroupModelOrderCalculator calculator;
    const auto offset = static_cast<std::int64_t>(candidates.size());
    LNode* chosen = candidates.front();
    std::int64_t best = calculator.constraintKey(*chosen, offset);
    for (LNode* candidate : candidates) {
        const std::int64_t key = calculator.constraintKey(*candidate, offset);
        // Strictly less, so keys 4, 2, 2 give the second candidate.
        if (key < best) {
            best = key;
            chosen = candidate;
        }
    }
    return chosen;
}

}  // namespace kavel::layered::p1cycles
