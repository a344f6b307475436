/*
 * Builds layers from the x extents of the nodes. The extents are merged into a sorted list of
 * disjoint spans, and each span becomes one layer, numbered from left to right. The repair then
 * follows the outgoing edges of each node: a target that is not in a later layer moves to the
 * layer after its source and is queued, so that its own edges are checked again. Layers emptied by
 * such moves are removed at the end, after the last lookup by id.
 */
#include "layout/layered/p1p2/InteractiveLayerer.h"

#include <algorithm>
#include <cstddef>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/p1p2/PhaseSupport.h"

namespace kavel::layered::p2layers {

using intermediate::IntermediateProcessorStrategy;

namespace {

// A first-in-first-out work list that holds each node once at a time.
class OrderedIdentitySet {
public:
    void append(LNode* node) {
        if (keys_.insert(node).second) ordered_.push_back(node);
    }
    void appendAll(const OrderedIdentitySet& other) {
        for (std::size_t i = other.head_; i < other.ordered_.size(); ++i) append(other.ordered_[i]);
    }
    bool isEmpty() const { return head_ >= ordered_.size(); }
    LNode* takeFirst() {
        if (isEmpty()) return nullptr;
        LNode* node = ordered_[head_++];
        // Once taken, a node may be queued again, because a later move can put it level with its
        // own targets.
        keys_.erase(node);
        // Drops the consumed front only when it is at least 64 entries and half the vector, so
        // that the copying stays small against the number of takes.
        if (head_ >= 64 && head_ >= ordered_.size() / 2) {
            ordered_.erase(ordered_.begin(), ordered_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        return node;
    }

private:
    ElementSet<LNode> keys_;
    std::vector<LNode*> ordered_;
    std::size_t head_ = 0;
};

// The layers this run made, by id; repairs address them by id while no
// layer has been removed yet.
struct RunLayers {
    LGraph& graph;
    std::vector<Layer*> byId;
    // In an acyclic graph no node is moved beyond the layers it started
    // with plus its longest path; moves beyond that run round a cycle.
    std::size_t limit = 0;

    Layer* create() {
        Layer* layer = graph.addLayer();
        layer->id = static_cast<std::int64_t>(byId.size());
        byId.push_back(layer);
        return layer;
    }
};

OrderedIdentitySet repairNode(LNode* node1, RunLayers& layers) {
    // Marks the node as repaired, so that process starts no further repair from it; the work list
    // can still bring it back.
    node1->id = 1;
    OrderedIdentitySet moved;
    Layer* layer1 = node1->getLayer();
    if (!layer1) return moved;
    for (const LPort* port : node1->ports()) {
        for (LEdge* edge : port->outgoingEdges()) {
            LNode* node2 = edge->targetNode();
            if (!node2 || node2 == node1 || !node2->getLayer()) continue;
            if (node2->getLayer()->id > node1->getLayer()->id) continue;
            const auto k = static_cast<std::size_t>(node1->getLayer()->id + 1);
            // With 3 spans and 5 nodes the limit is 8, so no layer id above 7 is used; an edge
            // that would need one stays as it is.
            if (k >= layers.limit) continue;
            if (k >= layers.byId.size()) {
                // k is at most byId.size(), since node1's layer is in that list, so the new layer
                // gets exactly the id k.
                node2->setLayer(layers.create());
            } else {
                node2->setLayer(layers.byId[k]);
            }
            moved.append(node2);
        }
    }
    return moved;
}

}  // namespace

std::optional<LayoutProcessorConfiguration> InteractiveLayerer::getLayoutProcessorConfiguration(const LGraph&) {
    static const LayoutProcessorConfiguration configuration = [] {
        LayoutProcessorConfiguration c;
        c.addBefore(LayeredPhases::p1CycleBreaking,
                    IntermediateProcessorStrategy::INTERACTIVE_EXTERNAL_PORT_POSITIONER);
        c.addBefore(LayeredPhases::p2Layering, IntermediateProcessorStrategy::LAYER_CONSTRAINT_PREPROCESSOR);
        c.addBefore(LayeredPhases::p3NodeOrdering, IntermediateProcessorStrategy::LAYER_CONSTRAINT_POSTPROCESSOR);
        return c;
    }();
    return configuration;
}

// Spans stay sorted and disjoint and are half-open: [0, 10) and [10, 20) merely touch and remain
// apart. Spans [0, 10) and [20, 30) given a node over [5, 25) become first [0, 25) and [20, 30),
// then one span [0, 30).
void InteractiveLayerer::addToSpans(LNode* node, std::vector<LayerSpan>& spans, double minX, double maxX) {
    std::ptrdiff_t found = -1;
    std::size_t i = 0;
    while (i < spans.size()) {
        LayerSpan& span = spans[i];
        if (span.start >= maxX) break;
        if (span.end <= minX) {
            ++i;
            continue;
        }
        if (found < 0) {
            span.nodes.push_back(node);
            span.start = std::min(minX, span.start);
            span.end = std::max(maxX, span.end);
            found = static_cast<std::ptrdiff_t>(i);
            ++i;
        } else {
            LayerSpan& into = spans[static_cast<std::size_t>(found)];
            // Later spans start further right, so only the end can grow here; i stays put because
            // the erase brings the next span to it.
            into.nodes.insert(into.nodes.end(), span.nodes.begin(), span.nodes.end());
            into.end = std::max(into.end, span.end);
            spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // i is at the first span that starts at or after maxX, or at the end, so the order holds.
    if (found < 0) spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(i), LayerSpan{minX, maxX, {node}});
}

void InteractiveLayerer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.startTask("Interactive node layering", 1);
    std::vector<LayerSpan> spans;
    for (LNode* node : graph.layerlessNodes()) {
        const double minX = node->position().x;
        // At least 1 wide: with zero width, two nodes at the same x would not count as
        // overlapping.
        const double maxX = std::max(minX + 1, minX + node->size().x);
        addToSpans(node, spans, minX, maxX);
    }

    RunLayers layers{graph, {}, 0};
    for (const LayerSpan& span : spans) {
        Layer* layer = layers.create();
        for (LNode* node : span.nodes) {
            node->setLayer(layer);
            node->id = 0;
        }
    }
    // Beyond this a move can only be running round a cycle: the repair
    // stops there instead of adding layers for ever.
    layers.limit = layers.byId.size() + graph.layerlessNodes().size();

    for (LNode* node : graph.layerlessNodes()) {
        if (node->id != 0) continue;
        OrderedIdentitySet work = repairNode(node, layers);
        while (!work.isEmpty()) work.appendAll(repairNode(work.takeFirst(), layers));
    }

    std::erase_if(graph.layers(), [](const Layer* layer) { return layer->nodes().empty(); });
    graph.layerlessNodes().clear();
    monitor.finishTask();
}

}  // namespace kavel::layered::p2layers
