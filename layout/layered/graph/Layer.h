// A layer of the layered graph: its nodes in their order within the layer.
#pragma once

#include <string>
#include <vector>

#include "layout/layered/graph/LGraphArena.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/SnapshotIterator.h"

namespace kavel {

class Layer final : public LGraphElement {
public:
    Layer(LGraphArena::Key, LGraphArena& arena, LGraph& owner) : LGraphElement(arena), owner_(&owner) {}

    // A layer of the graph that is not listed in its layers yet.
    static Layer* create(LGraph& owner);

    LGraph& owner() const { return *owner_; }
    LGraph* getGraph() const { return owner_; }
    KVector& size() { return size_; }
    const KVector& size() const { return size_; }
    KVector& getSize() { return size_; }
    std::vector<LNode*>& nodes() { return nodes_; }
    const std::vector<LNode*>& nodes() const { return nodes_; }
    std::vector<LNode*>& getNodes() { return nodes_; }

    // Position in the owner's layers; -1 when not listed there.
    int getIndex() const;
    // Replaces the node list and points each node's layer here. Nodes stay
    // listed in the layers they were in before.
    void setNodes(std::vector<LNode*> nodes);

    std::string toString() const override;

    // Walks the nodes as they were when the walk began.
    SnapshotIterator<LNode*> begin() const { return SnapshotIterator<LNode*>(nodes_); }
    SnapshotIterator<LNode*>::End end() const { return {}; }

private:
    LGraph* owner_;
    KVector size_;
    std::vector<LNode*> nodes_;
};

}  // namespace kavel
