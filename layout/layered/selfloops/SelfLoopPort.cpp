/*
 * Wraps a port and notes, from its edges at that moment, whether it carried self-loops only; edges
 * changed later do not alter the answer.
 */
#include "layout/layered/selfloops/SelfLoopPort.h"

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"

namespace kavel::layered::intermediate::loops {

namespace {

bool allSelfLoops(const std::vector<LEdge*>& edges) {
    // An empty list passes, so a port without incoming edges depends on its outgoing ones alone.
    for (const LEdge* edge : edges) {
        if (!edge->isSelfLoop()) return false;
    }
    return true;
}

}  // namespace

SelfLoopPort::SelfLoopPort(LPort* port)
    : lPort(port), hadOnlySelfLoopsValue(allSelfLoops(port->incomingEdges()) && allSelfLoops(port->outgoingEdges())) {}

SelfLoopPort::~SelfLoopPort() = default;

}  // namespace kavel::layered::intermediate::loops
