/*
 * Turns the blocks of an aligned layout into coordinates in three passes. The first walks the
 * layers and places each block against its neighbours, using an explicit stack on which a block
 * waits until the one it leans on is done. Where two blocks of different classes meet, that pass
 * only records an edge between their sinks. The second pass turns these edges into one shift per
 * class, and the third copies each root's shifted y to its block. The passes share the class
 * tables and the stack, which are reset at the start of a compaction, so root, align, innerShift
 * and the node numbering must be ready by then.
 */
#include "layout/layered/p4nodes/bk/BKCompactor.h"

#include <algorithm>
#include <limits>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/options/Spacings.h"
#include "layout/layered/p4nodes/bk/BKAlignedLayout.h"
#include "layout/layered/p4nodes/bk/NeighborhoodInformation.h"

namespace kavel::layered::p4nodes::bk {

using VDirection = BKAlignedLayout::VDirection;
using HDirection = BKAlignedLayout::HDirection;
using options::EdgeStraighteningStrategy;
using options::LayeredOptions;

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

BKCompactor::BKCompactor(LGraph& graph, const NeighborhoodInformation& info)
    : layeredGraph(graph), ni(info), spacings(options::Spacings::storedOrDefault(graph)) {
    // An option that is not stored compares unequal, so the null strategy is used.
    useSimpleThreshold =
        graph.storedValue<EdgeStraighteningStrategy>(LayeredOptions::NODE_PLACEMENT_BK_EDGE_STRAIGHTENING) ==
        EdgeStraighteningStrategy::IMPROVE_STRAIGHTNESS;
}

void BKCompactor::horizontalCompaction(BKAlignedLayout& bal) {
    const bool down = bal.vdir == VDirection::DOWN;
    // Marks a sink that took part in no class edge; the last walk adds no shift for it.
    const double unsetShift = down ? kInfinity : -kInfinity;
    const std::size_t n = bal.root.size();
    const std::size_t listed = std::min(n, ni.nodes.size());
    std::copy_n(ni.nodes.begin(), listed, bal.sink.begin());
    std::fill_n(bal.shift.begin(), listed, unsetShift);

    classOf_.assign(n, -1);
    classNodes_.clear();
    classEdges_.clear();
    placed_.assign(n, 0);
    onStack_.assign(n, 0);
    stack_.clear();
    // Used between classes only; blocks of one class ask the layout for the spacing of the two
    // nodes.
    nodeNodeSpacing_ = layeredGraph.storedValue<double>(LayeredOptions::SPACING_NODE_NODE).value_or(0.0);

    if (useSimpleThreshold) {
        threshStrategy = &simpleStrategy_;
    } else {
        threshStrategy = &nullStrategy_;
    }
    threshStrategy->init(bal, ni);

    const bool left = bal.hdir == HDirection::LEFT;
    const std::size_t layerCount = ni.layerStart.empty() ? 0 : ni.layerStart.size() - 1;
    for (std::size_t step = 0; step < layerCount; ++step) {
        const std::size_t layer = left ? layerCount - 1 - step : step;
        const int first = ni.layerStart[layer];
        const int last = ni.layerStart[layer + 1];
        for (int k = 0; k < last - first; ++k) {
            cancellationPoint();
            // With ids 4 to 6 in a layer, DOWN visits 4, 5, 6 and UP visits 6, 5, 4, so a node
            // comes after the one it is placed against.
            const int id = down ? first + k : last - 1 - k;
            LNode* v = ni.nodes[id];
            if (bal.root[id] == v) placeBlock(v, bal);
        }
    }

    // Needs the complete set of class edges, so it has to wait until the last block is placed.
    placeClasses(bal);

    // Every node takes its root's place, so the roots go first: the walk
    // follows the direction, in which a block starts at its root.
    for (std::size_t step = 0; step < layerCount; ++step) {
        const std::size_t layer = left ? layerCount - 1 - step : step;
        for (int id = ni.layerStart[layer]; id < ni.layerStart[layer + 1]; ++id) {
            cancellationPoint();
            LNode* v = ni.nodes[id];
            LNode* r = bal.root[id];
            if (r) bal.y[id] = bal.y[r->id];
            if (r == v) {
                LNode* sink = bal.sink[id];
                const double s = sink ? bal.shift[sink->id] : unsetShift;
                // Added to the root only: the other nodes of the block copy the sum later in this
                // walk, so the shift counts once.
                if (s != unsetShift) bal.y[id] += s;
            }
        }
    }

    // Comes after the shifts, so the strategy finds final coordinates in y.
    threshStrategy->postProcess();
}

// Each node of a block is handled in two rounds of the loop. The first finds its neighbour and, if
// needed, pushes that neighbour's block; the second, recognised by the neighbour kept in the
// frame, computes the distance once that block is done. A root already placed as the neighbour of
// an earlier one is skipped.
void BKCompactor::placeBlock(LNode* root, BKAlignedLayout& bal) {
    if (placed_[root->id]) return;
    startBlock(root, bal);
    const bool down = bal.vdir == VDirection::DOWN;
    while (!stack_.empty()) {
        cancellationPoint();
        Frame& frame = stack_.back();
        LNode* r = frame.root;
        LNode* u = frame.current;

        if (!frame.neighbor) {
            if (!u->getLayer()) {
                finishTopBlock();
                continue;
            }
            // The nodes of a layer have consecutive ids: the node just
            // before (after) in the layer is the id before (after) while
            // the in-layer index goes on.
            const std::int64_t id = u->id;
            ni.fetchNode(id, bal.hdir == HDirection::LEFT ? -NeighborhoodInformation::kNodeLead
                                                          : NeighborhoodInformation::kNodeLead);
            const int index = ni.nodeIndex[id];
            LNode* neighbor = nullptr;
            if (down) {
                if (index >= 1) neighbor = ni.nodes[id - 1];
            } else if (id + 1 < ni.nodeCount && ni.nodeIndex[id + 1] == index + 1) {
                neighbor = ni.nodes[id + 1];
            }
            if (!neighbor) {
                // With no neighbour there is no distance to keep and y stays as it is, but the
                // threshold still carries over to the block's later nodes.
                frame.threshold = threshStrategy->calculateThreshold(frame.threshold, r, u);
                advance(bal);
                continue;
            }
            LNode* neighborRoot = bal.root[neighbor->id];
            if (!neighborRoot) {
                finishTopBlock();
                continue;
            }
            frame.neighbor = neighbor;
            // The block before this one is placed first. A block already
            // under way (only possible in an alignment with a cycle among
            // its blocks) is used as it stands.
            if (!placed_[neighborRoot->id] && !onStack_[neighborRoot->id]) {
                startBlock(neighborRoot, bal);  // invalidates `frame`
            }
            // The next round works on the pushed block if there is one, otherwise on this same
            // frame with its neighbour set.
            continue;
        }

        LNode* n = frame.neighbor;
        LNode* nRoot = bal.root[n->id];
        frame.threshold = threshStrategy->calculateThreshold(frame.threshold, r, u);
        // A block still its own sink joins the class of the neighbour's block; once it has another
        // sink it keeps it.
        if (bal.sink[r->id] == r) bal.sink[r->id] = bal.sink[nRoot->id];

        if (bal.sink[r->id] == bal.sink[nRoot->id]) {
            const double d = bal.spacingBetween(*u, *n);
            double p;
            if (down) {
                // Solves for the root's y, hence the subtraction of u's own offset. With the
                // neighbour's root at 0, offset 10, height 30, bottom margin 5, spacing 20, u's
                // top margin 5 and offset 15, p is 55: u's margin starts at 65, 20 below the
                // neighbour's end at 45.
                p = bal.y[nRoot->id] + bal.innerShift[n->id] + n->size().y + n->margin().bottom + d + u->margin().top -
                    bal.innerShift[u->id];
                p = std::max(p, frame.threshold);
                // The first candidate replaces the provisional 0, which would otherwise act as a
                // lower bound and keep a block from a negative y.
                bal.y[r->id] = frame.firstNeighbor ? p : std::max(bal.y[r->id], p);
            } else {
                p = bal.y[nRoot->id] + bal.innerShift[n->id] - n->margin().top - d - u->margin().bottom - u->size().y -
                    bal.innerShift[u->id];
                p = std::min(p, frame.threshold);
                bal.y[r->id] = frame.firstNeighbor ? p : std::min(bal.y[r->id], p);
            }
            frame.firstNeighbor = false;
        } else {
            LNode* sinkR = bal.sink[r->id];
            LNode* sinkN = bal.sink[nRoot->id];
            if (!sinkR || !sinkN) {
                finishTopBlock();
                continue;
            }
            const double d = nodeNodeSpacing_;
            double s;
            if (down) {
                // The room left between the two blocks beyond the spacing. If u's margin starts at
                // 100, the neighbour's ends at 40 and d is 20, s is 40: the neighbour's class may
                // move down by 40 relative to this one.
                s = (bal.y[r->id] + bal.innerShift[u->id] - u->margin().top) -
                    (bal.y[nRoot->id] + bal.innerShift[n->id] + n->size().y + n->margin().bottom) - d;
            } else {
                // Mirrored for UP, so room to move gives a negative s.
                s = (bal.y[r->id] + bal.innerShift[u->id] + u->size().y + u->margin().bottom + d) -
                    (bal.y[nRoot->id] + bal.innerShift[n->id] - n->margin().top);
            }
            const int from = getOrCreateClassNode(sinkR);
            const int to = getOrCreateClassNode(sinkN);
            classEdges_.push_back({from, to, s});
            ++classNodes_[to].indegree;
        }
        advance(bal);
    }
}

void BKCompactor::startBlock(LNode* root, BKAlignedLayout& bal) {
    bal.y[root->id] = 0.0;
    Frame frame;
    frame.root = root;
    frame.current = root;
    // The neutral value for the later max or min: p wins until the strategy returns a tighter
    // bound.
    frame.threshold = bal.vdir == VDirection::DOWN ? -kInfinity : kInfinity;
    onStack_[root->id] = 1;
    stack_.push_back(frame);
}

// Also ends walks that break off early, so the stack shrinks and the block counts as placed with
// the y it has so far.
void BKCompactor::finishTopBlock() {
    LNode* root = stack_.back().root;
    threshStrategy->finishBlock(root);
    placed_[root->id] = 1;
    onStack_[root->id] = 0;
    stack_.pop_back();
}

void BKCompactor::advance(BKAlignedLayout& bal) {
    Frame& frame = stack_.back();
    frame.neighbor = nullptr;
    LNode* next = bal.align[frame.current->id];
    // The align links form a ring that leads back to the root, as in a, b, c, a; reaching the root
    // means the whole block was walked. The frame reference is dead after the pop.
    if (!next || next == frame.root) {
        finishTopBlock();
        return;
    }
    frame.current = next;
}

// Returns an index, not a reference, because classNodes_ may move when it grows.
int BKCompactor::getOrCreateClassNode(LNode* sink) {
    int& index = classOf_[sink->id];
    if (index < 0) {
        index = static_cast<int>(classNodes_.size());
        ClassNode node;
        node.node = sink;
        classNodes_.push_back(node);
    }
    return index;
}

// Processes the class graph in topological order, passing each class's shift plus the edge's
// separation on to its targets. Classes without incoming edges start at 0.
void BKCompactor::placeClasses(BKAlignedLayout& bal) {
    const int count = static_cast<int>(classNodes_.size());
    // Outgoing edges grouped by source, in the order they were added.
    edgeStart_.assign(static_cast<std::size_t>(count) + 1, 0);
    for (const ClassEdge& edge : classEdges_) ++edgeStart_[edge.source + 1];
    // Running sums turn counts into start positions: for three classes and edges from 0, 0 and 2,
    // the array goes from 0, 2, 0, 1 to 0, 2, 2, 3, so class 1 has an empty range.
    for (int i = 0; i < count; ++i) edgeStart_[i + 1] += edgeStart_[i];
    edgeOrder_.resize(classEdges_.size());
    {
        std::vector<int>& fill = work_;
        // A moving copy of the starts, so that edgeStart_ itself stays intact for the walk below;
        // work_ then becomes the queue.
        fill.assign(edgeStart_.begin(), edgeStart_.end() - 1);
        for (std::size_t e = 0; e < classEdges_.size(); ++e)
            edgeOrder_[fill[classEdges_[e].source]++] = static_cast<int>(e);
    }

    const bool up = bal.vdir == VDirection::UP;
    work_.clear();
    for (int i = 0; i < count; ++i) {
        if (classNodes_[i].indegree == 0) work_.push_back(i);
    }
    // A class is taken only once every edge into it is processed, so the
    // result does not depend on the order of the start list.
    for (std::size_t k = 0; k < work_.size(); ++k) {
        cancellationPoint();
        ClassNode& node = classNodes_[work_[k]];
        if (!node.hasClassShift) {
            node.classShift = 0.0;
            node.hasClassShift = true;
        }
        for (int e = edgeStart_[work_[k]]; e < edgeStart_[work_[k] + 1]; ++e) {
            const ClassEdge& edge = classEdges_[edgeOrder_[e]];
            ClassNode& target = classNodes_[edge.target];
            const double q = node.classShift + edge.separation;
            if (!target.hasClassShift) {
                target.classShift = q;
                target.hasClassShift = true;
            } else {
                // The tightest edge wins: going down, candidates 40 and 25 give 25, since a larger
                // shift would eat into the spacing of the second pair.
                target.classShift = up ? std::max(target.classShift, q) : std::min(target.classShift, q);
            }
            // Parallel edges between two classes were each counted, so each one is taken off here.
            if (--target.indegree == 0) work_.push_back(edge.target);
        }
    }

    for (const ClassNode& node : classNodes_) {
        // A class on a cycle never enters the queue; it keeps what processed classes passed to it,
        // or gets 0.
        if (node.node) bal.shift[node.node->id] = node.hasClassShift ? node.classShift : 0.0;
    }
}

}  // namespace kavel::layered::p4nodes::bk
