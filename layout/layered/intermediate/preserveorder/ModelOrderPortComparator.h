// Orders two ports of one node by side and then by a fixed per-run identity
// order (their creation serials). Crossing minimisation counts the port
// pairs whose current order it rejects; the node comparator orders long-edge
// dummies by their source ports with it.
#pragma once

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::preserveorder {

struct ModelOrderPortComparator {
    // 0 for one port; else -1 when a goes first, 1 when b does.
    static int compare(const LPort* a, const LPort* b);
};

}  // namespace kavel::layered::intermediate::preserveorder
