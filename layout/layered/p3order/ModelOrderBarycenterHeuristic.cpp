/*
 * Orders a layer by pairwise decisions on top of the barycenters that the base class prepares.
 * compareNodes asks the recorded decisions first, then the model order, then the barycenters, and
 * records each new decision in order_, so a comparison can change the outcome of later ones. The
 * layer's graph chooses between an insertion sort on these comparisons alone and a stable sort
 * followed by the constraint resolver.
 */
#include "layout/layered/p3order/ModelOrderBarycenterHeuristic.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/AbstractBarycenterPortDistributor.h"
#include "layout/layered/p3order/ForsterConstraintResolver.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::p3order {

using options::GroupOrderStrategy;
using options::InternalProperties;
using options::LayerConstraint;
using options::LayeredOptions;

namespace {

bool isSeparate(const LNode* node) {
    const auto constraint = node->typedValue(LayeredOptions::LAYERING_LAYER_CONSTRAINT);
    return constraint == LayerConstraint::FIRST_SEPARATE || constraint == LayerConstraint::LAST_SEPARATE;
}

}  // namespace

ModelOrderBarycenterHeuristic::ModelOrderBarycenterHeuristic(Ref<ForsterConstraintResolver> resolver,
                                                             Ref<Random> random,
                                                             Ref<AbstractBarycenterPortDistributor> distributor,
                                                             const NodeOrder& order)
    : BarycenterHeuristic(std::move(resolver), std::move(random), std::move(distributor), order) {}

void ModelOrderBarycenterHeuristic::minimizeCrossings(std::vector<LNode*>& layer, bool preOrdered, bool randomize,
                                                      bool forward) {
    if (layer.empty()) return;
    // Comes before the exit for a single node, so that a lone node is prepared as well.
    prepareBarycenters(layer, preOrdered, randomize, forward);
    if (layer.size() == 1) return;
    const LGraph* graph = layer.front()->getGraph();
    const bool forced =
        graph && graph->typedValue(LayeredOptions::CROSSING_MINIMIZATION_FORCE_NODE_MODEL_ORDER).value_or(false);
    // The forced path returns before the constraint resolver, so the order found by the
    // comparisons stands as it is.
    if (forced) {
        insertionSort(layer, *this);
        return;
    }
    sortItems_.clear();
    for (std::size_t i = 0; i < layer.size(); ++i) sortItems_.emplace_back(layer[i], i);
    stableSort(sortItems_, sortBuffer_, [this](const auto& a, const auto& b) {
        const int c = compareNodes(a.first, b.first);
        // Undecided pairs fall back to their position before the sort.
        return c < 0 || (c == 0 && a.second < b.second);
    });
    for (std::size_t i = 0; i < layer.size(); ++i) layer[i] = sortItems_[i].first;
    if (constraintResolver_) constraintResolver_->processConstraints(layer);
}

void ModelOrderBarycenterHeuristic::insertionSort(std::vector<LNode*>& layer,
                                                  ModelOrderBarycenterHeuristic& heuristic) {
    for (std::size_t j = 1; j < layer.size(); ++j) {
        LNode* inserted = layer[j];
        std::size_t i = j;
        // Stops at the first left neighbour that is not strictly bigger. An undecided pair
        // therefore keeps its order, and the inserted node does not pass it to reach a bigger one
        // further left.
        while (i > 0 && heuristic.compareNodes(layer[i - 1], inserted) > 0) {
            layer[i] = layer[i - 1];
            --i;
        }
        layer[i] = inserted;
    }
    // compareNodes consults the records before anything else, so from here on each pair is decided
    // afresh.
    heuristic.clearTransitiveOrdering();
}

int ModelOrderBarycenterHeuristic::compareNodes(LNode* a, LNode* b) {
    // Separate nodes are undecided against every other node, and nothing is recorded for them.
    if (isSeparate(a) || isSeparate(b)) return 0;
    // Has to come first: once a is recorded before b and b before c, a stays before c even if
    // their barycenters say otherwise.
    if (const int recorded = compareByRecordedOrder(a, b); recorded != 0) return recorded;
    const auto ma = a->typedValue(InternalProperties::MODEL_ORDER);
    const auto mb = b->typedValue(InternalProperties::MODEL_ORDER);
    if (ma && mb) {
        int c = *ma < *mb ? -1 : (*ma > *mb ? 1 : 0);
        const LGraph* graph = a->getGraph();
        if (graph &&
            graph->typedValue(LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CM_GROUP_ORDER_STRATEGY) ==
                GroupOrderStrategy::ONLY_WITHIN_GROUP) {
            const auto& key = LayeredOptions::CONSIDER_MODEL_ORDER_GROUP_MODEL_ORDER_CROSSING_MINIMIZATION_ID;
            const Value ga = a->propertyValue(key);
            const Value gb = b->propertyValue(key);
            // Two nodes without a group id count as one group; a node with an id and one without
            // do not.
            const bool sameGroup = ga.isNone() == gb.isNone() && (ga.isNone() || ga == gb);
            // Across groups the model order has no say, and the pair goes on to the barycenters.
            if (!sameGroup) c = 0;
        }
        if (c < 0) {
            // The bigger node is the first argument, so the one that comes first in the layer goes
            // second.
            updateBiggerAndSmallerAssociations(b, a);
            return -1;
        }
        if (c > 0) {
            updateBiggerAndSmallerAssociations(a, b);
            return 1;
        }
    }
    // Reached when a model order is missing, both are equal, or the groups differ.
    return compareBarycentersAndRecord(a, b);
}

// A node without a barycenter goes after one that has it. Ties and pairs with no barycenter at all
// return 0 and leave no record, so a later decision can still order them.
int ModelOrderBarycenterHeuristic::compareBarycentersAndRecord(LNode* a, LNode* b) {
    const std::optional<double> p = stateOf(a).barycenter;
    const std::optional<double> q = stateOf(b).barycenter;
    if (!p && !q) return 0;
    if (!p) {
        updateBiggerAndSmallerAssociations(a, b);
        return 1;
    }
    if (!q) {
        updateBiggerAndSmallerAssociations(b, a);
        return -1;
    }
    if (*q > *p) {
        updateBiggerAndSmallerAssociations(b, a);
        return -1;
    }
    if (*q < *p) {
        updateBiggerAndSmallerAssociations(a, b);
        return 1;
    }
    return 0;
}

}  // namespace kavel::layered::p3order
