/*
 * Reorders the nodes of one free layer by numbers computed from the ranks of connected ports. An
 * ordering step ranks the ports of the neighbouring fixed layer, sums those ranks per node, fills
 * in nodes that got no value, sorts stably and hands the result to the constraint resolver. Each
 * node's degree, weight and barycenter live in a BarycenterState, looked up first in the
 * resolver's table and then in records kept here. Summing takes one of two routes with the same
 * result: a flat list of far port ids for simple nodes, or a stack-based walk. initAfterTraversal
 * must run before the resolver's table is used.
 */
#include "layout/layered/p3order/BarycenterHeuristic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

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

// Leaves the resolver, random source and distributor null. The methods here test each of them
// before use: no random source means fixed draws of 0.5 and no perturbation, no distributor means
// ranks come from portRanks_, and no resolver means the sorted order stands as it is.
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

// Without a random source each draw is 0.5, so randomized nodes all tie and the stable sort keeps
// their order.
double BarycenterHeuristic::nextDouble() {
    return random_ ? random_->nextUnitDouble() : 0.5;
}

float BarycenterHeuristic::nextFloat() {
    return random_ ? random_->nextUnitFloat() : 0.5f;
}

// Grows the heuristic's own rows just far enough for the slot and never shrinks them. New slots
// hold null until stateOf makes a record, and negative ids are ignored.
void BarycenterHeuristic::ensureBarycenterStateCapacity(std::int64_t layerId, std::int64_t nodeId) {
    if (layerId < 0 || nodeId < 0) return;
    const auto l = static_cast<std::size_t>(layerId);
    const auto n = static_cast<std::size_t>(nodeId);
    if (barycenterState_.size() <= l) barycenterState_.resize(l + 1);
    if (barycenterState_[l].size() <= n) barycenterState_[l].resize(n + 1);
}

// Finds or creates the record of a node, so it does not fail for nodes with unset ids. A node
// without a layer, or with a negative id, is mapped to row or column 0; if that slot names another
// node, the check on the record's node sends it to strayStates_ instead of sharing the record.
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

// Reads the distributor's current ranks when there is one; portRanks_ serves only without it. An
// id outside the table counts as rank 0, so such an edge still raises the degree and pulls the
// barycenter towards 0.
double BarycenterHeuristic::rankOfId(std::int64_t i) const {
    const std::vector<float>& ranks = portDistributor_ ? portDistributor_->getPortRanks() : portRanks_;
    if (i < 0 || static_cast<std::uint64_t>(i) >= ranks.size()) return 0;
    return static_cast<double>(ranks[static_cast<std::size_t>(i)]);
}

// Sets the id of the layer that owns the first node to its index in the order. stateOf and
// calculateBarycenters use that id as the table row, so a layer with a different id would address
// the wrong row.
void BarycenterHeuristic::initAtLayerLevel(int l, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (layer.empty()) return;
    // No table row is sized here: the node ids are still those of earlier
    // phases (up to the node count of the whole graph), and the walk's end
    // takes the constraint resolver's table, sized by the layers, instead.
    if (Layer* owner = layer.front()->getLayer()) owner->id = l;
}

// Drops the heuristic's own rows, points sharedTable_ at the resolver's table and marks the edge
// records stale, since they are indexed by places in that table. They are rebuilt at the next
// calculateBarycenters. portRanks_ is a copy taken now and does not follow later changes in the
// distributor.
void BarycenterHeuristic::initAfterTraversal() {
    barycenterState_.clear();
    nodeEdgesBuilt_ = false;
    sharedTable_ = constraintResolver_ ? &constraintResolver_->getBarycenterStates() : nullptr;
    portRanks_ = portDistributor_ ? portDistributor_->getPortRanks() : std::vector<float>{};
}

// Leaves layerStates_ parallel to the layer, which prepareBarycenters and minimizeCrossings rely
// on afterwards. Nodes with nothing to sum end up without a barycenter.
void BarycenterHeuristic::calculateBarycenters(const std::vector<LNode*>& layer, bool forward) {
    if (!nodeEdgesBuilt_) buildNodeEdges();
    layerStates_.clear();
    layerEdges_.clear();
    for (LNode* node : layer) {
        // The walk's slot of the node holds both its record and its edges;
        // any other node takes the general lookup.
        const Layer* owner = node->getLayer();
        const std::int64_t l = owner ? owner->id : -1;
        const std::int64_t n = node->id;
        BarycenterState* state = nullptr;
        NodeEdges* edges = nullptr;
        // nodeEdges_ gets entries only once buildNodeEdges has seen a non-null sharedTable_, so
        // the emptiness test has to come before the table is read.
        if (l >= 0 && n >= 0 && !nodeEdges_.empty() && static_cast<std::uint64_t>(l) < sharedTable_->size() &&
            static_cast<std::uint64_t>(n) < sharedTable_->rowSize(static_cast<std::size_t>(l))) {
            const std::size_t index = sharedTable_->indexOf(static_cast<std::size_t>(l), static_cast<std::size_t>(n));
            BarycenterState& slot = sharedTable_->at(index);
            if (slot.node == node) {
                state = &slot;
                // The records were read from the slots' nodes after the walk.
                if (nodeEdges_[index].plain) edges = &nodeEdges_[index];
            }
        }
        if (!state) state = &stateOf(node);
        // The flags of the whole layer are cleared before the second loop starts, because
        // computing one node can also compute later ones through in-layer edges or associates.
        // Clearing them inside that loop would compute such nodes twice and draw extra random
        // numbers.
        state->visited = false;
        layerStates_.push_back(state);
        layerEdges_.push_back(edges);
    }
    for (std::size_t i = 0; i < layer.size(); ++i) {
        BarycenterState& state = *layerStates_[i];
        // A node reached from an earlier one is done.
        if (state.visited) continue;
        if (NodeEdges* edges = layerEdges_[i]; edges && currentEdges(*edges, *layer[i])) {
            sumPlainBarycenter(*edges, state, forward);
        } else {
            calculateBarycenter(layer[i], state, forward);
        }
    }
}

// The records cover the nodes the walk gave slots of the resolver's table;
// without a port table or a resolver every node takes the general walk.
void BarycenterHeuristic::buildNodeEdges() {
    // Set before the early return, so a run without a usable port table does not try again for
    // every layer.
    nodeEdgesBuilt_ = true;
    if (!adjacency_ || !adjacency_->built() || !sharedTable_) return;
    const std::size_t rows = sharedTable_->size();
    // One entry per place in the resolver's table, so indexOf addresses both. Entries for empty
    // slots keep plain false and are not used for summing.
    nodeEdges_.assign(sharedTable_->capacity(), NodeEdges{});
    edgePorts_.clear();
    farIds_.clear();
    for (std::size_t l = 0; l < rows; ++l) {
        for (std::size_t n = 0; n < sharedTable_->rowSize(l); ++n) {
            const BarycenterState* state = sharedTable_->get(l, n);
            if (!state) continue;
            NodeEdges& record = nodeEdges_[sharedTable_->indexOf(l, n)];
            record.firstPort = static_cast<std::uint32_t>(edgePorts_.size());
            // portCount has 16 bits. A node with more than 65535 ports keeps its default plain
            // value of false and takes the general walk.
            if (state->node->ports().size() > std::numeric_limits<std::uint16_t>::max()) continue;
            record.portCount = static_cast<std::uint16_t>(state->node->ports().size());
            edgePorts_.insert(edgePorts_.end(), state->node->ports().begin(), state->node->ports().end());
            record.firstId = static_cast<std::uint32_t>(farIds_.size());
            // When reading fails midway, the ids already appended stay in farIds_ unused. That
            // does no harm, since the next record takes its firstId from the current size.
            record.plain = readNodeEdges(record, *state->node, true);
        }
    }
}

// Reads the node's ports, in list order: the far ids of their incoming
// edges, then of their outgoing ones. Appended after the last record, or
// written over the record's own ids, which a reordering of the same ports
// fills exactly. False when the node is not plain.
bool BarycenterHeuristic::readNodeEdges(NodeEdges& record, LNode& node, bool appending) {
    const auto& ports = node.ports();
    if (ports.size() != record.portCount) return false;
    if (const auto* associates = node.propertyPointer(InternalProperties::BARYCENTER_ASSOCIATES)) {
        if (!associates->empty()) return false;
    }
    const Layer* layer = node.getLayer();
    // Bounds a rewrite to the ids this record already owns; writing further would overwrite the
    // next record's ids. When appending, both counts are still 0 and the bound is not consulted.
    const std::size_t end = static_cast<std::size_t>(record.firstId) + record.inCount + record.outCount;
    std::size_t at = record.firstId;
    auto put = [&](std::int64_t farId) {
        // An id no rank table could hold reads as rank 0 in the walk.
        if (farId < 0 || farId > std::numeric_limits<std::uint32_t>::max()) return false;
        const auto id = static_cast<std::uint32_t>(farId);
        if (appending) {
            farIds_.push_back(id);
        } else if (at < end) {
            farIds_[at] = id;
        } else {
            return false;
        }
        ++at;
        return true;
    };
    // Two passes over the ports, because all incoming ids must lie before all outgoing ones for
    // sumPlainBarycenter to address each direction as one range. The first pass also stores the
    // port order that currentEdges compares against, and checks coverage once for both passes.
    for (int part = 0; part < 2; ++part) {
        const std::size_t from = at;
        for (std::size_t k = 0; k < ports.size(); ++k) {
            const LPort* port = ports[k];
            if (part == 0) {
                edgePorts_[record.firstPort + k] = port;
                if (!adjacency_->covers(port)) return false;
            }
            for (const PortAdjacency::End& e : part == 0 ? adjacency_->incoming(port) : adjacency_->outgoing(port)) {
                // What the general walk skips, or reaches in the layer.
                if (!e.far || !e.farNode) continue;
                if (e.farLayer == layer) {
                    // A loop contributes nothing, just as in the general walk. An edge to another
                    // node of the layer needs that node's sums, which a list of ids cannot give,
                    // so the node is not plain.
                    if (e.farNode != &node) return false;
                    continue;
                }
                if (!put(e.farId)) return false;
            }
        }
        // The counts are stored in 16 bits; a larger number would wrap and cut the sum short.
        if (at - from > std::numeric_limits<std::uint16_t>::max()) return false;
        const auto count = static_cast<std::uint16_t>(at - from);
        if (part == 0) {
            // On a rewrite the incoming count must match, since it marks where the outgoing ids
            // begin.
            if (!appending && count != record.inCount) return false;
            record.inCount = count;
        } else {
            if (!appending && count != record.outCount) return false;
            record.outCount = count;
        }
    }
    return true;
}

bool BarycenterHeuristic::currentEdges(NodeEdges& record, LNode& node) {
    const auto& ports = node.ports();
    // Order matters as well as content: floating-point sums depend on the order of addition, so a
    // permuted port list has to be read again to give the same result as the general walk. If the
    // reread fails, plain turns false and later calls skip the record.
    if (ports.size() == record.portCount &&
        std::equal(ports.begin(), ports.end(), edgePorts_.begin() + record.firstPort)) {
        return true;
    }
    // The distributor reordered the ports since: the sums follow the list.
    record.plain = readNodeEdges(record, node, false);
    return record.plain;
}

void BarycenterHeuristic::sumPlainBarycenter(const NodeEdges& record, BarycenterState& state, bool forward) {
    state.visited = true;
    state.barycenter.reset();
    const std::vector<float>& ranks = portDistributor_ ? portDistributor_->getPortRanks() : portRanks_;
    // With firstId 10, inCount 3 and outCount 2, a forward sweep sums the ids at 10 to 12 and a
    // backward sweep those at 13 and 14.
    const std::uint32_t first = forward ? record.firstId : record.firstId + record.inCount;
    const std::uint32_t to = first + (forward ? record.inCount : record.outCount);
    double sum = 0;
    int degree = 0;
    for (std::uint32_t i = first; i < to; ++i) {
        const std::uint32_t id = farIds_[i];
        sum += id < ranks.size() ? static_cast<double>(ranks[id]) : 0.0;
        ++degree;
    }
    // The random number is drawn only for nodes with a degree, exactly as in calculateBarycenter,
    // so both routes use up the random sequence alike.
    if (degree > 0) {
        double perturbation = 0;
        if (random_) {
            const double amount = static_cast<double>(RANDOM_AMOUNT);
            // Centres the draw on zero: 0.5 gives no shift and 0 gives about -0.035. It is added
            // to the sum before the division, so a node of degree 4 moves by a quarter of it.
            perturbation = static_cast<double>(random_->nextUnitFloat()) * amount - amount / 2;
        }
        sum += perturbation;
        state.barycenter = sum / degree;
    }
    state.summedWeight = sum;
    state.degree = degree;
}

// Does not clear the visited flag. A node already computed is left alone until
// calculateBarycenters resets it.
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
        // The child pushed by this frame has been popped, so its totals are final. The pointer is
        // cleared so that they are added only once.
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
            // Also true for a node still on the stack. In a cycle of in-layer edges its partial
            // sums are taken as they stand, which is what ends the walk.
            if (otherState.visited) {
                state.degree += otherState.degree;
                state.summedWeight += otherState.summedWeight;
                return false;
            }
            // Marks the child visited before it is pushed, so a path leading back to it does not
            // push it again.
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
            // The choice is made per port: ports outside the adjacency table read their edges from
            // the graph. Both branches advance frame.edge before handling an edge, so a resumed
            // frame does not repeat it.
            if (adjacency_ && adjacency_->covers(port)) {
                const auto ends = forward ? adjacency_->incoming(port) : adjacency_->outgoing(port);
                if (frame.edge >= ends.size()) {
                    ++frame.port;
                    frame.edge = 0;
                    continue;
                }
                const PortAdjacency::End& end = ends[frame.edge++];
                if (!end.far || !end.farNode) continue;
                // An edge from another layer adds the far port's rank and one to the degree. It is
                // not checked that this layer is the fixed neighbour.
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
            // Only associates in the same layer count, since only those are ordered together with
            // this node.
            if (associate && associate->getLayer() == node->getLayer()) reach(associate);
        }
        // The push may reallocate frames_ and leave the frame reference dangling, so the child's
        // state is read first and the loop starts over to fetch the frame again.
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

// Gives each node a weight equal to its value and a degree of 1, so that weight divided by degree
// still equals the barycenter. It does not fill layerStates_, so the caller must look the records
// up again before sorting.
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
        // The extra last entry stays -1, so the lookup at i + 1 is valid for the last node and
        // means that no known value follows.
        nextKnown_.assign(n + 1, -1);
        for (std::size_t i = n; i-- > 0;) {
            nextKnown_[i] = states[i]->barycenter ? static_cast<int>(i) : nextKnown_[i + 1];
        }
        // Each filled value becomes the left neighbour of the next gap. For none, 3, none, none, 5
        // the results are 1, 3, 4, 4.5, 5: the first is the middle of -1 and 3, then come 3 with 5
        // and 4 with 5. A gap at the end gets the last value plus 0.5.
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
    // Starts at 0, so negative barycenters do not lower it, and a NaN fails the comparison and is
    // passed over.
    double maxBarycenter = 0.0;
    for (const BarycenterState* state : states) {
        if (state->barycenter && *state->barycenter > maxBarycenter) maxBarycenter = *state->barycenter;
    }
    maxBarycenter += 2.0;
    for (BarycenterState* record : states) {
        BarycenterState& state = *record;
        if (state.barycenter) continue;
        // Spreads values from -1 to one above the maximum, so an unknown node can land before or
        // after the known ones. With a maximum of 5 the factor is 7, and a draw of 0.5 gives 2.5.
        const double value = static_cast<double>(nextFloat()) * maxBarycenter - 1.0;
        state.barycenter = value;
        state.summedWeight = value;
        state.degree = 1;
    }
}

// Category 0 is a number, 1 a NaN and 2 no value. Keeping NaN out of the value comparison is what
// makes the order consistent.
BarycenterHeuristic::SortKey BarycenterHeuristic::keyOf(const BarycenterState& state) {
    if (!state.barycenter) return {2, 0.0};
    if (std::isnan(*state.barycenter)) return {1, 0.0};
    return {0, *state.barycenter};
}

// Must give the same order as orderedKey, which the sort uses; a change to one needs the same
// change in the other.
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

std::uint64_t BarycenterHeuristic::orderedKey(const BarycenterState& state) {
    // The key that positive infinity gets from the last line of this method. NaN and missing
    // values take the next two numbers and so sort after every number.
    constexpr std::uint64_t positiveInfinity = 0xFFF0000000000000u;
    if (!state.barycenter) return positiveInfinity + 2;
    const double value = *state.barycenter;
    if (std::isnan(value)) return positiveInfinity + 1;
    // -0 compares equal to +0 and must stay a tie.
    const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    // Raw bits of negative doubles grow with magnitude, so they are inverted; positive ones get
    // the top bit set to lie above them. For example, -1.0 becomes 0x400FFFFFFFFFFFFF and 1.0
    // becomes 0xBFF0000000000000.
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Every record the heuristic finds for a node names that node (a slot of
// the table is taken only when it does, any other record is made for it).
void BarycenterHeuristic::sortByBarycenter(std::vector<LNode*>& layer, const std::vector<BarycenterState*>& states) {
    sortItems_.clear();
    for (std::size_t i = 0; i < layer.size(); ++i) sortItems_.emplace_back(orderedKey(*states[i]), states[i]);
    stableSort(sortItems_, sortBuffer_, [](const auto& a, const auto& b) { return a.first < b.first; });
    sortedStates_.resize(layer.size());
    for (std::size_t i = 0; i < layer.size(); ++i) {
        sortedStates_[i] = sortItems_[i].second;
        layer[i] = sortItems_[i].second->node;
    }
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
    // The records are prepared even for a single node, but there is nothing to sort or constrain.
    // sortedStates_ then still describes the layer sorted before.
    if (layer.size() <= 1) return;
    // The random path did not refresh layerStates_, so the overload that looks the records up has
    // to be used.
    if (randomize) {
        sortByBarycenter(layer);
    } else {
        sortByBarycenter(layer, layerStates_);
    }
    if (constraintResolver_) constraintResolver_->processConstraints(layer, sortedStates_);
}

bool BarycenterHeuristic::minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep,
                                            bool isFirstSweep) {
    if (freeLayerIndex < 0 || static_cast<std::size_t>(freeLayerIndex) >= order.size()) return false;
    auto& freeLayer = order[static_cast<std::size_t>(freeLayerIndex)];
    if (freeLayer.empty()) return false;
    // The first layer of a sweep has no fixed neighbour before it, so no ports are ranked for it.
    if (!isFirstLayer(order, freeLayerIndex, forwardSweep)) {
        // A forward sweep fixes the layer at index - 1 and a backward one the layer at index + 1.
        const int fixedIndex = freeLayerIndex - changeIndex(forwardSweep);
        if (portDistributor_ && fixedIndex >= 0 && static_cast<std::size_t>(fixedIndex) < order.size()) {
            const auto& fixedLayer = order[static_cast<std::size_t>(fixedIndex)];
            float rankSum = 0;
            for (LNode* node : fixedLayer) {
                // Each node's ranks start where the previous node's ended: if the first two calls
                // return 2 and 3, the third node starts at 5. This must finish before the
                // barycenters are computed, since they read these ranks.
                rankSum += portDistributor_->calculatePortRanks(node, rankSum, portTypeFor(forwardSweep));
            }
            portDistributor_->noteLayerRanked(fixedLayer, portTypeFor(forwardSweep));
        }
    }
    // The current order is trusted for filling gaps from the second sweep on, or when the layer
    // begins with an external port dummy.
    const bool preOrdered = !isFirstSweep || isExternalPortDummy(freeLayer.front());
    minimizeCrossings(freeLayer, preOrdered, false, forwardSweep);
    return false;
}

// Orders the sweep's starting layer at random, as it has no ranked neighbour. The return value is
// false in every case and says nothing about whether the order changed.
bool BarycenterHeuristic::setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) {
    if (order.empty()) return false;
    const auto index = static_cast<std::size_t>(startIndex(isForwardSweep, order.size()));
    minimizeCrossings(order[index], false, true, isForwardSweep);
    return false;
}

}  // namespace kavel::layered::p3order
