/*
 * Picks the leftmost and rightmost port for the self hyper-loops of a node and marks the sides on
 * the clockwise way between them as occupied. chooseLoopRoutes numbers the node's ports and sorts
 * the loops' ports by that number before it branches on the loop type. Opposing and four-side
 * loops have several ways round, so their helpers compare penalties for the ports passed over,
 * read from prefix sums built on first use.
 */
#include "layout/layered/selfloops/routing/RoutingDirector.h"

#include <algorithm>
#include <cstddef>

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"
#include "layout/layered/selfloops/ordering/PortRestorer.h"

namespace kavel::layered::intermediate::loops::routing {

namespace {

std::int64_t idOf(const SelfLoopPort* port) {
    return port->lPort->id;
}

// The lowest-id and highest-id ports of a non-empty list.
SelfLoopPort* lowest(const std::vector<SelfLoopPort*>& ports) {
    return *std::min_element(ports.begin(), ports.end(),
                             [](const SelfLoopPort* a, const SelfLoopPort* b) { return idOf(a) < idOf(b); });
}
SelfLoopPort* highest(const std::vector<SelfLoopPort*>& ports) {
    return *std::max_element(ports.begin(), ports.end(),
                             [](const SelfLoopPort* a, const SelfLoopPort* b) { return idOf(a) < idOf(b); });
}

}  // namespace

void RoutingDirector::chooseLoopRoutes(SelfLoopHolder& holder) {
    const LNode& node = *holder.lNode;
    // The id must equal the port's index in the node, because penaltyBetween uses it as an index
    // into the prefix sums. Ids held before are overwritten.
    for (std::size_t i = 0; i < node.ports().size(); ++i) node.ports()[i]->id = static_cast<std::int64_t>(i);
    sortLoopPortsByIndex(holder);

    for (SelfHyperLoop* loop : holder.slHyperLoops) {
        if (!loop->selfLoopType || loop->slPorts.empty()) continue;
        switch (*loop->selfLoopType) {
            case SelfLoopType::ONE_SIDE: {
                PortSide side = loop->slPorts.front()->lPort->getSide();
                setEndPortsBySides(*loop, side, side);
                break;
            }
            case SelfLoopType::TWO_SIDES_CORNER: {
                std::vector<PortSide> sides = ordering::PortRestorer::orderedLoopSides(*loop);
                if (sides.size() == 2) setEndPortsBySides(*loop, sides[0], sides[1]);
                break;
            }
            case SelfLoopType::TWO_SIDES_OPPOSING:
                routeOpposingLoop(*loop);
                break;
            case SelfLoopType::THREE_SIDES: {
                PortSide missing = missingSide(*loop);
                // The loop starts just clockwise of the side without ports and ends just before
                // it: with NORTH missing it runs from EAST over SOUTH to WEST.
                setEndPortsBySides(*loop, right(missing), left(missing));
                break;
            }
            case SelfLoopType::FOUR_SIDES:
                routeFourSideLoop(*loop);
                break;
        }
        if (!loop->leftmostPort || !loop->rightmostPort) continue;
        PortSide side = loop->leftmostPort->lPort->getSide();
        PortSide end = loop->rightmostPort->lPort->getSide();
        loop->addOccupiedPortSide(side);
        // Four steps reach every side; an end without a real side is never
        // reached and ends the walk there.
        for (int step = 0; step < 4 && side != end; ++step) {
            side = right(side);
            loop->addOccupiedPortSide(side);
        }
    }
    // The sums belong to this node's ports, so they are dropped before another holder can use
    // them.
    portPenalties_.reset();
}

void RoutingDirector::sortLoopPortsByIndex(SelfLoopHolder& holder) {
    for (SelfHyperLoop* loop : holder.slHyperLoops) {
        std::stable_sort(loop->slPorts.begin(), loop->slPorts.end(),
                         [](const SelfLoopPort* a, const SelfLoopPort* b) { return idOf(a) < idOf(b); });
    }
}

void RoutingDirector::setEndPortsBySides(SelfHyperLoop& loop, PortSide first, PortSide second) {
    const auto& firstPorts = loop.slPortsOnSide(first);
    const auto& secondPorts = loop.slPortsOnSide(second);
    if (firstPorts.empty() || secondPorts.empty()) return;
    loop.leftmostPort = lowest(firstPorts);
    loop.rightmostPort = highest(secondPorts);
}

PortSide RoutingDirector::missingSide(const SelfHyperLoop& loop) {
    for (PortSide side : {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST}) {
        if (loop.slPortsOnSide(side).empty()) return side;
    }
    return PortSide::UNDEFINED;
}

void RoutingDirector::routeOpposingLoop(SelfHyperLoop& loop) {
    std::vector<PortSide> sides = loop.portSides();
    if (sides.size() != 2) return;
    const LNode& node = *loop.slHolder->lNode;
    const auto& portsA = loop.slPortsOnSide(sides[0]);
    const auto& portsB = loop.slPortsOnSide(sides[1]);
    SelfLoopPort* firstA = lowest(portsA);
    SelfLoopPort* lastA = highest(portsA);
    SelfLoopPort* firstB = lowest(portsB);
    SelfLoopPort* lastB = highest(portsB);
    // Both candidates run clockwise, one from side A to side B and the other from B to A, so they
    // pass over different ports in between. The smaller penalty wins, and a tie goes to the way
    // that starts on the first side.
    int viaA = penaltyBetween(node, *firstA, *lastB);
    int viaB = penaltyBetween(node, *firstB, *lastA);
    if (viaB < viaA) {
        loop.leftmostPort = firstB;
        loop.rightmostPort = lastA;
    } else {
        loop.leftmostPort = firstA;
        loop.rightmostPort = lastB;
    }
}

void RoutingDirector::routeFourSideLoop(SelfHyperLoop& loop) {
    const LNode& node = *loop.slHolder->lNode;
    const auto& ports = loop.slPorts;
    std::size_t n = ports.size();
    loop.leftmostPort = ports[0];
    loop.rightmostPort = ports[n - 1];
    // Here the largest penalty wins, since the gap between the end ports is the stretch the loop
    // leaves open. The first candidate is the gap from the last port round to the first. With 2
    // for that gap and 5 as the largest, between ports[0] and ports[1], the loop starts at
    // ports[1] and ends at ports[0]. On a tie the earlier candidate stays.
    int best = penaltyBetween(node, *ports[n - 1], *ports[0]);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        int penalty = penaltyBetween(node, *ports[k], *ports[k + 1]);
        if (best < penalty) {
            loop.leftmostPort = ports[k + 1];
            loop.rightmostPort = ports[k];
            best = penalty;
        }
    }
}

int RoutingDirector::penaltyBetween(const LNode& node, const SelfLoopPort& from, const SelfLoopPort& to) {
    if (!portPenalties_) buildPenaltySums(node);
    const std::vector<int>& sums = *portPenalties_;
    auto n = static_cast<std::int64_t>(sums.size());
    if (n == 0) return 0;
    std::int64_t a = from.lPort->id;
    std::int64_t b = to.lPort->id - 1;
    if (b < 0) b = n - 1;
    // Ids outside the port list (a port not on the node) count nothing.
    if (a < 0 || a >= n || b >= n) return 0;
    // The result counts the ports strictly between the two, going up in id and on past the last
    // one if needed. With sums 1, 4, 5, 8, from id 0 to id 3 gives 5 - 1 = 4 for ports 1 and 2,
    // and from id 3 to id 1 gives 8 - 8 + 1 = 1 for port 0.
    if (b < a) return sums[n - 1] - sums[a] + sums[b];
    return sums[b] - sums[a];
}

void RoutingDirector::buildPenaltySums(const LNode& node) {
    std::vector<int> sums;
    sums.reserve(node.ports().size());
    int sum = 0;
    for (const LPort* port : node.ports()) {
        // A port with edges weighs three times as much as one without, so a route rather passes
        // unconnected ports.
        sum += port->incomingEdges().empty() && port->outgoingEdges().empty() ? 1 : 3;
        sums.push_back(sum);
    }
    portPenalties_ = std::move(sums);
}

}  // namespace kavel::layered::intermediate::loops::routing
