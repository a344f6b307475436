/*
 * Walks the graph breadth-first and answers small queries about owners, incident edges and
 * sections. Both walks share queueContent(), which puts what an element owns behind everything
 * already waiting. The stepwise walk keeps its queue in the caller's ContentWalk and delivers edge
 * sections, while the collecting one drains a queue of its own and leaves them out. Neither marks
 * visited elements; they rely on each element having one owner.
 */
#include "layout/engine/VazGraphUtil.h"

namespace kavel {

namespace {
template <class Queue>
void queueContent(VazPropertyHolder* element, Queue& queue, bool withSections) {
    switch (element->vazKind()) {
        case VazKind::Node: {
            auto* node = static_cast<VazNode*>(element);
            for (auto& c : node->children()) queue.append(c.get());
            for (auto& p : node->ports()) queue.append(p.get());
            for (auto& l : node->labels()) queue.append(l.get());
            for (auto& e : node->containedEdges()) queue.append(e.get());
            break;
        }
        case VazKind::Port:
            for (auto& l : static_cast<VazPort*>(element)->labels()) queue.append(l.get());
            break;
        case VazKind::Edge: {
            auto* edge = static_cast<VazEdge*>(element);
            for (auto& l : edge->labels()) queue.append(l.get());
            if (withSections) {
                for (auto& s : edge->sections()) queue.append(s.get());
            }
            break;
        }
        case VazKind::Label:
        case VazKind::EdgeSection:
            break;
    }
}
}  // namespace

VazPropertyHolder* VazGraphUtil::nextInContentWalk(ContentWalk& walk) {
    if (walk.queue.isEmpty()) return nullptr;
    VazPropertyHolder* next = walk.queue.removeFirst();
    // The content is queued before the element is handed out, so what the caller then adds to it
    // is not visited. The queue holds plain pointers: a waiting element must stay alive until its
    // turn.
    queueContent(next, walk.queue, true);
    return next;
}

std::vector<VazGraphElement*> VazGraphUtil::collectAllElements(VazNode& node) {
    std::vector<VazGraphElement*> result;
    ArrayDeque<VazPropertyHolder*> queue;
    queue.append(&node);
    while (!queue.isEmpty()) {
        VazPropertyHolder* element = queue.removeFirst();
        if (element->vazKind() != VazKind::EdgeSection) result.push_back(static_cast<VazGraphElement*>(element));
        queueContent(element, queue, false);
    }
    return result;
}

VazNode* VazGraphUtil::owningElement(const VazGraphElement& element) {
    if (auto* edge = vazCast<VazEdge>(&element)) return edge->containingNode();
    if (auto* node = vazCast<VazNode>(&element)) return node->parent();
    if (auto* port = vazCast<VazPort>(&element)) return port->parent();
    if (auto* label = vazCast<VazLabel>(&element)) {
        // An edge's label passes both tests and ends at null.
        if (auto* parentNode = vazCast<VazNode>(label->parent())) return parentNode;
        if (auto* parentPort = vazCast<VazPort>(label->parent())) return parentPort->parent();
    }
    return nullptr;
}

// Incoming edges come first; an edge that is in both lists appears twice.
std::vector<VazEdge*> VazGraphUtil::incidentEdges(const VazConnectableShape& shape) {
    std::vector<VazEdge*> edges(shape.incomingEdges().begin(), shape.incomingEdges().end());
    edges.insert(edges.end(), shape.outgoingEdges().begin(), shape.outgoingEdges().end());
    return edges;
}

std::vector<VazEdge*> VazGraphUtil::outgoingEdgesWithPorts(const VazNode& node) {
    std::vector<VazEdge*> edges(node.outgoingEdges().begin(), node.outgoingEdges().end());
    for (const auto& port : node.ports()) {
        edges.insert(edges.end(), port->outgoingEdges().begin(), port->outgoingEdges().end());
    }
    return edges;
}

bool VazGraphUtil::hasAncestor(const VazNode& node, const VazNode* candidate) {
    if (!candidate) return false;
    for (const VazNode* p = node.parent(); p; p = p->parent()) {
        if (p == candidate) return true;
    }
    return false;
}

// Returns the edge's first section, still owned by the edge, and creates one if there is none. A
// reset clears only the geometry; shapes, links and identifier stay.
VazEdgeSection* VazGraphUtil::primarySection(VazEdge& edge, bool resetSection, bool removeOtherSections) {
    if (edge.sections().empty()) return addNewSection(&edge).get();
    VazEdgeSection* first = edge.sections().front().get();
    if (resetSection) {
        first->bendPoints().clear();
        first->setStartLocation(0, 0);
        first->setEndLocation(0, 0);
    }
    if (removeOtherSections) {
        while (edge.sections().size() > 1) {
            // The section may be held elsewhere, so its back link goes before the edge lets go of
            // it.
            edge.sections().back()->setParent(nullptr);
            edge.sections().pop_back();
        }
    }
    return first;
}

Ref<VazEdgeSection> VazGraphUtil::addNewSection(VazEdge* edge) {
    Ref<VazEdgeSection> section = VazGraphFactoryImpl::createVazEdgeSection();
    if (edge) {
        section->setParent(edge);
        edge->sections().push_back(section);
    }
    return section;
}

// The caller must still append the label to the parent's list, as only listed labels get their
// link cleared when the parent dies.
Ref<VazLabel> VazGraphUtil::makeLabel(VazGraphElement* parent) {
    Ref<VazLabel> label = VazGraphFactoryImpl::createVazLabel();
    label->setParent(parent);
    return label;
}

}  // namespace kavel
