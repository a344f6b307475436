/*
 * Collects connected self-loops edge by edge, with the ports they touch and one shared label
 * block. Once the ports' sides are settled, grouping sorts the ports by side and derives the loop
 * type; the side queries read that result, so they go stale if a port changes side afterwards.
 */
#include "layout/layered/selfloops/SelfHyperLoop.h"

#include <algorithm>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops {

SelfHyperLoop::SelfHyperLoop(SelfLoopHolder& holder) : slHolder(&holder) {}

SelfHyperLoop::~SelfHyperLoop() = default;

void SelfHyperLoop::addLoopEdge(SelfLoopEdge* edge) {
    // Callers may offer an edge from both of its ends; stopping here keeps its labels from
    // entering the block twice.
    if (!edgeSet_.insert(edge).second) return;
    slEdges.push_back(edge);
    edge->slHyperLoop = this;
    for (SelfLoopPort* port : {edge->slSource, edge->slTarget}) {
        if (portSet_.insert(port).second) slPorts.push_back(port);
    }
    if (!edge->lEdge->labels().empty()) {
        // The block is made with the first labelled edge, so a loop without labels keeps slLabels
        // null.
        if (!slLabels) slLabels = std::make_unique<SelfHyperLoopLabels>(*this);
        slLabels->appendLabels(edge->lEdge->labels());
    }
}

void SelfHyperLoop::groupPortsBySide() {
    // Clearing first lets the grouping be repeated after sides change.
    for (auto& list : portsBySide_) list.clear();
    PortSideSet sides;
    for (SelfLoopPort* port : slPorts) {
        PortSide side = port->lPort->getSide();
        portsBySide_[static_cast<std::size_t>(side)].push_back(port);
        sides.add(side);
    }
    portsGrouped_ = true;
    selfLoopType = typeForSides(sides);
}

const std::vector<SelfLoopPort*>& SelfHyperLoop::slPortsOnSide(PortSide side) const {
    return portsBySide_[static_cast<std::size_t>(side)];
}

std::vector<PortSide> SelfHyperLoop::portSides() const {
    std::vector<PortSide> sides;
    for (std::size_t i = 0; i < portsBySide_.size(); ++i) {
        if (!portsBySide_[i].empty()) sides.push_back(static_cast<PortSide>(i));
    }
    return sides;
}

void SelfHyperLoop::setRoutingSlot(PortSide side, int slot) {
    routingSlot[static_cast<std::size_t>(side)] = slot;
    int& count = slHolder->routingSlotCountArray[side];
    // The count only rises: slot 2 makes it 3, and a later slot 0 leaves it at 3.
    count = std::max(count, slot + 1);
}

}  // namespace kavel::layered::intermediate::loops
