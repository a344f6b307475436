// The contract of the routers that draw a node's self-loops once their end
// ports, lanes and label sides are known.
#pragma once

namespace kavel::layered::intermediate::loops {
class SelfLoopHolder;
}

namespace kavel::layered::intermediate::loops::routing {

class AbstractSelfLoopRouter {
public:
    virtual ~AbstractSelfLoopRouter() = default;
    // Bend points of every self-loop of the holder's node, the label blocks'
    // places and the node's enlarged margin, all relative to the node.
    virtual void routeSelfLoops(SelfLoopHolder& holder) { (void)holder; }
};

}  // namespace kavel::layered::intermediate::loops::routing
