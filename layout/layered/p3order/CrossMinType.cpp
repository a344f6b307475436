/*
 * Turns a heuristic into its enumerator's spelling, viewed from a string literal, so the result
 * stays valid for the whole run.
 */
#include "layout/layered/p3order/CrossMinType.h"

namespace kavel::layered::p3order {

std::string_view toString(CrossMinType type) {
    switch (type) {
        case CrossMinType::BARYCENTER:
            return "BARYCENTER";
        case CrossMinType::ONE_SIDED_GREEDY_SWITCH:
            return "ONE_SIDED_GREEDY_SWITCH";
        case CrossMinType::TWO_SIDED_GREEDY_SWITCH:
            return "TWO_SIDED_GREEDY_SWITCH";
        case CrossMinType::MEDIAN:
            return "MEDIAN";
    }
    // Reached only by a value that is no enumerator.
    return "BARYCENTER";
}

}  // namespace kavel::layered::p3order
