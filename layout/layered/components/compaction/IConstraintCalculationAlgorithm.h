// How a compactor finds which nodes would collide when moved towards
// smaller x: it fills the nodes' constraint lists.
#pragma once

namespace kavel::layered::components::compaction {

class OneDimensionalCompactor;

class IConstraintCalculationAlgorithm {
public:
    virtual ~IConstraintCalculationAlgorithm() = default;
    virtual void calculateConstraints(OneDimensionalCompactor& compactor) = 0;
};

}  // namespace kavel::layered::components::compaction
