// Enforces in-layer ordering constraints on a layer the barycenter heuristic
// has sorted: successor constraints ("inLayerSuccessorConstraint") and
// layout units, which must not interleave. Following Forster, nodes start as
// single-node groups, constraints become edges between groups, and while a
// constraint is violated (the predecessor's barycenter is larger) the two
// groups merge into one placed by a barycenter derived from both.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p3order/BarycenterState.h"
#include "layout/layered/p3order/NodeOrder.h"
#include "layout/layered/p3order/counting/IInitializable.h"

namespace kavel::layered::p3order {

class ForsterConstraintResolver final : public counting::IInitializable {
public:
    class ConstraintGroup;
    // A list of groups that may be absent; it keeps its storage when reset,
    // so that the passes over a layer do not allocate again and again.
    class ConstraintList {
    public:
        explicit operator bool() const { return present_; }
        std::vector<ConstraintGroup*>& operator*() { return items_; }
        const std::vector<ConstraintGroup*>& operator*() const { return items_; }
        std::vector<ConstraintGroup*>* operator->() { return &items_; }
        const std::vector<ConstraintGroup*>* operator->() const { return &items_; }
        void reset() {
            items_.clear();
            present_ = false;
        }
        void emplace() {
            items_.clear();
            present_ = true;
        }
        ConstraintList& operator=(const std::vector<ConstraintGroup*>& items) {
            items_ = items;
            present_ = true;
            return *this;
        }

    private:
        std::vector<ConstraintGroup*> items_;
        bool present_ = false;
    };

    class ConstraintGroup final : public Object {
    public:
        // A group of one node; its weights come from the node's record when
        // the resolver has one.
        ConstraintGroup(ForsterConstraintResolver& resolver, LNode* node);
        // The merge of two groups (nodes of first, then of second).
        ConstraintGroup(ForsterConstraintResolver& resolver, ConstraintGroup& first, ConstraintGroup& second);

        std::optional<double> getBarycenter() const;
        void setBarycenter(std::optional<double> barycenter);
        // The only member of a one-node group, else null.
        LNode* getNode() const { return nodes.size() == 1 ? nodes.front() : nullptr; }
        const std::vector<LNode*>& getNodes() const { return nodes; }
        std::string description() const;

        ForsterConstraintResolver* resolver;
        double summedWeight = 0;
        int degree = 0;
        std::vector<LNode*> nodes;
        // Groups that must stand below this one; absent until the first.
        ConstraintList outgoingConstraints;
        // Predecessors met during a violation search, in the order met
        // (the most recent is last).
        ConstraintList incomingConstraints;
        int incomingConstraintsCount = 0;
        // The pass that last listed the group in its layer.
        std::uint32_t pass = 0;
    };

    explicit ForsterConstraintResolver(const NodeOrder& order);

    // Hooks of the graph info holder's walk.
    void initAtLayerLevel(int l, const NodeOrder& order);
    void initAtNodeLevel(LNode* node, bool fullInit);
    void initAtNodeLevel(int l, int n, const NodeOrder& order);

    // Resolves the constraints of a sorted layer, in place.
    void processConstraints(std::vector<LNode*>& layer);
    // The same, given the barycenter record of each of the layer's nodes,
    // in the layer's order, as the heuristic found it.
    void processConstraints(std::vector<LNode*>& layer, std::span<BarycenterState* const> records);
    // One pass; the normal-node pass looks only at normal nodes.
    void processConstraints(std::vector<LNode*>& layer, bool onlyNormalNodes);

    BarycenterStateTable& getBarycenterStates() { return barycenterStates_; }
    bool constraintsBetweenNonDummies() const { return constraintsBetweenNonDummies_; }
    // The node's own group, made on first use; null for a node whose ids
    // address no slot or another node's slot.
    ConstraintGroup* groupOf(const LNode* node);
    BarycenterState* stateOf(const LNode* node) const;
    // The node's layout unit members, or the node alone (in `single`).
    const std::vector<LNode*>& layoutUnitNodes(LNode* node, std::vector<LNode*>& single);

private:
    void buildConstraintsGraph(std::vector<ConstraintGroup*>& groups, bool onlyNormalNodes);
    std::optional<std::pair<ConstraintGroup*, ConstraintGroup*>> findViolatedConstraint(
        std::vector<ConstraintGroup*>& groups);
    void handleViolatedConstraint(ConstraintGroup* first, ConstraintGroup* second,
                                  std::vector<ConstraintGroup*>& groups);
    // Whether the layer has only the constraints between consecutive normal
    // nodes and already keeps them all.
    bool chainAlreadySatisfied(const std::vector<LNode*>& layer);
    // The same check read off the nodes' records where each is the table
    // slot of its node and no group was ever made; false where it cannot
    // tell, which leaves the answer to chainAlreadySatisfied.
    bool chainKeptByRecords(const std::vector<LNode*>& layer, std::span<BarycenterState* const> records);
    // The group of a constraint's node, when it takes part in this pass.
    ConstraintGroup* passGroupOf(const LNode* node);
    // Whether the node's ids address a slot [l][n] of the tables.
    bool hasSlot(const LNode* node, std::size_t& l, std::size_t& n) const;
    // The group stored at [l][n], if any.
    ConstraintGroup* storedGroup(std::size_t l, std::size_t n) const;
    // The group slot [l][n] of an addressed slot, its row stored if need be.
    Ref<ConstraintGroup>& groupSlot(std::size_t l, std::size_t n);
    // Whether the walk gave the node the slot [l][n].
    bool ownsSlot(const LNode* node, std::size_t l, std::size_t n) const;

    bool constraintsBetweenNonDummies_ = false;
    ElementMap<LNode, std::vector<LNode*>> layoutUnits_;
    BarycenterStateTable barycenterStates_;
    std::vector<std::vector<Ref<ConstraintGroup>>> constraintGroups_;

    // Per slot of the record table: whether the slot's own node (the one
    // its record names) lists successor constraints, read once at the walk;
    // and the pass in which the chain check last saw the slot.
    std::vector<char> slotSuccessors_;
    std::vector<std::uint32_t> checkStamps_;

    std::uint32_t pass_ = 0;
    std::vector<ConstraintGroup*> groups_;
    std::vector<Ref<ConstraintGroup>> passGroups_;
    std::vector<ConstraintGroup*> queue_;
    std::vector<LNode*> singleUpper_;
    std::vector<LNode*> singleLower_;
};

}  // namespace kavel::layered::p3order
