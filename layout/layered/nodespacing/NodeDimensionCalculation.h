// Entry points that size every node of a graph adapter and compute node
// margins.
#pragma once

#include <memory>

#include "layout/engine/GraphAdapters.h"
#include "layout/layered/nodespacing/NodeMarginCalculator.h"

namespace kavel::layered::nodespacing {

class NodeDimensionCalculation {
public:
    NodeDimensionCalculation() = delete;

    static void calculateLabelAndNodeSizes(const std::shared_ptr<GraphAdapter>& graph);
    // Margins with labels, ports, port labels and edge end labels included.
    static void calculateNodeMargins(const std::shared_ptr<GraphAdapter>& graph);
    // A calculator with everything included, for the caller to restrict.
    static NodeMarginCalculator getNodeMarginCalculator(const std::shared_ptr<GraphAdapter>& graph);
    static void sortPortLists(GraphAdapter& graph);
};

}  // namespace kavel::layered::nodespacing
