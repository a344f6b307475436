// Numbers the nodes of one graph's working order for a crossing-minimisation
// run, so that tables kept beside the sweep can be indexed by node numbers
// instead of node objects. The holder's walk gives every layer its index
// (layer->id) and every node its place in its layer (node->id); neither
// changes while the sweeps reorder the layers, so a node's number,
// first(layer->id) + node->id, stays the same for the whole run, whatever
// place the node holds now, and a numbering built from the order at any
// point of the run gives the same numbers. Whoever keeps such tables builds
// one (a holder keeps none: a deep hierarchy has a holder per graph).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/p3order/NodeOrder.h"

namespace kavel::layered::p3order {

class NodeNumbering {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    // Numbers the order by the walk's places: layer l's node with place n
    // (node->id) gets first(l) + n, whatever place it holds now. A node
    // whose place is out of its layer's range takes its current one.
    void build(const NodeOrder& order) {
        first_.clear();
        first_.reserve(order.size() + 1);
        std::size_t count = 0;
        for (const auto& layer : order) {
            first_.push_back(static_cast<std::uint32_t>(count));
            count += layer.size();
        }
        first_.push_back(static_cast<std::uint32_t>(count));
        nodes_.assign(count, nullptr);
        for (std::size_t l = 0; l < order.size(); ++l) {
            const auto& layer = order[l];
            for (std::size_t i = 0; i < layer.size(); ++i) {
                const std::int64_t place = layer[i]->id;
                const bool walked = place >= 0 && static_cast<std::uint64_t>(place) < layer.size();
                nodes_[first_[l] + (walked ? static_cast<std::size_t>(place) : i)] = layer[i];
            }
        }
    }

    std::size_t size() const { return nodes_.size(); }
    std::size_t layerCount() const { return first_.empty() ? 0 : first_.size() - 1; }
    // The first number of layer l; first(layerCount()) is size().
    std::uint32_t first(std::size_t l) const { return first_[l]; }
    LNode* node(std::uint32_t number) const { return nodes_[number]; }
    // The node's number; `none` for a node the walk did not number (ids
    // that address no place or another node's place).
    std::uint32_t numberOf(const LNode& node) const {
        const Layer* layer = node.getLayer();
        if (!layer || layer->id < 0 || node.id < 0) return none;
        const auto l = static_cast<std::uint64_t>(layer->id);
        if (l + 1 >= first_.size()) return none;
        const std::uint64_t number = first_[l] + static_cast<std::uint64_t>(node.id);
        if (number >= first_[l + 1] || nodes_[number] != &node) return none;
        return static_cast<std::uint32_t>(number);
    }
    // The numbers of a layer's nodes in the layer's current order.
    void numbersOf(std::span<LNode* const> layer, std::vector<std::uint32_t>& out) const {
        out.clear();
        for (const LNode* node : layer) out.push_back(numberOf(*node));
    }

private:
    std::vector<std::uint32_t> first_;
    std::vector<LNode*> nodes_;
};

}  // namespace kavel::layered::p3order
