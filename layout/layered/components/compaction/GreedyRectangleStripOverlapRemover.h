// The greedy strip placement: along the strip, each rectangle drops just
// beyond the farthest already placed rectangle it would otherwise touch,
// taking the candidates from the base line outwards.
#pragma once

#include "layout/layered/components/compaction/IRectangleStripOverlapRemovalStrategy.h"

namespace kavel::layered::components::compaction {

class GreedyRectangleStripOverlapRemover final : public IRectangleStripOverlapRemovalStrategy {
public:
    double removeOverlaps(RectangleStripOverlapRemover& remover) override;
};

}  // namespace kavel::layered::components::compaction
