/*
 * Ranks two ports by the numeric value of their side and, when the sides match, by creation
 * serial; only a port compared with itself yields 0.
 */
#include "layout/layered/intermediate/preserveorder/ModelOrderPortComparator.h"

#include "layout/layered/graph/LPort.h"

namespace kavel::layered::intermediate::preserveorder {

int ModelOrderPortComparator::compare(const LPort* a, const LPort* b) {
    if (a == b) return 0;
    if (a->getSide() != b->getSide()) return static_cast<int>(a->getSide()) < static_cast<int>(b->getSide()) ? -1 : 1;
    return a->serial() < b->serial() ? -1 : 1;
}

}  // namespace kavel::layered::intermediate::preserveorder
