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
    alignedEntry_.assign(bal.root.size(), -1);
    const std::size_t n = std::min(bal.root.size(), ni.nodes.size());
    std::copy_n(ni.nodes.begin(), n, bal.root.begin());
    std::copy_n(ni.nodes.begin(), n, bal.align.begin());
    std::fill_n(bal.innerShift.begin(), n, 0.0);

    const bool down = bal.vdir == VDirection::DOWN;
    const bool right = bal.hdir == HDirection::RIGHT;
    const std::span<const char> marks = right ? markedLeft_ : markedRight_;
    const bool byEntry = marks.size() == ni.entryCount(right);
    auto marked = [&](const Neighbor& entry) {
        if (markedEdges.empty()) return false;
        return byEntry ? marks[ni.entryIndex(entry, right)] != 0 : markedEdges.contains(entry.edge);
    };
    const std::size_t count = ni.layerStart.empty() ? 0 : ni.layerStart.size() - 1;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t layer = right ? step : count - 1 - step;
        const int first = ni.layerStart[layer];
        const int last = ni.layerStart[layer + 1];
        // The in-layer index of the last neighbour aligned to from this
        // layer: later nodes align only beyond it, so aligned edges never
        // cross.
        int r = down ? -1 : std::numeric_limits<int>::max();
        for (int k = 0; k < last - first; ++k) {
            cancellationPoint();
            const int id = down ? first + k : last - 1 - k;
            LNode* v = ni.nodes[id];
            auto neighbors = right ? ni.leftNeighbors(id) : ni.rightNeighbors(id);
            if (neighbors.empty()) continue;
            auto neighborIds = right ? ni.leftNeighborIds(id) : ni.rightNeighborIds(id);
            const double d = static_cast<double>(neighbors.size());
            const int low = static_cast<int>(std::floor((d + 1.0) * 0.5)) - 1;
            const int high = static_cast<int>(std::ceil((d + 1.0) * 0.5)) - 1;
            for (int i = 0; i <= high - low; ++i) {
                if (bal.align[id] != v) break;
                const int at = down ? low + i : high - i;
                const Neighbor& entry = neighbors[at];
                if (!entry.node || !entry.edge) continue;
                if (marked(entry)) continue;
                const int u = neighborIds[at];
                const int uIndex = ni.nodeIndex[u];
                if (down ? r < uIndex : uIndex < r) {
                    bal.align[u] = v;
                    LNode* blockRoot = bal.root[u];
                    bal.root[id] = blockRoot;
                    bal.align[id] = blockRoot;
                    char& onlyDummies = bal.od[blockRoot->id];
                    onlyDummies = onlyDummies && ni.longEdge[id];
                    alignedEntry_[id] = static_cast<int>(ni.entryIndex(entry, right));
                    r = uIndex;
                }
            }
        }
    }
}

BKAligner::Link BKAligner::linkTowards(const LNode& current, const LNode* next, bool right) {
    return linkAlong(edgeTowards(current, next), right);
}

BKAligner::Link BKAligner::linkAlong(const LEdge* edge, bool right) {
    Link link;
    if (!edge || !edge->getSource() || !edge->getTarget()) return link;
    const LPort& source = *edge->getSource();
    const LPort& target = *edge->getTarget();
    const double sourceY = source.position().y + source.anchor().y;
    const double targetY = target.position().y + target.anchor().y;
    link.diff = right ? sourceY - targetY : targetY - sourceY;
    link.found = true;
    return link;
}

BKAligner::Link BKAligner::link(const LNode& current, const LNode& next, bool right) {
    // The entry belongs to the next node and names the current one: the
    // same pair, so the same first edge between them.
    const std::int64_t entry =
        next.id >= 0 && static_cast<std::size_t>(next.id) < alignedEntry_.size() ? alignedEntry_[next.id] : -1;
    const auto list = right ? ni.leftNeighbors(next.id) : ni.rightNeighbors(next.id);
    if (entry < 0 || list.empty() || ni.entryIndex(list.front(), right) > static_cast<std::size_t>(entry) ||
        ni.entryIndex(list.back(), right) < static_cast<std::size_t>(entry)) {
        return linkTowards(current, &next, right);
    }
    const Neighbor& taken = list[static_cast<std::size_t>(entry) - ni.entryIndex(list.front(), right)];
    if (taken.node != &current) return linkTowards(current, &next, right);
    // Every edge between the two nodes is one of the next node's: when none
    // of its other edges leads to the current node, the entry's edge is the
    // one the walk over the current node's ports finds, and its ports'
    // heights were read with the lists (the entry has both ends).
    if (ni.soleEdges[static_cast<std::size_t>(next.id)]) return {ni.portDiff(taken, right), true};
    if (linksRight_ != right || linkAsked_.size() != ni.entryCount(right)) {
        linkAsked_.assign(ni.entryCount(right), 0);
        linkDiff_.resize(ni.entryCount(right));
        linksRight_ = right;
    }
    const auto at = static_cast<std::size_t>(entry);
    if (!linkAsked_[at]) {
        const Link answer = linkTowards(current, &next, right);
        linkDiff_[at] = answer.diff;
        linkAsked_[at] = answer.found ? 1 : 2;
    }
    return {linkDiff_[at], linkAsked_[at] == 1};
}

void BKAligner::insideBlockShift(BKAlignedLayout& bal) {
    handled_.assign(bal.root.size(), 0);
    const bool left = bal.hdir == HDirection::LEFT;
    const std::size_t n = std::min(bal.root.size(), ni.nodes.size());
    for (std::size_t id = 0; id < n; ++id) {
        cancellationPoint();
        LNode* rt = bal.root[id];
        if (!rt || handled_[rt->id]) continue;
        handled_[rt->id] = 1;

        double spaceAbove = rt->margin().top;
        double spaceBelow = rt->size().y + rt->margin().bottom;
        bal.innerShift[rt->id] = 0.0;

        // Each node of the block is placed so that the aligned edge to
        // its predecessor in the block meets both ports at one y.
        members_.clear();
        members_.push_back(static_cast<int>(rt->id));
        LNode* current = rt;
        std::size_t steps = 0;
        // A block runs along the layers in the walk's direction, and on a
        // long graph its next nodes often lie that many ids on.
        const std::int64_t lead = left ? -NeighborhoodInformation::kNodeLead : NeighborhoodInformation::kNodeLead;
        for (LNode* next = bal.align[current->id]; next && next != rt && steps++ < bal.align.size();
             current = next, next = bal.align[current->id]) {
            cancellationPoint();
            ni.fetchNode(next->id, lead);
            members_.push_back(static_cast<int>(next->id));
            const Link between = link(*current, *next, !left);
            if (!between.found) continue;
            const double s = bal.innerShift[current->id] + between.diff;
            bal.innerShift[next->id] = s;
            spaceAbove = std::max(spaceAbove, next->margin().top - s);
            spaceBelow = std::max(spaceBelow, s + next->size().y + next->margin().bottom);
        }

        // The same nodes again, from the root.
        const std::size_t count = std::min(members_.size(), bal.align.size());
        for (std::size_t i = 0; i < count; ++i) bal.innerShift[members_[i]] += spaceAbove;

        bal.blockSize[rt->id] = spaceBelow + spaceAbove;
    }
}

}  // namespace kavel::layered::p4nodes::bk
