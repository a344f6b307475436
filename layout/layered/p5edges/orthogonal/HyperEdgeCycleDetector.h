// Finds the dependencies that close cycles among the segments of a gap: the
// segments are put in one line by a greedy heuristic (segments without
// outgoing weight to the right end, those without incoming weight to the
// left, otherwise the one with the largest surplus of outgoing over incoming
// weight next from the left), and every dependency that points back along
// that line is answered.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "layout/core/Value.h"

namespace kavel {
class Random;
}

namespace kavel::layered::p5edges::orthogonal {

class HyperEdgeSegment;
class HyperEdgeSegmentDependency;

class HyperEdgeCycleDetector {
public:
    HyperEdgeCycleDetector() = delete;

    // Reads the segments and their dependencies and changes nothing. With
    // criticalOnly only CRITICAL dependencies count. Ties between equally
    // good segments are broken with draws from the seed when one is given,
    // else from the layout's generator.
    static std::vector<HyperEdgeSegmentDependency*> findCycleDependencies(
        const std::vector<HyperEdgeSegment*>& segments, bool criticalOnly, const std::optional<Value>& seed,
        Random& random);

    // The 64 bits a seed value stands for: numbers as stored, texts by a
    // stable hash, anything else by the hash of its text form.
    static std::uint64_t seedFromValue(const Value& value);
};

}  // namespace kavel::layered::p5edges::orthogonal
