// Longest-path layering towards the sinks: a node's height is the number of
// nodes on the longest path on to a sink (sinks have height 1), and a node
// of height h goes into layer H - h, so all sinks share the last layer.
#pragma once

#include "layout/layered/p1p2/LongestPathSourceLayerer.h"

namespace kavel::layered::p2layers {

class LongestPathLayerer final : public LongestPathSourceLayerer {
public:
    LongestPathLayerer() : LongestPathSourceLayerer(true, "Longest path layering") {}
};

}  // namespace kavel::layered::p2layers
