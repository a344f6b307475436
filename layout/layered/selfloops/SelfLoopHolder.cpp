/*
 * Builds the self-loop structure of one node in two passes. The first wraps each self-loop and its
 * ports, the second walks from port to port over those loops and gathers every connected group
 * into a hyper-loop. The holder owns the port wrappers and hyper-loops, the port wrappers own the
 * edges, and the other lists hold plain pointers.
 */
#include "layout/layered/selfloops/SelfLoopHolder.h"

#include <cstddef>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops {

using options::InternalProperties;

SelfLoopHolder::SelfLoopHolder(LNode& node) : lNode(&node) {}

SelfLoopHolder::~SelfLoopHolder() = default;

bool SelfLoopHolder::hasSelfLoopsToRoute(const LNode& node) {
    if (node.getType() != NodeType::normal) return false;
    for (const LPort* port : node.ports()) {
        // A self-loop is outgoing at its source port, which is on this node, so incoming edges
        // need no look.
        for (const LEdge* edge : port->outgoingEdges()) {
            if (edge->isSelfLoop()) return true;
        }
    }
    return false;
}

SelfLoopHolder& SelfLoopHolder::createOnNode(LNode& node) {
    Ref<SelfLoopHolder> holder = makeRef<SelfLoopHolder>(node);
    // The node's property keeps the holder alive after the local reference ends, which is what
    // makes the returned reference usable.
    node.setProperty(InternalProperties::SELF_LOOP_HOLDER, Value::object(holder));
    holder->buildLoops();
    return *holder;
}

SelfLoopHolder* SelfLoopHolder::of(const LNode& node) {
    return node.typedObjectValue<SelfLoopHolder>(InternalProperties::SELF_LOOP_HOLDER);
}

void SelfLoopHolder::buildLoops() {
    std::vector<LEdge*> outgoing;
    for (LPort* port : lNode->ports()) {
        outgoing.insert(outgoing.end(), port->outgoingEdges().begin(), port->outgoingEdges().end());
    }
    // Each self-loop is outgoing at one port only and so is wrapped once. Wrappers are listed in
    // the order they are first met, source before target.
    for (LEdge* edge : outgoing) {
        if (!edge->isSelfLoop()) continue;
        SelfLoopPort* source = selfLoopPortFor(edge->getSource());
        SelfLoopPort* target = selfLoopPortFor(edge->getTarget());
        SelfLoopEdge::create(edge, source, target);
    }

    // Port ids mark the ports already taken into a hyper-loop.
    for (SelfLoopPort* port : slPortsList) port->lPort->id = 0;
    std::vector<SelfLoopPort*> queue;
    // Loops a to b, b to c and d to d yield two hyper-loops: one with a, b and c, one with d
    // alone.
    for (SelfLoopPort* start : slPortsList) {
        if (start->lPort->id != 0) continue;
        SelfHyperLoop* loop = createHyperLoop();
        queue.assign(1, start);
        // The queue grows inside the loop, so it is walked by index; iterators could be
        // invalidated by push_back.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            SelfLoopPort* port = queue[head];
            // A port queued twice was taken the first time: nothing to add.
            if (port->lPort->id == 1) continue;
            port->lPort->id = 1;
            for (SelfLoopEdge* edge : port->outgoingSLEdges) {
                loop->addLoopEdge(edge);
                if (edge->slTarget->lPort->id == 0) queue.push_back(edge->slTarget);
            }
            for (SelfLoopEdge* edge : port->incomingSLEdges) {
                // An edge between two ports is met again from its other end, and addLoopEdge
                // ignores the repeat.
                loop->addLoopEdge(edge);
                if (edge->slSource->lPort->id == 0) queue.push_back(edge->slSource);
            }
        }
        slHyperLoops.push_back(loop);
    }
}

SelfLoopPort* SelfLoopHolder::selfLoopPortFor(LPort* port) {
    // One lookup both finds and reserves the entry; the null placeholder is filled before anyone
    // can read it.
    auto [it, inserted] = slPortsMap.try_emplace(port, nullptr);
    if (inserted) {
        it->second = ownedPorts_.emplace_back(std::make_unique<SelfLoopPort>(port)).get();
        slPortsList.push_back(it->second);
    }
    return it->second;
}

SelfHyperLoop* SelfLoopHolder::createHyperLoop() {
    // This only creates and owns the loop; buildLoops lists it in slHyperLoops once it is filled.
    return ownedLoops_.emplace_back(std::make_unique<SelfHyperLoop>(*this)).get();
}

}  // namespace kavel::layered::intermediate::loops
