/*
 * Moves an edge between ports and turns it around, keeping one rule: an edge with a source stands
 * in that port's outgoing list, and one with a target in that port's incoming list. The setters
 * take the edge out of the old list before it joins the new one, and reverse() goes through them
 * instead of writing the fields itself. The other methods only read the ends and the labels.
 */
#include "layout/layered/graph/LEdge.h"

#include <algorithm>

#include "layout/layered/graph/LGraphUtil.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

using layered::options::InternalProperties;
using layered::options::LayeredOptions;

void LEdge::setSource(LPort* port) {
    // Erasing comes first, so setting the same port again moves the edge to the end of the list
    // instead of entering it twice.
    if (source_) std::erase(source_->outgoing_, this);
    source_ = port;
    if (source_) appendToElementList(source_->outgoing_, this);
}

void LEdge::setTarget(LPort* port) {
    if (target_) std::erase(target_->incoming_, this);
    target_ = port;
    if (target_) appendToElementList(target_->incoming_, this);
}

void LEdge::setTargetAndInsertAtIndex(LPort* port, std::ptrdiff_t index) {
    if (target_) std::erase(target_->incoming_, this);
    target_ = port;
    if (!target_) return;
    auto& list = target_->incoming_;
    // The edge has already left its old list, so within one port the index counts without it:
    // moving e in [a, e, b] to index 2 gives [a, b, e]. Index -1 becomes 0, and 9 becomes the end.
    auto at = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(list.size()));
    insertIntoElementList(list, at, this);
}

bool LEdge::isSelfLoop() const {
    LNode* node = sourceNode();
    return node && node == targetNode();
}

bool LEdge::isInLayerEdge() const {
    if (isSelfLoop()) return false;
    // A missing end counts as having no layer, just like a node outside the layers.
    auto layerOf = [](const LNode* node) -> const Layer* { return node ? node->getLayer() : nullptr; };
    return layerOf(sourceNode()) == layerOf(targetNode());
}

LPort* LEdge::getOther(const LPort* port) const {
    if (port == source_ && target_) return target_;
    if (port == target_ && source_) return source_;
    return const_cast<LPort*>(port);
}

LNode* LEdge::getOther(const LNode* node) const {
    LNode* source = sourceNode();
    LNode* target = targetNode();
    if (node && source == node && target) return target;
    if (node && target == node && source) return source;
    return const_cast<LNode*>(node);
}

void LEdge::reverse(LGraph* graph, bool adaptPorts) {
    if (!source_ || !target_) return;
    LPort* oldSource = source_;
    LPort* oldTarget = target_;
    // Both ends are detached before a collector port is requested, so neither old port lists the
    // edge meanwhile. The setters overwrite the fields, which is why the old ports were saved
    // first.
    setSource(nullptr);
    setTarget(nullptr);

    LPort* newSource = oldTarget;
    // The old target now has to send the edge out, so a port that collects inputs is replaced by
    // an output collector on the same node.
    if (adaptPorts && oldTarget->getProperty(InternalProperties::INPUT_COLLECT) && oldTarget->getNode()) {
        newSource = LGraphUtil::provideCollectorPort(graph, *oldTarget->getNode(), layered::options::PortType::OUTPUT,
                                                     PortSide::EAST);
    }
    setSource(newSource);

    LPort* newTarget = oldSource;
    if (adaptPorts && oldSource->getProperty(InternalProperties::OUTPUT_COLLECT) && oldSource->getNode()) {
        newTarget = LGraphUtil::provideCollectorPort(graph, *oldSource->getNode(), layered::options::PortType::INPUT,
                                                     PortSide::WEST);
    }
    setTarget(newTarget);

    for (LLabel* label : labels_) {
        auto placement = label->typedValue(LayeredOptions::EDGE_LABELS_PLACEMENT);
        if (placement == EdgeLabelPlacement::head) {
            label->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::tail);
        } else if (placement == EdgeLabelPlacement::tail) {
            label->setProperty(LayeredOptions::EDGE_LABELS_PLACEMENT, EdgeLabelPlacement::head);
        }
    }

    // Toggled, not set, so a second reverse() clears the mark again.
    setProperty(InternalProperties::REVERSED, !getProperty(InternalProperties::REVERSED));
    std::reverse(bendPoints_.begin(), bendPoints_.end());
}

std::optional<std::string> LEdge::getDesignation() const {
    if (!labels_.empty() && !labels_.front()->text().empty()) return labels_.front()->text();
    return std::nullopt;
}

std::string LEdge::toString() const {
    std::string out = "e_" + getDesignation().value_or("");
    if (source_ && target_) out += " " + source_->designation() + " -> " + target_->designation();
    return out;
}

}  // namespace kavel
