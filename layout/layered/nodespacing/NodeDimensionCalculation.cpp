// Graph-wide node sizing and margins.
#include "layout/layered/nodespacing/NodeDimensionCalculation.h"

#include "layout/layered/nodespacing/NodeLabelAndSizeCalculator.h"

namespace kavel::layered::nodespacing {

// Passes sizing and margin requests for a whole graph on to the calculators that do the work, and
// sorts the port lists itself by asking each node in turn.
void NodeDimensionCalculation::calculateLabelAndNodeSizes(const std::shared_ptr<GraphAdapter>& graph) {
    NodeLabelAndSizeCalculator::process(graph);
}

void NodeDimensionCalculation::calculateNodeMargins(const std::shared_ptr<GraphAdapter>& graph) {
    NodeMarginCalculator(graph).process();
}

// Nothing is computed yet: the caller has to run process() on the result.
NodeMarginCalculator NodeDimensionCalculation::getNodeMarginCalculator(const std::shared_ptr<GraphAdapter>& graph) {
    return NodeMarginCalculator(graph);
}

void NodeDimensionCalculation::sortPortLists(GraphAdapter& graph) {
    for (const auto& node : graph.nodes()) node->sortPortList();
}

}  // namespace kavel::layered::nodespacing
