#include "layout/layered/graph/LGraphArena.h"

#include <deque>

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"

namespace kavel {

// Deques keep every element at a fixed address while the run grows.
struct LGraphArena::Storage {
    std::deque<LGraph> graphs;
    std::deque<Layer> layers;
    std::deque<LNode> nodes;
    std::deque<LPort> ports;
    std::deque<LEdge> edges;
    std::deque<LLabel> labels;
    // Looked up only, never walked.
    ElementMap<const LPort, std::unique_ptr<LMargin>> portMargins;
    ElementMap<const LNode, std::unique_ptr<LPadding>> nodePaddings;
};

LGraphArena::LGraphArena() : storage_(std::make_unique<Storage>()) {}

LGraphArena::~LGraphArena() = default;

LGraph* LGraphArena::newGraph() {
    return &storage_->graphs.emplace_back(Key{}, *this);
}

Layer* LGraphArena::newLayer(LGraph& owner) {
    return &storage_->layers.emplace_back(Key{}, *this, owner);
}

LNode* LGraphArena::newNode(LGraph* graph) {
    return &storage_->nodes.emplace_back(Key{}, *this, graph);
}

LPort* LGraphArena::newPort() {
    return &storage_->ports.emplace_back(Key{}, *this);
}

LEdge* LGraphArena::newEdge() {
    return &storage_->edges.emplace_back(Key{}, *this);
}

LLabel* LGraphArena::newLabel(std::string text) {
    return &storage_->labels.emplace_back(Key{}, *this, std::move(text));
}

LMargin& LGraphArena::portMargin(const LPort& port) {
    std::unique_ptr<LMargin>& margin = storage_->portMargins[&port];
    if (!margin) margin = std::make_unique<LMargin>();
    return *margin;
}

const LMargin* LGraphArena::findPortMargin(const LPort& port) const {
    if (storage_->portMargins.empty()) return nullptr;
    auto it = storage_->portMargins.find(&port);
    return it == storage_->portMargins.end() ? nullptr : it->second.get();
}

LPadding& LGraphArena::nodePadding(const LNode& node) {
    std::unique_ptr<LPadding>& padding = storage_->nodePaddings[&node];
    if (!padding) padding = std::make_unique<LPadding>();
    return *padding;
}

const LPadding* LGraphArena::findNodePadding(const LNode& node) const {
    if (storage_->nodePaddings.empty()) return nullptr;
    auto it = storage_->nodePaddings.find(&node);
    return it == storage_->nodePaddings.end() ? nullptr : it->second.get();
}

LGraphElement::LGraphElement(LGraphArena& arena) : arena_(&arena), serial_(arena.nextSerial()) {}

}  // namespace kavel
