/*
 * Turns the ratio or position stored on an external-port dummy into a y coordinate, less the
 * port's anchor and the owning graph's top padding and offset. Ratios are scaled by the graph's
 * actual height, so that size has to be settled before this runs. Only y is written; x stays as it
 * was.
 */
#include "layout/layered/hierarchy/HierarchicalPortPositionProcessor.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

void HierarchicalPortPositionProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Hierarchical port position processing", 1);
    const auto& layers = graph.layers();
    if (!layers.empty()) {
        positionPortDummies(*layers.front(), graph);
        // With a single layer, front and back are the same object, so one call covers it.
        if (layers.size() > 1) positionPortDummies(*layers.back(), graph);
    }
    monitor.finishTask();
}

void HierarchicalPortPositionProcessor::positionPortDummies(Layer& layer, const LGraph& graph) {
    auto constraints = graph.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
    // An unset constraint compares unequal to both values and returns here too.
    if (constraints != PortConstraints::fixedRatio && constraints != PortConstraints::fixedPos) return;
    const double height = graph.getActualSize().y;
    for (LNode* node : layer.nodes()) {
        if (node->getType() != NodeType::externalPort) continue;
        auto side = node->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE);
        if (side != PortSide::EAST && side != PortSide::WEST) continue;
        double y = node->storedValue<double>(InternalProperties::PORT_RATIO_OR_POSITION).value_or(0.0);
        // For example, ratio 0.25 at height 200 gives 50; an anchor y of 5, top padding of 10 and
        // zero offset bring it to 35.
        if (constraints == PortConstraints::fixedRatio) y *= height;
        y -= node->storedValue<KVector>(LayeredOptions::PORT_ANCHOR).value_or(KVector()).y;
        node->position().y = y;
        if (const LGraph* owner = node->getGraph()) {
            node->position().y = y - owner->padding().top - owner->offset().y;
        }
    }
}

}  // namespace kavel::layered::intermediate
