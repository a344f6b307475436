/*
 * Stores one ordering of a graph in flat arrays cut up by start indices, and writes it back into
 * the graph's layers and port lists. A snapshot is filled either at once by assign or by
 * beginLayers followed by one takeLayer per layer; a backward sweep stores its blocks last layer
 * first, and the readers turn the index round. The write-back first restores nodes, ids and ports
 * layer by layer, correcting port sides as it goes, and at the end sorts again the ports of the
 * nodes involved in north/south dummies.
 */
#include "layout/layered/p3order/SweepCopy.h"

#include <algorithm>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/intermediate/PortListSorter.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/p3order/StableSort.h"

namespace kavel::layered::p3order {

using options::InternalProperties;
using options::LayeredOptions;

void SweepCopy::assign(const NodeOrder& nodeOrder) {
    hasNodeOrder_ = true;
    fromLast_ = false;
    pendingLayers_ = 0;
    nodes_.clear();
    layerStart_.clear();
    ports_.clear();
    portStart_.clear();
    // The leading 0 gives every block both a start and an end entry: layers of 2 and 3 nodes yield
    // the starts 0, 2, 5.
    layerStart_.push_back(0);
    portStart_.push_back(0);
    std::size_t nodeCount = 0;
    for (const auto& layer : nodeOrder) nodeCount += layer.size();
    nodes_.reserve(nodeCount);
    portStart_.reserve(nodeCount + 1);
    layerStart_.reserve(nodeOrder.size() + 1);
    for (const auto& layer : nodeOrder) {
        for (LNode* node : layer) {
            cancellationPoint();
            nodes_.push_back(node);
            // Most nodes have a port or two: element by element, without a
            // call to copy each short list.
            for (LPort* port : node->ports()) ports_.push_back(port);
            portStart_.push_back(static_cast<std::uint32_t>(ports_.size()));
        }
        layerStart_.push_back(static_cast<std::uint32_t>(nodes_.size()));
    }
}

void SweepCopy::beginLayers(std::size_t layers, bool forward) {
    // With no layers to wait for, the empty order is complete at once, since takeLayer would never
    // get to set the flag.
    hasNodeOrder_ = layers == 0;
    fromLast_ = !forward;
    pendingLayers_ = static_cast<std::uint32_t>(layers);
    nodes_.clear();
    layerStart_.clear();
    ports_.clear();
    portStart_.clear();
    layerStart_.reserve(layers + 1);
    layerStart_.push_back(0);
    portStart_.push_back(0);
}

void SweepCopy::takeLayer(std::span<LNode* const> layer) {
    // Calls beyond the announced number of layers are dropped, so a finished snapshot is not
    // extended.
    if (pendingLayers_ == 0) return;
    for (LNode* node : layer) {
        nodes_.push_back(node);
        for (LPort* port : node->ports()) ports_.push_back(port);
        portStart_.push_back(static_cast<std::uint32_t>(ports_.size()));
    }
    layerStart_.push_back(static_cast<std::uint32_t>(nodes_.size()));
    if (--pendingLayers_ == 0) hasNodeOrder_ = true;
}

std::span<LNode* const> SweepCopy::layer(std::size_t index) const {
    // Written as index + 1 so that it also catches a snapshot whose layerStart_ is still empty.
    if (index + 1 >= layerStart_.size()) return {};
    // For a backward snapshot this mapping is right only once all layers are taken, because it
    // counts back from the number of blocks stored so far.
    const std::size_t b = block(index);
    return {nodes_.data() + layerStart_[b], layerStart_[b + 1] - layerStart_[b]};
}

std::span<LPort* const> SweepCopy::portsOf(std::size_t layerIndex, std::size_t index) const {
    if (layerIndex + 1 >= layerStart_.size()) return {};
    const std::size_t b = block(layerIndex);
    // portStart_ runs over nodes_, so the node's place there is needed first. Taken backward,
    // layers of 2 and 3 nodes have the starts 0, 3, 5, and node 1 of layer 0 is found at 3 + 1 =
    // 4.
    const std::size_t k = layerStart_[b] + index;
    if (k >= layerStart_[b + 1]) return {};
    return {ports_.data() + portStart_[k], portStart_[k + 1] - portStart_[k]};
}

NodeOrder SweepCopy::nodes() const {
    NodeOrder order;
    for (std::size_t i = 0; i < layerCount(); ++i) {
        std::span<LNode* const> nodes = layer(i);
        order.emplace_back(nodes.begin(), nodes.end());
    }
    return order;
}

void SweepCopy::applyPortOrder(std::span<LPort* const> ports, LNode& node) {
    // The old ports leave the node (and their owners' lists).
    for (LPort* port : node.ports()) {
        // These ports need only lose their owner here, as the whole list is cleared after the
        // loop.
        if (port->getNode() == &node) {
            port->setNodeWithoutListing(nullptr);
        } else if (port->getNode()) {
            // A port listed here but owned by another node has to leave that owner's list as well.
            port->setNode(nullptr);
        }
    }
    node.ports().clear();
    for (LPort* port : ports) {
        if (port->getNode() == &node) {
            // Listed twice: the later place wins, as with setNode.
            port->setNode(nullptr);
        }
        // A port that still has an owner at this point belongs to another node and was not in the
        // old list, so setNode moves it over.
        if (port->getNode()) {
            port->setNode(&node);
        } else {
            port->setNodeWithoutListing(&node);
            node.ports().push_back(port);
        }
    }
}

// Compares the ids of dummy and origin as positions in one layer, so both must have been
// renumbered before the call. The origin is returned even when no side had to change; null means
// that the node is no north/south dummy or names no origin.
LNode* SweepCopy::assertCorrectPortSides(LNode* dummy) {
    if (dummy->getType() != NodeType::northSouthPort) return nullptr;
    LNode* origin = dummy->typedObjectValue<LNode>(InternalProperties::IN_LAYER_LAYOUT_UNIT);
    if (!origin) return nullptr;
    if (dummy->ports().empty()) return origin;
    LPort* represented = dummy->ports().front()->typedObjectValue<LPort>(InternalProperties::ORIGIN);
    if (!represented) return origin;
    auto it = std::find(origin->ports().begin(), origin->ports().end(), represented);
    if (it == origin->ports().end()) return origin;
    LPort* port = *it;
    // A larger id lies further down the layer, so a dummy below its origin needs the port on the
    // south side.
    if (port->getSide() == PortSide::NORTH && origin->id < dummy->id) {
        port->setSide(PortSide::SOUTH);
        // The anchor is mirrored within the port's height: at height 10, a y of 2 becomes 8.
        if (port->isExplicitlySuppliedPortAnchor()) port->anchor().y = port->size().y - port->anchor().y;
    } else if (port->getSide() == PortSide::SOUTH && dummy->id < origin->id) {
        port->setSide(PortSide::NORTH);
        if (port->isExplicitlySuppliedPortAnchor()) port->anchor().y = -(port->size().y - port->anchor().y);
    }
    return origin;
}

void SweepCopy::transferNodeAndPortOrdersToGraph(LGraph& graph, bool setPortConstraints) const {
    if (!hasNodeOrder_) return;
    std::vector<LNode*> resort;
    ElementSet<LNode> inResort;
    auto addToResort = [&](LNode* node) {
        // An origin can be reached through several dummies; the set keeps it from being sorted
        // more than once.
        if (inResort.insert(node).second) resort.push_back(node);
    };
    std::vector<LNode*> northSouthDummies;
    const std::size_t layers = std::min(graph.layers().size(), layerCount());
    for (std::size_t i = 0; i < layers; ++i) {
        Layer* layer = graph.layers()[i];
        // Starting from the layer's present nodes leaves those past the snapshot's end in place
        // when the two sizes differ.
        std::vector<LNode*> working = layer->nodes();
        std::span<LNode* const> snapshot = this->layer(i);
        const std::size_t count = std::min(working.size(), snapshot.size());
        northSouthDummies.clear();
        for (std::size_t j = 0; j < count; ++j) {
            cancellationPoint();
            LNode* node = snapshot[j];
            // The id becomes the node's index in its layer, which is what assertCorrectPortSides
            // compares.
            node->id = static_cast<std::int64_t>(j);
            if (node->getType() == NodeType::northSouthPort) northSouthDummies.push_back(node);
            working[j] = node;
            applyPortOrder(portsOf(i, j), *node);
            if (setPortConstraints) {
                const auto constraints = node->typedValue(LayeredOptions::PORT_CONSTRAINTS);
                // These three constraints already settle the port order and are kept; the others
                // are raised to fixedOrder so that the order written here is binding.
                if (constraints != PortConstraints::fixedOrder && constraints != PortConstraints::fixedRatio &&
                    constraints != PortConstraints::fixedPos) {
                    node->setProperty(LayeredOptions::PORT_CONSTRAINTS, PortConstraints::fixedOrder);
                }
            }
        }
        layer->setNodes(std::move(working));
        // Runs only after the whole layer is renumbered; inside the loop above, an origin further
        // down would still carry its old id.
        for (LNode* dummy : northSouthDummies) {
            if (LNode* origin = assertCorrectPortSides(dummy)) {
                addToResort(origin);
                addToResort(dummy);
            }
        }
    }
    std::vector<std::pair<LPort*, std::size_t>> items;
    std::vector<std::pair<LPort*, std::size_t>> buffer;
    std::vector<LPort*> sorted;
    for (LNode* node : resort) {
        items.clear();
        // The old index travels with each port, so that ports equal in side and in comparePorts
        // keep their order.
        for (std::size_t k = 0; k < node->ports().size(); ++k) items.emplace_back(node->ports()[k], k);
        stableSort(items, buffer, [](const auto& a, const auto& b) {
            const int sa = static_cast<int>(a.first->getSide());
            const int sb = static_cast<int>(b.first->getSide());
            if (sa != sb) return sa < sb;
            const auto c = intermediate::PortListSorter::comparePorts(a.first, b.first);
            if (c != 0) return c < 0;
            return a.second < b.second;
        });
        sorted.clear();
        for (const auto& item : items) sorted.push_back(item.first);
        applyPortOrder(sorted, *node);
        // Has to follow applyPortOrder, which has just replaced the port list.
        node->cachePortSides();
    }
}

}  // namespace kavel::layered::p3order
