// One rectangle of one-dimensional compaction: its hitbox is what the
// compactor moves, its group what it moves with. Subclasses stand for the
// shapes of a drawing and copy the compacted place back to them.
#pragma once

#include <limits>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/VazRectangle.h"
#include "layout/layered/components/compaction/Quadruplet.h"

namespace kavel::layered::components::compaction {

class CGroup;

class CNode {
public:
    explicit CNode(const VazRectangle& hitbox) : hitbox(hitbox) {}
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;
    virtual ~CNode() = default;

    // The group the node belongs to (owned by the graph).
    CGroup* cGroup = nullptr;
    // A node this one is attached to.
    CNode* parentNode = nullptr;
    // Nodes that must stay at larger x than this one.
    std::vector<CNode*> constraints;
    // The rectangle the compactor moves, in its current working frame.
    VazRectangle hitbox;
    // The hitbox's place relative to the group reference's hitbox.
    KVector cGroupOffset;
    // The x the last compaction run computed.
    double startPos = -std::numeric_limits<double>::infinity();
    // False while the node is locked in place.
    bool reposition = true;
    Quadruplet lock;
    Quadruplet spacingIgnore;
    // Index of the node; every scanline constraint calculation renumbers.
    int id = 0;

    // The spacing the node wants along each axis.
    virtual double getHorizontalSpacing() const { return 0.0; }
    virtual double getVerticalSpacing() const { return 0.0; }
    double getPosition() const { return hitbox.x; }
    void applyPosition() { hitbox.x = startPos; }
    // Copies the hitbox's place to the element the node stands for.
    virtual void applyElementPosition() {}
    virtual double getElementPosition() const { return 0.0; }

    // Locked towards the direction (never towards UNDEFINED).
    bool isLocked(Direction direction) const { return lock.get(direction); }
};

}  // namespace kavel::layered::components::compaction
