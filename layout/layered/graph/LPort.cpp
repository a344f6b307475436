/*
 * Ties a port to its node and derives its names, absolute position and neighbours from that tie
 * and its two edge lists. setNode() keeps the owner field and the owner's port list in step, and
 * setSide() keeps the anchor in line with the side.
 */
#include "layout/layered/graph/LPort.h"

#include <algorithm>

#include "base/NumberText.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"

namespace kavel {

void LPort::setNode(LNode* node) {
    // Passing the current owner moves the port to the end of the list, which can split a side's
    // run; a node with a cached side index then needs findPortIndices().
    if (owner_) std::erase(owner_->ports(), this);
    owner_ = node;
    if (owner_) appendToElementList(owner_->ports(), this);
}

int LPort::getIndex() const {
    if (!owner_) return -1;
    const auto& ports = owner_->ports();
    auto it = std::find(ports.begin(), ports.end(), this);
    return it == ports.end() ? -1 : static_cast<int>(it - ports.begin());
}

LMargin& LPort::margin() {
    return arena().portMargin(*this);
}

const LMargin& LPort::margin() const {
    if (const LMargin* margin = arena().findPortMargin(*this)) return *margin;
    // Never written: every thread may read it.
    static const LMargin none;
    return none;
}

void LPort::setSide(PortSide side) {
    // An undefined side is ignored, so a side once set cannot be cleared here.
    if (side == PortSide::UNDEFINED) return;
    side_ = side;
    // Uses the size at this moment, so set the size before the side.
    if (!explicitAnchor_) LGraphUtil::centerPoint(anchor_, size(), side);
}

KVector LPort::getAbsoluteAnchor() const {
    if (!owner_) return {};
    const KVector& n = owner_->position();
    // Node (100, 50), port (20, -5) and anchor (3, 2) give (123, 47).
    return {n.x + position().x + anchor_.x, n.y + position().y + anchor_.y};
}

std::vector<LEdge*> LPort::getConnectedEdges() const {
    std::vector<LEdge*> out;
    out.reserve(incoming_.size() + outgoing_.size());
    out.insert(out.end(), incoming_.begin(), incoming_.end());
    out.insert(out.end(), outgoing_.begin(), outgoing_.end());
    return out;
}

std::vector<LPort*> LPort::getPredecessorPorts() const {
    std::vector<LPort*> out;
    for (const LEdge* e : incoming_) {
        // Edges without a source are skipped, while parallel edges repeat the same port.
        if (e->getSource()) out.push_back(e->getSource());
    }
    return out;
}

std::vector<LPort*> LPort::getSuccessorPorts() const {
    std::vector<LPort*> out;
    for (const LEdge* e : outgoing_) {
        if (e->getTarget()) out.push_back(e->getTarget());
    }
    return out;
}

std::vector<LPort*> LPort::getConnectedPorts() const {
    // Predecessors come before successors, and a port found in both lists appears twice.
    std::vector<LPort*> out = getPredecessorPorts();
    std::vector<LPort*> successors = getSuccessorPorts();
    out.insert(out.end(), successors.begin(), successors.end());
    return out;
}

std::optional<std::string> LPort::getName() const {
    if (labels_.empty()) return std::nullopt;
    return labels_.front()->text();
}

std::optional<std::string> LPort::getDesignation() const {
    return designation();
}

std::string LPort::designation() const {
    if (!labels_.empty() && !labels_.front()->text().empty()) return labels_.front()->text();
    return base::formatInteger(getIndex());
}

std::string LPort::toString() const {
    std::string out = "p_" + designation();
    // An unlabelled port at index 1 of an unlabelled normal node at index 0 reads "p_1[n_0]".
    if (owner_) out += "[" + owner_->toString() + "]";
    return out;
}

}  // namespace kavel
