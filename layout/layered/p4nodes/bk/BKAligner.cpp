#include "layout/layered/p4nodes/bk/BKAligner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/p4nodes/bk/BKAlignedLayout.h"
#include "layout/layered/p4nodes/bk/NeighborhoodInformation.h"

namespace kavel::layered::p4nodes::bk {

using VDirection = BKAlignedLayout::VDirection;
using HDirection = BKAlignedLayout::HDirection;

namespace {

// The first edge between the two nodes, port by port, incoming before
// outgoing, that has node `next` at either end.
LEdge* edgeTowards(const LNode& current, const LNode* next) {
    for (const LPort* port : current.ports()) {
        for (const auto* list : {&port->incomingEdges(), &port->outgoingEdges()}) {
            for (LEdge* edge : *list) {
                const LPort* target = edge->getTarget();
                const LPort* source = edge->getSource();
                if ((target && target->getNode() == next) || (source && source->getNode() == next)) return edge;
            }
        }
    }
    return nullptr;
}

}  // namespace

void BKAligner::verticalAlignment(BKAlignedLayout& bal, const ElementSet<LEdge>& markedEdges) {
    // By ids: the numbering gives each layer's nodes, in order, a run of
    // consecutive ids, and each neighbour entry carries its node's id.
    readNodes();
    const std::size_t size = bal.root.size();
    const std::size_t known = std::min(size, nodeOf_.size());
    alignedEntry_.assign(size, -1);
    rootId_.resize(size);
    alignId_.resize(size);
    alignedLayout_ = &bal;
    for (std::size_t id = 0; id < known; ++id) {
        rootId_[id] = static_cast<std::int64_t>(id);
        alignId_[id] = static_cast<std::int64_t>(id);
        bal.root[id] = nodeOf_[id];
        bal.align[id] = nodeOf_[id];
        bal.innerShift[id] = 0.0;
    }

    const bool down = bal.vdir == VDirection::DOWN;
    const bool right = bal.hdir == HDirection::RIGHT;
    const std::size_t count = layerStart_.empty() ? 0 : layerStart_.size() - 1;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t layer = right ? step : count - 1 - step;
        const std::int64_t first = layerStart_[layer];
        const std::int64_t last = layerStart_[layer + 1];
        // The in-layer index of the last neighbour aligned to from this
        // layer: later nodes align only beyond it, so aligned edges never
        // cross.
        int r = down ? -1 : std::numeric_limits<int>::max();
        for (std::int64_t k = 0; k < last - first; ++k) {
            cancellationPoint();
            const std::int64_t v = down ? first + k : last - 1 - k;
            const auto vi = static_cast<std::size_t>(v);
            auto neighbors = right ? ni.leftNeighbors(v) : ni.rightNeighbors(v);
            if (neighbors.empty()) continue;
            const double d = static_cast<double>(neighbors.size());
            const int low = static_cast<int>(std::floor((d + 1.0) * 0.5)) - 1;
            const int high = static_cast<int>(std::ceil((d + 1.0) * 0.5)) - 1;
            for (int i = 0; i <= high - low; ++i) {
                if (alignId_[vi] != v) break;
                const Neighbor& entry = neighbors[down ? low + i : high - i];
                if (!entry.node || !entry.edge) continue;
                if (!markedEdges.empty() && markedEdges.contains(entry.edge)) continue;
                const auto u = static_cast<std::size_t>(entry.node->id);
                const int uIndex = ni.nodeIndex[u];
                if (down ? r < uIndex : uIndex < r) {
                    bal.align[u] = nodeOf_[vi];
                    LNode* blockRoot = bal.root[u];
                    bal.root[vi] = blockRoot;
                    bal.align[vi] = blockRoot;
                    alignId_[u] = v;
                    const std::int64_t root = rootId_[u];
                    rootId_[vi] = root;
                    alignId_[vi] = root;
                    const auto ri = static_cast<std::size_t>(root);
                    bal.od[ri] = bal.od[ri] && longEdge_[vi];
                    alignedEntry_[vi] = static_cast<std::int64_t>(ni.entryIndex(entry, right));
                    r = uIndex;
                }
            }
        }
    }
}

BKAligner::PortHeights BKAligner::heightsTowards(const LNode& current, const LNode* next) const {
    PortHeights heights;
    const LEdge* edge = edgeTowards(current, next);
    if (!edge || !edge->getSource() || !edge->getTarget()) return heights;
    const LPort& source = *edge->getSource();
    const LPort& target = *edge->getTarget();
    heights.source = source.position().y + source.anchor().y;
    heights.target = target.position().y + target.anchor().y;
    heights.found = true;
    return heights;
}

BKAligner::PortHeights BKAligner::linkHeights(std::int64_t current, std::int64_t next, bool right) {
    // The entry belongs to the next node and names the current one: the
    // same pair, so the same first edge between them.
    const std::int64_t entry = alignedEntry_[static_cast<std::size_t>(next)];
    const auto list = right ? ni.leftNeighbors(next) : ni.rightNeighbors(next);
    LNode* currentNode = nodeOf_[static_cast<std::size_t>(current)];
    LNode* nextNode = nodeOf_[static_cast<std::size_t>(next)];
    if (entry < 0 || list.empty() || ni.entryIndex(list.front(), right) > static_cast<std::size_t>(entry) ||
        ni.entryIndex(list.back(), right) < static_cast<std::size_t>(entry) ||
        list[static_cast<std::size_t>(entry) - ni.entryIndex(list.front(), right)].node != currentNode) {
        return heightsTowards(*currentNode, nextNode);
    }
    std::vector<char>& asked = right ? leftAsked_ : rightAsked_;
    std::vector<PortHeights>& heights = right ? leftHeights_ : rightHeights_;
    if (asked.size() != ni.entryCount(right)) {
        asked.assign(ni.entryCount(right), 0);
        heights.resize(ni.entryCount(right));
    }
    const auto at = static_cast<std::size_t>(entry);
    if (!asked[at]) {
        heights[at] = heightsTowards(*currentNode, nextNode);
        asked[at] = 1;
    }
    return heights[at];
}

void BKAligner::readNodes() {
    // The numbering gives the nodes of the layers, in order, the ids 0 to
    // nodeCount - 1; their sizes and margins stay as they are while the
    // placer runs.
    const auto count = static_cast<std::size_t>(ni.nodeCount);
    if (nodeOf_.size() == count) return;
    nodeOf_.assign(count, nullptr);
    top_.assign(count, 0.0);
    height_.assign(count, 0.0);
    bottom_.assign(count, 0.0);
    longEdge_.assign(count, 0);
    layerStart_.assign(1, 0);
    for (const Layer* layer : layeredGraph.layers()) {
        for (LNode* node : layer->nodes()) {
            const auto id = static_cast<std::size_t>(node->id);
            if (id >= count) continue;
            nodeOf_[id] = node;
            top_[id] = node->margin().top;
            height_[id] = node->size().y;
            bottom_[id] = node->margin().bottom;
            longEdge_[id] = node->getType() == NodeType::longEdge ? 1 : 0;
        }
        layerStart_.push_back(layerStart_.back() + static_cast<std::int64_t>(layer->nodes().size()));
    }
}

void BKAligner::insideBlockShift(BKAlignedLayout& bal) {
    const std::size_t size = bal.root.size();
    readNodes();
    // Blocks by ids, as the alignment noted them; a layout aligned
    // elsewhere has them read from its nodes.
    if (alignedLayout_ != &bal || rootId_.size() != size) {
        alignedEntry_.assign(size, -1);
        rootId_.assign(size, -1);
        alignId_.assign(size, -1);
        for (std::size_t i = 0; i < size; ++i) {
            if (bal.root[i]) rootId_[i] = bal.root[i]->id;
            if (bal.align[i]) alignId_[i] = bal.align[i]->id;
        }
        alignedLayout_ = &bal;
    }
    handled_.assign(size, 0);
    const bool left = bal.hdir == HDirection::LEFT;
    const std::size_t count = std::min(size, nodeOf_.size());
    // Node by node through the layers, which is id order.
    for (std::size_t id = 0; id < count; ++id) {
        cancellationPoint();
        const std::int64_t rt = rootId_[id];
        if (rt < 0 || handled_[static_cast<std::size_t>(rt)]) continue;
        const auto r = static_cast<std::size_t>(rt);
        handled_[r] = 1;

        double spaceAbove = top_[r];
        double spaceBelow = height_[r] + bottom_[r];
        bal.innerShift[r] = 0.0;

        // Each node of the block is placed so that the aligned edge to its
        // predecessor in the block meets both ports at one y.
        members_.clear();
        members_.push_back(rt);
        std::int64_t current = rt;
        std::size_t steps = 0;
        for (std::int64_t next = alignId_[r]; next >= 0 && next != rt && steps++ < size;
             current = next, next = alignId_[static_cast<std::size_t>(current)]) {
            cancellationPoint();
            members_.push_back(next);
            const PortHeights heights = linkHeights(current, next, !left);
            if (!heights.found) continue;
            const auto n = static_cast<std::size_t>(next);
            const double portPosDiff = left ? heights.target - heights.source : heights.source - heights.target;
            const double s = bal.innerShift[static_cast<std::size_t>(current)] + portPosDiff;
            bal.innerShift[n] = s;
            spaceAbove = std::max(spaceAbove, top_[n] - s);
            spaceBelow = std::max(spaceBelow, s + height_[n] + bottom_[n]);
        }

        // The same nodes again, from the root.
        const std::size_t blockSize = std::min(members_.size(), size);
        for (std::size_t i = 0; i < blockSize; ++i) {
            bal.innerShift[static_cast<std::size_t>(members_[i])] += spaceAbove;
        }

        bal.blockSize[r] = spaceBelow + spaceAbove;
    }
}

}  // namespace kavel::layered::p4nodes::bk
