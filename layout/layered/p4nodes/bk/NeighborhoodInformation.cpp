#include "layout/layered/p4nodes/bk/NeighborhoodInformation.h"

#include <algorithm>
#include <array>

#include "layout/core/Cancellation.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/graph/LayeredNodeWalk.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::p4nodes::bk {

void NeighborhoodInformation::build(LGraph& graph) {
    nodeCount = 0;
    for (const Layer* layer : graph.layers()) nodeCount += static_cast<int>(layer->nodes().size());

    const std::size_t layerCount = graph.layers().size();
    layerIndex.assign(layerCount, 0);
    layerStart.assign(layerCount + 1, 0);
    nodeIndex.assign(static_cast<std::size_t>(nodeCount), 0);
    nodes.assign(static_cast<std::size_t>(nodeCount), nullptr);
    longEdge.assign(static_cast<std::size_t>(nodeCount), 0);
    int running = 0;
    for (std::size_t i = 0; i < layerCount; ++i) {
        Layer* layer = graph.layers()[i];
        layer->id = static_cast<std::int64_t>(i);
        layerIndex[i] = static_cast<int>(i);
        layerStart[i] = running;
        const auto& inLayer = layer->nodes();
        for (std::size_t j = 0; j < inLayer.size(); ++j) {
            inLayer[j]->id = running + static_cast<std::int64_t>(j);
            nodeIndex[running + j] = static_cast<int>(j);
            nodes[running + j] = inLayer[j];
            longEdge[running + j] = inLayer[j]->getType() == NodeType::longEdge ? 1 : 0;
        }
        running += static_cast<int>(inLayer.size());
    }
    layerStart[layerCount] = running;

    determineNeighbors();
    // The ids beside the lists, made once the lists are complete so that
    // each takes its exact size.
    for (const bool left : {true, false}) {
        const std::vector<Neighbor>& all = left ? left_ : right_;
        std::vector<int>& ids = left ? leftIds_ : rightIds_;
        ids.resize(all.size());
        for (std::size_t k = 0; k < all.size(); ++k) ids[k] = static_cast<int>(all[k].node->id);
    }
}

void NeighborhoodInformation::determineNeighbors() {
    left_.clear();
    right_.clear();
    leftDiff_.clear();
    rightDiff_.clear();
    leftStart_.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
    rightStart_.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
    soleEdges.assign(static_cast<std::size_t>(nodeCount), 0);

    // One walk over each node's ports fills both lists: each still takes
    // its own edges port by port.
    constexpr int kFarLimit = 8;
    std::array<const LNode*, kFarLimit> farEnds{};
    const bool ahead = NodeListAhead::start(nodes);
    for (int id = 0; id < nodeCount; ++id) {
        cancellationPoint();
        if (ahead) NodeListAhead::step(nodes, static_cast<std::size_t>(id));
        const LNode* node = nodes[id];
        const auto firstLeft = static_cast<int>(left_.size());
        const auto firstRight = static_cast<int>(right_.size());
        leftStart_[id] = firstLeft;
        rightStart_[id] = firstRight;
        int maxLeft = 0;
        int maxRight = 0;
        int farCount = 0;
        bool distinct = true;
        auto note = [&](LEdge* edge, bool incoming) {
            const LPort* far = incoming ? edge->getSource() : edge->getTarget();
            LNode* other = far ? far->getNode() : nullptr;
            if (distinct && other && other != node) {
                if (farCount == kFarLimit) {
                    distinct = false;
                } else {
                    for (int k = 0; k < farCount; ++k) distinct = distinct && farEnds[k] != other;
                    farEnds[farCount++] = other;
                }
            }
            if (edge->isSelfLoop() || edge->isInLayerEdge()) return;
            auto& all = incoming ? left_ : right_;
            const int first = incoming ? firstLeft : firstRight;
            int& maxPriority = incoming ? maxLeft : maxRight;
            int priority = edge->typedValue(options::LayeredOptions::PRIORITY_STRAIGHTNESS).value_or(0);
            if (priority > maxPriority) {
                maxPriority = priority;
                all.resize(static_cast<std::size_t>(first));
            }
            if (priority != maxPriority) return;
            // A node outside this graph's layers has no id of this
            // numbering (indexing by its stale id would read another
            // node's data): only the nodes numbered here are listed
            // under their own ids.
            if (other && other->id >= 0 && other->id < nodeCount && nodes[other->id] == other) {
                all.push_back({other, edge});
            }
        };
        for (const LPort* port : node->ports()) {
            for (LEdge* edge : port->incomingEdges()) note(edge, true);
            for (LEdge* edge : port->outgoingEdges()) note(edge, false);
        }
        soleEdges[id] = distinct ? 1 : 0;
        sortNeighbors(std::span<Neighbor>(left_.data() + firstLeft, left_.size() - firstLeft), nodeIndex);
        sortNeighbors(std::span<Neighbor>(right_.data() + firstRight, right_.size() - firstRight), nodeIndex);
        // The heights of the ports of each entry's edge, read while the
        // edges are at hand; only a node of sole edges is asked for them.
        leftDiff_.resize(left_.size(), 0.0);
        rightDiff_.resize(right_.size(), 0.0);
        if (distinct) {
            auto height = [](const LPort* port) { return port->position().y + port->anchor().y; };
            for (std::size_t k = static_cast<std::size_t>(firstLeft); k < left_.size(); ++k) {
                const LEdge& edge = *left_[k].edge;
                leftDiff_[k] = height(edge.getSource()) - height(edge.getTarget());
            }
            for (std::size_t k = static_cast<std::size_t>(firstRight); k < right_.size(); ++k) {
                const LEdge& edge = *right_[k].edge;
                rightDiff_[k] = height(edge.getTarget()) - height(edge.getSource());
            }
        }
    }
    leftDiff_.shrink_to_fit();
    rightDiff_.shrink_to_fit();
    // Ids are consecutive, so each list ends where the next node's begins.
    leftStart_[nodeCount] = static_cast<int>(left_.size());
    rightStart_[nodeCount] = static_cast<int>(right_.size());
}

void NeighborhoodInformation::sortNeighbors(std::span<Neighbor> list, const std::vector<int>& nodeIndex) {
    auto key = [&nodeIndex](const Neighbor& n) {
        if (!n.node || n.node->id < 0 || static_cast<std::size_t>(n.node->id) >= nodeIndex.size()) return 0;
        return nodeIndex[n.node->id];
    };
    // Most lists hold one or two entries: insertion sort, stable and
    // allocation-free; long lists take the library's stable sort.
    if (list.size() <= 16) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            Neighbor moving = list[i];
            int k = key(moving);
            std::size_t j = i;
            while (j > 0 && key(list[j - 1]) > k) {
                list[j] = list[j - 1];
                --j;
            }
            list[j] = moving;
        }
        return;
    }
    std::stable_sort(list.begin(), list.end(), [&](const Neighbor& a, const Neighbor& b) { return key(a) < key(b); });
}

void NeighborhoodInformation::cleanup() {
    // Storage too: the placer that holds this lives until the layout ends.
    layerIndex = {};
    nodeIndex = {};
    nodes = {};
    layerStart = {};
    longEdge = {};
    soleEdges = {};
    leftIds_ = {};
    rightIds_ = {};
    leftDiff_ = {};
    rightDiff_ = {};
    left_ = {};
    right_ = {};
    leftStart_ = {};
    rightStart_ = {};
}

}  // namespace kavel::layered::p4nodes::bk
