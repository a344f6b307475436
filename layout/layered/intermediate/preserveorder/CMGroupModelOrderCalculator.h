// The model order an element counts with in crossing minimisation: its
// input position, shifted by its group when the graph enforces group order.
#pragma once

#include <cstdint>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::preserveorder {

struct CMGroupModelOrderCalculator {
    // -1 without an integer "modelOrder".
    static std::int64_t effectiveModelOrder(const LGraphElement& element, const LGraphElement& other,
                                            const LGraph* graph, std::int64_t offset);
};

}  // namespace kavel::layered::intermediate::preserveorder
