// Creating unattached graph objects, and the shared walks and queries over
// the VAZ graph (breadth-first content walk, all elements, incident edges,
// owners, ancestry, sections and labels).
#pragma once

#include <vector>

#include "layout/core/KernelSupport.h"
#include "layout/engine/VazGraph.h"

namespace kavel {

struct VazGraphFactoryImpl {
    static Ref<VazNode> createVazNode() { return makeRef<VazNode>(); }
    static Ref<VazPort> createVazPort() { return makeRef<VazPort>(); }
    static Ref<VazLabel> createVazLabel() { return makeRef<VazLabel>(); }
    static Ref<VazEdge> createVazEdge() { return makeRef<VazEdge>(); }
    static Ref<VazEdgeSection> createVazEdgeSection() { return makeRef<VazEdgeSection>(); }
    static VazBendPoint createVazBendPoint() { return {}; }
};

struct VazGraphUtil {
    // A breadth-first walk from one node over the graph's content.
    struct ContentWalk {
        explicit ContentWalk(VazNode& start) { queue.append(&start); }
        ArrayDeque<VazPropertyHolder*> queue;
    };
    // The next element (or edge section) of the walk, null when done. A node
    // queues its children, ports, labels and contained edges; a port its
    // labels; an edge its labels and sections.
    static VazPropertyHolder* nextInContentWalk(ContentWalk& walk);
    // The node and every element below it in walk order, without sections.
    static std::vector<VazGraphElement*> collectAllElements(VazNode& node);
    // A node's or port's parent, an edge's containing node, a label's node
    // (through its port); null otherwise.
    static VazNode* owningElement(const VazGraphElement& element);
    static std::vector<VazEdge*> incidentEdges(const VazConnectableShape& shape);
    static std::vector<VazEdge*> outgoingEdgesWithPorts(const VazNode& node);
    // Is the candidate a parent, grandparent, ... of the node (not itself)?
    static bool hasAncestor(const VazNode& node, const VazNode* candidate);
    static VazEdgeSection* primarySection(VazEdge& edge, bool resetSection, bool removeOtherSections);
    // A new section, appended to the edge when one is given.
    static Ref<VazEdgeSection> addNewSection(VazEdge* edge);
    // A new label linked to its parent but not entered in its label list.
    static Ref<VazLabel> makeLabel(VazGraphElement* parent);
};

}  // namespace kavel
