/*
 * Settles the side of the ports of all nodes, first those without a layer and then those in the
 * layers. Where the constraints fix the sides, only missing sides are filled in; on other nodes
 * each port gets its side afresh and the node is then marked side-fixed. With fixed positions, the
 * ports created for unported edges are afterwards given coordinates on the node's border, a step
 * that needs their sides to be known.
 */
#include "layout/layered/intermediate/PortSideProcessor.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

void PortSideProcessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Port side processing", 1);
    for (LNode* node : graph.layerlessNodes()) assignNodePortSides(*node);
    forEachLayeredNode(graph, [](LNode* node) { assignNodePortSides(*node); });
    monitor.finishTask();
}

void PortSideProcessor::assignNodePortSides(LNode& node) {
    const auto constraints = node.typedValue(LayeredOptions::PORT_CONSTRAINTS);
    // Unset constraints count as free.
    if (constraints && isSideFixed(*constraints)) {
        for (LPort* port : node.ports()) {
            if (port->getSide() == PortSide::UNDEFINED) assignPortSide(*port);
        }
        // Ports are picked by side there, so this has to follow the loop above; a port still
        // without a side is passed over.
        if (*constraints == PortConstraints::fixedPos) spreadPortsOfUnportedEdges(node);
        return;
    }
    // On a free node a side that was already set is overwritten too.
    for (LPort* port : node.ports()) assignPortSide(*port);
    node.storeTypedValue(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedSide);
}

void PortSideProcessor::spreadPortsOfUnportedEdges(LNode& node) {
    // Evenly along their side, in the order they were made, each kept off
    // the fixed ports there by the edge spacing.
    const double gap = std::max(1.0, LGraphUtil::getIndividualOrInherited(node, LayeredOptions::SPACING_EDGE_EDGE));
    const KVector& size = node.size();
    for (PortSide side : {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST}) {
        std::vector<LPort*> placed;
        std::vector<double> fixed;
        const bool across = side == PortSide::NORTH || side == PortSide::SOUTH;
        for (LPort* port : node.ports()) {
            if (port->getSide() != side) continue;
            if (port->getProperty(InternalProperties::PORT_OF_UNPORTED_EDGE)) {
                placed.push_back(port);
            } else {
                fixed.push_back(across ? port->position().x : port->position().y);
            }
        }
        if (placed.empty()) continue;
        std::sort(fixed.begin(), fixed.end());
        const double length = across ? size.x : size.y;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Cuts the side into equal parts: three ports on a length of 100 start at 25, 50 and
            // 75.
            double along = length * static_cast<double>(i + 1) / static_cast<double>(placed.size() + 1);
            // Off the nearest fixed port, away from it.
            auto next = std::lower_bound(fixed.begin(), fixed.end(), along);
            // With no fixed port on the side, this value lies two gaps below zero, too far away
            // for the distance test to move anything.
            double nearest = next != fixed.end() ? *next : -gap * 2;
            if (next != fixed.begin() && (next == fixed.end() || along - *(next - 1) < *next - along))
                nearest = *(next - 1);
            // The port moves to one gap from the fixed port, but not past the ends of the side.
            // With a gap of 10 and a fixed port at 50, a port at 45 goes to 40 and one at exactly
            // 50 goes to 60.
            if (std::abs(along - nearest) < gap)
                along = along < nearest ? std::max(0.0, nearest - gap) : std::min(length, nearest + gap);
            KVector& position = placed[i]->position();
            switch (side) {
                case PortSide::NORTH:
                    position.set(along, 0);
                    break;
                case PortSide::SOUTH:
                    position.set(along, size.y);
                    break;
                case PortSide::WEST:
                    position.set(0, along);
                    break;
                default:
                    position.set(size.x, along);
                    break;
            }
            placed[i]->setSide(side);
        }
    }
}

void PortSideProcessor::assignPortSide(LPort& port) {
    if (const LNode* dummy = LGraphUtil::getLNodeProperty(port, InternalProperties::PORT_DUMMY)) {
        // A dummy that records no external side leaves the port without one.
        port.side() = dummy->typedValue(InternalProperties::EXT_PORT_SIDE).value_or(PortSide::UNDEFINED);
        return;
    }
    // Balanced ports, with a net flow of zero, go west.
    port.side() = port.getNetFlow() < 0 ? PortSide::EAST : PortSide::WEST;
}

}  // namespace kavel::layered::intermediate
