// Constraints by testing every ordered pair of nodes: simple, and quadratic
// in the number of nodes.
#pragma once

#include "layout/layered/components/compaction/IConstraintCalculationAlgorithm.h"

namespace kavel::layered::components::compaction {

class QuadraticConstraintCalculation final : public IConstraintCalculationAlgorithm {
public:
    void calculateConstraints(OneDimensionalCompactor& compactor) override;
};

}  // namespace kavel::layered::components::compaction
