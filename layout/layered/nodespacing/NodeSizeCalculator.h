// Sets a node's width and height from its cell system and constraints, then
// lays the cell system out in that size.
#pragma once

namespace kavel::layered::nodespacing {

class NodeContext;

class NodeSizeCalculator {
public:
    NodeSizeCalculator() = delete;

    static void setNodeWidth(NodeContext& context);
    static void setNodeHeight(NodeContext& context);
};

}  // namespace kavel::layered::nodespacing
