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

// Runs f over the layer's nodes forwards, or backwards.
template <class F>
void eachNode(const Layer& layer, bool reversed, F&& f) {
    const auto& nodes = layer.nodes();
    if (reversed) {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) f(*it);
    } else {
        for (LNode* node : nodes) f(node);
    }
}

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
    const auto& layers = layeredGraph.layers();
    alignedEntry_.assign(bal.root.size(), -1);
    for (const Layer* layer : layers) {
        for (LNode* v : layer->nodes()) {
            bal.root[v->id] = v;
            bal.align[v->id] = v;
            bal.innerShift[v->id] = 0.0;
        }
    }

    const bool down = bal.vdir == VDirection::DOWN;
    const bool right = bal.hdir == HDirection::RIGHT;
    const std::size_t count = layers.size();
    for (std::size_t step = 0; step < count; ++step) {
        const Layer& layer = *layers[right ? step : count - 1 - step];
        // The in-layer index of the last neighbour aligned to from this
        // layer: later nodes align only beyond it, so aligned edges never
        // cross.
        int r = down ? -1 : std::numeric_limits<int>::max();
        eachNode(layer, !down, [&](LNode* v) {
            cancellationPoint();
            auto neighbors = right ? ni.leftNeighbors(v->id) : ni.rightNeighbors(v->id);
            if (neighbors.empty()) return;
            const double d = static_cast<double>(neighbors.size());
            const int low = static_cast<int>(std::floor((d + 1.0) * 0.5)) - 1;
            const int high = static_cast<int>(std::ceil((d + 1.0) * 0.5)) - 1;
            for (int i = 0; i <= high - low; ++i) {
                if (bal.align[v->id] != v) break;
                const Neighbor& entry = neighbors[down ? low + i : high - i];
                LNode* u = entry.node;
                if (!u || !entry.edge) continue;
                if (!markedEdges.empty() && markedEdges.contains(entry.edge)) continue;
                const int uIndex = ni.nodeIndex[u->id];
                if (down ? r < uIndex : uIndex < r) {
                    bal.align[u->id] = v;
                    LNode* blockRoot = bal.root[u->id];
                    bal.root[v->id] = blockRoot;
                    bal.align[v->id] = blockRoot;
                    bal.od[blockRoot->id] = bal.od[blockRoot->id] && v->getType() == NodeType::longEdge;
                    alignedEntry_[v->id] = static_cast<std::int64_t>(ni.entryIndex(entry, right));
                    r = uIndex;
                }
            }
        });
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

BKAligner::PortHeights BKAligner::linkHeights(const LNode& current, const LNode& next, bool right) {
    // The entry belongs to the next node and names the current one: the
    // same pair, so the same first edge between them.
    const std::int64_t entry =
        next.id >= 0 && static_cast<std::size_t>(next.id) < alignedEntry_.size() ? alignedEntry_[next.id] : -1;
    const auto list = right ? ni.leftNeighbors(next.id) : ni.rightNeighbors(next.id);
    if (entry < 0 || list.empty() || ni.entryIndex(list.front(), right) > static_cast<std::size_t>(entry) ||
        ni.entryIndex(list.back(), right) < static_cast<std::size_t>(entry) ||
        list[static_cast<std::size_t>(entry) - ni.entryIndex(list.front(), right)].node != &current) {
        return heightsTowards(current, &next);
    }
    std::vector<char>& asked = right ? leftAsked_ : rightAsked_;
    std::vector<PortHeights>& heights = right ? leftHeights_ : rightHeights_;
    if (asked.size() != ni.entryCount(right)) {
        asked.assign(ni.entryCount(right), 0);
        heights.resize(ni.entryCount(right));
    }
    const auto at = static_cast<std::size_t>(entry);
    if (!asked[at]) {
        heights[at] = heightsTowards(current, &next);
        asked[at] = 1;
    }
    return heights[at];
}

void BKAligner::insideBlockShift(BKAlignedLayout& bal) {
    handled_.assign(bal.root.size(), 0);
    const bool left = bal.hdir == HDirection::LEFT;
    for (const Layer* layer : layeredGraph.layers()) {
        for (const LNode* node : layer->nodes()) {
            cancellationPoint();
            LNode* rt = bal.root[node->id];
            if (!rt || handled_[rt->id]) continue;
            handled_[rt->id] = 1;

            double spaceAbove = rt->margin().top;
            double spaceBelow = rt->size().y + rt->margin().bottom;
            bal.innerShift[rt->id] = 0.0;

            // Each node of the block is placed so that the aligned edge to
            // its predecessor in the block meets both ports at one y.
            members_.clear();
            members_.push_back(rt);
            LNode* current = rt;
            std::size_t steps = 0;
            for (LNode* next = bal.align[current->id]; next && next != rt && steps++ < bal.align.size();
                 current = next, next = bal.align[current->id]) {
                cancellationPoint();
                members_.push_back(next);
                const PortHeights heights = linkHeights(*current, *next, !left);
                if (!heights.found) continue;
                const double portPosDiff = left ? heights.target - heights.source : heights.source - heights.target;
                const double s = bal.innerShift[current->id] + portPosDiff;
                bal.innerShift[next->id] = s;
                spaceAbove = std::max(spaceAbove, next->margin().top - s);
                spaceBelow = std::max(spaceBelow, s + next->size().y + next->margin().bottom);
            }

            // The same nodes again, from the root.
            const std::size_t count = std::min(members_.size(), bal.align.size());
            for (std::size_t i = 0; i < count; ++i) bal.innerShift[members_[i]->id] += spaceAbove;

            bal.blockSize[rt->id] = spaceBelow + spaceAbove;
        }
    }
}

}  // namespace kavel::layered::p4nodes::bk
