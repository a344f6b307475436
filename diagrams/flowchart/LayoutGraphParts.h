// Pieces every flowchart layout graph is made of: the option maps of the
// root, of subgraph nodes and of the fallback graph, and the node, edge and
// label dictionaries. Options carry the value types the layout engine reads:
// spacings as numbers, flags as booleans, counts as integers, enumeration
// constants and paddings as text.
#pragma once

#include "diagrams/model/Types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dravix::layout {

using Json = nlohmann::json;

// The room a subgraph keeps between its frame and what it holds: the title
// band and 16 below it on top; on the other sides the engine's gap between a
// line and a node, room enough for a line between them, and no more, so that
// frames stacked or side by side stand no further apart than their contents
// need.
constexpr double frameTopPadding = 44;
constexpr double frameSidePadding = 12;

// "DOWN" for TD and TB, "RIGHT" for LR, "UP" for BT, "LEFT" for RL.
std::string directionValue(types::Direction direction);

// "[top=…,left=…,bottom=…,right=…]" with each value written without fraction
// digits; values must be whole and finite.
std::string paddingText(double top, double left, double bottom, double right);

// The root options of the main and alternate builders; "SEPARATE_CHILDREN"
// or "INCLUDE_CHILDREN" as asked.
Json rootLayoutOptions(types::Direction direction, bool separateChildren);
// The options of every subgraph node: at least the size that shows its
// title whole (an empty subgraph too), and a direction only when the
// subgraph has one of its own.
Json subgraphLayoutOptions(std::optional<types::Direction> direction, std::string_view title);
// The root options of the flat fallback graph: the root options but wrapping
// and hierarchy handling, and a fixed random seed.
Json fallbackLayoutOptions(types::Direction direction);

// A node sized by the node box rule, with its label as a sizeless label
// dictionary when asked.
Json nodeDictionary(const std::string& id, const types::MermaidNode& node, bool withLabel);
// An edge label sized by the edge-label box rule, placed inline at the centre.
Json edgeLabelDictionary(const std::string& label);
// Gives every node dictionary of the tree whose node has a self-loop the
// options that spread its loops over both sides along the flow (stacked on
// one side they nest a few points apart and push their labels away from
// them), and a node with more than two loops the length along those sides
// that its nested loops need to stay readable and clear of each other's
// labels.
void spreadSelfLoops(Json& tree, const types::MermaidGraph& graph);

// Orders the children of every level of the tree as the author first wrote
// them: a node by its place among the diagram's nodes, a subgraph by the
// first of the nodes it holds (a subgraph that holds none goes last, in its
// place among the others). The engine walks a level in this order when it
// breaks cycles, so a flow starts where the author starts it.
void orderChildrenAsWritten(Json& tree, const types::MermaidGraph& graph);

// "e" followed by the edge's position.
std::string edgeId(std::size_t index);
// The whole edge from source to target; labelled when its label is present
// and not empty.
Json edgeDictionary(std::string id, std::string source, std::string target, const std::optional<std::string>& label);

}  // namespace dravix::layout
