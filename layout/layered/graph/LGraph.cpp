/*
 * Starts a layout run by making an arena with its first graph, and edits or copies the graph's
 * lists, which hold plain pointers to elements the arena owns.
 */
#include "layout/layered/graph/LGraph.h"

#include <algorithm>

#include "layout/layered/graph/GraphText.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/Layer.h"

namespace kavel {

std::shared_ptr<LGraph> LGraph::create() {
    auto arena = std::make_shared<LGraphArena>();
    LGraph* graph = arena->newGraph();
    // This pointer shares ownership of the arena but points at the graph, so the last copy to go
    // releases the whole run.
    return std::shared_ptr<LGraph>(std::move(arena), graph);
}

KVector LGraph::getActualSize() const {
    return {size_.x + padding_.left + padding_.right, size_.y + padding_.top + padding_.bottom};
}

Layer* LGraph::addLayer() {
    Layer* layer = arena().newLayer(*this);
    layers_.push_back(layer);
    return layer;
}

void LGraph::removeLayer(const Layer* layer) {
    std::erase(layers_, layer);
}

void LGraph::removeLayerlessNode(const LNode* node) {
    std::erase(layerlessNodes_, node);
}

std::vector<std::vector<LNode*>> LGraph::toNodeArray() const {
    std::vector<std::vector<LNode*>> out;
    out.reserve(layers_.size());
    // The lists are copied but the nodes are shared, so later moves between layers do not show in
    // the result.
    for (const Layer* layer : layers_) out.push_back(layer->nodes());
    return out;
}

std::string LGraph::toString() const {
    // With both lists empty this case wins and gives "G-unlayered[]".
    if (layers_.empty()) return "G-unlayered" + listText(layerlessNodes_);
    if (layerlessNodes_.empty()) return "G-layered" + listText(layers_);
    return "G[layerless" + listText(layerlessNodes_) + ", layers" + listText(layers_) + "]";
}

}  // namespace kavel
