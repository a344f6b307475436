// An edge of the layered graph, from a source port to a target port. Its
// ends and the ports' edge lists are kept in step by the setters only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "layout/core/KVectorChain.h"
#include "layout/layered/graph/LGraphArena.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/LabelList.h"

namespace kavel {

class LEdge final : public LGraphElement {
public:
    LEdge(LGraphArena::Key, LGraphArena& arena) : LGraphElement(arena) {}

    static LEdge* create(LGraphArena& arena) { return arena.newEdge(); }

    LPort* getSource() const { return source_; }
    LPort* getTarget() const { return target_; }
    // The nodes of the ends; null for a missing end.
    LNode* sourceNode() const { return source_ ? source_->getNode() : nullptr; }
    LNode* targetNode() const { return target_ ? target_->getNode() : nullptr; }
    // Leaves the old port's outgoing list (every entry) and joins the end of
    // the new one's; null detaches that end.
    void setSource(LPort* port);
    void setTarget(LPort* port);
    // As setTarget, inserting into the incoming list at the index (clamped
    // into the list).
    void setTargetAndInsertAtIndex(LPort* port, std::ptrdiff_t index);

    KVectorChain& bendPoints() { return bendPoints_; }
    const KVectorChain& bendPoints() const { return bendPoints_; }
    KVectorChain& getBendPoints() { return bendPoints_; }
    LabelList& labels() { return labels_; }
    const LabelList& labels() const { return labels_; }
    LabelList& getLabels() { return labels_; }

    // Both ends on the same owned node.
    bool isSelfLoop() const;
    // Not a self-loop, and both end nodes in the same layer (or both in none).
    bool isInLayerEdge() const;
    // The far end from the port (the port itself when it is no end, or the
    // far end is missing).
    LPort* getOther(const LPort* port) const;
    LNode* getOther(const LNode* node) const;

    // Turns the edge around: ends swapped (to collector ports when asked and
    // the old ends collect), head and tail labels swapped, "reversed"
    // toggled, bend points reversed. Nothing happens without both ends.
    void reverse(LGraph* graph, bool adaptPorts);

    std::optional<std::string> getDesignation() const override;
    std::string toString() const override;

private:
    KVectorChain bendPoints_;
    LPort* source_ = nullptr;
    LPort* target_ = nullptr;
    LabelList labels_;
};

}  // namespace kavel
