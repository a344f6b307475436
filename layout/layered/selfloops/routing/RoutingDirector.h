// Decides for every self hyper-loop of a node where its route starts and
// ends and which sides it passes, going clockwise round the node. Where a
// loop could go either way, the cheaper way passes fewer ports that carry
// edges.
#pragma once

#include <optional>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::loops {
class SelfHyperLoop;
class SelfLoopHolder;
class SelfLoopPort;
}  // namespace kavel::layered::intermediate::loops

namespace kavel::layered::intermediate::loops::routing {

class RoutingDirector {
public:
    // Numbers the node's ports by position, sorts every loop's ports by that
    // number, and sets each typed loop's end ports and occupied sides.
    void chooseLoopRoutes(SelfLoopHolder& holder);

    // The summed weight of the ports strictly between the two, walking the
    // port list forward and wrapping round: 3 for a port with edges, 1 else.
    int penaltyBetween(const LNode& node, const SelfLoopPort& from, const SelfLoopPort& to);

private:
    void buildPenaltySums(const LNode& node);
    static void setEndPortsBySides(SelfHyperLoop& loop, PortSide first, PortSide second);
    static PortSide missingSide(const SelfHyperLoop& loop);
    void routeOpposingLoop(SelfHyperLoop& loop);
    void routeFourSideLoop(SelfHyperLoop& loop);
    static void sortLoopPortsByIndex(SelfLoopHolder& holder);

    // Running sums of the port weights, for the node in hand.
    std::optional<std::vector<int>> portPenalties_;
};

}  // namespace kavel::layered::intermediate::loops::routing
