// Greedy cycle breaking (the default): a linear order of all nodes by the
// feedback-arc-set heuristic. Sinks go to the right end, sources to the
// left, and when neither is left, a node whose weighted out-degree exceeds
// its weighted in-degree by the most goes to the left. Edges that then point
// backwards are reversed. An edge weighs its direction priority + 1 when
// that is positive, else 1, so that prioritised edges tend to keep their way.
#pragma once

#include <cstdint>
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
    void updateNeighbourDegrees(LNode& node);
    void clearState();

    std::vector<std::int64_t> indeg_;
    std::vector<std::int64_t> outdeg_;
    std::vector<std::int64_t> mark_;
    ArrayDeque<LNode*> sources_;
    ArrayDeque<LNode*> sinks_;
    // Draws for a graph that carries no generator: seeded, so that a layout
    // never depends on the machine's random source.
    Random fallbackRandom_{1};
};

}  // namespace kavel::layered::p1cycles
