// Objects are handed out in creation order and reused after a reset.
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"

namespace kavel::layered::p5edges::orthogonal {

// Only the first use of a slot constructs a segment; a slot handed out again after the pool's
// reset() goes through segment->reset() instead, so both paths must leave the same initial state.
HyperEdgeSegment* HyperEdgeSegmentPool::newSegment(direction::BaseRoutingDirectionStrategy& strategy) {
    if (usedSegments_ == segments_.size()) {
        segments_.emplace_back(new HyperEdgeSegment(*this, strategy));
        return segments_[usedSegments_++].get();
    }
    HyperEdgeSegment* segment = segments_[usedSegments_++].get();
    segment->reset(strategy);
    return segment;
}

HyperEdgeSegmentDependency* HyperEdgeSegmentPool::newDependency(HyperEdgeSegmentDependency::DependencyType type,
                                                                std::int64_t weight) {
    // True exactly when every block is full. With one block and 4096 dependencies used, a second
    // block is added and index 4096 lands in block 1, slot 0. Growing never moves a block, so
    // pointers handed out earlier stay valid.
    if (usedDependencies_ == dependencyBlocks_.size() * kDependencyBlock) {
        dependencyBlocks_.emplace_back(new HyperEdgeSegmentDependency[kDependencyBlock]);
    }
    HyperEdgeSegmentDependency* dependency =
        &dependencyBlocks_[usedDependencies_ / kDependencyBlock][usedDependencies_ % kDependencyBlock];
    ++usedDependencies_;
    dependency->type = type;
    dependency->source = nullptr;
    dependency->target = nullptr;
    dependency->weight = weight;
    return dependency;
}

}  // namespace kavel::layered::p5edges::orthogonal
