/*
 * Supplies the bound that lets a block settle where one of its edges runs straight, and later
 * shifts blocks that got no such bound. During compaction, calculateThreshold asks getBound, which
 * has pickEdge look for an edge into a finished block and queues the node if its far blocks are
 * still unplaced. postProcess then works off that queue with process. All steps share the layout
 * set by init, so init must come first, finishBlock must follow the placing of a block, and
 * postProcess needs the blocks placed.
 */
#include "layout/layered/p4nodes/bk/ThresholdStrategy.h"

#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p4nodes/bk/BKAlignedLayout.h"

namespace kavel::layered::p4nodes::bk {

using VDirection = BKAlignedLayout::VDirection;
using HDirection = BKAlignedLayout::HDirection;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The infinity that stands for "no bound", its sign set by the vertical direction. Callers test it
// with isinf, which accepts both signs.
double unlimited(const BKAlignedLayout& bal) {
    return bal.vdir == VDirection::DOWN ? -kInfinity : kInfinity;
}

}  // namespace

// Drops the flags and queued nodes of an earlier layout. Only pointers are kept, so the layout and
// the info must outlive their use here.
void ThresholdStrategy::init(BKAlignedLayout& layout, const NeighborhoodInformation& info) {
    bal = &layout;
    ni = &info;
    blockFinished_.assign(layout.root.size(), 0);
    postProcessablesQueue_.clear();
    queueHead_ = 0;
    postProcessablesStack_.clear();
}

// The flag is stored under the given node's id while pickEdge looks it up by block root, so pass
// the root.
void ThresholdStrategy::finishBlock(const LNode* node) {
    blockFinished_[node->id] = 1;
}

bool ThresholdStrategy::isFinished(const LNode* node) const {
    return blockFinished_[node->id] != 0;
}

// A self-loop, or an edge lacking its other end, yields the node itself instead of null.
LNode* ThresholdStrategy::getOther(const LEdge& edge, LNode* node) {
    LNode* source = edge.sourceNode();
    LNode* target = edge.targetNode();
    if (source == node) return target ? target : node;
    if (target == node) return source ? source : node;
    return node;
}

double NullThresholdStrategy::calculateThreshold(double, LNode*, LNode*) {
    return unlimited(*bal);
}

// Only the two ends of a block can set its bound: the root first, then the last node, recognised
// by its align entry leading back to the root. The last node is asked only while the threshold is
// still infinite; a finite one passes through unchanged.
double SimpleThresholdStrategy::calculateThreshold(double oldThreshold, LNode* blockRoot, LNode* currentNode) {
    LNode* next = bal->align[currentNode->id];
    if (currentNode == blockRoot) {
        double bound = getBound(blockRoot, true);
        // A one-node block is also its own last node.
        if (std::isinf(bound) && next == blockRoot) return getBound(currentNode, false);
        return bound;
    }
    if (next == blockRoot && std::isinf(oldThreshold)) return getBound(currentNode, false);
    return oldThreshold;
}

// Leaves one of three results: an edge to a finished block; no edge but hasEdges set, meaning a
// later try may succeed; or neither.
ThresholdStrategy::Postprocessable& SimpleThresholdStrategy::pickEdge(Postprocessable& pp) const {
    const bool right = bal->hdir == HDirection::RIGHT;
    // The root looks back against the layer order, the last node forward.
    const bool incoming = pp.isRoot == right;
    const LNode* blockOwner = bal->root[pp.free->id] ? bal->root[pp.free->id] : pp.free;
    const bool onlyDummies = bal->od[blockOwner->id] != 0;
    const bool chosen = bal->su[blockOwner->id] != 0;
    bool seen = false;
    for (const LPort* port : pp.free->ports()) {
        for (LEdge* edge : incoming ? port->incomingEdges() : port->outgoingEdges()) {
            if (!onlyDummies && edge->isInLayerEdge()) continue;
            // A block already marked in su gives up all its edges, so it is not queued either.
            if (chosen) continue;
            LNode* other = getOther(*edge, pp.free);
            // An end outside the placed layers has no data of this layout.
            if (other->id < 0 || static_cast<std::size_t>(other->id) >= bal->root.size()) continue;
            const LNode* otherRoot = bal->root[other->id] ? bal->root[other->id] : other;
            if (isFinished(otherRoot)) {
                pp.hasEdges = true;
                pp.edge = edge;
                return pp;
            }
            seen = true;
        }
    }
    pp.hasEdges = seen;
    pp.edge = nullptr;
    return pp;
}

double SimpleThresholdStrategy::getBound(LNode* blockNode, bool isRoot) {
    const double unlimitedBound = unlimited(*bal);
    Postprocessable pp{blockNode, isRoot, false, nullptr};
    pickEdge(pp);
    if (!pp.edge) {
        if (pp.hasEdges) postProcessablesQueue_.push_back(pp);
        return unlimitedBound;
    }
    const LEdge& edge = *pp.edge;
    if (!edge.getSource() || !edge.getTarget()) return unlimitedBound;
    const bool right = bal->hdir == HDirection::RIGHT;
    // The block's own port and the far one.
    const bool ownIsTarget = isRoot == right;
    const LPort& own = ownIsTarget ? *edge.getTarget() : *edge.getSource();
    const LPort& far = ownIsTarget ? *edge.getSource() : *edge.getTarget();
    const LNode* u = own.getNode();
    const LNode* w = far.getNode();
    if (!u || !w) return unlimitedBound;
    const LNode* farRoot = bal->root[w->id] ? bal->root[w->id] : w;
    // The block position that levels both ports. With the far root at 100, shift 10 and port 5,
    // against an own shift of 20 and port 15, the bound is 80: both ports lie at 115.
    const double bound = bal->y[farRoot->id] + bal->innerShift[w->id] + far.position().y + far.anchor().y -
                         bal->innerShift[u->id] - own.position().y - own.anchor().y;

    const LNode* sourceNode = edge.getSource()->getNode();
    const LNode* targetNode = edge.getTarget()->getNode();
    const LNode* sourceRoot = bal->root[sourceNode->id] ? bal->root[sourceNode->id] : sourceNode;
    const LNode* targetRoot = bal->root[targetNode->id] ? bal->root[targetNode->id] : targetNode;
    // Marking both blocks keeps pickEdge from choosing a further edge for either.
    bal->su[sourceRoot->id] = 1;
    bal->su[targetRoot->id] = 1;
    return bound;
}

void SimpleThresholdStrategy::postProcess() {
    while (queueHead_ < postProcessablesQueue_.size()) {
        Postprocessable pp = postProcessablesQueue_[queueHead_++];
        // Picked afresh, since more blocks are finished now and su may have been set after
        // queuing.
        pickEdge(pp);
        if (!pp.edge) continue;
        const LNode* blockOwner = bal->root[pp.free->id] ? bal->root[pp.free->id] : pp.free;
        if (bal->od[blockOwner->id] || !pp.edge->isInLayerEdge()) {
            if (!process(pp)) postProcessablesStack_.push_back(pp);
        }
    }
    // One retry in reverse order, as shifts made meanwhile may have opened room; a second failure
    // is final.
    while (!postProcessablesStack_.empty()) {
        Postprocessable pp = postProcessablesStack_.back();
        postProcessablesStack_.pop_back();
        process(pp);
    }
}

// Answers true for any actual shift, even a partial one: with a delta of 12 and room for 5, the
// block moves by -5 and is not retried. A delta of zero or of at least THRESHOLD in size moves
// nothing.
bool SimpleThresholdStrategy::process(const Postprocessable& pp) {
    if (!pp.edge) return false;
    const LEdge& edge = *pp.edge;
    if (!edge.getSource() || !edge.getTarget()) return false;
    const bool ownIsSource = edge.getSource()->getNode() == pp.free;
    const LPort* own = ownIsSource ? edge.getSource() : edge.getTarget();
    const LPort* far = ownIsSource ? edge.getTarget() : edge.getSource();
    const double delta = bal->calculateDelta(far, own);
    LNode* blockNode = own->getNode();
    if (!blockNode) return false;
    if (delta > 0 && delta < THRESHOLD) {
        const double available = bal->checkSpaceAbove(blockNode, delta, *ni);
        bal->shiftBlock(blockNode, -available);
        return available > 0;
    }
    if (delta < 0 && -THRESHOLD < delta) {
        const double available = bal->checkSpaceBelow(blockNode, -delta, *ni);
        bal->shiftBlock(blockNode, available);
        return available > 0;
    }
    return false;
}

}  // namespace kavel::layered::p4nodes::bk
