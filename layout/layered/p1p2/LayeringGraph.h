// The layerless nodes of a graph as numbered arrays, for the layerers that
// compute a layer number per node: each node's successors and predecessors
// (in port and edge order; self-loops and edges to nodes outside the list
// left out), and the step that moves the nodes into layers by their numbers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kavel {
class LGraph;
class LNode;
}  // namespace kavel

namespace kavel::layered::p2layers {

class LayeringGraph {
public:
    // Numbers the nodes (each node's id becomes its place in the list).
    explicit LayeringGraph(LGraph& graph);

    std::size_t size() const { return nodes_.size(); }
    LNode* node(std::size_t i) const { return nodes_[i]; }
    // One entry per edge: a node joined twice is listed twice.
    std::span<const std::uint32_t> successors(std::size_t i) const {
        return {successors_.data() + successorStart_[i], successors_.data() + successorStart_[i + 1]};
    }
    std::span<const std::uint32_t> predecessors(std::size_t i) const {
        return {predecessors_.data() + predecessorStart_[i], predecessors_.data() + predecessorStart_[i + 1]};
    }

    // Node i goes into layer number layerOf[i] (0 first; numbers need not be
    // consecutive: empty numbers make no layer); within a layer the nodes
    // stand in the order of `order` (every node once). The graph's layerless
    // list ends empty.
    void apply(const std::vector<std::int64_t>& layerOf, const std::vector<std::uint32_t>& order) const;
    // As above, within a layer in list order.
    void apply(const std::vector<std::int64_t>& layerOf) const;

private:
    LGraph& graph_;
    std::vector<LNode*> nodes_;
    std::vector<std::uint32_t> successorStart_;
    std::vector<std::uint32_t> successors_;
    std::vector<std::uint32_t> predecessorStart_;
    std::vector<std::uint32_t> predecessors_;
};

}  // namespace kavel::layered::p2layers
