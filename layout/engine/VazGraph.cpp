/*
 * Tears down the ownership tree of a graph and answers the queries that rest on its back links.
 * Each destructor clears a link only where it still points at the dying owner, so an element that
 * has moved to another owner keeps its new link. The remembered root is filled in by root() and
 * forgotten by setParent(); teardown goes through releaseChild(), which needs the full forgetting
 * only for nodes that live on.
 */
#include "layout/engine/VazGraph.h"

#include <algorithm>

namespace kavel {

VazGraphElement::~VazGraphElement() {
    for (auto& label : labels_) {
        if (label->parent() == this) label->setParent(nullptr);
    }
}

VazNode::~VazNode() {
    // Whatever outlives its owner must not see a dangling parent.
    for (auto& port : ports_) {
        if (port->parent() == this) port->setParent(nullptr);
    }
    for (auto& edge : containedEdges_) {
        if (edge->containingNode() == this) edge->setContainingNode(nullptr);
    }
    // Descendants are released from a worklist rather than by nested
    // destructors, so that a deep hierarchy cannot exhaust the stack.
    std::vector<Ref<VazNode>> pending = std::move(children_);
    for (auto& child : pending) releaseChild(*child, this);
    while (!pending.empty()) {
        Ref<VazNode> node = std::move(pending.back());
        pending.pop_back();
        // With a count of one the worklist holds the last reference: the node dies at the end of
        // this pass, its children list already emptied. Otherwise its subtree stays whole.
        if (node->referenceCount() != 1) continue;  // kept alive elsewhere
        for (auto& child : node->children_) {
            releaseChild(*child, node.get());
            pending.push_back(std::move(child));
        }
        node->children_.clear();
    }
}

void VazNode::releaseChild(VazNode& child, const VazNode* parent) {
    if (child.parent_ != parent) return;
    if (child.referenceCount() != 1) {
        child.setParent(nullptr);  // outlives us with its descendants
        return;
    }
    // Only this child's own root is dropped. Its descendants are treated one by one when the
    // worklist reaches them.
    child.parent_ = nullptr;
    child.root_ = nullptr;
}

void VazNode::setParent(VazNode* node) {
    parent_ = node;
    if (!root_) return;
    std::vector<const VazNode*> pending{this};
    while (!pending.empty()) {
        const VazNode* current = pending.back();
        pending.pop_back();
        if (!current->root_) continue;
        current->root_ = nullptr;
        for (const auto& child : current->children_) pending.push_back(child.get());
    }
}

const VazNode* VazNode::root() const {
    if (root_) return root_;
    std::vector<const VazNode*> path;
    const VazNode* node = this;
    while (!node->root_ && node->parent_) {
        path.push_back(node);
        node = node->parent_;
    }
    const VazNode* top = node->root_ ? node->root_ : node;
    // The top must remember itself too: were it left unset, a later setParent() on it would return
    // early and leave stale roots below.
    node->root_ = top;
    for (const VazNode* below : path) below->root_ = top;
    return top;
}

VazEdge::~VazEdge() {
    for (auto& section : sections_) {
        if (section->parent() == this) section->setParent(nullptr);
    }
}

VazNode* endNode(VazConnectableShape* shape) {
    if (!shape) return nullptr;
    if (shape->vazKind() == VazKind::Node) return static_cast<VazNode*>(shape);
    return static_cast<VazPort*>(shape)->parent();
}

bool VazEdge::isHierarchical() const {
    if (!containingNode_) return false;
    auto outside = [&](VazConnectableShape* end) {
        VazNode* node = endNode(end);
        if (!node) return true;
        // The containing node is not its own child, so an edge ending at it counts as
        // hierarchical.
        if (node == containingNode_) return true;
        return node->parent() != containingNode_;
    };
    return std::any_of(sources_.begin(), sources_.end(), outside) ||
           std::any_of(targets_.begin(), targets_.end(), outside);
}

bool VazEdge::isSelfloop() const {
    if (sources_.empty() || targets_.empty()) return false;
    auto standIn = [](VazConnectableShape* shape) -> const Object* {
        if (auto* port = vazCast<VazPort>(shape)) {
            // A port without a parent stands for itself.
            if (port->parent()) return port->parent();
        }
        return shape;
    };
    std::vector<const Object*> from, to;
    for (auto* s : sources_) from.push_back(standIn(s));
    for (auto* t : targets_) to.push_back(standIn(t));
    // Sorting and removing duplicates turns both lists into sets: sources A and a port of A
    // against target A compare equal.
    std::sort(from.begin(), from.end());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    std::sort(to.begin(), to.end());
    to.erase(std::unique(to.begin(), to.end()), to.end());
    return from == to;
}

}  // namespace kavel
