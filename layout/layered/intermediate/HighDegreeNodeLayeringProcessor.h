// Small trees hanging off a node with many edges (chains and fans that
// reach the rest of the graph only through that node) may be spread over
// distant layers by the layerer. This processor moves them into new layers
// right next to their high-degree node, one layer per tree level: trees
// leading into the node before it, trees fed by it after it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"

namespace kavel::layered::intermediate {

class HighDegreeNodeLayeringProcessor final : public ILayoutProcessor {
public:
    enum class EdgeDirection { INCOMING, OUTGOING };

    struct HighDegreeNodeInformation {
        int incTreesMaxHeight = -1;
        std::optional<std::vector<LNode*>> incTreeRoots;
        int outTreesMaxHeight = -1;
        std::optional<std::vector<LNode*>> outTreeRoots;
    };

    // Both thresholds are set from the graph's options at the start of a run.
    int degreeThreshold = 0;
    int treeHeightThreshold = 0;

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    HighDegreeNodeInformation collectTreeInformation(LNode& node);
    // Height (levels of nodes) of the tree rooted at the node, whose nodes
    // lead to one node each in the direction `single` and whose children
    // are reached the other way; -1 when the node roots no tree.
    int measureTreeHeight(LNode& root, EdgeDirection single);
    // Whether every edge of the node in the direction leads to one and the
    // same node (also when there is none).
    static bool leadsToSingleNode(const LNode& node, EdgeDirection direction);
    // Moves the tree into the layers, its root into the first of them.
    static void relayerTree(LNode& root, const std::vector<Layer*>& layers, EdgeDirection direction);

    // The number of edge ends at the node's ports (a self-loop counts twice).
    static std::int64_t degree(const LNode& node);

private:
    // Heights measured in this run, per direction of `single`: the graph's
    // edges do not change while the processor runs.
    ElementMap<LNode, int> heights_[2];
};

}  // namespace kavel::layered::intermediate
