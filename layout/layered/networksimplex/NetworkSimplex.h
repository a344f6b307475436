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
    struct NumberingFrame {
        std::uint32_t node;
        std::uint32_t next;
        std::int64_t lowest;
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
    NEdge* minimalSlackEdge(bool& alone) const;
    // Adds the edge made tight by that shift and grows the tree on from its
    // new end; answers the number of nodes added.
    std::int64_t growAcross(NEdge* edge);
    std::int64_t numberPostorder(NNode* root);
    void computeCutValues();
    // The numbering around a tree edge, to tell the sides of its cut.
    struct Cut {
        std::int64_t lowSource = 0, poSource = 0, lowTarget = 0, poTarget = 0;
        // Whether a node of this postorder number lies on the target's side.
        bool targetSide(std::int64_t po) const {
            const bool inSource = lowSource <= po && po <= poSource;
            const bool inTarget = lowTarget <= po && po <= poTarget;
            if (inSource && inTarget) return poSource >= poTarget;
            return poSource < poTarget;
        }
    };
    Cut cutOf(const NEdge* tree) const;
    NEdge* leavingEdge();
    // Keeps every tree edge whose cut value is negative in negativeCuts_.
    void queueIfNegative(std::size_t edge);
    void queueAllNegative();
    NEdge* enteringEdge(NEdge* leaving) const;
    void exchange(NEdge* leaving, NEdge* entering);
    bool updateTree(NEdge* leaving, NEdge* entering);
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
    std::int64_t postOrder_ = 0;
    std::vector<std::int64_t> poID_;
    std::vector<std::int64_t> lowestPoID_;
    std::vector<double> cutvalue_;
    std::vector<std::pair<NNode*, NEdge*>> subtreeNodesStack_;
    // The tree edge to each node's parent (towards the first node), and the
    // node of each postorder number.
    std::vector<std::int64_t> parentEdge_;
    std::vector<NNode*> nodeAtPo_;
    // Incident edges per node (connectedEdges order) as flat arrays: edge
    // numbers and the numbers of the far ends, node i's from adjStart_[i];
    // and the tree membership of each edge.
    std::vector<std::uint32_t> adjStart_;
    std::vector<std::uint32_t> adjEdge_;
    std::vector<std::uint32_t> adjOther_;
    std::vector<char> adjOutgoing_;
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
    std::vector<NumberingFrame> frames_;
    std::vector<NNode*> leaves_;
};

}  // namespace kavel::layered::networksimplex
