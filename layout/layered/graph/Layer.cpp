/*
 * Gets layers from the arena of their graph, looks up their place in it, replaces their nodes and
 * prints them.
 */
#include "layout/layered/graph/Layer.h"

#include "base/NumberText.h"
#include "layout/layered/graph/GraphText.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"

namespace kavel {

Layer* Layer::create(LGraph& owner) {
    return owner.arena().newLayer(owner);
}

int Layer::getIndex() const {
    // Searches the owner's list on each call, since no index is stored, so the time grows with the
    // layer count.
    const auto& layers = owner_->layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == this) return static_cast<int>(i);
    }
    return -1;
}

void Layer::setNodes(std::vector<LNode*> nodes) {
    nodes_ = std::move(nodes);
    // Writes the field directly: the nodes' old layers keep their entries.
    for (LNode* node : nodes_) node->setLayerWithoutListing(this);
}

std::string Layer::toString() const {
    return "L_" + base::formatInteger(getIndex()) + listText(nodes_);
}

}  // namespace kavel
