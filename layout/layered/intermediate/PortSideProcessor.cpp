#include "layout/layered/intermediate/PortSideProcessor.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

void PortSideProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Port side processing", 1);
    for (LNode* node : graph.layerlessNodes()) assignNodePortSides(*node);
    for (Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) assignNodePortSides(*node);
    }
    monitor.finishTask();
}

void PortSideProcessor::assignNodePortSides(LNode& node) {
    const auto constraints = node.typedValue(LayeredOptions::PORT_CONSTRAINTS);
    if (constraints && isSideFixed(*constraints)) {
        for (LPort* port : node.ports()) {
            if (port->getSide() == PortSide::UNDEFINED) assignPortSide(*port);
        }
        return;
    }
    for (LPort* port : node.ports()) assignPortSide(*port);
    node.storeTypedValue(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
}

void PortSideProcessor::assignPortSide(LPort& port) {
    if (const LNode* dummy = LGraphUtil::getLNodeProperty(port, InternalProperties::PORT_DUMMY)) {
        port.side() = dummy->typedValue(InternalProperties::EXT_PORT_SIDE).value_or(PortSide::UNDEFINED);
        return;
    }
    port.side() = port.getNetFlow() < 0 ? PortSide::EAST : PortSide::WEST;
}

}  // namespace kavel::layered::intermediate
