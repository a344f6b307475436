// Places every group as far towards smaller x as its constraint
// predecessors allow, in the order of a longest-path walk.
#pragma once

#include "layout/layered/components/compaction/ICompactionAlgorithm.h"

namespace kavel::layered::components::compaction {

class LongestPathCompaction final : public ICompactionAlgorithm {
public:
    void compact(OneDimensionalCompactor& compactor) override;
};

}  // namespace kavel::layered::components::compaction
