// How a compactor moves its groups in the working frame, once the
// constraints are known.
#pragma once

namespace kavel::layered::components::compaction {

class OneDimensionalCompactor;

class ICompactionAlgorithm {
public:
    virtual ~ICompactionAlgorithm() = default;
    virtual void compact(OneDimensionalCompactor& compactor) = 0;
};

}  // namespace kavel::layered::components::compaction
