// The model-order key of a node, as the phases that order nodes by model
// order ask for it: the node's scratch id at the moment of asking. A phase
// that numbers the layerless nodes first gets their list order; one that
// does not sees the ids an earlier step left.
#pragma once

#include <cstdint>

#include "layout/layered/graph/LNode.h"

namespace kavel::layered::p1cycles {

class GroupModelOrderCalculator {
public:
    // The offsets are what the callers consider (node counts); they do not
    // change the key.
    std::int64_t constraintKey(const LNode& node, std::int64_t offset) const {
        (void)offset;
        return node.id;
    }
};

}  // namespace kavel::layered::p1cycles
