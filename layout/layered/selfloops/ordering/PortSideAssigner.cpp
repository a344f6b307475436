/*
 * Picks sides for hidden ports by the node's distribution option and writes them straight to the
 * ports; a port that stayed on the node keeps its side, even if its loop then spans more sides.
 * The assigner holds no state. The loops' own record of ports per side is not updated here and has
 * to be refreshed before the loops are sorted by kind.
 */
#include "layout/layered/selfloops/ordering/PortSideAssigner.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops::ordering {

using options::LayeredOptions;
using options::SelfLoopDistributionStrategy;

namespace {

// Targets 0 to 3 keep a loop on one side; 4 to 7 are corners whose sides
// follow each other clockwise.
constexpr std::array<std::pair<PortSide, PortSide>, 8> kTargets{{
    {PortSide::NORTH, PortSide::NORTH},
    {PortSide::SOUTH, PortSide::SOUTH},
    {PortSide::EAST, PortSide::EAST},
    {PortSide::WEST, PortSide::WEST},
    {PortSide::WEST, PortSide::NORTH},
    {PortSide::NORTH, PortSide::EAST},
    {PortSide::SOUTH, PortSide::WEST},
    {PortSide::EAST, PortSide::SOUTH},
}};

}  // namespace

void PortSideAssigner::assignPortSides(SelfLoopHolder& holder) const {
    auto stored = holder.lNode->typedValue(LayeredOptions::EDGE_ROUTING_SELF_LOOP_DISTRIBUTION);
    // A node without the option has its hidden ports put on the north side.
    SelfLoopDistributionStrategy strategy = stored.value_or(SelfLoopDistributionStrategy::NORTH);
    switch (strategy) {
        case SelfLoopDistributionStrategy::EQUALLY:
            assignSidesEqually(holder);
            return;
        case SelfLoopDistributionStrategy::NORTH:
            for (SelfHyperLoop* loop : holder.slHyperLoops) {
                for (SelfLoopPort* port : loop->slPorts) {
                    if (port->hiddenValue) port->lPort->setSide(PortSide::NORTH);
                }
            }
            return;
        case SelfLoopDistributionStrategy::NORTH_SOUTH: {
            std::size_t northPorts = 0;
            std::size_t southPorts = 0;
            std::vector<SelfLoopPort*> hidden;
            for (SelfHyperLoop* loop : holder.slHyperLoops) {
                hidden.clear();
                for (SelfLoopPort* port : loop->slPorts) {
                    if (port->hiddenValue) hidden.push_back(port);
                }
                PortSide side;
                // The balance counts ports, not loops, and a tie goes north. Loops with 3, 1, 1
                // and 2 hidden ports go north, south, south, south, ending at 3 north and 4 south.
                // A loop's hidden ports stay together.
                if (southPorts < northPorts) {
                    side = PortSide::SOUTH;
                    southPorts += hidden.size();
                } else {
                    side = PortSide::NORTH;
                    northPorts += hidden.size();
                }
                for (SelfLoopPort* port : hidden) port->lPort->setSide(side);
            }
            return;
        }
    }
}

void PortSideAssigner::assignSidesEqually(SelfLoopHolder& holder) const {
    std::vector<SelfHyperLoop*> loops = sortLoopsByPortCount(holder.slHyperLoops);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // The largest loops take the single sides first, and the ninth loop starts again at NORTH.
        auto [first, second] = kTargets[i % kTargets.size()];
        std::vector<SelfLoopPort*> ports = loops[i]->slPorts;
        if (first != second) ports = sortPortsByEdgeBalance(std::move(ports));
        // The half is taken over the whole loop, visible ports included. Three ports give 1, so
        // one position falls to the first side and two to the second; a single port goes to the
        // second. For one-side targets the split has no effect.
        std::size_t half = ports.size() / 2;
        for (std::size_t j = 0; j < ports.size(); ++j) {
            if (ports[j]->hiddenValue) ports[j]->lPort->setSide(j < half ? first : second);
        }
    }
}

std::vector<SelfHyperLoop*> PortSideAssigner::sortLoopsByPortCount(std::vector<SelfHyperLoop*> loops) {
    std::stable_sort(loops.begin(), loops.end(), [](const SelfHyperLoop* a, const SelfHyperLoop* b) {
        return a->slPorts.size() > b->slPorts.size();
    });
    return loops;
}

std::vector<SelfLoopPort*> PortSideAssigner::sortPortsByEdgeBalance(std::vector<SelfLoopPort*> ports) {
    // Compares the flow of the underlying port, whereas PortRestorer sorts by the self-loop port's
    // own netFlow. Equal values keep their order.
    std::stable_sort(ports.begin(), ports.end(), [](const SelfLoopPort* a, const SelfLoopPort* b) {
        return a->lPort->getNetFlow() < b->lPort->getNetFlow();
    });
    return ports;
}

}  // namespace kavel::layered::intermediate::loops::ordering
