// Greedy cycle breaking (the default): a linear order of all nodes by the
// feedback-arc-set heuristic. Sinks go to the right end, sources to the
// left, and when neither is left, a node whose weighted out-degree exceeds
// its weighted in-degree by the most goes to the left. Edges that then point
// backwards are reversed. An edge weighs its direction priority + 1 when
// that is positive, else 1, so that prioritised edges tend to keep their way.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "layout/core/KernelSupport.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/driver/Random.h"

namespace kavel::layered::p1cycles {

class GreedyCycleBreaker : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // One of the candidates (a non-empty list). The base draws from the
    // graph's generator, even for a single candidate.
    virtual LNode* pickMaxOutflowNode(const std::vector<LNode*>& candidates);
    static std::int64_t edgeWeight(const LEdge& edge);

    // The graph of the current or last run.
    LGraph* layeredGraph = nullptr;

private:
    // A node's edge to a neighbour: the neighbour's id, the edge's weight,
    // and whether the neighbour is the edge's target.
    struct Neighbour {
        std::uint32_t index;
        bool isTarget;
        std::int64_t weight;
    };
    struct Outgoing {
        LEdge* edge;
        std::int64_t target;
    };
    // Per node (by id), read once: its neighbours in port order, incoming
    // before outgoing, and its outgoing edges with their targets' ids. Made
    // for one run and dropped with it (the phase object may outlive it).
    struct Adjacency {
        std::vector<std::uint32_t> neighbourStart;
        std::vector<Neighbour> neighbours;
        std::vector<std::uint32_t> outgoingStart;
        std::vector<Outgoing> outgoing;
    };
    void noteNeighbour(Adjacency& adjacency, const LNode& node, const LPort& port, const LEdge& edge,
                       std::int64_t weight) const;
    void updateNeighbourDegrees(std::size_t index, const Adjacency& adjacency);
    void clearState();
    // Takes the node out of the ranking (before it is placed).
    void unrank(std::size_t index);

    std::vector<std::int64_t> indeg_;
    std::vector<std::int64_t> outdeg_;
    std::vector<std::int64_t> mark_;
    // The queued nodes by id (a node reached from a neighbour is queued
    // under the id it carried when it was noted, which the run leaves as
    // it is).
    ArrayDeque<std::uint32_t> sources_;
    ArrayDeque<std::uint32_t> sinks_;
    // Once the first choice is due: the open nodes as (outflow, index),
    // greatest outflow first, then in list order.
    struct GreaterOutflow {
        bool operator()(const std::pair<std::int64_t, std::uint32_t>& a,
                        const std::pair<std::int64_t, std::uint32_t>& b) const {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        }
    };
    std::set<std::pair<std::int64_t, std::uint32_t>, GreaterOutflow> ranked_;
    bool ranking_ = false;
    // Draws for a graph that carries no generator: seeded, so that a layout
    // never depends on the machine's random source.
    Random fallbackRandom_{1};
};

}  // namespace kavel::layered::p1cycles
