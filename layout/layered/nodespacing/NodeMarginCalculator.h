// Computes each node's margin: how far its labels, ports, port labels and
// the end labels of its edges reach beyond the node on each side. Which of
// these count is chosen per calculator.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/VazRectangle.h"
#include "layout/engine/GraphAdapters.h"

namespace kavel::layered::nodespacing {

class NodeMarginCalculator {
public:
    explicit NodeMarginCalculator(std::shared_ptr<GraphAdapter> adapter) : adapter(std::move(adapter)) {}

    bool includeLabels = true;
    bool includePorts = true;
    bool includePortLabels = true;
    // Head labels of incoming and tail labels of outgoing edges.
    bool includeEdgeHeadTailLabels = true;
    std::shared_ptr<GraphAdapter> adapter;

    NodeMarginCalculator& excludeLabels() {
        includeLabels = false;
        return *this;
    }
    NodeMarginCalculator& excludePorts() {
        includePorts = false;
        return *this;
    }
    NodeMarginCalculator& excludePortLabels() {
        includePortLabels = false;
        return *this;
    }
    NodeMarginCalculator& excludeEdgeHeadTailLabels() {
        includeEdgeHeadTailLabels = false;
        return *this;
    }

    // Every node of the graph, with the graph's label-node spacing.
    void process();
    void process(NodeAdapter& node);
    void process(NodeAdapter& node, double spacing);
    void processEdgeHeadTailLabels(VazRectangle& boundingBox, const std::vector<std::shared_ptr<EdgeAdapter>>& outgoing,
                                   const std::vector<std::shared_ptr<EdgeAdapter>>& incoming, NodeAdapter& node,
                                   PortAdapter* port, const std::optional<KVector>& portLabelSpace,
                                   double labelSpacing);
    // The place of one end label beside its port (or node).
    void computeLabelBox(VazRectangle& labelBox, LabelAdapter& label, bool incomingEdge, NodeAdapter& node,
                         PortAdapter* port, const std::optional<KVector>& portLabelSpace, double labelSpacing);

private:
    double graphLabelSpacing() const;
};

}  // namespace kavel::layered::nodespacing
