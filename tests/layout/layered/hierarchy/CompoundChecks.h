// What a laid-out graph tree with nested nodes must show, whatever the
// layout chose: every node of the input in the same parent, every child
// inside its parent, siblings apart, every edge with one orthogonal section
// from the border of its source to the border of its target that runs
// through no other box, and every edge label off every box and near its
// own line.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kavel::testing {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

// The absolute box of a node or a port of the laid-out tree, by id.
Box absoluteBox(const nlohmann::json& laidOut, const std::string& id);

// How far an edge label may lie from its own line.
inline constexpr double kLabelReach = 40;

// One text per property that the laid-out tree breaks; none when it keeps
// them all.
std::vector<std::string> compoundLayoutProblems(const nlohmann::json& input, const nlohmann::json& laidOut);

}  // namespace kavel::testing
