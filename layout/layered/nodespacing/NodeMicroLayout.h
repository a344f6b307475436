// Sizes every node of a graph, places its ports and labels and computes its
// margin, in one call.
#pragma once

#include <memory>

#include "layout/engine/GraphAdapters.h"

namespace kavel::layered::nodespacing {

class NodeMicroLayout {
public:
    static NodeMicroLayout forGraph(std::shared_ptr<GraphAdapter> graph) { return NodeMicroLayout(std::move(graph)); }

    // Sorts the port lists, sizes the nodes, then computes their margins.
    void execute();

    std::shared_ptr<GraphAdapter> adapter;

private:
    explicit NodeMicroLayout(std::shared_ptr<GraphAdapter> graph) : adapter(std::move(graph)) {}
};

}  // namespace kavel::layered::nodespacing
