// How a strip overlap remover places its rectangles: sets each working
// rectangle's distance from the base line and returns the strip's depth.
#pragma once

namespace kavel::layered::components::compaction {

class RectangleStripOverlapRemover;

class IRectangleStripOverlapRemovalStrategy {
public:
    virtual ~IRectangleStripOverlapRemovalStrategy() = default;
    virtual double removeOverlaps(RectangleStripOverlapRemover& remover) = 0;
};

}  // namespace kavel::layered::components::compaction
