// The model-order key of a node, as the phases that order nodes by model
// order ask for it: the node's scratch id at the moment of asking. A phase
// that numbers the layerless nodes first gets their list order; one that
// does not sees the ids an earlier step left.
#pragma once

#include <cstdint>
#include <utility>

#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::p1cycles {

class GroupModelOrderCalculator {
public:
    // The offsets are what the callers consider (node counts); they do not
    // change the key.
    std::int64_t constraintKey(const LNode& node, std::int64_t offset) const {
        (void)offset;
        return node.id;
    }
    // The key, and whether the node has no cycle-breaking group (always).
    std::pair<std::int64_t, bool> groupKey(const LNode& node, std::int64_t groupOffset, std::int64_t offset) const {
        (void)groupOffset;
        (void)offset;
        return {node.id, true};
    }
    std::int64_t modelOrder(const LNode& node) const { return node.id; }
    std::pair<std::int64_t, std::int64_t> groupAndModelOrder(const LNode& node) const { return {0, node.id}; }
    options::LayerConstraint layerConstraint(const LNode&) const { return options::LayerConstraint::NONE; }

    void reset() {
        firstSeparateNodes = 0;
        lastSeparateNodes = 0;
    }

    std::int64_t firstSeparateNodes = 0;
    std::int64_t lastSeparateNodes = 0;
};

}  // namespace kavel::layered::p1cycles
