#include "layout/layered/p3order/BarycenterHeuristic.h"

#include <cmath>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/p3order/AbstractBarycenterPortDistributor.h"
#include "layout/layered/p3order/ForsterConstraintResolver.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::p3order {

using options::InternalProperties;

BarycenterHeuristic::BarycenterHeuristic() = default;

BarycenterHeuristic::BarycenterHeuristic(Ref<ForsterConstraintResolver> resolver, Ref<Random> random,
                                         Ref<AbstractBarycenterPortDistributor> distributor, const NodeOrder& order)
    : random_(std::move(random)), constraintResolver_(std::move(resolver)), portDistributor_(std::move(distributor)) {
    (void)order;
}

BarycenterHeuristic::~BarycenterHeuristic() = default;

bool BarycenterHeuristic::isExternalPortDummy(const LNode* node) {
    return node->getType() == NodeType::externalPort;
}

double BarycenterHeuristic::nextDouble() {
    return random_ ? random_->nextUnitDouble() : 0.5;
}

float BarycenterHeuristic::nextFloat() {
    return random_ ? random_->nextUnitFloat() : 0.5f;
}

void BarycenterHeuristic::ensureBarycenterStateCapacity(std::int64_t layerId, std::int64_t nodeId) {
    if (layerId < 0 || nodeId < 0) return;
    const auto l = static_cast<std::size_t>(layerId);
    const auto n = static_cast<std::size_t>(nodeId);
    if (barycenterState_.size() <= l) barycenterState_.resize(l + 1);
    if (barycenterState_[l].size() <= n) barycenterState_[l].resize(n + 1);
}

BarycenterState& BarycenterHeuristic::stateOf(LNode* node) {
    std::int64_t l = node->getLayer() ? node->getLayer()->id : 0;
    std::int64_t n = node->id;
    if (l < 0) l = 0;
    if (n < 0) n = 0;
    const auto li = static_cast<std::size_t>(l);
    const auto ni = static_cast<std::size_t>(n);
    // The resolver's record when it has one for the slot; else the
    // heuristic's own, which the resolver does not see. (The resolver makes
    // no records after the walk, and the heuristic only fills slots without
    // one, so a slot never has both.)
    BarycenterState* found = sharedTable_ ? sharedTable_->get(li, ni) : nullptr;
    if (!found && li < barycenterState_.size() && ni < barycenterState_[li].size()) {
        found = barycenterState_[li][ni].get();
    }
    if (!found) {
        // The table is sized by the walk: growing it is the rare case.
        ensureBarycenterStateCapacity(l, n);
        Ref<BarycenterState>& slot = barycenterState_[li][ni];
        if (!slot) slot = makeRef<BarycenterState>(node);
        found = slot.get();
    }
    if (found->node == node) return *found;
    // Ids that address another node's slot (a node the walk did not number):
    // the record lives beside the table.
    Ref<BarycenterState>& stray = strayStates_[node];
    if (!stray) stray = makeRef<BarycenterState>(node);
    return *stray;
}

double BarycenterHeuristic::rankOfPort(const LPort* port) const {
    return rankOfId(port->id);
}

double BarycenterHeuristic::rankOfId(std::int64_t i) const {
    const std::vector<float>& ranks = portDistributor_ ? portDistributor_->getPortRanks() : portRanks_;
    if (i < 0 || static_cast<std::uint64_t>(i) >= ranks.size()) return 0;
    return static_cast<double>(ranks[static_cast<std::size_t>(i)]);
}

void BarycenterHeuristic::initAtLayerLevel(int l, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (layer.empty()) return;
    // No table row is sized here: the node ids are still those of earlier
    // phases (up to the node count of the whole graph), and the walk's end
    // takes the constraint resolver's table, sized by the layers, instead.
    if (Layer* owner = layer.front()->getLayer()) owner->id = l;
}

void BarycenterHeuristic::initAfterTraversal() {
    barycenterState_.clear();
    sharedTable_ = constraintResolver_ ? &constraintResolver_->getBarycenterStates() : nullptr;
    portRanks_ = portDistributor_ ? portDistributor_->getPortRanks() : std::vector<float>{};
}

void BarycenterHeuristic::calculateBarycenters(const std::vector<LNode*>& layer, bool forward) {
    layerStates_.clear();
    for (LNode* node : layer) {
        BarycenterState& state = stateOf(node);
        state.visited = false;
        layerStates_.push_back(&state);
    }
    for (std::size_t i = 0; i < layer.size(); ++i) calculateBarycenter(layer[i], *layerStates_[i], forward);
}

void BarycenterHeuristic::calculateBarycenter(LNode* root, bool forward) {
    calculateBarycenter(root, stateOf(root), forward);
}

// Nodes reached through in-layer edges and associates are computed before
// the node that reached them, as a recursion would; an explicit stack keeps
// long chains of in-layer edges off the call stack.
void BarycenterHeuristic::calculateBarycenter(LNode* root, BarycenterState& rootState, bool forward) {
    auto begin = [](BarycenterState& state) {
        state.visited = true;
        state.degree = 0;
        state.summedWeight = 0;
        state.barycenter.reset();
    };
    if (rootState.visited) return;
    begin(rootState);
    frames_.clear();
    frames_.push_back({root, &rootState});

    while (!frames_.empty()) {
        const std::size_t top = frames_.size() - 1;
        Frame& frame = frames_[top];
        BarycenterState& state = *frame.state;
        if (frame.pendingChild) {
            state.degree += frame.pendingChild->degree;
            state.summedWeight += frame.pendingChild->summedWeight;
            frame.pendingChild = nullptr;
        }
        LNode* node = frame.node;
        LNode* descend = nullptr;

        // Takes a same-layer contributor in: its sums now when it is done
        // (or being computed), else after computing it.
        auto reach = [&](LNode* other) {
            BarycenterState& otherState = stateOf(other);
            if (otherState.visited) {
                state.degree += otherState.degree;
                state.summedWeight += otherState.summedWeight;
                return false;
            }
            begin(otherState);
            frames_[top].pendingChild = &otherState;
            descend = other;
            return true;
        };

        while (frame.phase == 0 && !descend) {
            const auto& ports = node->ports();
            if (frame.port >= ports.size()) {
                frame.phase = 1;
                break;
            }
            LPort* port = ports[frame.port];
            if (adjacency_ && adjacency_->covers(port)) {
                const auto ends = forward ? adjacency_->incoming(port) : adjacency_->outgoing(port);
                if (frame.edge >= ends.size()) {
                    ++frame.port;
                    frame.edge = 0;
                    continue;
                }
                const PortAdjacency::End& end = ends[frame.edge++];
                if (!end.far || !end.farNode) continue;
                if (end.farLayer != node->getLayer()) {
                    state.summedWeight += rankOfId(end.farId);
                    state.degree += 1;
                } else if (end.farNode != node) {
                    reach(end.farNode);
                }
                continue;
            }
            const auto& edges = forward ? port->incomingEdges() : port->outgoingEdges();
            if (frame.edge >= edges.size()) {
                ++frame.port;
                frame.edge = 0;
                continue;
            }
            const LEdge* edge = edges[frame.edge++];
            LPort* connected = forward ? edge->getSource() : edge->getTarget();
            if (!connected) continue;
            LNode* other = connected->getNode();
            if (!other) continue;
            if (other->getLayer() != node->getLayer()) {
                state.summedWeight += rankOfPort(connected);
                state.degree += 1;
            } else if (other != node) {
                reach(other);
            }
        }
        while (frame.phase == 1 && !descend) {
            const auto* associates = node->propertyPointer(InternalProperties::BARYCENTER_ASSOCIATES);
            if (!associates || frame.associate >= associates->size()) {
                frame.phase = 2;
                break;
            }
            LNode* associate = (*associates)[frame.associate++];
            if (associate && associate->getLayer() == node->getLayer()) reach(associate);
        }
        if (descend) {
            BarycenterState* childState = frames_[top].pendingChild;
            frames_.push_back({descend, childState});
            continue;
        }

        if (state.degree > 0) {
            double perturbation = 0;
            if (random_) {
                const double amount = static_cast<double>(RANDOM_AMOUNT);
                perturbation = static_cast<double>(random_->nextUnitFloat()) * amount - amount / 2;
            }
            state.summedWeight += perturbation;
            state.barycenter = state.summedWeight / state.degree;
        }
        frames_.pop_back();
    }
}

void BarycenterHeuristic::randomizeBarycenters(const std::vector<LNode*>& layer) {
    for (LNode* node : layer) {
        const double value = nextDouble();
        BarycenterState& state = stateOf(node);
        state.barycenter = value;
        state.summedWeight = value;
        state.degree = 1;
    }
}

void BarycenterHeuristic::fillInUnknownBarycenters(const std::vector<LNode*>& layer, bool preOrdered) {
    layerStates_.clear();
    for (LNode* node : layer) layerStates_.push_back(&stateOf(node));
    fillInUnknownBarycenters(layerStates_, preOrdered);
}

// The records of a layer's nodes, in the layer's order.
void BarycenterHeuristic::fillInUnknownBarycenters(const std::vector<BarycenterState*>& states, bool preOrdered) {
    if (preOrdered) {
        // The barycenter of the next node that has one, found from the right.
        const std::size_t n = states.size();
        nextKnown_.assign(n + 1, -1);
        for (std::size_t i = n; i-- > 0;) {
            nextKnown_[i] = states[i]->barycenter ? static_cast<int>(i) : nextKnown_[i + 1];
        }
        double last = -1.0;
        for (std::size_t i = 0; i < n; ++i) {
            BarycenterState& state = *states[i];
            if (state.barycenter) {
                last = *state.barycenter;
                continue;
            }
            double next = last + 1.0;
            const int later = nextKnown_[i + 1];
            if (later >= 0) next = *states[static_cast<std::size_t>(later)]->barycenter;
            const double value = (last + next) * 0.5;
            state.barycenter = value;
            state.summedWeight = value;
            state.degree = 1;
            last = value;
        }
        return;
    }
    double maxBarycenter = 0.0;
    for (const BarycenterState* state : states) {
        if (state->barycenter && *state->barycenter > maxBarycenter) maxBarycenter = *state->barycenter;
    }
    maxBarycenter += 2.0;
    for (BarycenterState* record : states) {
        BarycenterState& state = *record;
        if (state.barycenter) continue;
        const double value = static_cast<double>(nextFloat()) * maxBarycenter - 1.0;
        state.barycenter = value;
        state.summedWeight = value;
        state.degree = 1;
    }
}

BarycenterHeuristic::SortKey BarycenterHeuristic::keyOf(const BarycenterState& state) {
    if (!state.barycenter) return {2, 0.0};
    if (std::isnan(*state.barycenter)) return {1, 0.0};
    return {0, *state.barycenter};
}

int BarycenterHeuristic::compareByBarycenter(LNode* a, LNode* b) {
    const SortKey ka = keyOf(stateOf(a));
    const SortKey kb = keyOf(stateOf(b));
    if (keyLess(ka, kb)) return -1;
    if (keyLess(kb, ka)) return 1;
    return 0;
}

void BarycenterHeuristic::sortByBarycenter(std::vector<LNode*>& layer) {
    layerStates_.clear();
    for (LNode* node : layer) layerStates_.push_back(&stateOf(node));
    sortByBarycenter(layer, layerStates_);
}

void BarycenterHeuristic::sortByBarycenter(std::vector<LNode*>& layer, const std::vector<BarycenterState*>& states) {
    sortItems_.clear();
    for (std::size_t i = 0; i < layer.size(); ++i) sortItems_.emplace_back(keyOf(*states[i]), layer[i]);
    stableSort(sortItems_, sortBuffer_, [](const auto& a, const auto& b) { return keyLess(a.first, b.first); });
    for (std::size_t i = 0; i < layer.size(); ++i) layer[i] = sortItems_[i].second;
}

void BarycenterHeuristic::prepareBarycenters(const std::vector<LNode*>& layer, bool preOrdered, bool randomize,
                                             bool forward) {
    if (randomize) {
        randomizeBarycenters(layer);
    } else {
        // The layer's records, found once, serve the filling in and the sort.
        calculateBarycenters(layer, forward);
        fillInUnknownBarycenters(layerStates_, preOrdered);
    }
}

void BarycenterHeuristic::minimizeCrossings(std::vector<LNode*>& layer, bool preOrdered, bool randomize, bool forward) {
    prepareBarycenters(layer, preOrdered, randomize, forward);
    if (layer.size() <= 1) return;
    if (randomize) {
        sortByBarycenter(layer);
    } else {
        sortByBarycenter(layer, layerStates_);
    }
    if (constraintResolver_) constraintResolver_->processConstraints(layer);
}

bool BarycenterHeuristic::minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep,
                                            bool isFirstSweep) {
    if (freeLayerIndex < 0 || static_cast<std::size_t>(freeLayerIndex) >= order.size()) return false;
    auto& freeLayer = order[static_cast<std::size_t>(freeLayerIndex)];
    if (freeLayer.empty()) return false;
    if (!isFirstLayer(order, freeLayerIndex, forwardSweep)) {
        const int fixedIndex = freeLayerIndex - changeIndex(forwardSweep);
        if (portDistributor_ && fixedIndex >= 0 && static_cast<std::size_t>(fixedIndex) < order.size()) {
            const auto& fixedLayer = order[static_cast<std::size_t>(fixedIndex)];
            float rankSum = 0;
            for (LNode* node : fixedLayer) {
                rankSum += portDistributor_->calculatePortRanks(node, rankSum, portTypeFor(forwardSweep));
            }
            portDistributor_->noteLayerRanked(fixedLayer, portTypeFor(forwardSweep));
        }
    }
    const bool preOrdered = !isFirstSweep || isExternalPortDummy(freeLayer.front());
    minimizeCrossings(freeLayer, preOrdered, false, forwardSweep);
    return false;
}

bool BarycenterHeuristic::setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) {
    if (order.empty()) return false;
    const auto index = static_cast<std::size_t>(startIndex(isForwardSweep, order.size()));
    minimizeCrossings(order[index], false, true, isForwardSweep);
    return false;
}

}  // namespace kavel::layered::p3order
