/*
 * Keeps a node's place in its layer, its ports by side and the queries over its ports and edges.
 * Layer membership is held twice, in the node's layer field and in the layer's node list, and
 * setLayer() changes both. The side index stores one run of list positions per side, so it
 * describes the port list fully only while ports of the same side stand next to each other. The
 * two view methods rebuild that index before use until cachePortSides() is called; portSideRange()
 * reads it as it stands.
 */
#include "layout/layered/graph/LNode.h"

#include <algorithm>

#include "base/NumberText.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/InternalProperties.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel {

LPadding& LNode::padding() {
    return arena().nodePadding(*this);
}

const LPadding& LNode::padding() const {
    // A read must not create an entry in the arena, so nodes without one share a single empty
    // padding.
    if (const LPadding* padding = arena().findNodePadding(*this)) return *padding;
    // Never written: every thread may read it.
    static const LPadding none;
    return none;
}

bool LNode::hasPadding() const {
    return arena().findNodePadding(*this) != nullptr;
}

using layered::options::InternalProperties;
using layered::options::LayeredOptions;

LNode* LNode::create(LGraph& graph) {
    return graph.arena().newNode(&graph);
}

void LNode::setLayer(Layer* layer) {
    // Erasing comes first, so setting the current layer again moves the node to the end of its
    // list. The graph field stays as it was.
    if (layer_) std::erase(layer_->nodes(), this);
    layer_ = layer;
    if (layer_) appendToElementList(layer_->nodes(), this);
}

void LNode::setLayer(std::ptrdiff_t index, Layer& layer) {
    if (layer_) std::erase(layer_->nodes(), this);
    layer_ = &layer;
    auto& nodes = layer.nodes();
    // The length is taken after the erase: moving a within [a, b, c] to index 2 leaves [b, c] and
    // gives [b, c, a]; index 5 is clamped to 2 and gives the same.
    auto at = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(nodes.size()));
    insertIntoElementList(nodes, at, this);
}

LGraph* LNode::getGraph() const {
    // The node's own field wins, even when its layer belongs to another graph.
    if (graph_) return graph_;
    return layer_ ? &layer_->owner() : nullptr;
}

int LNode::getIndex() const {
    if (!layer_) return -1;
    // A linear search, so the cost grows with the layer. A layer set by setLayerWithoutListing()
    // can also end in -1.
    const auto& nodes = layer_->nodes();
    auto it = std::find(nodes.begin(), nodes.end(), this);
    return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
}

std::vector<LPort*> LNode::getPorts(layered::options::PortType type) const {
    switch (type) {
        case layered::options::PortType::INPUT: {
            std::vector<LPort*> out;
            for (LPort* p : ports_) {
                // A port with edges both ways appears in the INPUT list and in the OUTPUT list.
                if (!p->incomingEdges().empty()) out.push_back(p);
            }
            return out;
        }
        case layered::options::PortType::OUTPUT: {
            std::vector<LPort*> out;
            for (LPort* p : ports_) {
                if (!p->outgoingEdges().empty()) out.push_back(p);
            }
            return out;
        }
        case layered::options::PortType::UNDEFINED:
            break;
    }
    return ports_;
}

std::vector<LPort*> LNode::getPorts(PortSide side) const {
    std::vector<LPort*> out;
    for (LPort* p : ports_) {
        if (p->getSide() == side) out.push_back(p);
    }
    return out;
}

std::vector<LPort*> LNode::getPorts(layered::options::PortType type, PortSide side) const {
    std::vector<LPort*> out;
    for (LPort* p : ports_) {
        if (p->getSide() != side) continue;
        // UNDEFINED passes both type checks, which leaves the side as the only filter.
        if (type == layered::options::PortType::INPUT && p->incomingEdges().empty()) continue;
        if (type == layered::options::PortType::OUTPUT && p->outgoingEdges().empty()) continue;
        out.push_back(p);
    }
    return out;
}

void LNode::findPortIndices() {
    // Clearing the mask is enough to drop old runs, since the readers check a side's bit before
    // its run.
    sideMask_ = 0;
    auto store = [this](PortSide side, int start, int end) {
        int s = static_cast<int>(side);
        sideRuns_[s] = {start, end};
        sideMask_ |= static_cast<std::uint8_t>(1u << s);
    };
    // The scan starts as if in a NORTH run. Sides N, N, E, S give N [0, 2), E [2, 3) and S [3, 4).
    // A list starting with another side stores nothing for NORTH at i = 0, because that run would
    // be empty. If a side occurs in two separate runs, the later one replaces the earlier.
    PortSide current = PortSide::NORTH;
    int start = 0;
    int count = static_cast<int>(ports_.size());
    for (int i = 0; i < count; ++i) {
        PortSide side = ports_[i]->getSide();
        if (side == current) continue;
        if (i != start) {
            store(current, start, i);
            start = i;
        }
        current = side;
    }
    // The last run has no following change of side to close it. For an empty port list this stores
    // NORTH as [0, 0), so that side is present but empty.
    store(current, start, count);
}

void LNode::cachePortSides() {
    // Nothing in the class resets this flag, so after a later change to the port list or to a
    // port's side, findPortIndices() must be called again.
    portSidesCached_ = true;
    findPortIndices();
}

std::optional<std::pair<int, int>> LNode::portSideRange(PortSide side) const {
    int s = static_cast<int>(side);
    // An absent side gives no range; a present one is returned without clamping to the list's
    // current length.
    if (s < 0 || s >= kSides || !(sideMask_ & (1u << s))) return std::nullopt;
    return sideRuns_[s];
}

std::span<LPort* const> LNode::getPortSideView(PortSide side) {
    if (!portSidesCached_) findPortIndices();
    int s = static_cast<int>(side);
    if (s < 0 || s >= kSides || !(sideMask_ & (1u << s))) return {};
    // A stale index must not read past the list: clamp the run into it.
    int count = static_cast<int>(ports_.size());
    // With a cached run [2, 5) and a list shrunk to 3 ports the view is [2, 3); with 1 port left
    // it is the empty [1, 1).
    int start = std::min(sideRuns_[s].first, count);
    int end = std::clamp(sideRuns_[s].second, start, count);
    return {ports_.data() + start, static_cast<std::size_t>(end - start)};
}

void LNode::setPortSideView(PortSide side, std::span<LPort* const> ports) {
    if (!portSidesCached_) findPortIndices();
    auto range = portSideRange(side);
    if (!range) return;
    auto [start, end] = *range;
    if (end > static_cast<int>(ports_.size()) || static_cast<std::size_t>(end - start) != ports.size()) return;
    // The slots are overwritten in place, so the index stays right as long as the new ports lie on
    // the same side.
    std::copy(ports.begin(), ports.end(), ports_.begin() + start);
}

std::vector<LEdge*> LNode::getIncomingEdges() const {
    std::vector<LEdge*> out;
    for (const LPort* p : ports_) out.insert(out.end(), p->incomingEdges().begin(), p->incomingEdges().end());
    return out;
}

std::vector<LEdge*> LNode::getOutgoingEdges() const {
    std::vector<LEdge*> out;
    for (const LPort* p : ports_) out.insert(out.end(), p->outgoingEdges().begin(), p->outgoingEdges().end());
    return out;
}

std::vector<LEdge*> LNode::getConnectedEdges() const {
    std::vector<LEdge*> out;
    for (const LPort* p : ports_) {
        // An edge from the node to itself is listed twice, once for each end.
        out.insert(out.end(), p->incomingEdges().begin(), p->incomingEdges().end());
        out.insert(out.end(), p->outgoingEdges().begin(), p->outgoingEdges().end());
    }
    return out;
}

KVector LNode::getInteractiveReferencePoint() const {
    return {position().x + size().x * 0.5, position().y + size().y * 0.5};
}

void LNode::borderToContentAreaCoordinates(bool horizontal, bool vertical) {
    LGraph* graph = getGraph();
    if (!graph) return;
    // Each call subtracts again, so convert a position once: x = 30 with left padding 12 and
    // offset 5 becomes 13.
    if (horizontal) position().x -= graph->padding().left + graph->offset().x;
    if (vertical) position().y -= graph->padding().top + graph->offset().y;
}

bool LNode::isInlineEdgeLabel() const {
    if (type_ != NodeType::label) return false;
    auto labels = typedValue(InternalProperties::REPRESENTED_LABELS);
    // A label dummy without the property counts as inline, and so does one with an empty list; a
    // null label or an unset option makes the answer false.
    if (!labels) return true;
    return std::all_of(labels->begin(), labels->end(), [](const LLabel* label) {
        return label && label->typedValue(LayeredOptions::EDGE_LABELS_INLINE) == true;
    });
}

std::optional<std::string> LNode::getDesignation() const {
    return designation();
}

std::string LNode::designation() const {
    if (!labels_.empty() && !labels_.front()->text().empty()) return labels_.front()->text();
    // An unlabelled node outside a layer is therefore designated "-1".
    return base::formatInteger(getIndex());
}

std::string LNode::toString() const {
    std::string out = "n";
    if (type_ != NodeType::normal) {
        std::string name(enumName(type_));
        // Lowers ASCII letters only, whatever the locale. A normal node skips this part:
        // unlabelled at index 2 it reads "n_2".
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        out += "(" + name + ")";
    }
    return out + "_" + designation();
}

}  // namespace kavel
