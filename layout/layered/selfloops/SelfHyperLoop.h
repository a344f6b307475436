// A self hyper-loop: self-loops of one node joined through shared ports,
// routed around the node as one loop, with one block of labels.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/selfloops/SelfLoopType.h"

namespace kavel::layered::intermediate::loops {

class SelfHyperLoopLabels;
class SelfLoopEdge;
class SelfLoopHolder;
class SelfLoopPort;

class SelfHyperLoop {
public:
    explicit SelfHyperLoop(SelfLoopHolder& holder);
    SelfHyperLoop(const SelfHyperLoop&) = delete;
    SelfHyperLoop& operator=(const SelfHyperLoop&) = delete;
    ~SelfHyperLoop();

    // Adds the edge, its ports and its labels; an edge added before changes
    // nothing.
    void addLoopEdge(SelfLoopEdge* edge);
    // Groups the ports by their current sides and classifies the loop.
    void groupPortsBySide();
    // The loop's ports on the side, in port order; empty before grouping.
    const std::vector<SelfLoopPort*>& slPortsOnSide(PortSide side) const;
    // The sides holding ports of the loop, in side order (N, E, S, W after
    // UNDEFINED); empty before grouping.
    std::vector<PortSide> portSides() const;
    bool hasPortsBySide() const { return portsGrouped_; }

    void addOccupiedPortSide(PortSide side) { occupiedPortSides.add(side); }
    int routingSlotOnSide(PortSide side) const { return routingSlot[static_cast<std::size_t>(side)]; }
    // Also raises the holder's count of the side to cover the slot.
    void setRoutingSlot(PortSide side, int slot);

    SelfLoopHolder* slHolder;
    std::vector<SelfLoopPort*> slPorts;
    // The loop's edges in the order they joined it.
    std::vector<SelfLoopEdge*> slEdges;
    std::unique_ptr<SelfHyperLoopLabels> slLabels;
    std::optional<SelfLoopType> selfLoopType;
    SelfLoopPort* leftmostPort = nullptr;
    SelfLoopPort* rightmostPort = nullptr;
    PortSideSet occupiedPortSides;
    std::array<int, 5> routingSlot{};

private:
    // Membership of slEdges and slPorts, so that large loops are not
    // searched linearly; never walked.
    std::unordered_set<const SelfLoopEdge*> edgeSet_;
    std::unordered_set<const SelfLoopPort*> portSet_;
    std::array<std::vector<SelfLoopPort*>, 5> portsBySide_;
    bool portsGrouped_ = false;
};

}  // namespace kavel::layered::intermediate::loops
