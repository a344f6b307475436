// Size estimates for top-down layout: a hierarchical node must get its size
// from its parent before its own content is laid out. Four strategies, and
// the size-category arithmetic of one of them.
#pragma once

#include <cstdint>
#include <optional>

#include "layout/core/Enum.h"
#include "layout/core/KVector.h"
#include "layout/core/Value.h"
#include "layout/engine/VazGraph.h"

namespace kavel {

// Estimates the size (x = width, y = height) a node's content needs. May
// throw VAZ::Error. A custom approximator stored in the option
// "org.kavel.vaz.topdown.sizeApproximator" must also be a kavel::Object.
class ITopdownSizeApproximator {
public:
    virtual ~ITopdownSizeApproximator() = default;
    virtual KVector getSize(VazNode& node) = 0;
};

enum class TopdownSizeApproximator { countChildren, lookaheadLayout, fixedIntegerRatioBoxes, layoutNextLevel };

}  // namespace kavel

KAVEL_ENUM(kavel::TopdownSizeApproximator, "countChildren", "lookaheadLayout", "fixedIntegerRatioBoxes",
           "layoutNextLevel");

namespace kavel {

struct TopdownSizeApproximators {
    static KVector getSize(TopdownSizeApproximator approximator, VazNode& node);
    // The size from the approximator an option value holds: a strategy (or
    // its name, e.g. "COUNT_CHILDREN") or an object implementing the
    // interface. None when the value holds no approximator.
    static std::optional<KVector> sizeFromOption(const Value& option, VazNode& node);

    // w * sqrt(children) by that over the aspect ratio; (0, 0) for a leaf.
    static KVector getSizeForCountChildren(const VazNode& node);
    // Lays out a copy of the node's first level and scales its extent.
    static KVector getSizeForLookaheadLayout(VazNode& node);
    // Boxes of integer multiples of the hierarchical node size, by size category.
    static KVector getSizeForFixedIntegerRatioBoxes(const VazNode& node);
    // Lays out the node's own content in place and reports its extent.
    static KVector getSizeForLayoutNextLevel(VazNode& node);
};

struct TopdownSizeApproximatorUtil {
    // 2^i for the node's size category i among its siblings; 1 for a root.
    static double getSizeCategoryMultiplier(const VazNode& node);
    // Children weighted: the hierarchical node weight for a compound child, 1 for a leaf.
    static std::int64_t getGraphSize(const VazNode& node);
};

}  // namespace kavel
