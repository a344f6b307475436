#include "layout/layered/p1p2/NetworkSimplexLayerer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "layout/core/Cancellation.h"
#include "layout/core/KernelSupport.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/networksimplex/NetworkSimplex.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

using networksimplex::NEdge;
using networksimplex::NetworkSimplex;
using networksimplex::NGraph;
using networksimplex::NNode;
using options::LayeredOptions;

std::optional<LayoutProcessorConfiguration> NetworkSimplexLayerer::getLayoutProcessorConfiguration(const LGraph&) {
    return layerConstraintConfiguration();
}

std::int64_t NetworkSimplexLayerer::iterationLimit(std::size_t nodeCount, std::int64_t factor) {
    const auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(nodeCount)));
    std::int64_t limit = 0;
    if (__builtin_mul_overflow(root, factor, &limit)) {
        return factor < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return limit;
}

void NetworkSimplexLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Network simplex layering", 1);
    std::int64_t factor = 28;
    if (std::optional<int> thoroughness = graph.typedValue(LayeredOptions::THOROUGHNESS)) {
        factor = 4 * std::min(std::int64_t{*thoroughness}, LayeredOptions::MAX_THOROUGHNESS);
    }
    if (graph.layerlessNodes().empty()) {
        monitor.finishTask();
        return;
    }
    if (layerUnlinked(graph, monitor)) {
        monitor.finishTask();
        return;
    }

    std::vector<LNode*>& nodes = graph.layerlessNodes();
    // The search and the solver's edges read one flat table made in a pass
    // along the list; a graph with an edge to a node outside the list takes
    // the walk over the elements, which treats such ends as it always has.
    const bool flat = splitByTable(nodes);
    const std::vector<std::vector<LNode*>> components = flat ? std::move(tableComponents_) : splitIntoComponents(nodes);
    tableComponents_.clear();
    solverNodeOf_.assign(nodes.size(), nullptr);
    std::optional<std::vector<std::int64_t>> counts;
    std::vector<std::pair<LNode*, std::int64_t>> solved;
    for (std::size_t c = 0; c < components.size(); ++c) {
        const std::vector<LNode*>& component = components[c];
        // The solver's graph and tables go before the layers are made: on a
        // long chain they would otherwise stand beside all of them. The
        // layers are read off in the order of the solver's nodes.
        solved.clear();
        if (flat && layerTree(component, solved)) {
            // The solver's task, as a solve would open and close it.
            if (IVazProgressMonitor* sub = monitor.makeSubMonitor(1)) {
                sub->startTask("Network simplex", 1);
                sub->finishTask();
            }
            if (c + 1 == components.size()) releaseTable();
        } else {
            NGraph solverGraph;
            if (flat) {
                buildSolverGraphFromTable(component, solverGraph);
                // The table serves no later component.
                if (c + 1 == components.size()) releaseTable();
            } else {
                buildSolverGraph(component, solverGraph);
            }
            NetworkSimplex solver = NetworkSimplex::withGraph(solverGraph)
                                        .withIterationLimit(iterationLimit(component.size(), factor))
                                        .withPreviousLayeringNodeCounts(counts)
                                        .withBalance(true);
            if (IVazProgressMonitor* sub = monitor.makeSubMonitor(1)) {
                solver.solve(*sub);
            } else {
                solver.solve();
            }
            solved.reserve(solverGraph.nodes.size());
            // The origins are the layered nodes this layerer gave them, and
            // the solver nodes' ids their places in solverNodeOf_.
            for (const NNode* node : solverGraph.nodes) {
                solved.emplace_back(static_cast<LNode*>(node->origin), node->layer);
                solverNodeOf_[static_cast<std::size_t>(node->id)] = nullptr;
            }
        }

        std::vector<Layer*>& layers = graph.layers();
        for (const auto& [node, layer] : solved) {
            cancellationPoint();
            while (static_cast<std::int64_t>(layers.size()) <= layer) graph.addLayer();
            if (node) node->setLayer(layers[static_cast<std::size_t>(layer)]);
        }

        if (components.size() > 1) {
            counts.emplace();
            for (const Layer* layer : layers) counts->push_back(static_cast<std::int64_t>(layer->nodes().size()));
        }
    }

    graph.layerlessNodes().clear();
    componentNodes_.clear();
    nodeVisited_.clear();
    solverNodeOf_.clear();
    releaseTable();
    monitor.finishTask();
}

bool NetworkSimplexLayerer::layerUnlinked(LGraph& graph, IVazProgressMonitor& monitor) {
    // Nodes whose only edges are loops are components of one node each,
    // taken in list order; the solver leaves a node without edges on layer
    // 0, and balancing finds no room to move it. So each goes to layer 0,
    // after a solver's task on a monitor of its own, as the full run does,
    // without building the solver's graph (each level of a nesting is such
    // a graph).
    std::vector<LNode*>& nodes = graph.layerlessNodes();
    if (!onlyLoops(nodes)) return false;
    if (graph.layers().empty()) graph.addLayer();
    Layer* first = graph.layers().front();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        cancellationPoint();
        nodes[i]->id = static_cast<std::int64_t>(i);
        if (IVazProgressMonitor* sub = monitor.makeSubMonitor(1)) {
            sub->startTask("Network simplex", 1);
            sub->finishTask();
        }
        nodes[i]->setLayer(first);
    }
    nodes.clear();
    return true;
}

std::vector<std::vector<LNode*>> NetworkSimplexLayerer::splitIntoComponents(const std::vector<LNode*>& nodes) {
    if (nodeVisited_.size() < nodes.size()) {
        nodeVisited_.assign(nodes.size(), 0);
    } else {
        std::fill(nodeVisited_.begin(), nodeVisited_.end(), 0);
    }
    componentNodes_.clear();
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->id = static_cast<std::int64_t>(i);

    // The first component is the first-found one of greatest size; the
    // others keep the order they were found in.
    std::vector<std::vector<LNode*>> components;
    for (LNode* node : nodes) {
        if (nodeVisited_[static_cast<std::size_t>(node->id)]) continue;
        collectComponent(node);
        if (components.empty() || components.front().size() < componentNodes_.size()) {
            components.insert(components.begin(), std::move(componentNodes_));
        } else {
            components.push_back(std::move(componentNodes_));
        }
        componentNodes_ = {};
    }
    return components;
}

void NetworkSimplexLayerer::collectComponent(LNode* start) {
    struct Frame {
        LNode* node;
        std::size_t port;
        bool outgoing;
        std::size_t edge;
    };
    const auto limit = static_cast<std::int64_t>(nodeVisited_.size());
    auto visit = [&](LNode* node, std::vector<Frame>& frames) {
        nodeVisited_[static_cast<std::size_t>(node->id)] = 1;
        componentNodes_.push_back(node);
        frames.push_back({node, 0, false, 0});
    };
    std::vector<Frame> frames;
    visit(start, frames);
    while (!frames.empty()) {
        cancellationPoint();
        Frame& frame = frames.back();
        const std::vector<LPort*>& ports = frame.node->ports();
        if (frame.port >= ports.size()) {
            frames.pop_back();
            continue;
        }
        LPort* port = ports[frame.port];
        const std::vector<LEdge*>& edges = frame.outgoing ? port->outgoingEdges() : port->incomingEdges();
        if (frame.edge >= edges.size()) {
            frame.edge = 0;
            if (frame.outgoing) ++frame.port;
            frame.outgoing = !frame.outgoing;
            continue;
        }
        const LEdge* edge = edges[frame.edge++];
        LPort* other = edge->getSource() == port ? edge->getTarget() : edge->getSource();
        if (!other) other = port;
        LNode* node = other->getNode();
        if (!node || node->id < 0 || node->id >= limit || nodeVisited_[static_cast<std::size_t>(node->id)]) continue;
        visit(node, frames);  // frame is not used past this point
    }
}

// An edge's weight in the solver: its shortness priority when above 1.
double NetworkSimplexLayerer::solverWeight(const LEdge& edge) {
    const std::optional<int> shortness = edge.typedValue(LayeredOptions::PRIORITY_SHORTNESS);
    return shortness && *shortness > 1 ? static_cast<double>(*shortness) : 1.0;
}

void NetworkSimplexLayerer::createSolverNodes(const std::vector<LNode*>& component, NGraph& graph) {
    graph.nodes.reserve(component.size());
    for (LNode* node : component) {
        cancellationPoint();
        solverNodeOf_[static_cast<std::size_t>(node->id)] =
            NNode::NNodeBuilder().id(node->id).origin(node).create(graph);
    }
}

void NetworkSimplexLayerer::buildSolverGraph(const std::vector<LNode*>& component, NGraph& graph) {
    createSolverNodes(component, graph);
    // A node's own solver node, or null for a node outside the component
    // (or outside the layerless list).
    auto solverNode = [&](const LNode* node) -> NNode* {
        if (!node || node->id < 0 || node->id >= static_cast<std::int64_t>(solverNodeOf_.size())) return nullptr;
        NNode* candidate = solverNodeOf_[static_cast<std::size_t>(node->id)];
        return candidate && candidate->origin == node ? candidate : nullptr;
    };
    for (const LNode* node : component) {
        cancellationPoint();
        for (const LPort* port : node->ports()) {
            for (LEdge* edge : port->outgoingEdges()) {
                if (edge->isSelfLoop()) continue;
                const double weight = solverWeight(*edge);
                NNode* source = solverNode(edge->sourceNode());
                NNode* target = solverNode(edge->targetNode());
                if (!source || !target) continue;
                NEdge::NEdgeBuilder().weight(weight).delta(1).source(source).target(target).create(graph);
            }
        }
    }
}

bool NetworkSimplexLayerer::splitByTable(const std::vector<LNode*>& nodes) {
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) nodes[i]->id = static_cast<std::int64_t>(i);
    // The far end as the search over the elements takes it: an edge without
    // one leads back to the port.
    auto farEnd = [](const LPort* port, const LEdge* edge, bool) -> const LPort* {
        const LPort* other = edge->getSource() == port ? edge->getTarget() : edge->getSource();
        return other ? other : port;
    };
    // The solver's edges as the build over the elements makes them: each
    // outgoing edge but a loop, with its weight, when both its ends are
    // listed (whether they lie in the component is asked at the build).
    auto listed = [&](const LNode* node) -> std::uint32_t {
        if (!node || node->id < 0 || static_cast<std::size_t>(node->id) >= n) return kUnlisted;
        const auto id = static_cast<std::size_t>(node->id);
        return nodes[id] == node ? static_cast<std::uint32_t>(id) : kUnlisted;
    };
    outgoingStart_.assign(n + 1, 0);
    outgoing_.clear();
    outgoing_.reserve(n);
    std::size_t current = 0;
    auto onNode = [&](std::size_t i, const LNode*) {
        while (current < i) outgoingStart_[++current] = static_cast<std::uint32_t>(outgoing_.size());
    };
    auto onOutgoing = [&](std::size_t, const LEdge* edge) {
        if (edge->isSelfLoop()) return;
        const std::uint32_t source = listed(edge->sourceNode());
        const std::uint32_t target = listed(edge->targetNode());
        if (source == kUnlisted || target == kUnlisted) return;
        outgoing_.push_back({solverWeight(*edge), source, target});
    };
    if (!table_.build(nodes, farEnd, onNode, onOutgoing)) {
        releaseTable();
        return false;
    }
    while (current < n) outgoingStart_[++current] = static_cast<std::uint32_t>(outgoing_.size());

    // The first component is the first-found one of greatest size; the
    // others keep the order they were found in.
    nodeVisited_.assign(n, 0);
    tableComponents_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (nodeVisited_[i]) continue;
        std::vector<LNode*> component;
        table_.depthFirst(static_cast<std::uint32_t>(i), nodeVisited_,
                          [&](std::uint32_t k) { component.push_back(nodes[k]); });
        if (tableComponents_.empty() || tableComponents_.front().size() < component.size()) {
            tableComponents_.insert(tableComponents_.begin(), std::move(component));
        } else {
            tableComponents_.push_back(std::move(component));
        }
    }
    return true;
}

void NetworkSimplexLayerer::buildSolverGraphFromTable(const std::vector<LNode*>& component, NGraph& graph) {
    createSolverNodes(component, graph);
    // Node ids are list places here; an end outside the component has no
    // solver node.
    for (const NNode* node : graph.nodes) {
        cancellationPoint();
        const auto i = static_cast<std::size_t>(node->id);
        for (std::uint32_t k = outgoingStart_[i]; k < outgoingStart_[i + 1]; ++k) {
            const OutgoingEdge& edge = outgoing_[k];
            NNode* source = solverNodeOf_[edge.source];
            NNode* target = solverNodeOf_[edge.target];
            if (!source || !target) continue;
            NEdge::NEdgeBuilder().weight(edge.weight).delta(1).source(source).target(target).create(graph);
        }
    }
}

bool NetworkSimplexLayerer::layerTree(const std::vector<LNode*>& component,
                                      std::vector<std::pair<LNode*, std::int64_t>>& solved) {
    // When the solver's edges of the component form a tree (one edge fewer
    // than nodes, all of them reached), the solver's answer is known: its
    // feasible tree holds every edge, tight, whatever the iteration limit;
    // no edge lies outside the tree, so none can enter; and with weights of
    // at least 1 a layering in which every edge is tight is the one optimum.
    // Balancing then moves nothing either: a node with as many incoming as
    // outgoing edges has a span of one layer on both sides (none at all
    // when it has no edge). So every edge is one layer long, and the layers
    // start at 0.
    const std::size_t m = component.size();
    treePlace_.resize(outgoingStart_.size());
    for (std::size_t p = 0; p < m; ++p)
        treePlace_[static_cast<std::size_t>(component[p]->id)] = static_cast<std::uint32_t>(p + 1);
    auto forget = [&] {
        for (const LNode* node : component) treePlace_[static_cast<std::size_t>(node->id)] = 0;
    };
    // The component's solver edges by place: each edge at both its ends,
    // with whether the end is the source.
    // Calls visit(source place, target place) for each solver edge with
    // both ends in the component.
    auto forEachEdge = [&](auto&& visit) {
        for (std::size_t p = 0; p < m; ++p) {
            const auto i = static_cast<std::size_t>(component[p]->id);
            for (std::uint32_t k = outgoingStart_[i]; k < outgoingStart_[i + 1]; ++k) {
                const std::uint32_t source = treePlace_[outgoing_[k].source];
                const std::uint32_t target = treePlace_[outgoing_[k].target];
                if (source != 0 && target != 0) visit(source, target);
            }
        }
    };
    treeStart_.assign(m + 1, 0);
    std::size_t edges = 0;
    forEachEdge([&](std::uint32_t source, std::uint32_t target) {
        ++treeStart_[source];
        ++treeStart_[target];
        ++edges;
    });
    if (edges + 1 != m) {
        forget();
        return false;
    }
    for (std::size_t p = 0; p < m; ++p) treeStart_[p + 1] += treeStart_[p];
    treeFar_.resize(2 * edges);
    // The layers follow from the tree alone, so the entries' order within
    // a node does not matter.
    std::vector<std::uint32_t>& fill = treeStack_;
    fill.assign(treeStart_.begin(), treeStart_.end() - 1);
    forEachEdge([&](std::uint32_t source, std::uint32_t target) {
        // Places from 1; the sign tells a far target from a far source.
        treeFar_[fill[source - 1]++] = static_cast<std::int64_t>(target);
        treeFar_[fill[target - 1]++] = -static_cast<std::int64_t>(source);
    });
    forget();

    // Every edge tight, from the first node on.
    std::vector<std::int64_t>& layer = treeLayer_;
    layer.assign(m, 0);
    std::vector<char> reached(m, 0);
    std::vector<std::uint32_t>& stack = treeStack_;
    stack.assign(1, 0);
    reached[0] = 1;
    std::size_t count = 1;
    while (!stack.empty()) {
        cancellationPoint();
        const std::uint32_t p = stack.back();
        stack.pop_back();
        for (std::uint32_t k = treeStart_[p]; k < treeStart_[p + 1]; ++k) {
            const std::int64_t far = treeFar_[k];
            const auto q = static_cast<std::uint32_t>((far > 0 ? far : -far) - 1);
            if (reached[q]) continue;
            reached[q] = 1;
            ++count;
            layer[q] = far > 0 ? layer[p] + 1 : layer[p] - 1;
            stack.push_back(q);
        }
    }
    if (count != m) return false;
    const std::int64_t lowest = *std::min_element(layer.begin(), layer.end());
    solved.reserve(m);
    if (static_cast<std::int64_t>(m) < NetworkSimplex::subtreeRemovalThreshold) {
        for (std::size_t p = 0; p < m; ++p) solved.emplace_back(component[p], layer[p] - lowest);
        return true;
    }
    // A graph this large has the solver take its hanging leaves off before
    // the exchanges and put them back after its other nodes, the last taken
    // first; the layers are read off in that order. The leaves go as the
    // solver takes them: the nodes of one edge left, in node order, then
    // each node as its edges dwindle to one. A leaf's one edge left leads to
    // the neighbour whose place remains in the exclusive-or of the places
    // of its neighbours not yet taken (a tree has no parallel edges).
    std::vector<std::uint32_t> live(m, 0);
    std::vector<std::uint32_t> others(m, 0);
    for (std::size_t p = 0; p < m; ++p) {
        live[p] = treeStart_[p + 1] - treeStart_[p];
        for (std::uint32_t k = treeStart_[p]; k < treeStart_[p + 1]; ++k) {
            const std::int64_t far = treeFar_[k];
            others[p] ^= static_cast<std::uint32_t>((far > 0 ? far : -far) - 1);
        }
    }
    ArrayDeque<std::uint32_t> queue;
    for (std::size_t p = 0; p < m; ++p) {
        if (live[p] == 1) queue.append(static_cast<std::uint32_t>(p));
    }
    std::vector<char> taken(m, 0);
    std::vector<std::uint32_t>& order = treeStack_;
    order.clear();
    while (!queue.isEmpty()) {
        cancellationPoint();
        const std::uint32_t p = queue.removeFirst();
        if (live[p] == 0) continue;
        const std::uint32_t q = others[p];
        others[q] ^= p;
        if (--live[q] == 1) queue.append(q);
        order.push_back(p);
        taken[p] = 1;
    }
    for (std::size_t p = 0; p < m; ++p) {
        if (!taken[p]) solved.emplace_back(component[p], layer[p] - lowest);
    }
    for (std::size_t k = order.size(); k-- > 0;) solved.emplace_back(component[order[k]], layer[order[k]] - lowest);
    return true;
}

void NetworkSimplexLayerer::releaseTable() {
    table_.release();
    outgoingStart_ = {};
    outgoing_ = {};
    treePlace_ = {};
    treeStart_ = {};
    treeFar_ = {};
    treeLayer_ = {};
    treeStack_ = {};
}

}  // namespace kavel::layered::p2layers
