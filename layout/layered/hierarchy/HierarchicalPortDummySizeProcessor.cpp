/*
 * Sets the widths of the north and south external-port dummies layer by layer, rising from zero
 * for the north ones and falling to zero for the south ones in layer order.
 */
#include "layout/layered/hierarchy/HierarchicalPortDummySizeProcessor.h"

#include <vector>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

void setWidth(LNode& dummy, double width) {
    dummy.setProperty(LayeredOptions::ALIGNMENT, Alignment::center);
    dummy.size().x = width;
    for (LPort* port : dummy.ports()) {
        // An east port sits on the right border of its dummy and has to move with the width; other
        // ports stay.
        if (port->getSide() == PortSide::EAST) port->position().x = width;
    }
}

}  // namespace

void HierarchicalPortDummySizeProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Hierarchical port dummy size processing", 1);
    const double step = 2 * graph.typedValue(LayeredOptions::SPACING_EDGE_EDGE_BETWEEN_LAYERS).value_or(0.0);

    std::vector<LNode*> north;
    std::vector<LNode*> south;
    for (Layer* layer : graph.layers()) {
        north.clear();
        south.clear();
        for (LNode* node : layer->nodes()) {
            if (node->getType() != NodeType::externalPort) continue;
            auto side = node->storedValue<PortSide>(InternalProperties::EXT_PORT_SIDE);
            if (side == PortSide::NORTH) north.push_back(node);
            if (side == PortSide::SOUTH) south.push_back(node);
        }
        double width = 0;
        for (LNode* dummy : north) {
            setWidth(*dummy, width);
            width += step;
        }
        // Starts at the widest: with a spacing of 10 the step is 20, and three south dummies get
        // 40, 20 and 0, where three north ones get 0, 20 and 40. Without south dummies the
        // negative start is not used.
        width = (static_cast<double>(south.size()) - 1) * step;
        for (LNode* dummy : south) {
            setWidth(*dummy, width);
            width -= step;
        }
    }
    monitor.finishTask();
}

}  // namespace kavel::layered::intermediate
