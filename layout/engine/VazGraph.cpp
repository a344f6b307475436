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
    for (auto& child : pending) {
        if (child->parent() == this) child->setParent(nullptr);
    }
    while (!pending.empty()) {
        Ref<VazNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->referenceCount() != 1) continue;  // kept alive elsewhere
        for (auto& child : node->children_) {
            if (child->parent() == node.get()) child->setParent(nullptr);
            pending.push_back(std::move(child));
        }
        node->children_.clear();
    }
}

VazEdge::~VazEdge() {
    for (auto& section : sections_) {
        if (section->parent() == this) section->setParent(nullptr);
    }
}

VazNode* endNode(VazConnectableShape* shape) {
    if (auto* node = dynamic_cast<VazNode*>(shape)) return node;
    if (auto* port = dynamic_cast<VazPort*>(shape)) return port->parent();
    return nullptr;
}

bool VazEdge::isHierarchical() const {
    if (!containingNode_) return false;
    auto outside = [&](VazConnectableShape* end) {
        VazNode* node = endNode(end);
        if (!node) return true;
        if (node == containingNode_) return true;
        return node->parent() != containingNode_;
    };
    return std::any_of(sources_.begin(), sources_.end(), outside) ||
           std::any_of(targets_.begin(), targets_.end(), outside);
}

bool VazEdge::isSelfloop() const {
    if (sources_.empty() || targets_.empty()) return false;
    auto standIn = [](VazConnectableShape* shape) -> const Object* {
        if (auto* port = dynamic_cast<VazPort*>(shape)) {
            if (port->parent()) return port->parent();
        }
        return shape;
    };
    std::vector<const Object*> from, to;
    for (auto* s : sources_) from.push_back(standIn(s));
    for (auto* t : targets_) to.push_back(standIn(t));
    std::sort(from.begin(), from.end());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    std::sort(to.begin(), to.end());
    to.erase(std::unique(to.begin(), to.end()), to.end());
    return from == to;
}

}  // namespace kavel
