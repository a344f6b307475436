// Objects are handed out in creation order and reused after a reset.
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentPool.h"

namespace kavel::layered::p5edges::orthogonal {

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
    if (usedDependencies_ == dependencies_.size()) dependencies_.emplace_back(new HyperEdgeSegmentDependency());
    HyperEdgeSegmentDependency* dependency = dependencies_[usedDependencies_++].get();
    dependency->type = type;
    dependency->source = nullptr;
    dependency->target = nullptr;
    dependency->weight = weight;
    return dependency;
}

}  // namespace kavel::layered::p5edges::orthogonal
