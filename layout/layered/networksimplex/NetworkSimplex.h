// The network-simplex solver: gives every node of an NGraph an integer layer
// so that every registered edge keeps target.layer - source.layer >= delta
// and the weighted total length is as small as the method reaches within its
// iteration limit. Start from a longest-path layering, grow a spanning tree
// of tight edges, then exchange tree edges of negative cut value for the
// non-tree edge of least slack across the same cut. Layers are shifted to
// start at 0 and, on request, balanced.
//
// One solver serves one solve of one graph, on the caller's thread; it never
// asks the monitor for cancellation. Callers pass acyclic, connected graphs
// with weights of at least 0.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/networksimplex/NGraph.h"

namespace kavel::layered::networksimplex {

class NetworkSimplex {
public:
    // Graphs of at least this many nodes lose their hanging trees of leaves
    // before the exchanges; they are put back tight afterwards.
    static constexpr std::int64_t subtreeRemovalThreshold = 40;
    // Cut values that differ from 0 by rounding alone cause no exchange.
    static constexpr double cutValueThreshold = -1e-10;

    NetworkSimplex() = default;
    static NetworkSimplex withGraph(NGraph& graph) {
        NetworkSimplex solver;
        solver.graph = &graph;
        return solver;
    }
    NetworkSimplex& withBalance(bool value) {
        balance = value;
        return *this;
    }
    NetworkSimplex& withPreviousLayeringNodeCounts(std::optional<std::vector<std::int64_t>> counts) {
        previousLayeringNodeCounts = std::move(counts);
        return *this;
    }
    NetworkSimplex& withIterationLimit(std::int64_t limit) {
        iterationLimit = limit;
        return *this;
    }

    // Runs under the task "Network simplex" of the monitor.
    void solve(IVazProgressMonitor& monitor);
    void solve();

    // Node counts per layer of a layering beside this graph, added to this
    // graph's own counts before balancing.
    std::optional<std::vector<std::int64_t>> previousLayeringNodeCounts;
    bool balance = false;
    // The most edge exchanges performed; 0 or less performs none.
    std::int64_t iterationLimit = std::numeric_limits<std::int64_t>::max();
    NGraph* graph = nullptr;

private:
    struct WalkFrame {
        NNode* node;
        std::size_t next;
    };
    // A node entered by the walk that writes the tour, the next of its tree
    // edges to follow, and the size of its subtree so far.
    struct TourFrame {
        std::uint32_t node;
        std::uint32_t next;
        std::uint32_t size;
    };

    bool wellFormed();
    void removeLeafSubtrees();
    void prepare();
    void initialLayering(const std::vector<NNode*>& roots);
    void buildFeasibleTree();
    std::int64_t growTightTree(NNode* root);
    // The first edge of least slack between the tree and the other nodes;
    // alone tells whether shifting the tree by its slack makes no other such
    // edge tight.
    NEdge* minimalSlackEdge(bool& alone);
    // The same by a scan of every edge.
    NEdge* minimalSlackEdgeByScan(bool& alone) const;
    // Takes the node into the tree while it grows.
    void join(NNode* node);
    // An edge's slack while the tree grows: the layers of the tree's nodes
    // lack the tree's shift until the tree is complete.
    std::int64_t treeLayer(const NNode* node) const { return node->layer + (node->treeNode ? treeShift_ : 0); }
    std::int64_t treeSlack(const NEdge* edge) const {
        return treeLayer(edge->target) - treeLayer(edge->source) - edge->delta;
    }
    // Adds the edge made tight by that shift and grows the tree on from its
    // new end; answers the number of nodes added. While the tokens are in
    // walk order the new part's go before the token given, or, without
    // one, where the walk meets the edge.
    static constexpr std::uint32_t kNoToken = std::numeric_limits<std::uint32_t>::max();
    std::int64_t growAcross(NEdge* edge, std::uint32_t before = kNoToken);
    // The same for the edges in tightened_, in the order a walk of the
    // whole tree would meet them.
    std::int64_t growAcrossInWalkOrder();
    // The place of the edge in the node's incident edges.
    std::uint32_t placeAt(std::uint32_t node, std::uint32_t edge) const;
    // The token just after the place in the walk order: the entry of the
    // node's first child hanging by a later edge, or the node's exit.
    std::uint32_t tokenAfter(std::uint32_t node, std::uint32_t place) const;
    // Links the tree's tokens in the walk order from the first node and
    // labels them; from then on each growth inserts its own.
    void orderTree();
    // Labels the ring's tokens (that many of them) evenly.
    void spreadRing(std::size_t tokens);
    // Links the tokens of tour_ in just before the token and labels them.
    void insertTour(std::uint32_t before);
    // Numbers the whole tree from the root afresh: the tour, every node's
    // tree edge to its parent and the size of its subtree.
    void numberPostorder(NNode* root);
    void computeCutValues();
    // A tree edge's cut: the end below it (away from the first node), whose
    // subtree is one side, and the end above it.
    struct Cut {
        std::uint32_t below = 0;
        std::uint32_t above = 0;
        bool belowIsTarget = false;
    };
    Cut cutOf(const NEdge* tree) const;
    // Whether the node lies on the side of the cut that holds the edge's
    // target; a node the tree does not reach counts with the first node.
    bool onTargetSide(const Cut& cut, std::uint32_t node) const {
        return cut.belowIsTarget == inSubtree(cut.below, node);
    }
    bool inSubtree(std::uint32_t root, std::uint32_t node) const {
        const std::uint64_t at = label_[2 * static_cast<std::size_t>(node)];
        return at != 0 && label_[2 * static_cast<std::size_t>(root)] <= at &&
               at <= label_[2 * static_cast<std::size_t>(root) + 1];
    }
    // Fills side_ with the smaller side of the cut, read off the tour's
    // ring.
    void collectSmallerSide(const NEdge* tree, const Cut& cut);
    // Walks the tree from the node, which hangs from its parent by the edge
    // (-1 for the root), appending its subtree's tour to tour_.
    void walkTour(std::uint32_t root, std::int64_t via);
    // Links the tokens of tour_ in order between the two tokens of the ring.
    void linkTour(std::uint32_t from, std::uint32_t to);
    // Links tour_ into the ring right after the node's entry token and
    // labels it.
    void hangTourAfter(std::uint32_t node);
    // Relinks the run of the subtree below (cut off the ring) so that it
    // starts at hangsAt, which now hangs by the entering edge, and sets the
    // path's parent edges and sizes; the run then goes from hangsAt's entry
    // to its exit.
    void rerootRun(std::uint32_t below, std::uint32_t hangsAt, std::uint32_t entering);
    // Links that run of that many nodes into the ring right after the
    // node's entry token and labels it.
    void hangRunAfter(std::uint32_t node, std::uint32_t root, std::uint32_t nodes);
    // Gives the tour's tokens from the sentinel on labels spread evenly.
    void spreadLabels();
    // After an exchange whose moving subtree is the larger side of a tree
    // of every node: that subtree becomes the tree, and the rest hangs from
    // it by the entering edge.
    void rootBelow(std::uint32_t below, std::uint32_t above, std::uint32_t hangsAt, std::uint32_t parent,
                   const NEdge* entering);
    // Spreads the labels of a subtree around the node, or of the whole tour.
    void spreadAround(std::uint32_t node);
    NEdge* leavingEdge();
    // Keeps every tree edge whose cut value is negative in negativeCuts_.
    void queueIfNegative(std::size_t edge);
    void queueAllNegative();
    NEdge* enteringEdge(NEdge* leaving);
    void exchange(NEdge* leaving, NEdge* entering);
    bool updateTree(NEdge* leaving, NEdge* entering, const Cut& cut);
    void renumberTree();
    // Marks the edge as a tree edge or not, keeping the tree edge lists.
    void setInTree(std::size_t edge, bool inTree);
    void reattachLeafSubtrees();
    std::vector<std::int64_t> normalizeLayers();
    void balanceLayers(std::vector<std::int64_t>& filling);
    std::pair<std::int64_t, std::int64_t> minimalSpans(NNode* node);
    void releaseWorkingState();

    static std::int64_t slack(const NEdge* edge) { return edge->target->layer - edge->source->layer - edge->delta; }
    static std::size_t index(const NNode* node) { return static_cast<std::size_t>(node->internalId); }
    static std::size_t index(const NEdge* edge) { return static_cast<std::size_t>(edge->internalId); }

    // Working state, from prepare to releaseWorkingState. Per-node arrays are
    // indexed by internalId, per-edge arrays by the edge's internalId.
    std::vector<NEdge*> edges_;
    std::vector<NNode*> sources_;
    std::vector<char> edgeVisited_;
    std::vector<double> cutvalue_;
    std::vector<std::pair<NNode*, NEdge*>> subtreeNodesStack_;
    // The tree edge to each node's parent (towards the first node), and the
    // number of nodes in each node's subtree.
    std::vector<std::int64_t> parentEdge_;
    std::vector<std::uint32_t> size_;
    // The tree as a tour: node i is entered at token 2 i and left at token
    // 2 i + 1, and every subtree's tokens follow each other. The tokens form
    // a ring through the sentinel token 2 n, and their labels grow along it
    // with gaps between them, so that an exchange that hangs a subtree
    // elsewhere labels only that subtree's tokens anew; a node the tree does
    // not reach has label 0. A node lies in the subtree of another when its
    // entry label lies within the other's two labels.
    std::vector<std::uint64_t> label_;
    std::vector<std::uint32_t> nextToken_;
    std::vector<std::uint32_t> prevToken_;
    std::vector<std::uint32_t> tour_;
    std::vector<TourFrame> tourFrames_;
    // The nodes of the smaller side of the last leaving edge's cut, while
    // the tree stays as it is.
    std::vector<std::uint32_t> side_;
    // The path of a subtree turned around, from its new root, with the
    // ends of the runs of each node's other children before and after the
    // path's next node.
    struct RerootStep {
        std::uint32_t node;
        std::uint32_t beforeFrom;
        std::uint32_t beforeTo;
        std::uint32_t afterFrom;
        std::uint32_t afterTo;
    };
    std::vector<RerootStep> reroot_;
    const NEdge* sideOf_ = nullptr;
    bool sideIsBelow_ = false;
    // Incident edges per node (connectedEdges order) as flat arrays: edge
    // numbers and the numbers of the far ends, node i's from adjStart_[i];
    // and the tree membership of each edge.
    std::vector<std::uint32_t> adjStart_;
    std::vector<std::uint32_t> adjEdge_;
    std::vector<std::uint32_t> adjOther_;
    std::vector<char> adjOutgoing_;
    // Where node i's outgoing edges start within its range.
    std::vector<std::uint32_t> adjOutStart_;
    std::vector<char> inTree_;
    // The tree edges at each node: the first treeDegree_[i] entries from
    // adjStart_[i] of treeEdge_ (edge numbers) and treeOther_ (far ends);
    // treeSlot_[2 e] and [2 e + 1] hold edge e's place at its source and at
    // its target.
    std::vector<std::uint32_t> treeEdge_;
    std::vector<std::uint32_t> treeOther_;
    std::vector<std::uint32_t> treeDegree_;
    std::vector<std::uint32_t> treeSlot_;
    // A min-heap of edge numbers that holds every tree edge with a negative
    // cut value (and maybe edges that have since lost it, dropped when they
    // come to the top): the leaving edge is the lowest-numbered of them, as
    // a scan of all edges in order would find, without that scan per
    // exchange. queued_ marks the numbers in the heap.
    std::vector<std::uint32_t> negativeCuts_;
    std::vector<char> queued_;
    std::int64_t treeSize_ = 0;
    // Reused scratch of the walks.
    std::vector<WalkFrame> walk_;
    std::vector<NNode*> leaves_;
    // While the tree grows: how far it has moved since its nodes joined,
    // and the edges that left the tree (from its nodes) and that lead into
    // it, as min-heaps.
    std::int64_t treeShift_ = 0;
    std::vector<std::pair<std::int64_t, std::uint32_t>> fromTree_;
    std::vector<std::pair<std::int64_t, std::uint32_t>> intoTree_;
    // The edges the last shift made tight (when the queues tell them).
    std::vector<std::uint32_t> tightened_;
    // Once a shift tightens several edges, the tree's tokens stand in the
    // ring (label_, nextToken_, prevToken_) in the order of a walk from the
    // first node, with each node's parent in that walk, until the tree is
    // complete or walked whole again.
    bool ordered_ = false;
    std::vector<std::uint32_t> walkParent_;
    // The tightened edges with where the walk meets them: at that place of
    // the incident edges of their tree end (inside), just before that
    // token, which has that label.
    struct MetEdge {
        std::uint64_t label;
        std::uint32_t place;
        std::uint32_t edge;
        std::uint32_t inside;
        std::uint32_t before;
    };
    std::vector<MetEdge> met_;
    // By edge: its entry in met_ while the places are read, else none.
    std::vector<std::uint32_t> metIndex_;
    // The cut values: how many tree edges of each node still lack one, and
    // which edges have theirs.
    std::vector<std::uint32_t> unknownCuts_;
    std::vector<char> knownCut_;
};

}  // namespace kavel::layered::networksimplex
