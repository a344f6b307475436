// Owns the segments and dependencies of routing tasks. A generator keeps one
// pool and resets it for every gap: the objects and their lists' storage are
// reused, so routing a gap allocates next to nothing once the pool has grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "layout/layered/p5edges/orthogonal/HyperEdgeSegment.h"
#include "layout/layered/p5edges/orthogonal/HyperEdgeSegmentDependency.h"

namespace kavel::layered::p5edges::orthogonal {

class HyperEdgeSegmentPool {
public:
    HyperEdgeSegmentPool() = default;
    HyperEdgeSegmentPool(const HyperEdgeSegmentPool&) = delete;
    HyperEdgeSegmentPool& operator=(const HyperEdgeSegmentPool&) = delete;

    // A segment in its initial state, bound to the strategy.
    HyperEdgeSegment* newSegment(direction::BaseRoutingDirectionStrategy& strategy);
    // A dependency without ends.
    HyperEdgeSegmentDependency* newDependency(HyperEdgeSegmentDependency::DependencyType type, std::int64_t weight);
    // Every object made so far becomes free for reuse; pointers to them must
    // no longer be used.
    void reset() {
        usedSegments_ = 0;
        usedDependencies_ = 0;
    }

    std::size_t segmentCount() const { return usedSegments_; }
    std::size_t dependencyCount() const { return usedDependencies_; }

    // Scratch stack of HyperEdgeSegment::collectPorts: (port, next edge index).
    std::vector<std::pair<LPort*, std::size_t>> collectStack;

private:
    std::vector<std::unique_ptr<HyperEdgeSegment>> segments_;
    // Dependencies come in blocks: a dense gap asks for millions of them.
    static constexpr std::size_t kDependencyBlock = 4096;
    std::vector<std::unique_ptr<HyperEdgeSegmentDependency[]>> dependencyBlocks_;
    std::size_t usedSegments_ = 0;
    std::size_t usedDependencies_ = 0;
};

}  // namespace kavel::layered::p5edges::orthogonal
