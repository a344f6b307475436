/*
 * Finds strongly connected components with an explicit stack of frames in place of recursion.
 * resetMarks must come before findComponents, which starts visitNode at each unvisited layerless
 * node; visitNode opens nodes with startVisit, steps through their edges with nextEdge and
 * followedEnd, and closes a component with completeComponent. Two stacks work side by side:
 * frames_ holds the path being searched, while stack holds the visited nodes whose component is
 * still open.
 */
#include "layout/layered/p1p2/Tarjan.h"

#include <algorithm>
#include <optional>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

using options::InternalProperties;

namespace {

// A mark that is absent or of another kind reads as 0 in comparisons.
int markOf(const LNode* node, const Property<int>& key) {
    return node->typedValue(key).value_or(0);
}

// An absent id counts as unvisited just like -1, which is why this does not use markOf: that would
// read an absent id as 0, a valid index.
bool unvisited(const LNode* node) {
    std::optional<int> id = node->typedValue(InternalProperties::TARJAN_ID);
    return !id || *id == -1;
}

}  // namespace

Tarjan::Tarjan(std::vector<LEdge*> edgesToBeReversed, std::vector<std::vector<LNode*>> stronglyConnectedComponents,
               ElementMap<LNode, int> nodeToSCCID)
    : edgesToBeReversed(std::move(edgesToBeReversed)),
      stronglyConnectedComponents(std::move(stronglyConnectedComponents)),
      nodeToSCCID(std::move(nodeToSCCID)) {
    // this-> is needed because the parameter of the same name has been moved from. The set is
    // filled once, so later changes to the public list do not affect the search.
    reversedSet_.insert(this->edgesToBeReversed.begin(), this->edgesToBeReversed.end());
}

void Tarjan::resetMarks(LGraph& graph) {
    for (LNode* node : graph.layerlessNodes()) {
        node->setProperty(InternalProperties::TARJAN_ON_STACK, false);
        node->setProperty(InternalProperties::TARJAN_LOWLINK, -1);
        node->setProperty(InternalProperties::TARJAN_ID, -1);
        stack.clear();
        for (LPort* port : node->ports()) {
            for (LEdge* edge : port->incomingEdges()) edge->setProperty(InternalProperties::IS_PART_OF_CYCLE, false);
            for (LEdge* edge : port->outgoingEdges()) edge->setProperty(InternalProperties::IS_PART_OF_CYCLE, false);
        }
    }
}

void Tarjan::findComponents(LGraph& graph) {
    // Numbering restarts, but the nodes' marks do not: a node that still has an id from an earlier
    // search would be skipped.
    index = 0;
    stack.clear();
    for (LNode* node : graph.layerlessNodes()) {
        if (!unvisited(node)) continue;
        visitNode(node);
        stack.clear();
    }
}

// Gives the node its index as both id and initial lowlink and puts it on both stacks. The push
// onto frames_ can move the frames, so references to a frame held by the caller become invalid.
void Tarjan::startVisit(LNode* node) {
    node->setProperty(InternalProperties::TARJAN_ID, index);
    node->setProperty(InternalProperties::TARJAN_LOWLINK, index);
    ++index;
    stack.push_back(node);
    node->setProperty(InternalProperties::TARJAN_ON_STACK, true);
    frames_.push_back({node, 0, false, 0, nullptr});
}

LEdge* Tarjan::nextEdge(Frame& frame) const {
    const std::vector<LPort*>& ports = frame.node->ports();
    while (frame.port < ports.size()) {
        const std::vector<LEdge*>& edges =
            frame.outgoing ? ports[frame.port]->outgoingEdges() : ports[frame.port]->incomingEdges();
        if (frame.edge < edges.size()) return edges[frame.edge++];
        // A port's incoming edges come first, then its outgoing ones, then the next port; the
        // frame keeps the position, so the walk resumes there after a child is finished.
        frame.edge = 0;
        if (frame.outgoing) ++frame.port;
        frame.outgoing = !frame.outgoing;
    }
    return nullptr;
}

LNode* Tarjan::followedEnd(LNode* node, LEdge* edge) const {
    const bool listed = reversedSet_.contains(edge);
    LNode* source = edge->sourceNode();
    // An unlisted edge is followed from its source and a listed one from its other end; otherwise
    // null tells the caller to skip it. A listed edge from A to B is thus ignored at A and leads
    // from B to A.
    if (listed == (source == node)) return nullptr;
    LNode* target = edge->targetNode();
    if (!target) return nullptr;
    return target != node ? target : source;
}

// For a cycle A to B to C to A the ids are 0, 1 and 2. C meets A on the stack and lowers its
// lowlink to 0, B and then A take that over from their child, and A alone has a lowlink equal to
// its id, so the component is closed there.
void Tarjan::visitNode(LNode* start) {
    frames_.clear();
    startVisit(start);
    while (!frames_.empty()) {
        Frame& frame = frames_.back();
        LNode* node = frame.node;
        // The child's frame has been popped by now, so its lowlink is final and can be merged;
        // this happens before the next edge is taken and so before the root test below.
        if (frame.child) {
            node->setProperty(InternalProperties::TARJAN_LOWLINK,
                              std::min(markOf(node, InternalProperties::TARJAN_LOWLINK),
                                       markOf(frame.child, InternalProperties::TARJAN_LOWLINK)));
            frame.child = nullptr;
        }
        if (LEdge* edge = nextEdge(frame)) {
            LNode* other = followedEnd(node, edge);
            if (!other) continue;
            if (unvisited(other)) {
                frame.child = other;
                // A visited node that is no longer on the stack belongs to a component already
                // closed, so it must not lower the lowlink.
                startVisit(other);  // frame is not used past this point
            } else if (other->typedValue(InternalProperties::TARJAN_ON_STACK).value_or(false)) {
                node->setProperty(InternalProperties::TARJAN_LOWLINK,
                                  std::min(markOf(node, InternalProperties::TARJAN_LOWLINK),
                                           markOf(other, InternalProperties::TARJAN_ID)));
            }
            continue;
        }
        frames_.pop_back();
        if (markOf(node, InternalProperties::TARJAN_LOWLINK) == markOf(node, InternalProperties::TARJAN_ID)) {
            completeComponent(node);
        }
    }
}

// Pops the nodes down to the root, so the component lists them in reverse order of their visit. A
// single node is also popped and unmarked, but gets no number and no entry.
void Tarjan::completeComponent(LNode* root) {
    std::vector<LNode*> component;
    while (!stack.empty()) {
        LNode* node = stack.back();
        stack.pop_back();
        node->setProperty(InternalProperties::TARJAN_ON_STACK, false);
        component.push_back(node);
        if (node == root) break;
    }
    if (component.size() < 2) return;
    // Taken before the component is appended, so the number is its index in the list.
    const int number = static_cast<int>(stronglyConnectedComponents.size());
    for (LNode* node : component) nodeToSCCID[node] = number;
    stronglyConnectedComponents.push_back(std::move(component));
}

}  // namespace kavel::layered::p1cycles
