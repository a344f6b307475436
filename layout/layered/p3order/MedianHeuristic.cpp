/*
 * Orders layers by a weight kept on each node. setFirstLayerOrder has to run first, because it
 * gives the starting layer the weights from which minimizeCrossings derives the medians of the
 * next one, and so on through the sweep. Neighbours are recognised by their layer's id, so these
 * ids must match the indices in the order. The scratch vectors are members reused between calls,
 * so one instance cannot serve two calls at once.
 */
#include "layout/layered/p3order/MedianHeuristic.h"

#include <cmath>
#include <limits>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::p3order {

const Property<double> MedianHeuristic::WEIGHT_KEY("weight");

MedianHeuristic::MedianHeuristic(Ref<Random> random) : random_(std::move(random)) {}

namespace {

// 0: a number, 1: NaN, 2: no weight (absent or of another type).
int weightCategory(const LNode* node, double& value) {
    const Value stored = node->propertyValue(MedianHeuristic::WEIGHT_KEY);
    if (auto weight = stored.as<double>()) {
        value = *weight;
        return std::isnan(value) ? 1 : 0;
    }
    return 2;
}

}  // namespace

// Reads each weight once into sortItems_ and writes the sorted nodes back in place. Weights 2,
// NaN, 1 and none come out as 1, 2, NaN, none.
void MedianHeuristic::stableSortByWeight(std::vector<LNode*>& nodes) {
    sortItems_.clear();
    for (LNode* node : nodes) {
        double weight = 0;
        const int category = weightCategory(node, weight);
        sortItems_.push_back({category, weight, node});
    }
    stableSort(sortItems_, sortBuffer_, [](const SortItem& x, const SortItem& y) {
        // Categories are compared first so that a NaN never meets a number in the weight test;
        // that would break the strict ordering a sort relies on.
        if (x.category != y.category) return x.category < y.category;
        return x.category == 0 && x.weight < y.weight;
    });
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = sortItems_[i].node;
}

bool MedianHeuristic::setFirstLayerOrder(NodeOrder& order, bool isForwardSweep) {
    if (order.empty()) return false;
    auto& layer = order[isForwardSweep ? 0 : order.size() - 1];
    if (random_) {
        // The random weights serve only as sort keys for the shuffle and are overwritten below.
        for (LNode* node : layer) node->setProperty(WEIGHT_KEY, random_->nextUnitDouble());
        stableSortByWeight(layer);
    }
    // Runs without a generator too, since the next layer needs these weights: three nodes get 1, 2
    // and 3.
    for (std::size_t k = 0; k < layer.size(); ++k) layer[k]->setProperty(WEIGHT_KEY, static_cast<double>(k + 1));
    return false;
}

bool MedianHeuristic::minimizeCrossings(NodeOrder& order, int freeLayerIndex, bool forwardSweep, bool isFirstSweep) {
    (void)isFirstSweep;
    if (freeLayerIndex < 0 || static_cast<std::size_t>(freeLayerIndex) >= order.size()) return false;
    auto& layer = order[static_cast<std::size_t>(freeLayerIndex)];
    calculateMedians(layer, forwardSweep ? freeLayerIndex - 1 : freeLayerIndex + 1);
    stableSortByWeight(layer);
    return false;
}

void MedianHeuristic::calculateMedians(const std::vector<LNode*>& layer, int fixedLayerIndex) {
    double minimum = std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::denorm_min();
    noNeighbours_.clear();
    for (LNode* node : layer) {
        neighbours_.clear();
        // Both ends of an edge are offered, and the layer test drops the node's own end. A
        // neighbour joined by two edges is entered twice and so weighs double in the median.
        auto consider = [&](const LPort* port) {
            const LNode* owner = port ? port->getNode() : nullptr;
            if (owner && owner->getLayer() && owner->getLayer()->id == fixedLayerIndex) {
                neighbours_.push_back(const_cast<LNode*>(owner));
            }
        };
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                consider(edge->getTarget());
                consider(edge->getSource());
            }
        }
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->outgoingEdges()) {
                consider(edge->getTarget());
                consider(edge->getSource());
            }
        }
        if (neighbours_.empty()) {
            noNeighbours_.push_back(node);
            continue;
        }
        stableSortByWeight(neighbours_);
        double weight = 0;
        double value = 0;
        // Takes the upper median: the second of three neighbours, the third of four. A neighbour
        // without a weight counts as 0.
        if (weightCategory(neighbours_[neighbours_.size() / 2], value) != 2) weight = value;
        node->setProperty(WEIGHT_KEY, weight);
        if (weight < minimum) minimum = weight;
        if (!(maximum > weight)) maximum = weight;
    }
    // Nodes without neighbours go to the middle of the range, 2.5 for medians from 1 to 4, which
    // is known only after the loop. If the whole layer has none, all weights are equal and the
    // stable sort keeps the order.
    const double fallback = (minimum + maximum) * 0.5;
    for (LNode* node : noNeighbours_) node->setProperty(WEIGHT_KEY, fallback);
}

}  // namespace kavel::layered::p3order
