// Comment boxes leave the graph here; CommentNodeMarginCalculator makes room
// for them and CommentPostprocessor puts them back.
#include "layout/layered/labels/CommentPreprocessor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::intermediate {

using options::InternalProperties;
using options::LayeredOptions;

namespace {

// Takes comment boxes that hang on an ordinary node by a single edge out of the layerless nodes
// and lists them on that node. process hands each such box to processBox, which picks a side
// through forcedSide or prefersAbove, stores the box in the node's top or bottom list and cuts the
// edge loose at the node's end. Other boxes stay in the graph, and some of their edges are
// reversed. Boxes are erased from the node list only after the scan, so the indices gathered
// during it stay valid.
bool isCommentBox(const LNode& node) {
    return node.storedValue<bool>(LayeredOptions::COMMENT_BOX) == true;
}

// Which side a forced decision puts the box on: true for above.
std::optional<bool> forcedSide(const LNode& realNode) {
    auto constraints = realNode.storedValue<PortConstraints>(LayeredOptions::PORT_CONSTRAINTS);
    // Ports whose side is not fixed say nothing reliable about where edges will run, so the choice
    // is left to the labels and the list lengths.
    if (!constraints || !isSideFixed(*constraints)) return std::nullopt;
    for (const LPort* port : realNode.ports()) {
        std::vector<const LPort*> others;
        for (const LEdge* edge : port->incomingEdges()) others.push_back(edge->getSource());
        for (const LEdge* edge : port->outgoingEdges()) others.push_back(edge->getTarget());
        for (const LPort* other : others) {
            const LNode* node = other ? other->getNode() : nullptr;
            // Edges to comment boxes do not count as occupying a side; this also skips the edge of
            // the box being placed.
            if (node && isCommentBox(*node)) continue;
            // The first other connection on a north or south port decides, and the box goes to the
            // opposite side: an edge at the north sends it below. East and west ports leave the
            // question open.
            if (port->getSide() == PortSide::NORTH) return false;
            if (port->getSide() == PortSide::SOUTH) return true;
        }
    }
    return std::nullopt;
}

// Compares the mean vertical centre of the labels with the middle of the node, so labels in the
// lower half send the box above. On a node 40 high, a label at y 25 and 10 high has its centre at
// 30, past 20, which gives true. The early return for no labels also avoids dividing by zero.
bool prefersAbove(const LNode& realNode) {
    if (realNode.labels().empty()) return true;
    double sum = 0;
    for (const LLabel* label : realNode.labels()) sum += label->position().y + label->size().y * 0.5;
    return sum / static_cast<double>(realNode.labels().size()) >= realNode.size().y * 0.5;
}

}  // namespace

void CommentPreprocessor::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Comment pre-processing", 1);
    int boxes = 0;
    std::vector<std::size_t> attached;
    auto& nodes = graph.layerlessNodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        LNode* box = nodes[i];
        if (!isCommentBox(*box)) continue;
        ++boxes;
        int degree = 0;
        LEdge* edge = nullptr;
        LPort* opposite = nullptr;
        for (LPort* port : box->ports()) {
            degree += port->getDegree();
            if (port->incomingEdges().size() == 1) {
                edge = port->incomingEdges().front();
                opposite = edge->getSource();
            }
            if (port->outgoingEdges().size() == 1) {
                edge = port->outgoingEdges().front();
                opposite = edge->getTarget();
            }
        }
        LNode* realNode = opposite ? opposite->getNode() : nullptr;
        // The opposite port must serve this edge alone, because processBox takes the port off its
        // node once the edge is gone. A box tied to another comment box has no ordinary node to be
        // listed on and is left in the graph.
        if (degree == 1 && edge && opposite && opposite->getDegree() == 1 && realNode && !isCommentBox(*realNode)) {
            processBox(*box, *edge, *opposite, *realNode);
            attached.push_back(i);
            continue;
        }
        // The edges are collected first, since reversing them inside the loops would change the
        // lists being walked.
        std::vector<LEdge*> reverse;
        for (LPort* port : box->ports()) {
            for (LEdge* e : port->outgoingEdges()) {
                if (e->getTarget() && !e->getTarget()->outgoingEdges().empty()) reverse.push_back(e);
            }
            for (LEdge* e : port->incomingEdges()) {
                if (e->getSource() && !e->getSource()->incomingEdges().empty()) reverse.push_back(e);
            }
        }
        for (LEdge* e : reverse) e->reverse(&graph, true);
    }
    // Erases from the back so that the remaining indices stay right: with 2 and 5, erasing 2 first
    // would move the box at 5 to 4.
    for (auto it = attached.rbegin(); it != attached.rend(); ++it) {
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    if (monitor.recordsLogs()) monitor.addLog("Found " + std::to_string(boxes) + " comment boxes");
    monitor.finishTask();
}

void CommentPreprocessor::processBox(LNode& box, LEdge& edge, LPort& oppositePort, LNode& realNode) {
    const std::optional<bool> forced = forcedSide(realNode);
    const bool above = forced ? *forced : prefersAbove(realNode);

    const auto& preferredKey = above ? InternalProperties::TOP_COMMENTS : InternalProperties::BOTTOM_COMMENTS;
    const auto& otherKey = above ? InternalProperties::BOTTOM_COMMENTS : InternalProperties::TOP_COMMENTS;
    auto preferred = realNode.typedValue(preferredKey);
    auto other = realNode.typedValue(otherKey);
    const Property<std::vector<LNode*>>* chosenKey = &preferredKey;
    std::vector<LNode*> chosen;
    // Without a forced side the boxes alternate. If above is preferred, the first goes on top, the
    // second below because there is no bottom list yet, the third on top because both lists hold
    // one, and the fourth below because one is less than two. A forced side takes every box,
    // whatever the lengths.
    if (!preferred) {
        chosen = {};
    } else if (forced) {
        chosen = std::move(*preferred);
    } else if (!other) {
        chosenKey = &otherKey;
    } else if (other->size() >= preferred->size()) {
        chosen = std::move(*preferred);
    } else {
        chosenKey = &otherKey;
        chosen = std::move(*other);
    }
    // The lists are values here: the box joins the chosen list and the list
    // is stored back on the real node.
    chosen.push_back(&box);
    realNode.setProperty(*chosenKey, chosen);

    // CommentPostprocessor reconnects the edge through this property, as the edge itself forgets
    // the port below.
    box.setProperty(InternalProperties::COMMENT_CONN_PORT, &oppositePort);

    if (edge.getTarget() == &oppositePort) {
        edge.setTarget(nullptr);
        // A port left without edges is taken off the node, so it does not take part in the layout
        // as an unused port.
        if (oppositePort.getDegree() == 0) oppositePort.setNode(nullptr);
        removeHierarchicalPortDummyNode(oppositePort);
    } else {
        edge.setSource(nullptr);
        if (oppositePort.getDegree() == 0) oppositePort.setNode(nullptr);
    }
    // Old bend points belong to a route that no longer holds once one end is loose.
    edge.bendPoints().clear();
}

void CommentPreprocessor::removeHierarchicalPortDummyNode(LPort& port) {
    auto dummy = port.typedValue(InternalProperties::PORT_DUMMY);
    if (!dummy || !*dummy) return;
    LNode* node = *dummy;
    Layer* layer = node->getLayer();
    // A dummy that is in no layer has nothing to be taken out of.
    if (!layer) return;
    auto& nodes = layer->nodes();
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    if (nodes.empty()) {
        if (LGraph* graph = node->getGraph()) graph->removeLayer(layer);
    }
}

}  // namespace kavel::layered::intermediate
