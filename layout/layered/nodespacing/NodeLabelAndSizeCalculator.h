// Gives one node its size and places its ports, port labels and node labels,
// from its size constraints, size options and label and port options.
#pragma once

#include <memory>

#include "layout/core/KVector.h"
#include "layout/engine/GraphAdapters.h"

namespace kavel::layered::nodespacing {

class NodeLabelAndSizeCalculator {
public:
    NodeLabelAndSizeCalculator() = delete;

    // Every node of the graph, in list order.
    static void process(const std::shared_ptr<GraphAdapter>& graph);
    // Sizes one node and returns its size. Without applyStuff the node, its
    // ports and its labels stay as they are (apart from the ports' volatile
    // ids) and the result is the size the node would get.
    static KVector process(const std::shared_ptr<GraphAdapter>& graph, const std::shared_ptr<NodeAdapter>& node,
                           bool applyStuff, bool ignoreInsidePortLabels);
    // How much room the inside node labels take on each side of the node.
    static VazPadding computeInsideNodeLabelPadding(const std::shared_ptr<GraphAdapter>& graph,
                                                    const std::shared_ptr<NodeAdapter>& node, Direction direction);
};

}  // namespace kavel::layered::nodespacing
