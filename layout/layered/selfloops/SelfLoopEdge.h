// One self-loop of a node: the layered edge and the wrappers of its ports.
#pragma once

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::loops {

class SelfHyperLoop;
class SelfLoopPort;

class SelfLoopEdge {
public:
    // A self-loop owned by its source wrapper, listed as outgoing there and
    // as incoming at the target (a loop from a port to itself is in both
    // lists of the one wrapper).
    static SelfLoopEdge* create(LEdge* edge, SelfLoopPort* source, SelfLoopPort* target);

    SelfLoopEdge(const SelfLoopEdge&) = delete;
    SelfLoopEdge& operator=(const SelfLoopEdge&) = delete;

    // At least one label of the edge is marked inline.
    bool hasInlineLabels() const;
    // The side of the label block of the edge's hyper-loop; UNDEFINED
    // without a hyper-loop or without labels.
    PortSide labelSide() const;

    LEdge* lEdge;
    SelfHyperLoop* slHyperLoop = nullptr;
    SelfLoopPort* slSource;
    SelfLoopPort* slTarget;

private:
    SelfLoopEdge(LEdge* edge, SelfLoopPort* source, SelfLoopPort* target)
        : lEdge(edge), slSource(source), slTarget(target) {}
};

}  // namespace kavel::layered::intermediate::loops
