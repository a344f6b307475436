// A snapshot of one ordering of a graph: the nodes of every layer and the
// ports of every node, as flat lists of the graph's own objects. Writing it
// back also pins the port order of every node and repairs north/south ports
// whose dummies ended up on the other side of their node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/p3order/NodeOrder.h"

namespace kavel::layered::p3order {

class SweepCopy final : public Object {
public:
    // A snapshot of no order: writes nothing back.
    SweepCopy() = default;
    explicit SweepCopy(const NodeOrder& nodeOrder) { assign(nodeOrder); }
    SweepCopy(const SweepCopy& other) = default;
    SweepCopy& operator=(const SweepCopy& other) = default;

    // Takes a new snapshot into this one's storage.
    void assign(const NodeOrder& nodeOrder);
    void assign(const SweepCopy& other) { *this = other; }

    // A snapshot taken a layer at a time as a sweep reaches the layers, each
    // before the sweep changes it: from the first layer up (forward) or
    // from the last one down. The snapshot holds an order once every one of
    // the `layers` layers is taken; until then it writes nothing back.
    void beginLayers(std::size_t layers, bool forward);
    void takeLayer(std::span<LNode* const> layer);

    bool hasNodeOrder() const { return hasNodeOrder_; }
    std::size_t layerCount() const { return layerStart_.empty() ? 0 : layerStart_.size() - 1; }
    std::span<LNode* const> layer(std::size_t index) const;
    // The ports of the node at [layer][index] as they were; empty when out of range.
    std::span<LPort* const> portsOf(std::size_t layerIndex, std::size_t index) const;
    // The node order as nested lists (absent order: none).
    NodeOrder nodes() const;

    void transferNodeAndPortOrdersToGraph(LGraph& graph, bool setPortConstraints) const;

    // The origin node of a north/south port dummy, after its port's side was
    // corrected to the side the dummy now lies on; null otherwise.
    static LNode* assertCorrectPortSides(LNode* dummy);
    // Makes the ports, in this order, the node's port list.
    static void applyPortOrder(std::span<LPort* const> ports, LNode& node);

private:
    // The place of a layer's block: the blocks of a backward sweep's
    // snapshot run from the last layer down.
    std::size_t block(std::size_t index) const { return fromLast_ ? layerCount() - 1 - index : index; }

    bool hasNodeOrder_ = false;
    bool fromLast_ = false;
    // 32 bits, as the starts below: the flags and count fit beside each other.
    std::uint32_t pendingLayers_ = 0;
    std::vector<LNode*> nodes_;
    // nodes_ of layer i: [layerStart_[i], layerStart_[i+1]). 32 bits a
    // bound: a graph of 2^32 ports would not fit in memory by far.
    std::vector<std::uint32_t> layerStart_;
    std::vector<LPort*> ports_;
    // ports_ of node k (over nodes_): [portStart_[k], portStart_[k+1]).
    std::vector<std::uint32_t> portStart_;
};

}  // namespace kavel::layered::p3order
