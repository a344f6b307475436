#include "layout/layered/p1p2/GreedyCycleBreaker.h"

#include <limits>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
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
    // Nodes joined by no edge (loops aside, as each level of a nesting) all
    // go out as sinks: no choice is drawn and no edge turns. They only take
    // their list positions as ids.
    if (onlyLoops(graph.layerlessNodes())) {
        const std::vector<LNode*>& nodes = graph.layerlessNodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->id = static_cast<std::int64_t>(i);
        return;
    }
    const std::vector<LNode*> nodes = graph.layerlessNodes();
    const std::size_t n = nodes.size();
    indeg_.assign(n, 0);
    outdeg_.assign(n, 0);
    mark_.assign(n, 0);
    ranked_.clear();
    ranking_ = false;
    // Every id first: the neighbour lists below name nodes by id. The
    // degree sums read no id, so they come out as before.
    for (std::size_t i = 0; i < n; ++i) nodes[i]->id = static_cast<std::int64_t>(i);
    Adjacency adjacency;
    adjacency.neighbourStart.assign(n + 1, 0);
    adjacency.outgoingStart.assign(n + 1, 0);

    const bool ahead = NodeListAhead::start(nodes);
    for (std::size_t i = 0; i < n; ++i) {
        cancellationPoint();
        if (ahead) NodeListAhead::step(nodes, i);
        LNode* node = nodes[i];
        adjacency.neighbourStart[i] = static_cast<std::uint32_t>(adjacency.neighbours.size());
        adjacency.outgoingStart[i] = static_cast<std::uint32_t>(adjacency.outgoing.size());
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                const std::int64_t weight = edgeWeight(*edge);
                if (edge->sourceNode() != node) indeg_[i] += weight;
                noteNeighbour(adjacency, *node, *port, *edge, weight);
            }
            for (LEdge* edge : port->outgoingEdges()) {
                const std::int64_t weight = edgeWeight(*edge);
                LNode* target = edge->targetNode();
                if (target != node) outdeg_[i] += weight;
                noteNeighbour(adjacency, *node, *port, *edge, weight);
                adjacency.outgoing.push_back({edge, target ? target->id : -1});
            }
        }
        if (outdeg_[i] == 0) {
            sinks_.append(static_cast<std::uint32_t>(i));
        } else if (indeg_[i] == 0) {
            sources_.append(static_cast<std::uint32_t>(i));
        }
    }
    adjacency.neighbourStart[n] = static_cast<std::uint32_t>(adjacency.neighbours.size());
    adjacency.outgoingStart[n] = static_cast<std::uint32_t>(adjacency.outgoing.size());

    std::int64_t nextRight = -1;
    std::int64_t nextLeft = 1;
    std::size_t unprocessed = n;
    std::vector<LNode*> candidates;
    // A queued node already placed (possible only when edges lead outside
    // the layerless nodes) is not placed twice.
    while (unprocessed > 0) {
        while (!sinks_.isEmpty()) {
            cancellationPoint();
            const std::size_t sink = sinks_.removeFirst();
            if (mark_[sink] != 0) continue;
            unrank(sink);
            mark_[sink] = nextRight--;
            updateNeighbourDegrees(sink, adjacency);
            --unprocessed;
        }
        while (!sources_.isEmpty()) {
            cancellationPoint();
            const std::size_t source = sources_.removeFirst();
            if (mark_[source] != 0) continue;
            unrank(source);
            mark_[source] = nextLeft++;
            updateNeighbourDegrees(source, adjacency);
            --unprocessed;
        }
        if (unprocessed == 0) break;

        // The open nodes of greatest outflow, in list order (node ids are
        // list indices here). From the first choice on, the open nodes are
        // kept ranked by outflow, then index, and every change of a degree
        // or placement moves one: a graph of many cycles is not walked whole
        // once per choice.
        if (!ranking_) {
            for (std::size_t i = 0; i < n; ++i) {
                if (mark_[i] == 0) ranked_.insert({outdeg_[i] - indeg_[i], static_cast<std::uint32_t>(i)});
            }
            ranking_ = true;
        }
        candidates.clear();
        if (!ranked_.empty()) {
            const std::int64_t maxOutflow = ranked_.begin()->first;
            for (auto it = ranked_.begin(); it != ranked_.end() && it->first == maxOutflow; ++it) {
                candidates.push_back(nodes[it->second]);
            }
        }
        cancellationPoint();
        if (candidates.empty()) break;
        LNode* chosen = pickMaxOutflowNode(candidates);
        unrank(static_cast<std::size_t>(chosen->id));
        mark_[static_cast<std::size_t>(chosen->id)] = nextLeft++;
        updateNeighbourDegrees(static_cast<std::size_t>(chosen->id), adjacency);
        --unprocessed;
    }

    // Nodes taken from the right come after those taken from the left, the
    // last one taken first.
    for (std::int64_t& m : mark_) {
        if (m < 0) m += static_cast<std::int64_t>(n) + 1;
    }

    std::vector<LEdge*> backwards;
    for (std::size_t i = 0; i < n; ++i) {
        cancellationPoint();
        for (std::uint32_t k = adjacency.outgoingStart[i]; k < adjacency.outgoingStart[i + 1]; ++k) {
            const auto [edge, target] = adjacency.outgoing[k];
            if (target < 0 || target >= static_cast<std::int64_t>(n)) continue;
            if (mark_[static_cast<std::size_t>(target)] < mark_[i]) backwards.push_back(edge);
        }
    }
    reverseEdges(graph, backwards);
    clearState();
}

void GreedyCycleBreaker::noteNeighbour(Adjacency& adjacency, const LNode& node, const LPort& port, const LEdge& edge,
                                       std::int64_t weight) const {
    // The far end of the edge from this port, when it is another node with
    // an id in range (a node outside the layerless list may carry a stale
    // one: its degrees are then counted as that id's, as they always were).
    if (!edge.getSource()) return;
    LPort* other = edge.getSource() == &port ? edge.getTarget() : edge.getSource();
    if (!other || !other->getNode()) return;
    LNode* neighbour = other->getNode();
    if (neighbour == &node) return;
    const std::int64_t j = neighbour->id;
    if (j < 0 || j >= static_cast<std::int64_t>(mark_.size())) return;
    adjacency.neighbours.push_back({static_cast<std::uint32_t>(j), other == edge.getTarget(), weight});
}

void GreedyCycleBreaker::updateNeighbourDegrees(std::size_t index, const Adjacency& adjacency) {
    // The node's edges port by port, incoming before outgoing, as noted.
    for (std::uint32_t k = adjacency.neighbourStart[index]; k < adjacency.neighbourStart[index + 1]; ++k) {
        const Neighbour& entry = adjacency.neighbours[k];
        const std::size_t j = entry.index;
        if (mark_[j] != 0) continue;
        // A ranked node takes its new outflow along (its entry is moved,
        // not made anew).
        decltype(ranked_)::node_type ranked;
        if (ranking_) ranked = ranked_.extract({outdeg_[j] - indeg_[j], static_cast<std::uint32_t>(j)});
        if (entry.isTarget) {
            indeg_[j] -= entry.weight;
            if (indeg_[j] <= 0 && outdeg_[j] > 0) sources_.append(entry.index);
        } else {
            outdeg_[j] -= entry.weight;
            if (outdeg_[j] <= 0 && indeg_[j] > 0) sinks_.append(entry.index);
        }
        if (ranked) {
            ranked.value().first = outdeg_[j] - indeg_[j];
            ranked_.insert(std::move(ranked));
        }
    }
}

void GreedyCycleBreaker::unrank(std::size_t index) {
    if (ranking_) ranked_.erase({outdeg_[index] - indeg_[index], static_cast<std::uint32_t>(index)});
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
    ranked_.clear();
    ranking_ = false;
    sources_.removeAll();
    sinks_.removeAll();
}

}  // namespace kavel::layered::p1cycles
