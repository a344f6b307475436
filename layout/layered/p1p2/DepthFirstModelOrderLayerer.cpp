#include "layout/layered/p1p2/DepthFirstModelOrderLayerer.h"

#include <algorithm>
#include <vector>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/p1p2/LayeringGraph.h"
#include "layout/layered/p1p2/ModelOrderWalk.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

namespace {
constexpr std::int64_t kUnplaced = -1;
}  // namespace

std::optional<LayoutProcessorConfiguration> DepthFirstModelOrderLayerer::getLayoutProcessorConfiguration(
    const LGraph&) {
    return layerConstraintConfiguration();
}

void DepthFirstModelOrderLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Depth first model order layering", 1);
    // Sorted before the arrays renumber the ids (the key without a model
    // order of the import).
    std::vector<LNode*> normal;
    for (LNode* node : graph.layerlessNodes()) {
        if (node->getType() == NodeType::normal) normal.push_back(node);
    }
    ModelOrderWalk::sort(normal);
    const std::vector<LNode*> walk = ModelOrderWalk::order(normal);

    const LayeringGraph g(graph);
    std::vector<std::int64_t> layerOf(g.size(), kUnplaced);
    std::vector<std::uint32_t> order;
    order.reserve(g.size());
    auto indexOf = [](const LNode* node) { return static_cast<std::size_t>(node->id); };

    // Layer numbers count label layers too: a labelled edge spans two.
    for (LNode* node : walk) {
        std::int64_t layer = 0;
        for (const LPort* port : node->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                const LNode* source = edge->sourceNode();
                if (!source || source == node) continue;
                const LNode* before = ModelOrderWalk::predecessorThrough(*source);
                if (!before || layerOf[indexOf(before)] == kUnplaced) continue;
                const std::int64_t step = source->getType() == NodeType::label ? 2 : 1;
                layer = std::max(layer, layerOf[indexOf(before)] + step);
            }
        }
        layerOf[indexOf(node)] = layer;
        order.push_back(static_cast<std::uint32_t>(indexOf(node)));
    }
    // The label dummies between two placed nodes, then whatever is left (in
    // list order): each right after the placed nodes it follows.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (layerOf[i] != kUnplaced) continue;
            const bool label = g.node(i)->getType() == NodeType::label;
            if (round == 0 && !label) continue;
            std::int64_t layer = 0;
            for (std::uint32_t p : g.predecessors(i)) {
                if (layerOf[p] != kUnplaced) layer = std::max(layer, layerOf[p] + 1);
            }
            if (round == 0 && layer == 0) continue;  // its source is not placed yet
            layerOf[i] = layer;
            order.push_back(static_cast<std::uint32_t>(i));
        }
    }
    g.apply(layerOf, order);
    monitor.finishTask();
}

}  // namespace kavel::layered::p2layers
