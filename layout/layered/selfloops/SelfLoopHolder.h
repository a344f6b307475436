// The self-loop data of one node, kept on the node under "selfLoopHolder"
// from the self-loop pre-processor to the post-processor: the ports that
// carry self-loops, the self-loops, the hyper-loops they form, and how many
// routing lanes the loops use on each side.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/selfloops/RoutingSlotCountArray.h"

namespace kavel::layered::intermediate::loops {

class SelfHyperLoop;
class SelfLoopPort;

class SelfLoopHolder final : public Object {
public:
    explicit SelfLoopHolder(LNode& node);
    SelfLoopHolder(const SelfLoopHolder&) = delete;
    SelfLoopHolder& operator=(const SelfLoopHolder&) = delete;
    ~SelfLoopHolder() override;

    // A normal node with at least one outgoing self-loop.
    static bool hasSelfLoopsToRoute(const LNode& node);
    // Stores a new holder on the node (replacing any earlier one) and builds
    // its loops.
    static SelfLoopHolder& createOnNode(LNode& node);
    // The holder stored on the node; null when there is none or the entry
    // holds something else.
    static SelfLoopHolder* of(const LNode& node);

    // Wraps the node's self-loops, then groups them into hyper-loops: the
    // connected groups of self-loops joined through shared ports.
    void buildLoops();
    // The port's wrapper, made on first request.
    SelfLoopPort* selfLoopPortFor(LPort* port);
    SelfHyperLoop* createHyperLoop();

    LNode* lNode;
    // In creation order.
    std::vector<SelfHyperLoop*> slHyperLoops;
    std::vector<SelfLoopPort*> slPortsList;
    ElementMap<LPort, SelfLoopPort*> slPortsMap;
    bool portsHiddenValue = false;
    RoutingSlotCountArray routingSlotCountArray;

private:
    std::deque<std::unique_ptr<SelfLoopPort>> ownedPorts_;
    std::deque<std::unique_ptr<SelfHyperLoop>> ownedLoops_;
};

}  // namespace kavel::layered::intermediate::loops
