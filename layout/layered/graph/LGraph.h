// One level of the layered graph: its layers, the nodes not yet in a layer,
// and the geometry of its drawing area.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/layered/graph/LGraphArena.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/SnapshotIterator.h"

namespace kavel {

class LGraph final : public LGraphElement {
public:
    LGraph(LGraphArena::Key, LGraphArena& arena) : LGraphElement(arena) {}

    // A graph starting a new layout run: the pointer keeps the run's arena,
    // and with it every element made for the run, alive.
    static std::shared_ptr<LGraph> create();
    // Another graph of an existing run (nested or auxiliary).
    static LGraph* create(LGraphArena& arena) { return arena.newGraph(); }

    // The drawing area without padding.
    KVector& size() { return size_; }
    const KVector& size() const { return size_; }
    LPadding& padding() { return padding_; }
    const LPadding& padding() const { return padding_; }
    // The translation of the content inside the graph.
    KVector& offset() { return offset_; }
    const KVector& offset() const { return offset_; }
    std::vector<LNode*>& layerlessNodes() { return layerlessNodes_; }
    const std::vector<LNode*>& layerlessNodes() const { return layerlessNodes_; }
    std::vector<Layer*>& layers() { return layers_; }
    const std::vector<Layer*>& layers() const { return layers_; }
    std::vector<Layer*>& getLayers() { return layers_; }

    // The node of the enclosing graph whose content this graph is.
    LNode* parentNode() const { return parentNode_; }
    LNode* getParentNode() const { return parentNode_; }
    void setParentNode(LNode* node) { parentNode_ = node; }

    // Size plus padding on both sides.
    KVector getActualSize() const;
    // Appends a new layer of this graph.
    Layer* addLayer();
    // Removes every entry of the layer; its nodes are not touched.
    void removeLayer(const Layer* layer);
    // Removes every entry of the node from the layerless nodes; the node
    // itself is not touched.
    void removeLayerlessNode(const LNode* node);
    // A copy of each layer's node list, in layer order.
    std::vector<std::vector<LNode*>> toNodeArray() const;

    std::string toString() const override;

    // Walks the layers as they were when the walk began.
    SnapshotIterator<Layer*> begin() const { return SnapshotIterator<Layer*>(layers_); }
    SnapshotIterator<Layer*>::End end() const { return {}; }

private:
    KVector size_;
    LPadding padding_;
    KVector offset_;
    std::vector<LNode*> layerlessNodes_;
    std::vector<Layer*> layers_;
    LNode* parentNode_ = nullptr;
};

}  // namespace kavel
