// Node sizing and label placement: many labelled nodes, and one node side
// with many labelled ports whose outside labels are stacked. Stacking is
// quadratic in the labels of one side, so past a limit (256) a side's labels
// are placed beside their ports instead and the cost turns linear again.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/engine/CoreOptions.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/labels/LabelAndNodeSizeProcessor.h"

namespace {

using namespace kavel;

LLabel* label(LGraph& graph, LabelList& to, double width, double height) {
    LLabel* l = LLabel::create(graph.arena(), "label");
    l->size().set(width, height);
    to.push_back(l);
    return l;
}

// Nodes with two inside labels and four labelled ports each, sized from
// everything.
void BM_SizeLabelledNodes(benchmark::State& state) {
    auto graph = LGraph::create();
    Layer* layer = graph->addLayer();
    const PortSide sides[] = {PortSide::NORTH, PortSide::EAST, PortSide::SOUTH, PortSide::WEST};
    for (int i = 0; i < state.range(0); ++i) {
        LNode* node = LNode::create(*graph);
        node->setLayer(layer);
        node->setProperty(CoreOptions::NODE_SIZE_CONSTRAINTS, SizeConstraints::free);
        node->setProperty(CoreOptions::NODE_LABELS_PLACEMENT, NodeLabelPlacements::insideCenter);
        node->setProperty(CoreOptions::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{PortLabelPlacement::inside});
        label(*graph, node->labels(), 40 + i % 30, 12);
        label(*graph, node->labels(), 25, 12);
        for (PortSide side : sides) {
            LPort* port = LPort::create(graph->arena());
            port->setNode(node);
            port->side() = side;
            port->size().set(5, 5);
            label(*graph, port->labels(), 20, 8);
        }
    }
    BasicProgressMonitor monitor;
    for (auto _ : state) layered::intermediate::LabelAndNodeSizeProcessor().process(*graph, monitor);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SizeLabelledNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Nodes of a plain graph (a long chain, say): no labels, no size
// constraints, one port west and one east.
void BM_SizePlainNodes(benchmark::State& state) {
    auto graph = LGraph::create();
    Layer* layer = graph->addLayer();
    for (int i = 0; i < state.range(0); ++i) {
        LNode* node = LNode::create(*graph);
        node->setLayer(layer);
        node->size().set(40, 20);
        for (PortSide side : {PortSide::WEST, PortSide::EAST}) {
            LPort* port = LPort::create(graph->arena());
            port->setNode(node);
            port->side() = side;
        }
    }
    BasicProgressMonitor monitor;
    for (auto _ : state) layered::intermediate::LabelAndNodeSizeProcessor().process(*graph, monitor);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SizePlainNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One fixed-size node with n north ports whose outside labels all overlap.
void BM_StackOutsidePortLabels(benchmark::State& state) {
    auto graph = LGraph::create();
    LNode* node = LNode::create(*graph);
    node->setLayer(graph->addLayer());
    node->size().set(100, 50);
    node->setProperty(CoreOptions::PORT_LABELS_PLACEMENT, PortLabelPlacementSet{PortLabelPlacement::outside});
    for (int i = 0; i < state.range(0); ++i) {
        LPort* port = LPort::create(graph->arena());
        port->setNode(node);
        port->side() = PortSide::NORTH;
        label(*graph, port->labels(), 60, 8);
    }
    BasicProgressMonitor monitor;
    for (auto _ : state) layered::intermediate::LabelAndNodeSizeProcessor().process(*graph, monitor);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StackOutsidePortLabels)->RangeMultiplier(4)->Range(16, 4096)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
