#include "layout/layered/p1p2/GreedyCycleBreaker.h"

#include <limits>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p1cycles {

using options::InternalProperties;
using options::LayeredOptions;

std::optional<LayoutProcessorConfiguration> GreedyCycleBreaker::getLayoutProcessorConfiguration(const LGraph&) {
    return reversedEdgeRestorerConfiguration();
}

std::int64_t GreedyCycleBreaker::edgeWeight(const LEdge& edge) {
    const std::optional<int> priority = edge.typedValue(LayeredOptions::PRIORITY_DIRECTION);
    return priority && *priority > 0 ? std::int64_t{*priority} + 1 : 1;
}

void GreedyCycleBreaker::process(LGraph& graph, IVazProgressMonitor&) {
    layeredGraph = &graph;
    const std::vector<LNode*> nodes = graph.layerlessNodes();
    const std::size_t n = nodes.size();
    indeg_.assign(n, 0);
    outdeg_.assign(n, 0);
    mark_.assign(n, 0);

    for (std::size_t i = 0; i < n; ++i) {
        cancellationPoint();
        LNode* node = nodes[i];
        node->id = static_cast<std::int64_t>(i);
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                if (edge->sourceNode() != node) indeg_[i] += edgeWeight(*edge);
            }
            for (const LEdge* edge : port->outgoingEdges()) {
                if (edge->targetNode() != node) outdeg_[i] += edgeWeight(*edge);
            }
        }
        if (outdeg_[i] == 0) {
            sinks_.append(node);
        } else if (indeg_[i] == 0) {
            sources_.append(node);
        }
    }

    std::int64_t nextRight = -1;
    std::int64_t nextLeft = 1;
    std::size_t unprocessed = n;
    std::vector<LNode*> candidates;
    std::vector<std::uint32_t> open;
    bool openListed = false;
    // A queued node already placed (possible only when edges lead outside
    // the layerless nodes) is not placed twice.
    auto placed = [&](const LNode* node) { return mark_[static_cast<std::size_t>(node->id)] != 0; };
    while (unprocessed > 0) {
        while (!sinks_.isEmpty()) {
            cancellationPoint();
            LNode* sink = sinks_.removeFirst();
            if (placed(sink)) continue;
            mark_[static_cast<std::size_t>(sink->id)] = nextRight--;
            updateNeighbourDegrees(*sink);
            --unprocessed;
        }
        while (!sources_.isEmpty()) {
            cancellationPoint();
            LNode* source = sources_.removeFirst();
            if (placed(source)) continue;
            mark_[static_cast<std::size_t>(source->id)] = nextLeft++;
            updateNeighbourDegrees(*source);
            --unprocessed;
        }
        if (unprocessed == 0) break;

        std::int64_t maxOutflow = std::numeric_limits<std::int64_t>::min();
        candidates.clear();
        // The nodes still open, in list order: each search drops the ones
        // placed since the last, so a graph of many cycles is not walked
        // whole once per choice. Node ids are list indices here.
        if (!openListed) {
            open.resize(n);
            for (std::size_t i = 0; i < n; ++i) open[i] = static_cast<std::uint32_t>(i);
            openListed = true;
        }
        std::size_t kept = 0;
        for (const std::uint32_t i : open) {
            if (mark_[i] != 0) continue;
            open[kept++] = i;
            const std::int64_t outflow = outdeg_[i] - indeg_[i];
            if (outflow > maxOutflow) {
                maxOutflow = outflow;
                candidates.clear();
                candidates.push_back(nodes[i]);
            } else if (outflow == maxOutflow) {
                candidates.push_back(nodes[i]);
            }
        }
        open.resize(kept);
        cancellationPoint();
        if (candidates.empty()) break;
        LNode* chosen = pickMaxOutflowNode(candidates);
        mark_[static_cast<std::size_t>(chosen->id)] = nextLeft++;
        updateNeighbourDegrees(*chosen);
        --unprocessed;
    }

    // Nodes taken from the right come after those taken from the left, the
    // last one taken first.
    for (std::int64_t& m : mark_) {
        if (m < 0) m += static_cast<std::int64_t>(n) + 1;
    }

    std::vector<LEdge*> backwards;
    for (LNode* node : nodes) {
        cancellationPoint();
        for (const LPort* port : node->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                LNode* target = edge->targetNode();
                if (!target || target->id < 0 || target->id >= static_cast<std::int64_t>(n)) continue;
                if (mark_[static_cast<std::size_t>(target->id)] < mark_[static_cast<std::size_t>(node->id)]) {
                    backwards.push_back(edge);
                }
            }
        }
    }
    reverseEdges(graph, backwards);
    clearState();
}

void GreedyCycleBreaker::updateNeighbourDegrees(LNode& node) {
    for (LPort* port : node.ports()) {
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<LEdge*>& edges = pass == 0 ? port->incomingEdges() : port->outgoingEdges();
            for (const LEdge* edge : edges) {
                if (!edge->getSource()) continue;
                LPort* other = edge->getSource() == port ? edge->getTarget() : edge->getSource();
                if (!other || !other->getNode()) continue;
                LNode* neighbour = other->getNode();
                if (neighbour == &node) continue;
                const std::int64_t j = neighbour->id;
                if (j < 0 || j >= static_cast<std::int64_t>(mark_.size()) || mark_[static_cast<std::size_t>(j)] != 0) {
                    continue;
                }
                const auto k = static_cast<std::size_t>(j);
                const std::int64_t weight = edgeWeight(*edge);
                if (other == edge->getTarget()) {
                    indeg_[k] -= weight;
                    if (indeg_[k] <= 0 && outdeg_[k] > 0) sources_.append(neighbour);
                } else {
                    outdeg_[k] -= weight;
                    if (outdeg_[k] <= 0 && indeg_[k] > 0) sinks_.append(neighbour);
                }
            }
        }
    }
}

LNode* GreedyCycleBreaker::pickMaxOutflowNode(const std::vector<LNode*>& candidates) {
    Random* random = layeredGraph ? layeredGraph->typedObjectValue<Random>(InternalProperties::RANDOM) : nullptr;
    if (!random) random = &fallbackRandom_;
    return candidates[static_cast<std::size_t>(random->nextBelow(static_cast<std::int32_t>(candidates.size())))];
}

void GreedyCycleBreaker::clearState() {
    indeg_.clear();
    outdeg_.clear();
    mark_.clear();
    sources_.removeAll();
    sinks_.removeAll();
}

}  // namespace kavel::layered::p1cycles
