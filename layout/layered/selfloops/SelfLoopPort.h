// A port of a node that carries self-loops, with the self-loops that start
// and end there.
#pragma once

#include <memory>
#include <vector>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::intermediate::loops {

class SelfLoopEdge;

class SelfLoopPort {
public:
    // Records whether every edge at the port was a self-loop when wrapped.
    explicit SelfLoopPort(LPort* port);
    SelfLoopPort(const SelfLoopPort&) = delete;
    SelfLoopPort& operator=(const SelfLoopPort&) = delete;
    ~SelfLoopPort();

    // Incoming minus outgoing self-loops.
    int netFlow() const { return static_cast<int>(incomingSLEdges.size()) - static_cast<int>(outgoingSLEdges.size()); }

    LPort* lPort;
    bool hadOnlySelfLoopsValue;
    std::vector<SelfLoopEdge*> incomingSLEdges;
    std::vector<SelfLoopEdge*> outgoingSLEdges;
    bool hiddenValue = false;

private:
    friend class SelfLoopEdge;
    // The self-loops that start here belong to this port.
    std::vector<std::unique_ptr<SelfLoopEdge>> ownedEdges_;
};

}  // namespace kavel::layered::intermediate::loops
