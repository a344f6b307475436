// A port of the layered graph: where edges meet a node. Each port keeps its
// incoming and outgoing edges apart, so one direction is read without
// filtering.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphArena.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LabelList.h"

namespace kavel {

class LPort final : public LShape {
public:
    LPort(LGraphArena::Key, LGraphArena& arena) : LShape(arena) {}

    // A port of no node.
    static LPort* create(LGraphArena& arena) { return arena.newPort(); }

    // --- owner ---
    LNode* getNode() const { return owner_; }
    // Takes the port out of its node's list (every entry) and appends it to
    // the new node's list. No side index is touched.
    void setNode(LNode* node);
    // Writes the owner alone; no list changes.
    void setNodeWithoutListing(LNode* node) { owner_ = node; }
    // Position in the owner's port list; -1 without owner or when unlisted.
    int getIndex() const;

    // --- side and anchor ---
    PortSide getSide() const { return side_; }
    PortSide& side() { return side_; }
    // Stores a defined side and, unless the anchor came from the input,
    // moves the anchor to the middle of that side of the port's box.
    void setSide(PortSide side);
    KVector& anchor() { return anchor_; }
    const KVector& anchor() const { return anchor_; }
    KVector& getAnchor() { return anchor_; }
    bool isExplicitlySuppliedPortAnchor() const { return explicitAnchor_; }
    void setExplicitlySuppliedPortAnchor(bool explicitAnchor) { explicitAnchor_ = explicitAnchor; }
    // Owner position + port position + anchor; (0, 0) without owner.
    KVector getAbsoluteAnchor() const;

    // A port's margin is almost never written: the run's arena holds one for
    // the few ports that get one (on the first writable access), and reads
    // before that see a margin of nothing.
    LMargin& margin();
    const LMargin& margin() const;
    LMargin& getMargin() { return margin(); }
    LabelList& labels() { return labels_; }
    const LabelList& labels() const { return labels_; }
    LabelList& getLabels() { return labels_; }

    // --- edges ---
    std::vector<LEdge*>& incomingEdges() { return incoming_; }
    const std::vector<LEdge*>& incomingEdges() const { return incoming_; }
    std::vector<LEdge*>& outgoingEdges() { return outgoing_; }
    const std::vector<LEdge*>& outgoingEdges() const { return outgoing_; }
    std::vector<LEdge*>& getIncomingEdges() { return incoming_; }
    std::vector<LEdge*>& getOutgoingEdges() { return outgoing_; }
    bool isInput() const { return !incoming_.empty(); }
    bool isOutput() const { return !outgoing_.empty(); }
    int getDegree() const { return static_cast<int>(incoming_.size() + outgoing_.size()); }
    int degree() const { return getDegree(); }
    int getNetFlow() const { return static_cast<int>(incoming_.size()) - static_cast<int>(outgoing_.size()); }
    // New lists on every call.
    std::vector<LEdge*> getConnectedEdges() const;
    std::vector<LPort*> getPredecessorPorts() const;
    std::vector<LPort*> getSuccessorPorts() const;
    std::vector<LPort*> getConnectedPorts() const;

    bool isConnectedToExternalNodes() const { return connectedToExternalNodes_; }
    void setConnectedToExternalNodes(bool connected) { connectedToExternalNodes_ = connected; }

    // The first label's text (also when empty); absent without labels.
    std::optional<std::string> getName() const;
    std::optional<std::string> getDesignation() const override;
    // Never absent: the first label's text, else the index.
    std::string designation() const;
    std::string toString() const override;

    // Shared predicates of the layered code.
    static bool OUTPUT_PREDICATE(const LPort* port) { return !port->outgoing_.empty(); }
    static bool INPUT_PREDICATE(const LPort* port) { return !port->incoming_.empty(); }
    static bool NORTH_PREDICATE(const LPort* port) { return port->side_ == PortSide::NORTH; }
    static bool EAST_PREDICATE(const LPort* port) { return port->side_ == PortSide::EAST; }
    static bool SOUTH_PREDICATE(const LPort* port) { return port->side_ == PortSide::SOUTH; }
    static bool WEST_PREDICATE(const LPort* port) { return port->side_ == PortSide::WEST; }

private:
    friend class LEdge;

    // Largest members first, the small ones together at the end: no padding
    // between them (there are two ports per edge).
    LNode* owner_ = nullptr;
    KVector anchor_;
    LabelList labels_;
    std::vector<LEdge*> incoming_;
    std::vector<LEdge*> outgoing_;
    PortSide side_ = PortSide::UNDEFINED;
    bool explicitAnchor_ = false;
    bool connectedToExternalNodes_ = true;
};

}  // namespace kavel
