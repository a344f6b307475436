// Gives the hidden ports of a node's self-loops their node sides, as the
// node's self-loop distribution asks: all north, north and south in turn,
// or spread equally over the four sides and the four corners.
#pragma once

#include <vector>

namespace kavel::layered::intermediate::loops {
class SelfHyperLoop;
class SelfLoopHolder;
class SelfLoopPort;
}  // namespace kavel::layered::intermediate::loops

namespace kavel::layered::intermediate::loops::ordering {

class PortSideAssigner {
public:
    void assignPortSides(SelfLoopHolder& holder) const;

    void assignSidesEqually(SelfLoopHolder& holder) const;
    // Stable sorts of copies: loops by descending port count; ports by
    // ascending ordinary-edge balance (incoming minus outgoing).
    static std::vector<SelfHyperLoop*> sortLoopsByPortCount(std::vector<SelfHyperLoop*> loops);
    static std::vector<SelfLoopPort*> sortPortsByEdgeBalance(std::vector<SelfLoopPort*> ports);
};

}  // namespace kavel::layered::intermediate::loops::ordering
