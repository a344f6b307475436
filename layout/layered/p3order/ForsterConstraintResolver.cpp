#include "layout/layered/p3order/ForsterConstraintResolver.h"

#include <algorithm>
#include <functional>

#include "base/NumberText.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::p3order {

using options::InternalProperties;
using ConstraintGroup = ForsterConstraintResolver::ConstraintGroup;

namespace {

const Property<bool> IN_LAYER_SUCCESSOR_CONSTRAINTS_BETWEEN_NON_DUMMIES(
    "org.kavel.vaz.layered.inLayerSuccessorConstraintsBetweenNonDummies");

bool slotOf(const LNode* node, std::size_t rows, std::size_t& l, std::size_t& n) {
    const Layer* layer = node->getLayer();
    if (!layer || layer->id < 0 || node->id < 0) return false;
    l = static_cast<std::size_t>(layer->id);
    n = static_cast<std::size_t>(node->id);
    return l < rows;
}

void removeAll(std::vector<ConstraintGroup*>& list, const ConstraintGroup* group, bool& removed) {
    auto it = std::remove(list.begin(), list.end(), group);
    if (it != list.end()) removed = true;
    list.erase(it, list.end());
}

// As the resolution judges a pair of normal nodes: barycenters equal as
// floats keep the layer's order, and a node without one takes no part.
bool outOfOrder(const BarycenterState& above, const BarycenterState& below) {
    if (!above.barycenter || !below.barycenter) return false;
    const double a = *above.barycenter;
    const double b = *below.barycenter;
    return static_cast<float>(a) != static_cast<float>(b) && a > b;
}

}  // namespace

// --- ConstraintGroup ---

ConstraintGroup::ConstraintGroup(ForsterConstraintResolver& owner, LNode* node) : resolver(&owner), nodes{node} {
    if (const BarycenterState* state = owner.stateOf(node)) {
        summedWeight = state->summedWeight;
        degree = state->degree;
    }
}

ConstraintGroup::ConstraintGroup(ForsterConstraintResolver& owner, ConstraintGroup& first, ConstraintGroup& second)
    : resolver(&owner) {
    nodes = first.nodes;
    nodes.insert(nodes.end(), second.nodes.begin(), second.nodes.end());
    if (first.outgoingConstraints) {
        outgoingConstraints = *first.outgoingConstraints;
        bool removed = false;
        removeAll(*outgoingConstraints, &second, removed);
        if (second.outgoingConstraints) {
            for (ConstraintGroup* candidate : *second.outgoingConstraints) {
                if (candidate == &first) continue;
                auto& list = *outgoingConstraints;
                if (std::find(list.begin(), list.end(), candidate) == list.end()) {
                    list.push_back(candidate);
                } else {
                    --candidate->incomingConstraintsCount;
                }
            }
        }
    } else if (second.outgoingConstraints) {
        outgoingConstraints = *second.outgoingConstraints;
        bool removed = false;
        removeAll(*outgoingConstraints, &first, removed);
    }
    summedWeight = first.summedWeight + second.summedWeight;
    degree = first.degree + second.degree;
    if (degree >= 1) {
        setBarycenter(summedWeight / degree);
    } else {
        const std::optional<double> b1 = first.getBarycenter();
        const std::optional<double> b2 = second.getBarycenter();
        if (b1 && b2) {
            setBarycenter((*b1 + *b2) * 0.5);
        } else if (b1) {
            setBarycenter(b1);
        } else if (b2) {
            setBarycenter(b2);
        }
    }
}

std::optional<double> ConstraintGroup::getBarycenter() const {
    if (nodes.empty()) return std::nullopt;
    const BarycenterState* state = resolver->stateOf(nodes.front());
    return state ? state->barycenter : std::nullopt;
}

void ConstraintGroup::setBarycenter(std::optional<double> barycenter) {
    for (const LNode* node : nodes) {
        if (BarycenterState* state = resolver->stateOf(node)) state->barycenter = barycenter;
    }
}

std::string ConstraintGroup::description() const {
    const std::optional<double> barycenter = getBarycenter();
    std::string text = "[";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) text += ", ";
        text += nodes[i]->toString();
        if (barycenter) text += "<" + base::formatDouble(*barycenter) + ">";
    }
    return text + "]";
}

// --- ForsterConstraintResolver ---

ForsterConstraintResolver::ForsterConstraintResolver(const NodeOrder& order) {
    if (!order.empty() && !order.front().empty()) {
        const LGraph* graph = order.front().front()->getGraph();
        if (graph) {
            constraintsBetweenNonDummies_ =
                graph->typedValue(IN_LAYER_SUCCESSOR_CONSTRAINTS_BETWEEN_NON_DUMMIES).value_or(false);
        }
    }
    barycenterStates_.resize(order.size());
    std::size_t slots = 0;
    for (const auto& layer : order) slots += layer.size();
    barycenterStates_.reserve(slots);
}

BarycenterState* ForsterConstraintResolver::stateOf(const LNode* node) const {
    std::size_t l = 0, n = 0;
    if (!slotOf(node, barycenterStates_.size(), l, n)) return nullptr;
    BarycenterState* state = barycenterStates_.get(l, n);
    // A node whose ids address another node's slot has no record here.
    return state && state->node == node ? state : nullptr;
}

// A node's group is made the first time a pass over its layer asks for it:
// most layers never reach the full resolution, and a group made then starts
// as one made with the walk would (no weight, no pass) since nothing writes
// a node's group between the walk and its first pass.
ConstraintGroup* ForsterConstraintResolver::groupOf(const LNode* node) {
    std::size_t l = 0, n = 0;
    if (!hasSlot(node, l, n)) return nullptr;
    Ref<ConstraintGroup>& slot = groupSlot(l, n);
    if (!slot) {
        if (!ownsSlot(node, l, n)) return nullptr;
        slot = makeRef<ConstraintGroup>(*this, barycenterStates_.get(l, n)->node);
        slot->summedWeight = 0;
        slot->degree = 0;
    }
    ConstraintGroup* group = slot.get();
    return group->getNode() == node ? group : nullptr;
}

// The group table has the record table's rows, but a row of groups (and
// the list of rows up to it) is only stored from the first group made in
// its layer, so layers that never need one (every layer of a long chain)
// cost nothing.
ForsterConstraintResolver::ConstraintGroup* ForsterConstraintResolver::storedGroup(std::size_t l, std::size_t n) const {
    if (l >= constraintGroups_.size()) return nullptr;
    const auto& row = constraintGroups_[l];
    return n < row.size() ? row[n].get() : nullptr;
}

bool ForsterConstraintResolver::hasSlot(const LNode* node, std::size_t& l, std::size_t& n) const {
    return slotOf(node, barycenterStates_.size(), l, n) && n < barycenterStates_.rowSize(l);
}

Ref<ConstraintGroup>& ForsterConstraintResolver::groupSlot(std::size_t l, std::size_t n) {
    if (constraintGroups_.size() <= l) constraintGroups_.resize(l + 1);
    auto& row = constraintGroups_[l];
    if (row.size() < barycenterStates_.rowSize(l)) row.resize(barycenterStates_.rowSize(l));
    return row[n];
}

bool ForsterConstraintResolver::ownsSlot(const LNode* node, std::size_t l, std::size_t n) const {
    const BarycenterState* state = barycenterStates_.get(l, n);
    return state && state->node == node;
}

ConstraintGroup* ForsterConstraintResolver::passGroupOf(const LNode* node) {
    ConstraintGroup* group = groupOf(node);
    return group && group->pass == pass_ ? group : nullptr;
}

const std::vector<LNode*>& ForsterConstraintResolver::layoutUnitNodes(LNode* node, std::vector<LNode*>& single) {
    auto it = layoutUnits_.find(node);
    if (it != layoutUnits_.end() && !it->second.empty()) return it->second;
    single.assign(1, node);
    return single;
}

void ForsterConstraintResolver::initAtLayerLevel(int l, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto index = static_cast<std::size_t>(l);
    const std::size_t count = order[index].size();
    barycenterStates_.assignRow(index, count);
    if (index < constraintGroups_.size()) constraintGroups_[index].clear();
}

void ForsterConstraintResolver::initAtNodeLevel(LNode* node, bool fullInit) {
    std::size_t l = 0, n = 0;
    if (!hasSlot(node, l, n)) return;
    // The group waits for the first pass over the layer (see groupOf); the
    // record tells later whose slot this is. A node that only takes the
    // group and no record makes its group now, as nothing else marks the
    // slot as its own.
    if (l < constraintGroups_.size() && n < constraintGroups_[l].size()) constraintGroups_[l][n] = nullptr;
    if (fullInit && n < barycenterStates_.rowSize(l)) {
        barycenterStates_.make(l, n, node);
        const std::size_t index = barycenterStates_.indexOf(l, n);
        if (slotSuccessors_.size() < barycenterStates_.capacity()) slotSuccessors_.resize(barycenterStates_.capacity());
        slotSuccessors_[index] = node->propertyPointer(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS) ? 1 : 0;
    } else {
        groupSlot(l, n) = makeRef<ConstraintGroup>(*this, node);
    }
    if (LNode* unit = node->typedObjectValue<LNode>(InternalProperties::IN_LAYER_LAYOUT_UNIT)) {
        layoutUnits_[unit].push_back(node);
    }
}

void ForsterConstraintResolver::initAtNodeLevel(int l, int n, const NodeOrder& order) {
    if (l < 0 || static_cast<std::size_t>(l) >= order.size()) return;
    const auto& layer = order[static_cast<std::size_t>(l)];
    if (n < 0 || static_cast<std::size_t>(n) >= layer.size()) return;
    initAtNodeLevel(layer[static_cast<std::size_t>(n)], true);
}

void ForsterConstraintResolver::processConstraints(std::vector<LNode*>& layer) {
    if (constraintsBetweenNonDummies_) {
        processConstraints(layer, true);
        for (LNode* node : layer) {
            std::size_t l = 0, n = 0;
            if (!hasSlot(node, l, n)) continue;
            groupSlot(l, n) = makeRef<ConstraintGroup>(*this, node);
        }
    }
    processConstraints(layer, false);
}

// Without successor constraints and layout units the only constraints keep
// each normal node above the next normal node of the layer. When the layer
// already satisfies them all, the resolution finds no violated constraint,
// merges nothing, and writes every node and barycenter back as it was; this
// check answers that without building the constraint graph.
bool ForsterConstraintResolver::chainAlreadySatisfied(const std::vector<LNode*>& layer) {
    if (!layoutUnits_.empty()) return false;
    if (++pass_ == 0) pass_ = 1;
    if (checkStamps_.size() < barycenterStates_.capacity()) checkStamps_.resize(barycenterStates_.capacity(), 0);
    const BarycenterState* last = nullptr;
    bool lastSeen = false;
    for (LNode* node : layer) {
        // A node without a group of its own (or listed twice) gets a group
        // of the pass and takes no part in the constraints: left to the
        // full resolution. A node has a group of its own when its slot's
        // group is its own, or, the group not made yet, its slot's record.
        const Layer* owner = node->getLayer();
        if (!owner || owner->id < 0 || node->id < 0) return false;
        const auto l = static_cast<std::size_t>(owner->id);
        const auto n = static_cast<std::size_t>(node->id);
        if (l >= barycenterStates_.size() || n >= barycenterStates_.rowSize(l)) return false;
        const std::size_t index = barycenterStates_.indexOf(l, n);
        const BarycenterState& record = barycenterStates_.at(index);
        const bool ownsRecord = record.node == node;
        const ConstraintGroup* group =
            l < constraintGroups_.size() && n < constraintGroups_[l].size() ? constraintGroups_[l][n].get() : nullptr;
        if (group) {
            if (group->getNode() != node) return false;
        } else if (!ownsRecord) {
            return false;
        }
        // A node alone in its layer cannot be listed twice.
        if (layer.size() > 1) {
            std::uint32_t& stamp = checkStamps_[index];
            if (stamp == pass_) return false;
            stamp = pass_;
        }
        // The walk read the successors of each record's node.
        const bool successors =
            ownsRecord && index < slotSuccessors_.size()
                ? slotSuccessors_[index] != 0
                : node->propertyPointer(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS) != nullptr;
        if (successors) return false;
        if (layer.size() == 1) continue;
        if (node->getType() != NodeType::normal) continue;
        const BarycenterState* state = ownsRecord ? &record : nullptr;
        if (lastSeen && last && state && outOfOrder(*last, *state)) return false;
        last = state;
        lastSeen = true;
    }
    return true;
}

void ForsterConstraintResolver::processConstraints(std::vector<LNode*>& layer,
                                                   std::span<BarycenterState* const> records) {
    if (!constraintsBetweenNonDummies_ && chainKeptByRecords(layer, records)) return;
    processConstraints(layer);
}

// What chainAlreadySatisfied reads through each node's layer and place, read
// off the record: a record of the table found for its node is the slot its
// layer and place address (the heuristic looks it up by them, or takes the
// slot only when it names the node), so the slot's index, marks and
// successors are the same; with no group made anywhere, no node has a group
// to be checked. A layer this check does not pass is left to the full check.
bool ForsterConstraintResolver::chainKeptByRecords(const std::vector<LNode*>& layer,
                                                   std::span<BarycenterState* const> records) {
    if (!layoutUnits_.empty() || !constraintGroups_.empty() || records.size() != layer.size()) return false;
    const std::size_t capacity = barycenterStates_.capacity();
    if (capacity == 0) return false;
    if (++pass_ == 0) pass_ = 1;
    if (checkStamps_.size() < capacity) checkStamps_.resize(capacity, 0);
    const BarycenterState* base = &barycenterStates_.at(0);
    const BarycenterState* last = nullptr;
    bool lastSeen = false;
    for (std::size_t i = 0; i < layer.size(); ++i) {
        const BarycenterState* record = records[i];
        LNode* node = layer[i];
        // A record of the heuristic's own lies outside the table.
        const std::less<const BarycenterState*> before;
        if (!record || before(record, base) || !before(record, base + capacity) || record->node != node) return false;
        const auto index = static_cast<std::size_t>(record - base);
        if (layer.size() > 1) {
            std::uint32_t& stamp = checkStamps_[index];
            if (stamp == pass_) return false;
            stamp = pass_;
        }
        const bool successors =
            index < slotSuccessors_.size()
                ? slotSuccessors_[index] != 0
                : node->propertyPointer(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS) != nullptr;
        if (successors) return false;
        if (layer.size() == 1) continue;
        if (node->getType() != NodeType::normal) continue;
        if (lastSeen && last && outOfOrder(*last, *record)) return false;
        last = record;
        lastSeen = true;
    }
    return true;
}

void ForsterConstraintResolver::processConstraints(std::vector<LNode*>& layer, bool onlyNormalNodes) {
    if (!onlyNormalNodes && chainAlreadySatisfied(layer)) return;
    if (++pass_ == 0) pass_ = 1;
    groups_.clear();
    passGroups_.clear();
    for (LNode* node : layer) {
        ConstraintGroup* group = groupOf(node);
        if (!group || group->pass == pass_) {
            // A node without a slot of its own (or listed twice) still gets
            // a group for this pass, so that no node falls out of the layer.
            passGroups_.push_back(makeRef<ConstraintGroup>(*this, node));
            group = passGroups_.back().get();
            group->summedWeight = 0;
            group->degree = 0;
        }
        group->pass = pass_;
        groups_.push_back(group);
    }
    buildConstraintsGraph(groups_, onlyNormalNodes);
    // Every merge removes a group, so the loop ends.
    while (auto violated = findViolatedConstraint(groups_)) {
        handleViolatedConstraint(violated->first, violated->second, groups_);
    }
    std::size_t k = 0;
    for (ConstraintGroup* group : groups_) {
        const std::optional<double> barycenter = group->getBarycenter();
        for (LNode* node : group->nodes) {
            if (k < layer.size()) layer[k++] = node;
            if (BarycenterState* state = stateOf(node)) state->barycenter = barycenter;
        }
    }
}

void ForsterConstraintResolver::buildConstraintsGraph(std::vector<ConstraintGroup*>& groups, bool onlyNormalNodes) {
    for (ConstraintGroup* group : groups) {
        group->outgoingConstraints.reset();
        group->incomingConstraintsCount = 0;
    }
    LNode* last = nullptr;
    for (ConstraintGroup* group : groups) {
        LNode* node = group->getNode();
        if (!node) continue;
        const bool normal = node->getType() == NodeType::normal;
        if (onlyNormalNodes && !normal) continue;
        if (const auto* successors = node->propertyPointer(InternalProperties::IN_LAYER_SUCCESSOR_CONSTRAINTS)) {
            for (LNode* successor : *successors) {
                if (!successor) continue;
                if (onlyNormalNodes && successor->getType() != NodeType::normal) continue;
                if (ConstraintGroup* target = passGroupOf(successor)) {
                    if (!group->outgoingConstraints) group->outgoingConstraints.emplace();
                    group->outgoingConstraints->push_back(target);
                    ++target->incomingConstraintsCount;
                }
            }
        }
        if (!onlyNormalNodes && normal) {
            if (last) {
                const std::vector<LNode*>& upper = layoutUnitNodes(last, singleUpper_);
                const std::vector<LNode*>& lower = layoutUnitNodes(node, singleLower_);
                for (LNode* a : upper) {
                    ConstraintGroup* from = passGroupOf(a);
                    if (!from) continue;
                    for (LNode* b : lower) {
                        ConstraintGroup* to = passGroupOf(b);
                        if (!to) continue;
                        if (!from->outgoingConstraints) from->outgoingConstraints.emplace();
                        from->outgoingConstraints->push_back(to);
                        ++to->incomingConstraintsCount;
                    }
                }
            }
            last = node;
        }
    }
}

std::optional<std::pair<ConstraintGroup*, ConstraintGroup*>> ForsterConstraintResolver::findViolatedConstraint(
    std::vector<ConstraintGroup*>& groups) {
    queue_.clear();
    for (ConstraintGroup* group : groups) {
        group->incomingConstraints.reset();
        if (group->outgoingConstraints && !group->outgoingConstraints->empty() &&
            group->incomingConstraintsCount == 0) {
            queue_.push_back(group);
        }
    }
    auto indexOf = [&](const ConstraintGroup* group) -> std::ptrdiff_t {
        auto it = std::find(groups.begin(), groups.end(), group);
        return it == groups.end() ? -1 : it - groups.begin();
    };
    for (std::size_t head = 0; head < queue_.size(); ++head) {
        ConstraintGroup* group = queue_[head];
        if (group->incomingConstraints) {
            const std::optional<double> gb = group->getBarycenter();
            if (gb) {
                const auto& incoming = *group->incomingConstraints;
                for (auto it = incoming.rbegin(); it != incoming.rend(); ++it) {
                    ConstraintGroup* predecessor = *it;
                    const std::optional<double> pb = predecessor->getBarycenter();
                    bool violated = false;
                    if (pb && static_cast<float>(*pb) == static_cast<float>(*gb)) {
                        const std::ptrdiff_t ip = indexOf(predecessor);
                        const std::ptrdiff_t ig = indexOf(group);
                        violated = ig >= 0 ? ip > ig : ip >= 0;
                    } else if (pb) {
                        violated = *pb > *gb;
                    }
                    if (violated) return std::make_pair(predecessor, group);
                }
            }
        }
        if (group->outgoingConstraints) {
            for (ConstraintGroup* successor : *group->outgoingConstraints) {
                if (!successor->incomingConstraints) successor->incomingConstraints.emplace();
                successor->incomingConstraints->push_back(group);
                if (static_cast<int>(successor->incomingConstraints->size()) == successor->incomingConstraintsCount) {
                    queue_.push_back(successor);
                }
            }
        }
    }
    return std::nullopt;
}

void ForsterConstraintResolver::handleViolatedConstraint(ConstraintGroup* first, ConstraintGroup* second,
                                                         std::vector<ConstraintGroup*>& groups) {
    passGroups_.push_back(makeRef<ConstraintGroup>(*this, *first, *second));
    ConstraintGroup* merged = passGroups_.back().get();
    merged->pass = pass_;
    const std::optional<double> mergedBarycenter = merged->getBarycenter();
    bool inserted = false;
    std::size_t i = 0;
    while (i < groups.size()) {
        ConstraintGroup* group = groups[i];
        if (group == first || group == second) {
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!inserted) {
            const std::optional<double> barycenter = group->getBarycenter();
            if (barycenter && mergedBarycenter && *mergedBarycenter < *barycenter) {
                groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(i), merged);
                ++i;
                inserted = true;
                continue;
            }
        }
        if (group->outgoingConstraints && !group->outgoingConstraints->empty()) {
            bool removed = false;
            removeAll(*group->outgoingConstraints, first, removed);
            removeAll(*group->outgoingConstraints, second, removed);
            if (removed) {
                group->outgoingConstraints->push_back(merged);
                ++merged->incomingConstraintsCount;
            }
        }
        ++i;
    }
    if (!inserted) groups.push_back(merged);
}

}  // namespace kavel::layered::p3order
