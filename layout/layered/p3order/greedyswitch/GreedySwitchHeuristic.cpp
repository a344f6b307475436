#include "layout/layered/p3order/greedyswitch/GreedySwitchHeuristic.h"
#include "layout/core/Cancellation.h"

#include <utility>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/p3order/GraphInfoHolder.h"

namespace kavel::layered::intermediate::greedyswitch {

GreedySwitchHeuristic::GreedySwitchHeuristic(p3order::CrossMinType greedySwitchType,
                                             p3order::GraphInfoHolder& graphData)
    : greedySwitchType_(greedySwitchType), portPositions_(makeRef<SharedIntArray>()), graphData_(&graphData) {}

void GreedySwitchHeuristic::initAtLayerLevel(int l, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (layer.empty()) return;
    if (Layer* owner = layer.front()->getLayer()) owner->id = l;
}

void GreedySwitchHeuristic::initAtPortLevel(int, int, int, const NodeOrder&) {
    ++nPorts_;
}

void GreedySwitchHeuristic::initAfterTraversal() {
    portPositions_ = SharedIntArray::repeating(0, static_cast<std::ptrdiff_t>(nPorts_));
}

Ref<SwitchDecider> GreedySwitchHeuristic::createSwitchDecider(NodeOrder& order, int freeLayerIndex,
                                                              CrossingCountSide side) {
    auto filler =
        makeRef<CrossingMatrixFiller>(greedySwitchType_, order, freeLayerIndex, side, &matrix_, adjacency_.get());
    return makeRef<SwitchDecider>(freeLayerIndex, order, std::move(filler), portPositions_, *graphData_,
                                  greedySwitchType_ == p3order::CrossMinType::ONE_SIDED_GREEDY_SWITCH,
                                  hasInLayerEdges(order, freeLayerIndex));
}

// The sweeps only reorder the nodes of a layer and change no edge, so
// whether an edge joins two nodes of one layer is found once per layer.
bool GreedySwitchHeuristic::hasInLayerEdges(const NodeOrder& order, int layerIndex) {
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= order.size()) return true;
    if (inLayerEdges_.size() != order.size()) inLayerEdges_.assign(order.size(), -1);
    signed char& known = inLayerEdges_[static_cast<std::size_t>(layerIndex)];
    if (known >= 0) return known != 0;
    known = 0;
    auto inLayer = [](const LEdge* edge) {
        const LPort* source = edge->getSource();
        const LPort* target = edge->getTarget();
        const LNode* s = source ? source->getNode() : nullptr;
        const LNode* t = target ? target->getNode() : nullptr;
        return s && t && s->getLayer() && s->getLayer() == t->getLayer();
    };
    for (const LNode* node : order[static_cast<std::size_t>(layerIndex)]) {
        cancellationPoint();
        for (const LPort* port : node->ports()) {
            for (const auto* edges : {&port->incomingEdges(), &port->outgoingEdges()}) {
                for (const LEdge* edge : *edges) {
                    if (inLayer(edge)) {
                        known = 1;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

void GreedySwitchHeuristic::switchNodes(NodeOrder& order, int upper, int lower, int layerIndex) {
    auto& layer = order[static_cast<std::size_t>(layerIndex)];
    LNode* upperNode = layer[static_cast<std::size_t>(upper)];
    LNode* lowerNode = layer[static_cast<std::size_t>(lower)];
    if (switchDecider_) switchDecider_->notifyOfSwitch(upperNode, lowerNode, upper, lower);
    std::swap(layer[static_cast<std::size_t>(upper)], layer[static_cast<std::size_t>(lower)]);
}

// A layer of fewer than two nodes has no neighbours to switch: its sweep
// asks no decider anything, and a decider's counts and numberings are its
// own (the port positions it shares are read only for its own layer), so
// none is made. No decider of another layer is kept for it either.
bool GreedySwitchHeuristic::hasNoPair(const NodeOrder& order, int freeLayerIndex) {
    if (order[static_cast<std::size_t>(freeLayerIndex)].size() >= 2) return false;
    switchDecider_ = nullptr;
    return true;
}

bool GreedySwitchHeuristic::sweepOnce(NodeOrder& order, int freeLayerIndex) {
    bool switched = false;
    const auto n = static_cast<int>(order[static_cast<std::size_t>(freeLayerIndex)].size());
    for (int i = 1; i < n; ++i) {
        cancellationPoint();
        if (switchDecider_->doesSwitchReduceCrossings(i - 1, i)) {
            switchNodes(order, i - 1, i, freeLayerIndex);
            switched = true;
        }
    }
    return switched;
}

bool GreedySwitchHeuristic::remembersSettledLayers(const NodeOrder& order) {
    if (greedySwitchType_ != p3order::CrossMinType::TWO_SIDED_GREEDY_SWITCH || graphData_->hasParent() ||
        !graphData_->childGraphs().empty()) {
        return false;
    }
    if (changedAt_.size() != order.size()) {
        changedAt_.assign(order.size(), 0);
        settledAt_.assign(order.size(), 0);
    }
    return true;
}

bool GreedySwitchHeuristic::settledSinceLastChange(const NodeOrder& order, int layerIndex) {
    if (!remembersSettledLayers(order)) return false;
    const auto index = static_cast<std::size_t>(layerIndex);
    const std::uint64_t settled = settledAt_[index];
    if (settled == 0 || changedAt_[index] > settled) return false;
    if (index > 0 && changedAt_[index - 1] > settled) return false;
    return index + 1 >= order.size() || changedAt_[index + 1] <= settled;
}

void GreedySwitchHeuristic::recordPasses(const NodeOrder& order, int layerIndex, bool switched, bool settled) {
    if (!remembersSettledLayers(order)) return;
    const auto index = static_cast<std::size_t>(layerIndex);
    if (switched) changedAt_[index] = ++clock_;
    if (settled) settledAt_[index] = ++clock_;
}

void GreedySwitchHeuristic::noteLayerReordered(int layerIndex) {
    if (layerIndex >= 0 && static_cast<std::size_t>(layerIndex) < changedAt_.size()) {
        changedAt_[static_cast<std::size_t>(layerIndex)] = ++clock_;
    }
}

bool GreedySwitchHeuristic::minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep,
                                              bool isFirstSweep) {
    (void)isFirstSweep;
    if (freeLayerIndex < 0 || static_cast<std::size_t>(freeLayerIndex) >= order.size()) return false;
    if (hasNoPair(order, freeLayerIndex)) return false;
    if (settledSinceLastChange(order, freeLayerIndex)) {
        switchDecider_ = nullptr;
        return false;
    }
    switchDecider_ =
        createSwitchDecider(order, freeLayerIndex, forwardSweep ? CrossingCountSide::WEST : CrossingCountSide::EAST);
    const bool improved = sweepOnce(order, freeLayerIndex);
    // Every switch lowers the pair's own count, but the in-layer and
    // north/south parts are local estimates: a bound keeps two swaps that
    // undo each other from repeating forever. A bubble pass moves a node up
    // by one place at most, so 2n passes leave room for any real sorting.
    const std::size_t bound = 2 * order[static_cast<std::size_t>(freeLayerIndex)].size() + 2;
    // Settled once a pass finds no switch, not when the bound ends the passes.
    bool settled = !improved;
    if (improved) {
        for (std::size_t pass = 1; pass < bound; ++pass) {
            if (!sweepOnce(order, freeLayerIndex)) {
                settled = true;
                break;
            }
        }
    }
    recordPasses(order, freeLayerIndex, improved, settled);
    return improved;
}

bool GreedySwitchHeuristic::setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) {
    if (order.empty()) return false;
    const int freeLayerIndex = isForwardSweep ? 0 : static_cast<int>(order.size()) - 1;
    if (hasNoPair(order, freeLayerIndex)) return false;
    if (settledSinceLastChange(order, freeLayerIndex)) {
        switchDecider_ = nullptr;
        return false;
    }
    switchDecider_ =
        createSwitchDecider(order, freeLayerIndex, isForwardSweep ? CrossingCountSide::WEST : CrossingCountSide::EAST);
    const bool switched = sweepOnce(order, freeLayerIndex);
    recordPasses(order, freeLayerIndex, switched, !switched);
    return switched;
}

}  // namespace kavel::layered::intermediate::greedyswitch
