/*
 * Places nodes vertically by grouping chains of dummies into segments that move as one, so that
 * long edges stay straight. The steps depend on their order: segments are built and sorted so that
 * upper ones come first, stacked without overlap, pulled towards their neighbours in repeated
 * balancing passes, and finally shifted to straighten one more edge where there is room. A node's
 * id links the steps, as it holds the index of the node's segment in linearSegments; whatever the
 * ids held before is overwritten.
 */
#include "layout/layered/p4nodes/LinearSegmentsNodePlacer.h"
#include "layout/core/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p4nodes/PlacementSupport.h"

namespace kavel::layered::p4nodes {

using options::LayeredOptions;
using Segment = LinearSegmentsNodePlacer::LinearSegment;

namespace {

// Lies below any stored priority, so it loses every maximum and lets any edge pass a comparison.
constexpr std::int64_t kNoPriority = std::numeric_limits<std::int64_t>::min();
// Starting value for minima, and for the last total so that the first comparison counts as
// progress.
constexpr double kLargest = std::numeric_limits<double>::max();

// Nodes of other types end a chain, so they form segments of one node.
bool chainsOn(const LNode* node) {
    return node->getType() == NodeType::longEdge || node->getType() == NodeType::northSouthPort;
}

// An edge without a stored priority counts as 0, which still ranks above kNoPriority.
std::int64_t edgePriority(const LEdge* edge) {
    return edge->typedValue(LayeredOptions::PRIORITY_STRAIGHTNESS).value_or(0);
}

std::int64_t intEntry(const LNode* node, const Property<std::int64_t>& key) {
    return node->storedValue<std::int64_t>(key).value_or(kNoPriority);
}

}  // namespace

const Property<std::int64_t>& LinearSegmentsNodePlacer::inputPrioKey() {
    static const Property<std::int64_t> key(INPUT_PRIO);
    return key;
}

const Property<std::int64_t>& LinearSegmentsNodePlacer::outputPrioKey() {
    static const Property<std::int64_t> key(OUTPUT_PRIO);
    return key;
}

// --- LinearSegment ---

Segment* Segment::region() {
    Segment* root = this;
    while (root->refSegment) root = root->refSegment;
    // Later lookups go straight to the root.
    for (Segment* s = this; s != root;) {
        // The next link has to be read before it is overwritten, or the rest of the path would be
        // lost.
        Segment* next = s->refSegment;
        s->refSegment = root;
        s = next;
    }
    return root;
}

// Cuts the chain before the given node. Splitting a, b, c, d at c leaves a and b here and gives c
// and d to the new segment, with their ids changed to match. If the node is not in the chain, the
// result is empty and this segment is unchanged.
std::unique_ptr<Segment> Segment::split(LNode* node, std::int64_t newId) {
    auto created = std::make_unique<Segment>();
    created->id = newId;
    auto at = std::find(nodes.begin(), nodes.end(), node);
    if (at == nodes.end()) return created;
    created->nodes.assign(at, nodes.end());
    nodes.erase(at, nodes.end());
    for (LNode* moved : created->nodes) moved->id = newId;
    return created;
}

std::string Segment::description() const {
    std::string text = "ls[";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) text += ", ";
        text += nodes[i]->toString();
    }
    return text + "]";
}

// --- the placer ---

void LinearSegmentsNodePlacer::process(LGraph& graph, IVazProgressMonitor& monitor) {
    monitor.begin("Linear segments node placement", 1);
    spacings = options::Spacings::storedOn(graph);
    linearSegments = sortLinearSegments(graph);
    createUnbalancedPlacement(graph);
    balancePlacement(graph);
    postProcess();
    // The list holds plain pointers into owned_, so it is emptied before the segments are
    // destroyed.
    linearSegments.clear();
    owned_.clear();
    spacings = nullptr;
    monitor.done();
}

std::optional<LayoutProcessorConfiguration> LinearSegmentsNodePlacer::getLayoutProcessorConfiguration(
    const LGraph& graph) {
    return externalPortProcessors(graph);
}

// Valid once sorting has given the nodes their final ids. An id outside the list yields null,
// which callers have to expect.
Segment* LinearSegmentsNodePlacer::segmentForNode(const LNode* node) const {
    if (node->id < 0 || static_cast<std::size_t>(node->id) >= linearSegments.size()) return nullptr;
    return linearSegments[node->id];
}

double LinearSegmentsNodePlacer::verticalSpacing(const LNode& a, const LNode& b) const {
    if (!spacings) return 0.0;
    return spacings->verticalSpacing(a, b);
}

// Builds the segments, turns the node order of the layers into a graph that points from upper to
// lower segments, and sorts that graph. Stacking relies on the result: a segment's upper
// neighbours should be placed before it.
std::vector<Segment*> LinearSegmentsNodePlacer::sortLinearSegments(LGraph& graph) {
    for (const Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            // A negative id marks a node that has no segment yet; fillSegment relies on this to
            // take each node once.
            node->id = -1;
            // The highest priority on either side is stored on the node, so that balancing need
            // not scan a neighbour's edges again.
            std::int64_t input = kNoPriority;
            std::int64_t output = kNoPriority;
            for (const LPort* port : node->ports()) {
                for (const LEdge* edge : port->incomingEdges()) input = std::max(input, edgePriority(edge));
                for (const LEdge* edge : port->outgoingEdges()) output = std::max(output, edgePriority(edge));
            }
            node->setProperty(inputPrioKey(), input);
            node->setProperty(outputPrioKey(), output);
        }
    }

    owned_.clear();
    std::vector<Segment*> segments;
    for (const Layer* layer : graph.layers()) {
        for (LNode* node : layer->nodes()) {
            if (node->id >= 0) continue;
            auto segment = std::make_unique<Segment>();
            // Until the sort is finished, a segment's id is its index in segments, and outgoing
            // and incomingCount are indexed by it.
            segment->id = static_cast<std::int64_t>(segments.size());
            fillSegment(node, *segment);
            segments.push_back(segment.get());
            owned_.push_back(std::move(segment));
        }
    }

    std::vector<std::vector<Segment*>> outgoing(segments.size());
    std::vector<std::int64_t> incomingCount(segments.size(), 0);
    // May split segments, which makes all three lists grow.
    createDependencyGraphEdges(graph, segments, outgoing, incomingCount);

    // Topological order, the lowest id first among the ready segments.
    auto valid = [](std::int64_t id, std::size_t size) { return id >= 0 && static_cast<std::size_t>(id) < size; };
    auto later = [](const Segment* a, const Segment* b) { return a->id > b->id; };
    std::priority_queue<Segment*, std::vector<Segment*>, decltype(later)> ready(later);
    for (Segment* s : segments) {
        if (valid(s->id, incomingCount.size()) && incomingCount[s->id] == 0) ready.push(s);
    }
    std::vector<Segment*> sorted;
    sorted.reserve(segments.size());
    while (!ready.empty()) {
        Segment* s = ready.top();
        ready.pop();
        sorted.push_back(s);
        if (!valid(s->id, outgoing.size())) continue;
        for (Segment* t : outgoing[s->id]) {
            // A pair of segments that meets in several layers has one edge for each meeting, and
            // the counts include them all, so a segment becomes ready only when the last of these
            // is used up.
            if (valid(t->id, incomingCount.size()) && --incomingCount[t->id] == 0) ready.push(t);
        }
    }
    if (sorted.size() < segments.size()) {
        // Segments on a cycle of the ordering graph are placed after the
        // others, by id, rather than dropped.
        std::vector<char> done(segments.size(), 0);
        for (const Segment* s : sorted) {
            if (valid(s->id, done.size())) done[s->id] = 1;
        }
        std::vector<Segment*> rest;
        for (Segment* s : segments) {
            if (!valid(s->id, done.size()) || !done[s->id]) rest.push_back(s);
        }
        std::stable_sort(rest.begin(), rest.end(), [](const Segment* a, const Segment* b) { return a->id < b->id; });
        sorted.insert(sorted.end(), rest.begin(), rest.end());
    }

    // Renumbering has to wait until here, because the graph lists are indexed by the old ids. From
    // now on a node's id is its segment's position in the sorted list.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        sorted[i]->id = static_cast<std::int64_t>(i);
        for (LNode* node : sorted[i]->nodes) node->id = static_cast<std::int64_t>(i);
    }
    return sorted;
}

// Starts a segment at the node and follows the chain to its end. Any node that does not chain on
// stays alone, so a segment with several nodes holds nothing but long-edge and north/south
// dummies. Returns false if the node already belongs to a segment.
bool LinearSegmentsNodePlacer::fillSegment(LNode* node, LinearSegment& segment) {
    if (node->id >= 0) return false;
    // A chain goes on through the first dummy successor in another layer
    // that has no segment yet; followed as a loop, since chains can be as
    // long as the graph is deep.
    LNode* current = node;
    while (current) {
        // Setting the id before looking for a successor keeps the chain from coming back to this
        // node.
        current->id = segment.id;
        segment.nodes.push_back(current);
        segment.nodeType = current->getType();
        if (!chainsOn(current)) break;
        LNode* next = nullptr;
        for (const LPort* port : current->ports()) {
            for (const LEdge* edge : port->outgoingEdges()) {
                const LPort* target = edge->getTarget();
                if (!target) continue;
                LNode* targetNode = target->getNode();
                if (!targetNode || targetNode->getLayer() == current->getLayer()) continue;
                if (chainsOn(targetNode) && targetNode->id < 0) {
                    next = targetNode;
                    break;
                }
            }
            if (next) break;
        }
        current = next;
    }
    return true;
}

// Adds an edge from each node's segment to that of the node below it. Where two segments appear in
// a different order than in the layer they last shared, no single order would fit both layers, so
// one of them is split. New ids continue from the size of the list, which means segments, outgoing
// and incomingCount have to grow together.
void LinearSegmentsNodePlacer::createDependencyGraphEdges(LGraph& graph, std::vector<Segment*>& segments,
                                                          std::vector<std::vector<Segment*>>& outgoing,
                                                          std::vector<std::int64_t>& incomingCount) {
    auto nextSegmentId = static_cast<std::int64_t>(segments.size());
    std::int64_t layerOrdinal = 0;
    for (const Layer* layer : graph.layers()) {
        const auto& nodes = layer->nodes();
        if (nodes.empty()) continue;
        LNode* previous = nullptr;
        for (std::size_t index = 0; index < nodes.size(); ++index) {
            LNode* node = nodes[index];
            Segment* segment = segments[node->id];

            // Negative means the segment has not been met in an earlier layer, so there is no
            // order to contradict.
            if (segment->indexInLastLayer >= 0) {
                for (std::size_t f = index + 1; f < nodes.size(); ++f) {
                    const Segment* following = segments[nodes[f]->id];
                    // Suppose A was at index 2 and B at 0 in the last layer of both, and now A is
                    // at 0 and B at 1. B follows A although its old index is smaller, so A is
                    // split at this node.
                    if (following->lastLayer != segment->lastLayer ||
                        following->indexInLastLayer >= segment->indexInLastLayer) {
                        continue;
                    }
                    // The two layers order these segments differently:
                    // split this one here.
                    if (previous) {
                        --incomingCount[node->id];
                        auto& list = outgoing[previous->id];
                        auto it = std::find_if(list.begin(), list.end(),
                                               [&](const Segment* s) { return s->id == segment->id; });
                        if (it != list.end()) list.erase(it);
                    }
                    std::unique_ptr<Segment> created = segment->split(node, nextSegmentId++);
                    Segment* newSegment = created.get();
                    owned_.push_back(std::move(created));
                    segments.push_back(newSegment);
                    outgoing.emplace_back();
                    if (previous) {
                        outgoing[previous->id].push_back(newSegment);
                        incomingCount.push_back(1);
                    } else {
                        incomingCount.push_back(0);
                    }
                    // The edge to the next node and the updates of the last layer have to apply to
                    // the new part, not to the one left behind.
                    segment = newSegment;
                    break;
                }
            }

            if (index + 1 < nodes.size()) {
                LNode* next = nodes[index + 1];
                outgoing[node->id].push_back(segments[next->id]);
                ++incomingCount[next->id];
            }
            // Recorded after the check above, which needs the values of the earlier layer.
            segment->lastLayer = layerOrdinal;
            segment->indexInLastLayer = static_cast<std::int64_t>(index);
            previous = node;
        }
        ++layerOrdinal;
    }
}

// Stacks the segments in sorted order, each as high as its layers allow. A layer's height serves
// as the running bottom of what has been placed in it, so the nodes above must already be there
// when a segment's turn comes.
void LinearSegmentsNodePlacer::createUnbalancedPlacement(LGraph& graph) {
    const auto& layers = graph.layers();
    ElementMap<Layer, std::size_t> layerPosition;
    for (std::size_t i = 0; i < layers.size(); ++i) layerPosition.try_emplace(layers[i], i);
    // The node placed last in each layer, needed for the spacing to the next one; null while a
    // layer has none, in which case the edge spacing is used.
    std::vector<LNode*> recent(layers.size(), nullptr);
    const double edgeEdge = graph.storedValue<double>(LayeredOptions::SPACING_EDGE_EDGE).value_or(0.0);

    for (const Segment* segment : linearSegments) {
        // The tightest layer decides for the whole segment, so the maximum must be known before a
        // node is placed. With layer heights of 40 and 70 and a spacing of 10 in both, the segment
        // starts at 80 in each.
        double uppermost = 0.0;
        for (LNode* node : segment->nodes) {
            auto it = node->getLayer() ? layerPosition.find(node->getLayer()) : layerPosition.end();
            if (it == layerPosition.end()) continue;
            const LNode* last = recent[it->second];
            const double spacing = last ? verticalSpacing(*last, *node) : edgeEdge;
            uppermost = std::max(uppermost, node->getLayer()->size().y + spacing);
        }
        for (LNode* node : segment->nodes) {
            auto it = node->getLayer() ? layerPosition.find(node->getLayer()) : layerPosition.end();
            if (it == layerPosition.end()) continue;
            // The top margin is added for each node, so nodes of one segment share the upper edge
            // of their margins, not necessarily the same y.
            node->position().y = uppermost + node->margin().top;
            node->getLayer()->size().y = node->position().y + node->size().y + node->margin().bottom;
            recent[it->second] = node;
        }
    }
}

// Computes how far the segment wants to move: the mean pull of its edges for each node, then the
// mean over the nodes that have such edges, times the dampening. If one node's edges pull by 10
// and 30 and another's by -4, the means are 20 and -4, so the deflection is 8 before dampening and
// the weight is 2. Positions are read but not changed.
void LinearSegmentsNodePlacer::calcDeflection(LinearSegment& segment, bool incoming, bool outgoing, double dampening) {
    double segmentSum = 0.0;
    std::int64_t contributing = 0;
    for (const LNode* node : segment.nodes) {
        std::int64_t nodePrio = kNoPriority;
        if (incoming) {
            if (auto prio = node->storedValue<std::int64_t>(inputPrioKey())) nodePrio = *prio;
        }
        if (outgoing) {
            if (auto prio = node->storedValue<std::int64_t>(outputPrioKey())) nodePrio = std::max(nodePrio, *prio);
        }
        // Nodes without ports add neither pull nor weight.
        if (node->ports().empty()) continue;

        double nodeSum = 0.0;
        std::int64_t edgeCount = 0;
        for (const LPort* port : node->ports()) {
            const double portPos = node->position().y + port->position().y + port->anchor().y;
            auto consider = [&](const LEdge* edge, const LPort* other) {
                if (!other) return;
                const LNode* owner = other->getNode();
                if (!owner) return;
                // Edges within the segment do not pull, as both ends move together.
                if (segmentForNode(owner) == nullptr || linearSegments[owner->id] == &segment) return;
                const std::int64_t otherPrio =
                    std::max(intEntry(owner, inputPrioKey()), intEntry(owner, outputPrioKey()));
                const std::int64_t edgePrio = edgePriority(edge);
                // An edge counts only if it reaches the highest priority at both ends: on the
                // sides looked at for this node, and on both sides for the other. With priorities
                // 0 and 5 on a node, the edge with 0 is ignored.
                if (edgePrio >= nodePrio && edgePrio >= otherPrio) {
                    nodeSum += owner->position().y + other->position().y + other->anchor().y - portPos;
                    ++edgeCount;
                }
            };
            if (outgoing) {
                for (const LEdge* edge : port->outgoingEdges()) consider(edge, edge->getTarget());
            }
            if (incoming) {
                for (const LEdge* edge : port->incomingEdges()) consider(edge, edge->getSource());
            }
        }
        if (edgeCount > 0) {
            segmentSum += nodeSum / static_cast<double>(edgeCount);
            ++contributing;
        }
    }
    if (contributing > 0) {
        segment.deflection = dampening * segmentSum / static_cast<double>(contributing);
        segment.weight = contributing;
    } else {
        // Weight 0 lets a segment without pull follow a region it is merged with instead of
        // holding it back.
        segment.deflection = 0.0;
        segment.weight = 0;
    }
}

// Makes one sweep over neighbours in all layers and joins regions that would come too close after
// moving by their deflections. A merge changes the deflection of nodes in other layers, including
// some already checked, so the caller repeats this until nothing changes.
bool LinearSegmentsNodePlacer::mergeRegions(LGraph& graph) {
    // Small shortfalls are accepted: with a tolerance of 2, a lower node that ends up 1 too close
    // does not cause a merge.
    const double tolerance =
        graph.storedValue<double>(LayeredOptions::SPACING_NODE_NODE).value_or(0.0) * OVERLAP_DETECT;
    bool changed = false;
    for (const Layer* layer : graph.layers()) {
        const auto& nodes = layer->nodes();
        if (nodes.empty()) continue;
        const LNode* upper = nodes.front();
        Segment* upperSegment = segmentForNode(upper);
        if (!upperSegment) continue;
        Segment* upperRegion = upperSegment->region();
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const LNode* lower = nodes[i];
            Segment* lowerSegment = segmentForNode(lower);
            if (lowerSegment) {
                Segment* lowerRegion = lowerSegment->region();
                // Both are roots here. Linking a region to itself would make the search for the
                // root endless.
                if (lowerRegion != upperRegion) {
                    const double spacing = verticalSpacing(*upper, *lower);
                    const double upperExtent = upper->position().y + upper->size().y + upper->margin().bottom +
                                               upperRegion->deflection + spacing;
                    const double lowerStart =
                        lower->position().y - lower->margin().top + lowerRegion->deflection + tolerance;
                    if (upperExtent > lowerStart) {
                        const std::int64_t weight = upperRegion->weight + lowerRegion->weight;
                        // The average is weighted: an upper region with deflection 12 and weight 1
                        // and a lower one with 0 and weight 2 give 4 and weight 3. With no weight
                        // on either side there is nothing to divide by, and the lower deflection
                        // stays.
                        if (weight > 0) {
                            lowerRegion->deflection =
                                (upperRegion->deflection * static_cast<double>(upperRegion->weight) +
                                 lowerRegion->deflection * static_cast<double>(lowerRegion->weight)) /
                                static_cast<double>(weight);
                        }
                        lowerRegion->weight = weight;
                        // The lower region becomes the root, so its deflection and weight have to
                        // be updated for both.
                        upperRegion->refSegment = lowerRegion;
                        changed = true;
                    }
                }
                upperRegion = lowerRegion;
            }
            upper = lower;
        }
    }
    return changed;
}

void LinearSegmentsNodePlacer::balancePlacement(LGraph& graph) {
    const double dampening =
        graph.storedValue<double>(LayeredOptions::NODE_PLACEMENT_LINEAR_SEGMENTS_DEFLECTION_DAMPENING).value_or(1.0);
    // Clamped from below as well, because the threshold is found by dividing by this value.
    const std::int64_t thoroughness = std::clamp<std::int64_t>(
        graph.storedValue<std::int64_t>(LayeredOptions::THOROUGHNESS).value_or(1), 1, LayeredOptions::MAX_THOROUGHNESS);
    runBalancing(graph, dampening, thoroughness);
}

// Alternates between passes that follow incoming edges and passes that follow outgoing ones, then
// switches to passes that use both until progress dries up. Each pass computes all deflections,
// merges regions that would collide, and only then moves nodes, so every deflection in a pass is
// based on the same positions.
void LinearSegmentsNodePlacer::runBalancing(LGraph& graph, double dampening, std::int64_t thoroughness) {
    // Thoroughness is at least 1, so the threshold never divides by zero.
    const double threshold = THRESHOLD_FACTOR / static_cast<double>(thoroughness);
    Mode mode = Mode::FORW_PENDULUM;
    std::int64_t pendulumLeft = PENDULUM_ITERS;
    int stallsLeft = FINAL_ITERS;
    double lastTotal = kLargest;

    for (int iteration = 0; iteration < MAX_BALANCING_ITERATIONS; ++iteration) {
        checkCancellation();
        const bool incoming = mode != Mode::BACKW_PENDULUM;
        const bool outgoing = mode != Mode::FORW_PENDULUM;
        double total = 0.0;
        for (Segment* segment : linearSegments) {
            // Regions last for one pass; the next starts again with separate segments.
            segment->refSegment = nullptr;
            calcDeflection(*segment, incoming, outgoing, dampening);
            total += std::abs(segment->deflection);
        }
        // Each pass that merges joins two regions, so this ends.
        while (mergeRegions(graph)) {
        }
        // All segments of a region move by the root's deflection, which keeps the distances inside
        // the region.
        for (Segment* segment : linearSegments) {
            const double d = segment->region()->deflection;
            if (d != 0.0) {
                for (LNode* node : segment->nodes) node->position().y += d;
            }
        }

        if (mode != Mode::RUBBER) {
            --pendulumLeft;
            // Once the planned passes are used up, the pendulum stops at the first pass that
            // improves the total, or at the latest when the overrun exceeds the thoroughness. With
            // 7, that is when pendulumLeft reaches -8.
            if (pendulumLeft <= 0 && (total < lastTotal || -pendulumLeft > thoroughness)) {
                mode = Mode::RUBBER;
                // Totals of the two phases are not comparable, so the first pass using both sides
                // starts without a previous value.
                lastTotal = kLargest;
            } else {
                mode = mode == Mode::FORW_PENDULUM ? Mode::BACKW_PENDULUM : Mode::FORW_PENDULUM;
                lastTotal = total;
            }
        } else {
            // A total that does not compare (NaN) counts as a stall.
            const bool stalled = !(total < lastTotal) || !(lastTotal - total >= threshold);
            lastTotal = total;
            // The stall budget is not refilled after a good pass, so stalls add up over the whole
            // phase.
            if (stalled && --stallsLeft == 0) break;
        }
    }
}

// Shifts each segment by the smallest distance that straightens an edge entering its first node or
// leaving its last one, if there is room for it. Segments are handled one after another and see
// the moves made before them.
void LinearSegmentsNodePlacer::postProcess() {
    // The first index of every node in its layer, found once.
    ElementMap<const LNode, std::size_t> indexInLayer;
    for (const Segment* segment : linearSegments) {
        for (const LNode* node : segment->nodes) {
            const Layer* layer = node->getLayer();
            if (!layer || indexInLayer.contains(node)) continue;
            const auto& nodes = layer->nodes();
            auto it = std::find(nodes.begin(), nodes.end(), node);
            if (it != nodes.end()) indexInLayer.emplace(node, static_cast<std::size_t>(it - nodes.begin()));
        }
    }

    for (Segment* segment : linearSegments) {
        // A segment can move only as far as its most confined node, hence the minimum over all of
        // them.
        double roomAbove = kLargest;
        double roomBelow = kLargest;
        for (const LNode* node : segment->nodes) {
            auto found = indexInLayer.find(node);
            if (found == indexInLayer.end()) continue;
            const auto& nodes = node->getLayer()->nodes();
            const std::size_t index = found->second;
            const double top = node->position().y - node->margin().top;
            const double bottom = node->position().y + node->size().y + node->margin().bottom;
            double above;
            if (index == 0) {
                // With nothing above, the room reaches up to y 0.
                above = top;
            } else {
                const LNode* n = nodes[index - 1];
                above = top - (n->position().y + n->size().y + n->margin().bottom + verticalSpacing(*node, *n));
            }
            double below;
            if (index + 1 == nodes.size()) {
                // The last node has no neighbour below to measure against, so twice its y serves
                // as the limit.
                below = 2.0 * node->position().y;
            } else {
                const LNode* n = nodes[index + 1];
                below = (n->position().y - n->margin().top) - (bottom + verticalSpacing(*node, *n));
            }
            roomAbove = std::min(roomAbove, above);
            roomBelow = std::min(roomBelow, below);
        }

        // The code below reads the first and last node, which an empty segment lacks.
        if (segment->nodes.empty()) continue;
        double best = kLargest;
        bool found = false;
        auto consider = [&](double d) {
            // The shift must be strictly smaller than the room on its side. With 10 above and 3
            // below, a shift of 4 is refused and -6 accepted, although 4 is the smaller one.
            if (std::abs(d) < std::abs(best) && std::abs(d) < (d < 0 ? roomAbove : roomBelow)) {
                best = d;
                found = true;
            }
        };
        const LNode* first = segment->nodes.front();
        for (const LPort* port : first->ports()) {
            for (const LEdge* edge : port->incomingEdges()) {
                const LPort* source = edge->getSource();
                if (!source || !source->getNode()) continue;
                consider(source->getNode()->position().y + source->position().y + source->anchor().y -
                         (first->position().y + port->position().y + port->anchor().y));
            }
        }
        const LNode* last = segment->nodes.back();
        for (const LPort* port : last->ports()) {
            for (const LEdge* edge : port->outgoingEdges()) {
                const LPort* target = edge->getTarget();
                if (!target || !target->getNode()) continue;
                consider(target->getNode()->position().y + target->position().y + target->anchor().y -
                         (last->position().y + port->position().y + port->anchor().y));
            }
        }
        // An edge that is already straight offers a shift of 0, which beats any other if there is
        // room below, so the segment then stays where it is.
        if (found && best != 0.0) {
            for (LNode* node : segment->nodes) node->position().y += best;
        }
    }
}

}  // namespace kavel::layered::p4nodes
