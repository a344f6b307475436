// The greedy strip placement: along the strip, each rectangle drops just
// beyond the farthest already placed rectangle it would otherwise touch,
// taking the candidates from the base line outwards.
#pragma once

#include "layout/layered/components/IRectangleStripOverlapRemovalStrategy.h"

namespace kavel {

class GreedyRectangleStripOverlapRemover final : public IRectangleStripOverlapRemovalStrategy {
public:
    double removeOverlaps(RectangleStripOverlapRemover& remover) override;
};

}  // namespace kavel
