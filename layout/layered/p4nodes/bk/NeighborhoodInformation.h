// Per-run numbering and neighbour lists of the Brandes-Koepf placer: layers
// and nodes get consecutive ids so that all later data live in plain arrays,
// and every node knows its neighbours in other layers along its edges of
// highest straightness priority, sorted by their index in their layer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Prefetch.h"

namespace kavel::layered::p4nodes::bk {

// A neighbour and the edge that leads to it. Both are always present.
struct Neighbor {
    LNode* node = nullptr;
    LEdge* edge = nullptr;
    friend bool operator==(const Neighbor&, const Neighbor&) = default;
};

class NeighborhoodInformation {
public:
    NeighborhoodInformation() = default;

    // Numbers the graph's layers and nodes (ids written on the graph) and
    // fills every list. Buffers of an earlier build are reused.
    void build(LGraph& graph);
    static NeighborhoodInformation buildFor(LGraph& graph) {
        NeighborhoodInformation ni;
        ni.build(graph);
        return ni;
    }

    int nodeCount = 0;
    // Indexed by layer id: the layer's index in the graph.
    std::vector<int> layerIndex;
    // Indexed by node id: the node's index in its layer.
    std::vector<int> nodeIndex;
    // Indexed by node id: the node. Ids run through the layers in order, so
    // a walk over this array is a walk over the layers, without touching
    // the layer objects.
    std::vector<LNode*> nodes;
    // Layer i holds the ids [layerStart[i], layerStart[i + 1]).
    std::vector<int> layerStart;
    // Indexed by node id: 1 for a long-edge dummy.
    std::vector<char> longEdge;
    // Indexed by node id: 1 when no two of the node's edges (loops aside)
    // lead to the same node, so that the edge of a neighbour entry is the
    // only one between the two nodes.
    std::vector<char> soleEdges;

    // The node's neighbours over incoming (left) or outgoing (right) edges.
    std::span<const Neighbor> leftNeighbors(std::int64_t id) const { return listOf(left_, leftStart_, id); }
    std::span<const Neighbor> rightNeighbors(std::int64_t id) const { return listOf(right_, rightStart_, id); }

    // The ids of the same neighbours, entry by entry.
    std::span<const int> leftNeighborIds(std::int64_t id) const { return idsOf(leftIds_, leftStart_, id); }
    std::span<const int> rightNeighborIds(std::int64_t id) const { return idsOf(rightIds_, rightStart_, id); }

    // For an entry of a node whose edges are sole (soleEdges): the height
    // of the edge's source port less its target port's (a left entry), or
    // the target's less the source's (a right entry), anchors included.
    double portDiff(const Neighbor& entry, bool left) const {
        return (left ? leftDiff_ : rightDiff_)[entryIndex(entry, left)];
    }

    // The place of an entry of one of the lists in all entries of its
    // direction, and how many entries the direction has.
    std::size_t entryIndex(const Neighbor& entry, bool left) const {
        return static_cast<std::size_t>(&entry - (left ? left_.data() : right_.data()));
    }
    std::size_t entryCount(bool left) const { return left ? left_.size() : right_.size(); }

    // A hint for the walks over the numbered nodes that read their sizes
    // and margins (a walk along a block or down the layers waits for each
    // node object in turn on a long graph): asks for the node `lead` ids
    // on from `id` (back, when negative). Only a hint.
    void fetchNode(std::int64_t id, std::int64_t lead) const {
        const auto at = static_cast<std::uint64_t>(id + lead);
        if (at < nodes.size()) prefetch::object(nodes[at], sizeof(LNode));
    }
    // How far ahead the walks ask.
    static constexpr std::int64_t kNodeLead = 12;

    // Sorts a list by the neighbours' index in their layer, stably.
    static void sortNeighbors(std::span<Neighbor> list, const std::vector<int>& nodeIndex);

    // Empties every array; nodeCount stays. Capacity is kept for a next build.
    void cleanup();

private:
    static std::span<const Neighbor> listOf(const std::vector<Neighbor>& all, const std::vector<int>& start,
                                            std::int64_t id) {
        if (id < 0 || static_cast<std::size_t>(id) + 1 >= start.size()) return {};
        return {all.data() + start[id], all.data() + start[id + 1]};
    }
    static std::span<const int> idsOf(const std::vector<int>& all, const std::vector<int>& start, std::int64_t id) {
        if (id < 0 || static_cast<std::size_t>(id) + 1 >= start.size()) return {};
        return {all.data() + start[id], all.data() + start[id + 1]};
    }
    void determineNeighbors();

    // One flat list per direction; node i's entries are [start[i], start[i+1]).
    std::vector<Neighbor> left_;
    std::vector<Neighbor> right_;
    std::vector<double> leftDiff_;
    std::vector<double> rightDiff_;
    std::vector<int> leftIds_;
    std::vector<int> rightIds_;
    std::vector<int> leftStart_;
    std::vector<int> rightStart_;
};

}  // namespace kavel::layered::p4nodes::bk
