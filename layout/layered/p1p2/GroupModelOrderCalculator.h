// The model-order key of a node, as the phases that order nodes by model
// order ask for it: the order the import numbered the node in, when it did
// (InternalProperties::MODEL_ORDER, given whenever an option asks for model
// order), else the node's scratch id at the moment of asking. The ids alone
// do not do: a connected component lists its nodes in the order a
// depth-first search found them, and marks them all alike.
#pragma once

#include <cstdint>
#include <optional>

#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::p1cycles {

class GroupModelOrderCalculator {
public:
    static std::int64_t modelOrder(const LNode& node) {
        if (std::optional<int> order = node.typedValue(options::InternalProperties::MODEL_ORDER)) return *order;
        return node.id;
    }
    // The offsets are what the callers consider (node counts); they do not
    // change the key.
    std::int64_t constraintKey(const LNode& node, std::int64_t offset) const {
        (void)offset;
        return modelOrder(node);
    }
};

}  // namespace kavel::layered::p1cycles
