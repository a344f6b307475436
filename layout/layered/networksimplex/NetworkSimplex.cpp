#include "layout/layered/networksimplex/NetworkSimplex.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "layout/core/KernelSupport.h"

namespace kavel::layered::networksimplex {

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
// Balancing moves nodes within the room their edges leave; a layer range
// beyond this (edges of enormous minimal length) is left unbalanced rather
// than counted in a table of that size.
constexpr std::int64_t kMaxFillingLength = std::int64_t{1} << 24;
// The range of the tour's labels: room for gaps of at least 2^27 between
// the two tokens of each of up to 2^33 nodes.
constexpr std::uint64_t kLabelRange = std::uint64_t{1} << 62;

}  // namespace

void NetworkSimplex::solve() {
    BasicProgressMonitor monitor;
    solve(monitor);
}

void NetworkSimplex::solve(IVazProgressMonitor& monitor) {
    monitor.startTask("Network simplex", 1);
    if (!graph || graph->nodes.empty()) {
        monitor.finishTask();
        return;
    }
    for (NNode* node : graph->nodes) node->layer = 0;
    // The walks index arrays by the elements' numbers: a graph whose edges
    // lead outside it, or that lists a node twice, is left at layer 0
    // rather than read out of bounds.
    if (!wellFormed()) {
        monitor.finishTask();
        return;
    }

    const auto nodeCount = static_cast<std::int64_t>(graph->nodes.size());
    if (nodeCount >= subtreeRemovalThreshold) removeLeafSubtrees();
    prepare();
    buildFeasibleTree();

    NEdge* leaving = leavingEdge();
    for (std::int64_t count = 0; leaving && count < iterationLimit; ++count) {
        checkCancellation();
        NEdge* entering = enteringEdge(leaving);
        // Only negative weights leave no entering edge; the tree would not
        // change and the same edge would leave again.
        if (entering == leaving) break;
        exchange(leaving, entering);
        leaving = leavingEdge();
    }

    if (nodeCount >= subtreeRemovalThreshold) reattachLeafSubtrees();
    std::vector<std::int64_t> filling = normalizeLayers();
    if (balance) balanceLayers(filling);
    releaseWorkingState();
    monitor.finishTask();
}

bool NetworkSimplex::wellFormed() {
    std::vector<NNode*>& nodes = graph->nodes;
    const auto n = static_cast<std::int64_t>(nodes.size());
    for (std::int64_t i = 0; i < n; ++i) nodes[static_cast<std::size_t>(i)]->internalId = i;
    auto member = [&](const NNode* node) {
        return node && node->internalId >= 0 && node->internalId < n && nodes[index(node)] == node;
    };
    for (NNode* node : nodes) {
        if (!member(node)) return false;
        for (const NEdge* edge : node->outgoingEdges) {
            if (edge->source != node || !member(edge->target) || edge->target == node) return false;
        }
        for (const NEdge* edge : node->incomingEdges) {
            if (edge->target != node || !member(edge->source) || edge->source == node) return false;
        }
    }
    return true;
}

void NetworkSimplex::removeLeafSubtrees() {
    std::vector<NNode*>& nodes = graph->nodes;
    subtreeNodesStack_.clear();
    // A leaf's edge leaves the list of the node at its far end; the leaf
    // keeps it. Those lists are shortened in one pass at the end, keeping the
    // order of what stays as removing one edge at a time would: a hub losing
    // its leaves one by one would otherwise shift its list once per leaf.
    // Meanwhile each node counts the edges it still has, and an edge that
    // left its far end's list is marked through its internal id, which
    // prepare() numbers afresh, with the end that is the leaf. A node is
    // taken once at most, before its own edge is marked, so a mark on an
    // edge of its lists always means the edge has left them, and at a far
    // end the edge's leaf is the other end.
    constexpr std::int64_t kLeafIsSource = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kLeafIsTarget = kLeafIsSource + 1;
    std::vector<std::size_t> live(nodes.size());
    ArrayDeque<NNode*> queue;
    for (NNode* node : nodes) {
        for (NEdge* edge : node->incomingEdges) edge->internalId = 0;
        live[index(node)] = node->incomingEdges.count() + node->outgoingEdges.count();
        if (live[index(node)] == 1) queue.append(node);
    }
    auto removed = [](const NEdge* edge) { return edge->internalId <= kLeafIsTarget; };
    auto firstLeft = [&](const ChangeAwareArrayList<NEdge>& edges) -> NEdge* {
        for (NEdge* edge : edges) {
            if (!removed(edge)) return edge;
        }
        return nullptr;
    };
    // 1 for a detached leaf, 2 for a far end that lost an edge (a node may
    // be both: its own edge then stays in its lists).
    constexpr char kDetached = 1;
    constexpr char kLostEdge = 2;
    std::vector<char> state(nodes.size(), 0);
    while (!queue.isEmpty()) {
        cancellationPoint();
        NNode* node = queue.removeFirst();
        if (live[index(node)] == 0) continue;
        NEdge* incoming = firstLeft(node->incomingEdges);
        NEdge* edge = incoming ? incoming : firstLeft(node->outgoingEdges);
        NNode* other = edge->otherEnd(node);
        edge->internalId = incoming ? kLeafIsTarget : kLeafIsSource;
        state[index(other)] |= kLostEdge;
        if (--live[index(other)] == 1) queue.append(other);
        subtreeNodesStack_.emplace_back(node, edge);
        state[index(node)] |= kDetached;
    }
    // Each far end once; each list in one pass. At a far end, an incoming
    // edge left when its leaf is its source, an outgoing one when its leaf
    // is its target; the far end's own edge, if it is a leaf too, stays.
    for (NNode* node : nodes) {
        if (!(state[index(node)] & kLostEdge)) continue;
        node->incomingEdges.removeIf([](const NEdge* edge) { return edge->internalId == kLeafIsSource; });
        node->outgoingEdges.removeIf([](const NEdge* edge) { return edge->internalId == kLeafIsTarget; });
    }
    for (const auto& [node, edge] : subtreeNodesStack_) edge->internalId = 0;
    std::erase_if(nodes, [&](const NNode* node) { return (state[index(node)] & kDetached) != 0; });
}

void NetworkSimplex::prepare() {
    std::vector<NNode*>& nodes = graph->nodes;
    const std::size_t n = nodes.size();
    sources_.clear();
    edges_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        cancellationPoint();
        NNode* node = nodes[i];
        node->treeNode = false;
        node->internalId = static_cast<std::int64_t>(i);
        if (node->incomingEdges.isEmpty()) sources_.push_back(node);
        edges_.insert(edges_.end(), node->outgoingEdges.begin(), node->outgoingEdges.end());
    }
    for (std::size_t j = 0; j < edges_.size(); ++j) {
        edges_[j]->internalId = static_cast<std::int64_t>(j);
        edges_[j]->treeEdge = false;
    }
    if (cutvalue_.size() < edges_.size()) cutvalue_.assign(edges_.size(), 0.0);
    edgeVisited_.assign(edges_.size(), 0);
    parentEdge_.assign(n, -1);
    size_.assign(n, 0);
    label_.assign(2 * n + 1, 0);
    nextToken_.assign(2 * n + 1, 0);
    prevToken_.assign(2 * n + 1, 0);
    sideOf_ = nullptr;
    // The incident edges of every node in connectedEdges order, as flat
    // index arrays: the tree walks after each exchange read these instead
    // of chasing edge objects.
    inTree_.assign(edges_.size(), 0);
    negativeCuts_.clear();
    queued_.assign(edges_.size(), 0);
    adjStart_.assign(n + 1, 0);
    adjOutStart_.assign(n, 0);
    adjEdge_.clear();
    adjOther_.clear();
    adjOutgoing_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        adjStart_[i] = static_cast<std::uint32_t>(adjEdge_.size());
        // The order of connectedEdges: incoming, then outgoing.
        for (const NEdge* edge : nodes[i]->incomingEdges) {
            adjEdge_.push_back(static_cast<std::uint32_t>(edge->internalId));
            adjOther_.push_back(static_cast<std::uint32_t>(edge->source->internalId));
            adjOutgoing_.push_back(0);
        }
        adjOutStart_[i] = static_cast<std::uint32_t>(adjEdge_.size());
        for (const NEdge* edge : nodes[i]->outgoingEdges) {
            adjEdge_.push_back(static_cast<std::uint32_t>(edge->internalId));
            adjOther_.push_back(static_cast<std::uint32_t>(edge->target->internalId));
            adjOutgoing_.push_back(1);
        }
    }
    adjStart_[n] = static_cast<std::uint32_t>(adjEdge_.size());
    treeEdge_.assign(adjEdge_.size(), 0);
    treeOther_.assign(adjEdge_.size(), 0);
    treeDegree_.assign(n, 0);
    treeSlot_.assign(2 * edges_.size(), 0);
}

// The tree edges of every node are kept at the front of the node's range in
// treeEdge_ and treeOther_ (in no particular order), so that the numbering
// walks only them: which node gets which number does not matter, only that
// every subtree gets a contiguous run.
void NetworkSimplex::setInTree(std::size_t edge, bool inTree) {
    if ((inTree_[edge] != 0) == inTree) return;
    inTree_[edge] = inTree ? 1 : 0;
    const NEdge* e = edges_[edge];
    const std::uint32_t ends[2] = {static_cast<std::uint32_t>(index(e->source)),
                                   static_cast<std::uint32_t>(index(e->target))};
    for (int side = 0; side < 2; ++side) {
        const std::uint32_t node = ends[side];
        const std::uint32_t start = adjStart_[node];
        std::uint32_t& slot = treeSlot_[2 * edge + static_cast<std::size_t>(side)];
        if (inTree) {
            slot = start + treeDegree_[node]++;
            treeEdge_[slot] = static_cast<std::uint32_t>(edge);
            treeOther_[slot] = ends[1 - side];
        } else {
            // The last tree edge of the node takes the freed place.
            const std::uint32_t last = start + --treeDegree_[node];
            if (slot != last) {
                const std::uint32_t moved = treeEdge_[last];
                treeEdge_[slot] = moved;
                treeOther_[slot] = treeOther_[last];
                const NEdge* m = edges_[moved];
                treeSlot_[2 * moved + (index(m->source) == node ? 0 : 1)] = slot;
            }
        }
    }
}

void NetworkSimplex::initialLayering(const std::vector<NNode*>& roots) {
    const std::vector<NNode*>& nodes = graph->nodes;
    std::vector<std::size_t> pending(nodes.size());
    for (const NNode* node : nodes) pending[index(node)] = node->incomingEdges.count();
    ArrayDeque<NNode*> queue;
    for (NNode* root : roots) queue.append(root);
    while (!queue.isEmpty()) {
        cancellationPoint();
        NNode* node = queue.removeFirst();
        for (NEdge* edge : node->outgoingEdges) {
            NNode* target = edge->target;
            if (!target) continue;
            target->layer = std::max(target->layer, node->layer + edge->delta);
            if (--pending[index(target)] == 0) queue.append(target);
        }
    }
}

void NetworkSimplex::buildFeasibleTree() {
    initialLayering(sources_);
    if (edges_.empty()) return;
    std::vector<NNode*>& nodes = graph->nodes;
    NNode* first = nodes.front();
    const auto nodeCount = static_cast<std::int64_t>(nodes.size());
    std::fill(edgeVisited_.begin(), edgeVisited_.end(), 0);
    treeShift_ = 0;
    fromTree_.clear();
    intoTree_.clear();
    ordered_ = false;
    std::int64_t treeCount = growTightTree(first);
    while (true) {
        checkCancellation();
        if (treeCount >= nodeCount) break;
        bool alone = false;
        NEdge* edge = minimalSlackEdge(alone);
        // No edge touches the tree: it spans the first node's component only.
        if (!edge) break;
        std::int64_t shift = treeSlack(edge);
        if (edge->target->treeNode) shift = -shift;
        treeShift_ += shift;
        if (alone) {
            treeCount += growAcross(edge);
        } else if (!tightened_.empty()) {
            treeCount += growAcrossInWalkOrder();
        } else {
            ordered_ = false;
            std::fill(edgeVisited_.begin(), edgeVisited_.end(), 0);
            treeCount = growTightTree(first);
        }
    }
    for (NNode* node : nodes) {
        if (node->treeNode) node->layer += treeShift_;
    }
    treeShift_ = 0;
    ordered_ = false;
    renumberTree();
}

// A walk of the whole tree from the first node after a shift that made
// several edges between the tree and the rest tight meets them in its own
// order: at each node it follows the node's edges in list order, and a
// tree edge to a child takes it through the child's whole subtree before
// the node's next edge. Each tightened edge whose outside end is still
// outside when the walk meets it joins the tree, and the walk grows on
// from that end (as growAcross argues, finding nothing else in the old
// tree). Growing across the tightened edges in that order, each from its
// new end, adds the same edges in the same order, so the tree, its edge
// lists and the queues come out as that walk leaves them, at the cost of
// the new part and the tightened edges' ends instead of the whole tree.
std::int64_t NetworkSimplex::growAcrossInWalkOrder() {
    if (!ordered_) orderTree();
    constexpr auto none = std::numeric_limits<std::uint32_t>::max();
    met_.clear();
    for (const std::uint32_t e : tightened_) {
        const NEdge* edge = edges_[e];
        const auto inside = static_cast<std::uint32_t>(index(edge->source->treeNode ? edge->source : edge->target));
        met_.push_back({0, 0, e, inside, 0});
    }
    // Where the walk meets each edge: one pass from the end of each tree
    // end's incident edges, keeping the entry of the child hanging by the
    // nearest later tree edge (or the node's exit), so that a node with
    // many tightened edges is read once, not once for each.
    if (metIndex_.size() != edges_.size()) metIndex_.assign(edges_.size(), none);
    std::sort(met_.begin(), met_.end(), [](const MetEdge& a, const MetEdge& b) { return a.inside < b.inside; });
    for (std::size_t i = 0; i < met_.size(); ++i) metIndex_[met_[i].edge] = static_cast<std::uint32_t>(i);
    for (std::size_t from = 0; from < met_.size();) {
        const std::uint32_t node = met_[from].inside;
        std::size_t to = from;
        while (to < met_.size() && met_[to].inside == node) ++to;
        std::uint32_t next = 2 * node + 1;
        for (std::uint32_t k = adjStart_[node + 1]; k-- > adjStart_[node];) {
            const std::uint32_t e = adjEdge_[k];
            if (metIndex_[e] != none) {
                MetEdge& m = met_[metIndex_[e]];
                m.place = k;
                m.before = next;
                m.label = label_[next];
            } else if (inTree_[e] && walkParent_[adjOther_[k]] == node) {
                next = 2 * adjOther_[k];
            }
        }
        from = to;
    }
    for (const MetEdge& m : met_) metIndex_[m.edge] = none;
    // Two edges before one token leave the same node: its list decides.
    std::sort(met_.begin(), met_.end(), [](const MetEdge& a, const MetEdge& b) {
        return a.label != b.label ? a.label < b.label : a.place < b.place;
    });
    // No growth changes where a later edge is met: a new part hangs from
    // its own edge's tree end, before the same token only when it comes
    // earlier in that end's list.
    std::int64_t count = 0;
    for (const MetEdge& m : met_) {
        NEdge* edge = edges_[m.edge];
        if (edge->source->treeNode && edge->target->treeNode) continue;
        count += growAcross(edge, m.before);
    }
    return count;
}

std::uint32_t NetworkSimplex::placeAt(std::uint32_t node, std::uint32_t edge) const {
    std::uint32_t k = adjStart_[node];
    while (adjEdge_[k] != edge) ++k;
    return k;
}

std::uint32_t NetworkSimplex::tokenAfter(std::uint32_t node, std::uint32_t place) const {
    for (std::uint32_t k = place + 1, end = adjStart_[node + 1]; k < end; ++k) {
        if (inTree_[adjEdge_[k]] && walkParent_[adjOther_[k]] == node) return 2 * adjOther_[k];
    }
    return 2 * node + 1;
}

void NetworkSimplex::orderTree() {
    // The tokens of the tree in the order of a walk from the first node:
    // node i entered at 2 i and left at 2 i + 1, each node's children in
    // the order of its edge list.
    const std::size_t n = graph->nodes.size();
    const auto none = static_cast<std::uint32_t>(n);
    walkParent_.assign(n, none);
    tour_.clear();
    const auto root = static_cast<std::uint32_t>(index(graph->nodes.front()));
    tourFrames_.clear();
    tourFrames_.push_back({root, adjStart_[root], 0});
    tour_.push_back(2 * root);
    while (!tourFrames_.empty()) {
        TourFrame& frame = tourFrames_.back();
        const std::uint32_t node = frame.node;
        const std::uint32_t end = adjStart_[node + 1];
        bool descend = false;
        std::uint32_t child = 0;
        while (frame.next < end) {
            const std::uint32_t k = frame.next++;
            const std::uint32_t other = adjOther_[k];
            if (inTree_[adjEdge_[k]] && other != walkParent_[node]) {
                child = other;
                descend = true;
                break;
            }
        }
        if (descend) {
            walkParent_[child] = node;
            tour_.push_back(2 * child);
            tourFrames_.push_back({child, adjStart_[child], 0});
            continue;
        }
        tour_.push_back(2 * node + 1);
        tourFrames_.pop_back();
    }
    const auto sentinel = static_cast<std::uint32_t>(2 * n);
    linkTour(sentinel, sentinel);
    spreadRing(tour_.size());
    ordered_ = true;
}

void NetworkSimplex::spreadRing(std::size_t tokens) {
    const auto sentinel = static_cast<std::uint32_t>(2 * graph->nodes.size());
    const std::uint64_t step = kLabelRange / (static_cast<std::uint64_t>(tokens) + 1);
    std::uint64_t label = 0;
    for (std::uint32_t token = nextToken_[sentinel]; token != sentinel; token = nextToken_[token]) {
        label += step;
        label_[token] = label;
    }
}

void NetworkSimplex::insertTour(std::uint32_t before) {
    // The new part's tokens (in tour_) go just before the token, on labels
    // spread over the gap. Without room there, the labels of a window
    // around it are spread anew, the window doubling until its range
    // leaves gaps of kSpreadGap (the whole ring at most): growths that keep
    // landing in one place relabel a region, not the tree, each time.
    const auto sentinel = static_cast<std::uint32_t>(2 * graph->nodes.size());
    constexpr std::uint64_t kSpreadGap = std::uint64_t{1} << 10;
    std::uint32_t low = prevToken_[before];
    std::uint32_t high = before;
    linkTour(low, high);
    auto range = [&] { return (high == sentinel ? kLabelRange : label_[high]) - (low == sentinel ? 0 : label_[low]); };
    std::uint64_t inside = tour_.size();
    if (range() / (inside + 1) == 0) {
        while (range() / (inside + 1) < kSpreadGap && (low != sentinel || high != sentinel)) {
            for (std::uint64_t k = inside; k > 0 && low != sentinel; --k, ++inside) low = prevToken_[low];
            for (std::uint64_t k = inside; k > 0 && high != sentinel; --k, ++inside) high = nextToken_[high];
        }
    }
    const std::uint64_t step = range() / (inside + 1);
    std::uint64_t label = low == sentinel ? 0 : label_[low];
    for (std::uint32_t token = nextToken_[low]; token != high; token = nextToken_[token]) {
        label += step;
        label_[token] = label;
    }
}

// After a shift that made this edge the only tight one between the tree and
// the rest, a walk of the whole tree from the first node would add this
// edge where it meets it and then walk on from the edge's new end, adding
// the tight edges to nodes outside the tree, before it goes on through the
// old tree, where it finds nothing more to add: every other edge leaving
// the old tree still has slack, and the old tree's own edges stay tight as
// the whole tree moved. Walking from the new end alone adds the same edges
// in the same order, at the cost of the new part instead of the whole tree.
// Edges marked by earlier walks are edges of tree nodes, and from a new node
// such an edge leads into the tree, where nothing is added either way.
std::int64_t NetworkSimplex::growAcross(NEdge* edge, std::uint32_t before) {
    NNode* outside = edge->source->treeNode ? edge->target : edge->source;
    NNode* inside = edge->otherEnd(outside);
    // While the tree's tokens are in walk order, the new part's go where
    // the walk meets the edge.
    if (ordered_) {
        const auto from = static_cast<std::uint32_t>(index(inside));
        if (before == kNoToken) before = tokenAfter(from, placeAt(from, static_cast<std::uint32_t>(index(edge))));
        walkParent_[index(outside)] = from;
        tour_.clear();
    }
    edgeVisited_[index(edge)] = 1;
    edge->treeEdge = true;
    setInTree(index(edge), true);
    const std::int64_t count = growTightTree(outside);
    if (ordered_) insertTour(before);
    return count;
}

std::int64_t NetworkSimplex::growTightTree(NNode* root) {
    // Depth first, as deep as the tree: an explicit stack that follows the
    // edges in the same order as the recursive walk would. The walk reads
    // the flat incident-edge arrays: it runs again after every shift.
    const std::vector<NNode*>& nodes = graph->nodes;
    std::int64_t count = 0;
    walk_.clear();
    auto enter = [&](NNode* node) {
        if (!node->treeNode) join(node);
        ++count;
        if (ordered_) {
            if (!walk_.empty()) walkParent_[index(node)] = static_cast<std::uint32_t>(index(walk_.back().node));
            tour_.push_back(2 * static_cast<std::uint32_t>(index(node)));
        }
        walk_.push_back({node, adjStart_[index(node)]});
    };
    enter(root);
    while (!walk_.empty()) {
        WalkFrame& frame = walk_.back();
        if (frame.next >= adjStart_[index(frame.node) + 1]) {
            if (ordered_) tour_.push_back(2 * static_cast<std::uint32_t>(index(frame.node)) + 1);
            walk_.pop_back();
            continue;
        }
        const std::size_t k = frame.next++;
        const std::uint32_t e = adjEdge_[k];
        if (edgeVisited_[e]) continue;
        edgeVisited_[e] = 1;
        NEdge* edge = edges_[e];
        NNode* other = nodes[adjOther_[k]];
        if (edge->treeEdge) {
            enter(other);
        } else if (!other->treeNode && treeSlack(edge) == 0) {
            edge->treeEdge = true;
            setInTree(e, true);
            enter(other);
        }
    }
    return count;
}

void NetworkSimplex::join(NNode* node) {
    // The node's layer from now on counts from the tree's shift; its edges
    // to nodes outside the tree enter the queue of their direction, keyed
    // by what their slack is without the shift.
    node->layer -= treeShift_;
    node->treeNode = true;
    const std::vector<NNode*>& nodes = graph->nodes;
    const auto i = static_cast<std::uint32_t>(index(node));
    for (std::uint32_t k = adjStart_[i], end = adjStart_[i + 1]; k < end; ++k) {
        const NNode* other = nodes[adjOther_[k]];
        if (other->treeNode) continue;
        const NEdge* edge = edges_[adjEdge_[k]];
        if (adjOutgoing_[k]) {
            fromTree_.emplace_back(other->layer - node->layer - edge->delta, adjEdge_[k]);
            std::push_heap(fromTree_.begin(), fromTree_.end(), std::greater<>());
        } else {
            intoTree_.emplace_back(node->layer - other->layer - edge->delta, adjEdge_[k]);
            std::push_heap(intoTree_.begin(), intoTree_.end(), std::greater<>());
        }
    }
}

NEdge* NetworkSimplex::minimalSlackEdge(bool& alone) {
    // The edges between the tree and the rest, by direction, in queues of
    // (slack without the tree's shift, edge number): the shift moves every
    // slack of one direction alike, so each queue's first live entry is the
    // lowest-numbered edge of least slack in its direction, as a scan of
    // all edges in order finds it. Entries whose far end has since joined
    // the tree are dropped when they come to the front.
    auto live = [this](std::vector<std::pair<std::int64_t, std::uint32_t>>& queue) {
        while (!queue.empty()) {
            const NEdge* edge = edges_[queue.front().second];
            if (edge->source->treeNode != edge->target->treeNode) return true;
            std::pop_heap(queue.begin(), queue.end(), std::greater<>());
            queue.pop_back();
        }
        return false;
    };
    alone = false;
    const bool hasFrom = live(fromTree_);
    const bool hasInto = live(intoTree_);
    if (!hasFrom && !hasInto) return nullptr;
    const std::int64_t fromSlack = hasFrom ? fromTree_.front().first - treeShift_ : 0;
    const std::int64_t intoSlack = hasInto ? intoTree_.front().first + treeShift_ : 0;
    const bool takeFrom = hasFrom && (!hasInto || fromSlack < intoSlack ||
                                      (fromSlack == intoSlack && fromTree_.front().second < intoTree_.front().second));
    std::vector<std::pair<std::int64_t, std::uint32_t>>& queue = takeFrom ? fromTree_ : intoTree_;
    const std::int64_t bestSlack = takeFrom ? fromSlack : intoSlack;
    // A layering that leaves an edge shorter than its minimal length (only
    // a graph with a cycle) gets the full scan, which also counts the edges
    // without slack in that case.
    tightened_.clear();
    if (bestSlack < 0) return minimalSlackEdgeByScan(alone);
    const std::pair<std::int64_t, std::uint32_t> best = queue.front();
    // With slack, no edge between the tree and the rest is tight; the
    // shift makes tight exactly the live entries of the best one's
    // direction that tie it, and the best edge is alone when no other
    // does. They leave the queue: once the tree has grown across them
    // both their ends are in it, and the queue would drop them anyway.
    if (bestSlack > 0) {
        while (live(queue) && queue.front().first == best.first) {
            tightened_.push_back(queue.front().second);
            std::pop_heap(queue.begin(), queue.end(), std::greater<>());
            queue.pop_back();
        }
        alone = tightened_.size() == 1;
    }
    return edges_[best.second];
}

NEdge* NetworkSimplex::minimalSlackEdgeByScan(bool& alone) const {
    NEdge* best = nullptr;
    std::int64_t bestSlack = 0;
    // Edges of the least slack so far, by whether the tree holds their
    // source; and edges without slack (after a full walk there are none).
    std::int64_t leastFromTree = 0;
    std::int64_t leastIntoTree = 0;
    std::int64_t tight = 0;
    for (NEdge* edge : edges_) {
        if (!edge->source || !edge->target) continue;
        if (edge->source->treeNode == edge->target->treeNode) continue;
        const std::int64_t s = treeSlack(edge);
        if (s == 0) ++tight;
        if (!best || s < bestSlack) {
            best = edge;
            bestSlack = s;
            leastFromTree = 0;
            leastIntoTree = 0;
        }
        if (s == bestSlack) ++(edge->source->treeNode ? leastFromTree : leastIntoTree);
    }
    // Shifting the tree by the best edge's slack makes exactly the edges of
    // that slack that leave the tree the same way tight (the others gain
    // slack): the best edge alone when it is the only one.
    alone = best && tight == 0 && (best->source->treeNode ? leastFromTree : leastIntoTree) == 1;
    return best;
}

void NetworkSimplex::renumberTree() {
    numberPostorder(graph->nodes.front());
    computeCutValues();
}

void NetworkSimplex::numberPostorder(NNode* root) {
    std::fill(parentEdge_.begin(), parentEdge_.end(), -1);
    std::fill(label_.begin(), label_.end(), 0);
    sideOf_ = nullptr;
    tour_.clear();
    walkTour(static_cast<std::uint32_t>(index(root)), -1);
    treeSize_ = static_cast<std::int64_t>(tour_.size() / 2);
    // The ring: the sentinel, then the tour.
    const auto sentinel = static_cast<std::uint32_t>(2 * graph->nodes.size());
    linkTour(sentinel, sentinel);
    spreadLabels();
}

void NetworkSimplex::linkTour(std::uint32_t from, std::uint32_t to) {
    std::uint32_t previous = from;
    for (const std::uint32_t token : tour_) {
        nextToken_[previous] = token;
        prevToken_[token] = previous;
        previous = token;
    }
    nextToken_[previous] = to;
    prevToken_[to] = previous;
}

void NetworkSimplex::hangTourAfter(std::uint32_t node) {
    const std::uint32_t entry = 2 * node;
    const std::uint32_t next = nextToken_[entry];
    linkTour(entry, next);
    // Evenly through the gap the tour goes into; a gap too small for it
    // spreads the labels around the node instead.
    const std::uint64_t step = (label_[next] - label_[entry]) / (tour_.size() + 1);
    if (step == 0) {
        spreadAround(node);
        return;
    }
    std::uint64_t label = label_[entry];
    for (const std::uint32_t token : tour_) {
        label += step;
        label_[token] = label;
    }
}

void NetworkSimplex::walkTour(std::uint32_t root, std::int64_t via) {
    // A walk of the tree: the only tree edge at a node that the walk has
    // already taken is the one it came in by.
    parentEdge_[root] = via;
    tourFrames_.clear();
    tourFrames_.push_back({root, adjStart_[root], 1});
    tour_.push_back(2 * root);
    while (!tourFrames_.empty()) {
        TourFrame& frame = tourFrames_.back();
        const std::uint32_t node = frame.node;
        const std::int64_t parent = parentEdge_[node];
        const std::uint32_t end = adjStart_[node] + treeDegree_[node];
        bool descend = false;
        std::uint32_t child = 0;
        while (frame.next < end) {
            const std::uint32_t k = frame.next++;
            const std::uint32_t edge = treeEdge_[k];
            if (static_cast<std::int64_t>(edge) != parent) {
                child = treeOther_[k];
                parentEdge_[child] = edge;
                descend = true;
                break;
            }
        }
        if (descend) {
            tour_.push_back(2 * child);
            tourFrames_.push_back({child, adjStart_[child], 1});
            continue;
        }
        tour_.push_back(2 * node + 1);
        const std::uint32_t size = frame.size;
        size_[node] = size;
        tourFrames_.pop_back();
        if (!tourFrames_.empty()) tourFrames_.back().size += size;
    }
}

void NetworkSimplex::spreadLabels() {
    const auto sentinel = static_cast<std::uint32_t>(2 * graph->nodes.size());
    const std::uint64_t step = kLabelRange / (2 * static_cast<std::uint64_t>(treeSize_) + 1);
    std::uint64_t label = 0;
    for (std::uint32_t token = nextToken_[sentinel]; token != sentinel; token = nextToken_[token]) {
        label += step;
        label_[token] = label;
    }
}

void NetworkSimplex::computeCutValues() {
    // From every leaf of the tree inwards: a node with one tree edge whose
    // cut value is still unknown gives that edge its value from its other
    // edges, in the order of its incident edges (incoming, then outgoing).
    const std::vector<NNode*>& nodes = graph->nodes;
    const std::size_t n = nodes.size();
    unknownCuts_.assign(n, 0);
    knownCut_.assign(edges_.size(), 0);
    leaves_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        unknownCuts_[i] = treeDegree_[i];
        if (treeDegree_[i] == 1) leaves_.push_back(nodes[i]);
    }
    for (NNode* leaf : leaves_) {
        auto node = static_cast<std::uint32_t>(index(leaf));
        while (unknownCuts_[node] == 1) {
            std::uint32_t treeIndex = 0;
            for (std::uint32_t k = adjStart_[node], end = adjStart_[node + 1]; k < end; ++k) {
                const std::uint32_t e = adjEdge_[k];
                if (inTree_[e] && !knownCut_[e]) {
                    treeIndex = e;
                    break;
                }
            }
            const NEdge* tree = edges_[treeIndex];
            const NNode* self = nodes[node];
            double value = tree->weight;
            for (std::uint32_t k = adjStart_[node], end = adjStart_[node + 1]; k < end; ++k) {
                const std::uint32_t e = adjEdge_[k];
                if (e == treeIndex) continue;
                const NEdge* edge = edges_[e];
                if (inTree_[e]) {
                    const double part = cutvalue_[e] - edge->weight;
                    if (edge->source == tree->source || edge->target == tree->target) {
                        value -= part;
                    } else {
                        value += part;
                    }
                } else if (self == tree->source) {
                    value += edge->source == self ? edge->weight : -edge->weight;
                } else {
                    value += edge->source == self ? -edge->weight : edge->weight;
                }
            }
            cutvalue_[treeIndex] = value;
            knownCut_[treeIndex] = 1;
            const auto source = static_cast<std::uint32_t>(index(tree->source));
            const auto target = static_cast<std::uint32_t>(index(tree->target));
            --unknownCuts_[source];
            --unknownCuts_[target];
            node = node == source ? target : source;
        }
    }
    queueAllNegative();
}

NEdge* NetworkSimplex::leavingEdge() {
    // The first tree edge in edge order with a negative cut: one input gives
    // one result.
    while (!negativeCuts_.empty()) {
        const std::uint32_t e = negativeCuts_.front();
        if (inTree_[e] && cutvalue_[e] < cutValueThreshold) return edges_[e];
        std::pop_heap(negativeCuts_.begin(), negativeCuts_.end(), std::greater<>());
        negativeCuts_.pop_back();
        queued_[e] = 0;
    }
    return nullptr;
}

void NetworkSimplex::queueIfNegative(std::size_t edge) {
    if (queued_[edge] || !inTree_[edge] || !(cutvalue_[edge] < cutValueThreshold)) return;
    queued_[edge] = 1;
    negativeCuts_.push_back(static_cast<std::uint32_t>(edge));
    std::push_heap(negativeCuts_.begin(), negativeCuts_.end(), std::greater<>());
}

void NetworkSimplex::queueAllNegative() {
    negativeCuts_.clear();
    queued_.assign(edges_.size(), 0);
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        if (inTree_[e] && cutvalue_[e] < cutValueThreshold) {
            queued_[e] = 1;
            negativeCuts_.push_back(static_cast<std::uint32_t>(e));
        }
    }
    // Pushed in increasing order: already a min-heap.
}

NetworkSimplex::Cut NetworkSimplex::cutOf(const NEdge* tree) const {
    Cut cut;
    const auto source = static_cast<std::uint32_t>(index(tree->source));
    const auto target = static_cast<std::uint32_t>(index(tree->target));
    cut.belowIsTarget = parentEdge_[source] != static_cast<std::int64_t>(index(tree));
    cut.below = cut.belowIsTarget ? target : source;
    cut.above = cut.belowIsTarget ? source : target;
    return cut;
}

void NetworkSimplex::collectSmallerSide(const NEdge* tree, const Cut& cut) {
    // Which side is walked changes only the cost: every edge across the cut
    // has one end on either side. The ring holds each subtree's tokens in
    // one run from its root's entry to its exit: the side below the edge is
    // that run, the side above the rest of the ring.
    const std::int64_t count = size_[cut.below];
    sideIsBelow_ = count <= treeSize_ - count;
    side_.clear();
    const std::uint32_t entry = 2 * cut.below;
    const std::uint32_t exit = entry + 1;
    if (sideIsBelow_) {
        for (std::uint32_t token = entry;; token = nextToken_[token]) {
            if ((token & 1) == 0) side_.push_back(token >> 1);
            if (token == exit) break;
        }
    } else {
        const auto sentinel = static_cast<std::uint32_t>(2 * graph->nodes.size());
        for (std::uint32_t token = nextToken_[sentinel]; token != sentinel; token = nextToken_[token]) {
            if (token == entry) {
                token = exit;
            } else if ((token & 1) == 0) {
                side_.push_back(token >> 1);
            }
        }
    }
    sideOf_ = tree;
}

NEdge* NetworkSimplex::enteringEdge(NEdge* leaving) {
    // Every edge across the cut has exactly one end on either side: looking
    // at the edges of the smaller side finds them all, and the least slack
    // with the lowest edge number decides whatever the order of the look.
    const Cut cut = cutOf(leaving);
    collectSmallerSide(leaving, cut);
    const std::vector<NNode*>& nodes = graph->nodes;

    // The entering edge runs the other way from the leaving one: from the
    // side of the leaving edge's target to that of its source. The side's
    // nodes all lie on one side of the cut, so only their outgoing edges
    // (on the target's side) or only their incoming ones (on the source's)
    // can enter, and only the far end's side needs reading.
    const bool sideOnTarget = onTargetSide(cut, side_.front());
    constexpr auto none = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t best = none;
    std::int64_t bestSlack = 0;
    for (const std::uint32_t i : side_) {
        const std::uint32_t from = sideOnTarget ? adjOutStart_[i] : adjStart_[i];
        const std::uint32_t to = sideOnTarget ? adjStart_[i + 1] : adjOutStart_[i];
        for (std::uint32_t k = from; k < to; ++k) {
            const std::uint32_t other = adjOther_[k];
            if (onTargetSide(cut, other) == sideOnTarget) continue;
            const std::uint32_t e = adjEdge_[k];
            const std::int64_t own = nodes[i]->layer;
            const std::int64_t far = nodes[other]->layer;
            const std::int64_t slackOf = (sideOnTarget ? far - own : own - far) - edges_[e]->delta;
            if (best == none || slackOf < bestSlack || (slackOf == bestSlack && e < best)) {
                best = e;
                bestSlack = slackOf;
            }
        }
    }
    return best == none ? leaving : edges_[best];
}

void NetworkSimplex::exchange(NEdge* leaving, NEdge* entering) {
    if (!leaving->treeEdge || entering->treeEdge) return;
    if (!entering->source || !entering->target) return;
    const Cut cut = cutOf(leaving);
    std::int64_t shift = slack(entering);
    if (!onTargetSide(cut, static_cast<std::uint32_t>(index(entering->target)))) shift = -shift;
    std::vector<NNode*>& nodes = graph->nodes;
    if (treeSize_ == static_cast<std::int64_t>(nodes.size())) {
        // Layers only count relative to each other (they are normalised at
        // the end): when the tree holds every node, shifting the smaller
        // side one way equals shifting the other side the other way.
        if (sideOf_ != leaving) collectSmallerSide(leaving, cut);
        const bool movesSource = sideIsBelow_ != cut.belowIsTarget;
        const std::int64_t d = movesSource ? shift : -shift;
        for (const std::uint32_t node : side_) nodes[node]->layer += d;
    } else {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!onTargetSide(cut, static_cast<std::uint32_t>(i))) nodes[i]->layer += shift;
        }
    }
    sideOf_ = nullptr;
    leaving->treeEdge = false;
    entering->treeEdge = true;
    setInTree(index(leaving), false);
    setInTree(index(entering), true);
    if (!updateTree(leaving, entering, cut)) renumberTree();
}

bool NetworkSimplex::updateTree(NEdge* leaving, NEdge* entering, const Cut& cut) {
    // Only the tree edges on the cycle that the entering edge closes change
    // their cut: each gains or loses the leaving edge's cut value, by its
    // direction along the cycle, and the entering edge takes the negated
    // value.
    auto contains = [&](const NNode* root, const NNode* node) {
        return inSubtree(static_cast<std::uint32_t>(index(root)), static_cast<std::uint32_t>(index(node)));
    };
    const double leavingValue = cutvalue_[index(leaving)];
    NNode* from = entering->target;
    NNode* to = entering->source;
    // Up from the entering edge's target, whose path to its source runs
    // the way the cycle goes.
    NNode* lca = from;
    while (!contains(lca, to)) {
        if (parentEdge_[index(lca)] < 0) return false;
        NEdge* up = edges_[static_cast<std::size_t>(parentEdge_[index(lca)])];
        if (up != leaving) {
            cutvalue_[index(up)] -= up->source == lca ? leavingValue : -leavingValue;
            queueIfNegative(index(up));
        }
        lca = up->otherEnd(lca);
    }
    for (NNode* node = to; node != lca;) {
        if (parentEdge_[index(node)] < 0) return false;
        NEdge* up = edges_[static_cast<std::size_t>(parentEdge_[index(node)])];
        if (up != leaving) {
            cutvalue_[index(up)] -= up->target == node ? leavingValue : -leavingValue;
            queueIfNegative(index(up));
        }
        node = up->otherEnd(node);
    }
    cutvalue_[index(entering)] = -leavingValue;
    cutvalue_[index(leaving)] = 0;
    queueIfNegative(index(entering));

    // The subtree below the leaving edge now hangs from the entering edge's
    // other end: the nodes between the two ends of the cycle and its top
    // lose or gain it, and only its own tokens move in the tour, to just
    // after the new parent's entry (its subtree then holds them).
    const std::uint32_t below = cut.below;
    const std::uint32_t moved = size_[below];
    const auto sourceEnd = static_cast<std::uint32_t>(index(entering->source));
    const auto targetEnd = static_cast<std::uint32_t>(index(entering->target));
    const bool sourceMoves = inSubtree(below, sourceEnd);
    const std::uint32_t hangsAt = sourceMoves ? sourceEnd : targetEnd;
    const std::uint32_t parent = sourceMoves ? targetEnd : sourceEnd;
    const auto top = static_cast<std::uint32_t>(index(lca));
    auto up = [&](std::uint32_t node) {
        const NEdge* edge = edges_[static_cast<std::size_t>(parentEdge_[node])];
        const auto source = static_cast<std::uint32_t>(index(edge->source));
        return source == node ? static_cast<std::uint32_t>(index(edge->target)) : source;
    };
    if (treeSize_ == static_cast<std::int64_t>(graph->nodes.size()) && 2 * std::int64_t{moved} > treeSize_) {
        rootBelow(below, cut.above, hangsAt, parent, entering);
        return true;
    }
    for (std::uint32_t node = cut.above; node != top; node = up(node)) size_[node] -= moved;
    for (std::uint32_t node = parent; node != top; node = up(node)) size_[node] += moved;

    const std::uint32_t first = prevToken_[2 * below];
    const std::uint32_t after = nextToken_[2 * below + 1];
    nextToken_[first] = after;
    prevToken_[after] = first;
    rerootRun(below, hangsAt, static_cast<std::uint32_t>(index(entering)));
    hangRunAfter(parent, hangsAt, moved);
    return true;
}

void NetworkSimplex::rerootRun(std::uint32_t below, std::uint32_t hangsAt, std::uint32_t entering) {
    // The subtree keeps its edges and only turns around the path from its
    // old root up to hangsAt, p_k = hangsAt, ..., p_0 = below. Each p_i
    // below p_k keeps its other children, which stand in its run before and
    // after p_(i+1)'s run; p_k keeps all of its own. Rooted at p_k the
    // subtree's run is p_k's entry, its children, then for each i down from
    // k - 1 p_i's entry and its other children, then the exits of p_0 up to
    // p_k: only the path's tokens move, and the children's runs are
    // spliced whole. Which child comes first does not matter, only that
    // each subtree's tokens stand in one run.
    reroot_.clear();
    for (std::uint32_t node = hangsAt; node != below;) {
        reroot_.push_back({node, 0, 0, 0, 0});
        const NEdge* edge = edges_[static_cast<std::size_t>(parentEdge_[node])];
        const auto source = static_cast<std::uint32_t>(index(edge->source));
        node = source == node ? static_cast<std::uint32_t>(index(edge->target)) : source;
    }
    reroot_.push_back({below, 0, 0, 0, 0});
    // reroot_[j] is p_(k-j). Read every piece's ends before relinking: a
    // piece from..to is empty when from follows to's successor.
    for (std::size_t j = 0; j < reroot_.size(); ++j) {
        RerootStep& step = reroot_[j];
        const std::uint32_t entry = 2 * step.node;
        const std::uint32_t exit = entry + 1;
        if (j == 0) {
            step.beforeFrom = nextToken_[entry];
            step.beforeTo = prevToken_[exit];
            continue;
        }
        const std::uint32_t childEntry = 2 * reroot_[j - 1].node;
        step.beforeFrom = nextToken_[entry];
        step.beforeTo = prevToken_[childEntry];
        step.afterFrom = nextToken_[childEntry + 1];
        step.afterTo = prevToken_[exit];
    }
    std::uint32_t tail = 2 * hangsAt;
    auto append = [&](std::uint32_t from, std::uint32_t to) {
        nextToken_[tail] = from;
        prevToken_[from] = tail;
        tail = to;
    };
    for (std::size_t j = 0; j < reroot_.size(); ++j) {
        const RerootStep& step = reroot_[j];
        const std::uint32_t entry = 2 * step.node;
        if (j == 0) {
            if (step.beforeFrom != entry + 1) append(step.beforeFrom, step.beforeTo);
            continue;
        }
        append(entry, entry);
        // Before p_(i+1)'s run, then after it.
        if (step.beforeFrom != 2 * reroot_[j - 1].node) append(step.beforeFrom, step.beforeTo);
        if (step.afterFrom != entry + 1) append(step.afterFrom, step.afterTo);
    }
    for (std::size_t j = reroot_.size(); j-- > 0;) {
        const std::uint32_t exit = 2 * reroot_[j].node + 1;
        append(exit, exit);
    }
    // Each p_i's parent is now p_(i+1), by the edge that hung p_(i+1) from
    // it, and its subtree the whole but p_(i+1)'s old one; p_k hangs by the
    // entering edge and holds the whole.
    const std::uint32_t whole = size_[below];
    for (std::size_t j = reroot_.size() - 1; j > 0; --j) {
        const std::uint32_t node = reroot_[j].node;
        const std::uint32_t child = reroot_[j - 1].node;
        parentEdge_[node] = parentEdge_[child];
        size_[node] = whole - size_[child];
    }
    parentEdge_[hangsAt] = entering;
    size_[hangsAt] = whole;
}

void NetworkSimplex::hangRunAfter(std::uint32_t node, std::uint32_t root, std::uint32_t nodes) {
    // As hangTourAfter, for a run already linked from the root's entry to
    // its exit.
    const std::uint32_t entry = 2 * node;
    const std::uint32_t next = nextToken_[entry];
    const std::uint32_t first = 2 * root;
    const std::uint32_t last = first + 1;
    nextToken_[entry] = first;
    prevToken_[first] = entry;
    nextToken_[last] = next;
    prevToken_[next] = last;
    const std::uint64_t step = (label_[next] - label_[entry]) / (2 * std::uint64_t{nodes} + 1);
    if (step == 0) {
        spreadAround(node);
        return;
    }
    std::uint64_t label = label_[entry];
    for (std::uint32_t token = first;; token = nextToken_[token]) {
        label += step;
        label_[token] = label;
        if (token == last) break;
    }
}

void NetworkSimplex::rootBelow(std::uint32_t below, std::uint32_t above, std::uint32_t hangsAt, std::uint32_t parent,
                               const NEdge* entering) {
    // The subtree below the leaving edge is the larger side: it keeps its
    // shape and becomes the whole tree, rooted at its own root, and the
    // rest, turned around at the entering edge's other end, hangs from the
    // entering edge's end in it. The tree is the same as the other way
    // round, only rooted elsewhere; every choice of the exchanges depends
    // on the tree alone (a cut's two sides, the lowest edge numbers and
    // the least slack), and the layers move by sides of cuts, so the
    // layering is the same. Only a tree that spans every node is rooted
    // anew: nodes outside the tree count with the root's side.
    const auto rest = static_cast<std::uint32_t>(treeSize_) - size_[below];
    for (std::uint32_t node = hangsAt; node != below;) {
        size_[node] += rest;
        const NEdge* edge = edges_[static_cast<std::size_t>(parentEdge_[node])];
        const auto source = static_cast<std::uint32_t>(index(edge->source));
        node = source == node ? static_cast<std::uint32_t>(index(edge->target)) : source;
    }
    const std::uint32_t moved = size_[below];
    size_[below] = static_cast<std::uint32_t>(treeSize_);
    parentEdge_[below] = -1;
    // The rest loses the subtree from the leaving edge's upper end to its
    // old root.
    std::uint32_t root = above;
    while (true) {
        size_[root] -= moved;
        if (parentEdge_[root] < 0) break;
        const NEdge* edge = edges_[static_cast<std::size_t>(parentEdge_[root])];
        const auto source = static_cast<std::uint32_t>(index(edge->source));
        root = source == root ? static_cast<std::uint32_t>(index(edge->target)) : source;
    }
    // Cut out of the ring, the subtree's run leaves the rest's run from the
    // old root's entry to its exit; the ring then holds the subtree's
    // tokens alone, and the rest, turned around to hang by the entering
    // edge, goes after the entry of the node it hangs from.
    const std::uint32_t first = prevToken_[2 * below];
    const std::uint32_t after = nextToken_[2 * below + 1];
    nextToken_[first] = after;
    prevToken_[after] = first;
    const auto sentinel = static_cast<std::uint32_t>(2 * graph->nodes.size());
    nextToken_[sentinel] = 2 * below;
    prevToken_[2 * below] = sentinel;
    nextToken_[2 * below + 1] = sentinel;
    prevToken_[sentinel] = 2 * below + 1;
    rerootRun(root, parent, static_cast<std::uint32_t>(index(entering)));
    hangRunAfter(hangsAt, parent, rest);
}

void NetworkSimplex::spreadAround(std::uint32_t node) {
    // The smallest subtree around the node whose tokens, spread evenly
    // between its neighbours' labels, keep gaps of kSpreadGap at least; the
    // whole tour when none does. Exchanges that keep hanging subtrees at
    // one place fill one gap after the other: this makes room there at the
    // cost of that region.
    const auto sentinel = static_cast<std::uint32_t>(2 * graph->nodes.size());
    constexpr std::uint64_t kSpreadGap = std::uint64_t{1} << 10;
    for (std::uint32_t root = node; parentEdge_[root] >= 0;) {
        const std::uint32_t first = 2 * root;
        const std::uint32_t last = 2 * root + 1;
        const std::uint32_t after = nextToken_[last];
        const std::uint64_t low = label_[prevToken_[first]];
        const std::uint64_t high = after == sentinel ? kLabelRange : label_[after];
        const std::uint64_t step = (high - low) / (2 * std::uint64_t{size_[root]} + 1);
        if (step >= kSpreadGap) {
            std::uint64_t label = low;
            for (std::uint32_t token = first;; token = nextToken_[token]) {
                label += step;
                label_[token] = label;
                if (token == last) break;
            }
            return;
        }
        const NEdge* edge = edges_[static_cast<std::size_t>(parentEdge_[root])];
        const auto source = static_cast<std::uint32_t>(index(edge->source));
        root = source == root ? static_cast<std::uint32_t>(index(edge->target)) : source;
    }
    spreadLabels();
}

void NetworkSimplex::reattachLeafSubtrees() {
    while (!subtreeNodesStack_.empty()) {
        auto [node, edge] = subtreeNodesStack_.back();
        subtreeNodesStack_.pop_back();
        NNode* other = edge->otherEnd(node);
        if (edge->target == node) {
            other->outgoingEdges.append(edge);
            node->layer = other->layer + edge->delta;
        } else {
            other->incomingEdges.append(edge);
            node->layer = other->layer - edge->delta;
        }
        graph->nodes.push_back(node);
    }
}

std::vector<std::int64_t> NetworkSimplex::normalizeLayers() {
    std::vector<NNode*>& nodes = graph->nodes;
    std::int64_t lowest = kLargest;
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (const NNode* node : nodes) {
        lowest = std::min(lowest, node->layer);
        highest = std::max(highest, node->layer);
    }
    for (NNode* node : nodes) node->layer -= lowest;
    // Only balancing reads the filling; the node placer's layers are
    // coordinates whose range can be far wider than the node count.
    if (!balance || highest - lowest >= kMaxFillingLength) return {};
    std::vector<std::int64_t> filling(static_cast<std::size_t>(highest - lowest + 1), 0);
    for (const NNode* node : nodes) ++filling[static_cast<std::size_t>(node->layer)];
    if (previousLayeringNodeCounts) {
        const std::size_t common = std::min(filling.size(), previousLayeringNodeCounts->size());
        for (std::size_t i = 0; i < common; ++i) filling[i] += (*previousLayeringNodeCounts)[i];
    }
    return filling;
}

std::pair<std::int64_t, std::int64_t> NetworkSimplex::minimalSpans(NNode* node) {
    std::int64_t minIn = kLargest;
    std::int64_t minOut = kLargest;
    auto spanOf = [&](const NEdge* edge) {
        if (!edge->source || !edge->target) return;
        // The room is counted beyond the edge's minimal length, so that a
        // move never shortens an edge below it (for delta 1 this is the span).
        const std::int64_t span = edge->target->layer - edge->source->layer - edge->delta + 1;
        if (edge->target == node && span < minIn) {
            minIn = span;
        } else if (span < minOut) {
            minOut = span;
        }
    };
    // Incoming, then outgoing edges, as connectedEdges lists them.
    for (const NEdge* edge : node->incomingEdges) spanOf(edge);
    for (const NEdge* edge : node->outgoingEdges) spanOf(edge);
    if (minIn == kLargest) minIn = -1;
    if (minOut == kLargest) minOut = -1;
    return {minIn, minOut};
}

void NetworkSimplex::balanceLayers(std::vector<std::int64_t>& filling) {
    const auto size = static_cast<std::int64_t>(filling.size());
    if (filling.empty()) return;
    for (NNode* node : graph->nodes) {
        if (node->incomingEdges.count() != node->outgoingEdges.count()) continue;
        const auto [minIn, minOut] = minimalSpans(node);
        const std::int64_t own = node->layer;
        std::int64_t best = own;
        for (std::int64_t i = own - minIn + 1; i < own + minOut; ++i) {
            if (i < 0 || i >= size) continue;
            if (filling[static_cast<std::size_t>(i)] < filling[static_cast<std::size_t>(best)]) best = i;
        }
        if (filling[static_cast<std::size_t>(best)] < filling[static_cast<std::size_t>(own)]) {
            --filling[static_cast<std::size_t>(own)];
            ++filling[static_cast<std::size_t>(best)];
            node->layer = best;
        }
    }
}

void NetworkSimplex::releaseWorkingState() {
    edges_ = {};
    sources_ = {};
    edgeVisited_ = {};
    cutvalue_ = {};
    subtreeNodesStack_ = {};
    walk_ = {};
    leaves_ = {};
    fromTree_ = {};
    intoTree_ = {};
    unknownCuts_ = {};
    knownCut_ = {};
    parentEdge_ = {};
    size_ = {};
    label_ = {};
    nextToken_ = {};
    prevToken_ = {};
    tour_ = {};
    tourFrames_ = {};
    tightened_ = {};
    met_ = {};
    metIndex_ = {};
    walkParent_ = {};
    ordered_ = false;
    side_ = {};
    reroot_ = {};
    sideOf_ = nullptr;
    inTree_ = {};
    negativeCuts_ = {};
    queued_ = {};
    adjStart_ = {};
    adjEdge_ = {};
    adjOther_ = {};
    adjOutgoing_ = {};
    adjOutStart_ = {};
    treeEdge_ = {};
    treeOther_ = {};
    treeDegree_ = {};
    treeSlot_ = {};
}

}  // namespace kavel::layered::networksimplex
