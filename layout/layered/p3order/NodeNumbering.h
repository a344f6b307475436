// Numbers the nodes of one graph's working order for a crossing-minimisation
// run, so that tables kept beside the sweep can be indexed by node numbers
// instead of node objects. The holder's walk gives every layer its index
// (layer->id) and every node its place in its layer (node->id); neither
// changes while the sweeps reorder the layers, so a node's number,
// first(layer->id) + node->id, stays the same for the whole run, whatever
// place the node holds now.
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

    // Numbers the order as the walk left it: layer l's node n gets
    // first(l) + n.
    void build(const NodeOrder& order) {
        first_.clear();
        nodes_.clear();
        first_.reserve(order.size() + 1);
        for (const auto& layer : order) {
            first_.push_back(static_cast<std::uint32_t>(nodes_.size()));
            nodes_.insert(nodes_.end(), layer.begin(), layer.end());
        }
        first_.push_back(static_cast<std::uint32_t>(nodes_.size()));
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
