#include "layout/layered/p4nodes/bk/BKAlignedLayout.h"

#include <algorithm>
#include <limits>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/Spacings.h"
#include "layout/layered/p4nodes/bk/NeighborhoodInformation.h"

namespace kavel::layered::p4nodes::bk {

BKAlignedLayout::BKAlignedLayout() : ownGraph_(LGraph::create()) {
    layeredGraph = ownGraph_.get();
    spacings = options::Spacings::storedOrDefault(*layeredGraph);
}

BKAlignedLayout::BKAlignedLayout(LGraph& graph, int nodeCount, VDirection v, HDirection h) {
    reset(graph, nodeCount, v, h);
}

void BKAlignedLayout::reset(LGraph& graph, int nodeCount, VDirection v, HDirection h, Ref<options::Spacings> table) {
    layeredGraph = &graph;
    vdir = v;
    hdir = h;
    spacings = table ? std::move(table) : options::Spacings::storedOrDefault(graph);
    const auto n = static_cast<std::size_t>(std::max(nodeCount, 0));
    root.assign(n, nullptr);
    blockSize.assign(n, 0.0);
    align.assign(n, nullptr);
    innerShift.assign(n, 0.0);
    sink.assign(n, nullptr);
    shift.assign(n, 0.0);
    y.assign(n, 0.0);
    su.assign(n, 0);
    od.assign(n, 1);
}

void BKAlignedLayout::cleanup() {
    root.clear();
    blockSize.clear();
    align.clear();
    innerShift.clear();
    sink.clear();
    shift.clear();
    y.clear();
    su.clear();
    od.clear();
}

std::int64_t BKAlignedLayout::rootId(const LNode* node) const {
    const LNode* r = root[node->id];
    return r ? r->id : node->id;
}

double BKAlignedLayout::layoutSize() const {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    for (const Layer* layer : layeredGraph->layers()) {
        for (const LNode* node : layer->nodes()) {
            min = std::min(min, y[node->id]);
            max = std::max(max, y[node->id] + blockSize[rootId(node)]);
        }
    }
    return max - min;
}

double BKAlignedLayout::calculateDelta(const LPort* source, const LPort* target) const {
    const LNode* s = source->getNode();
    const LNode* t = target->getNode();
    if (!s || !t) return 0.0;
    return (y[t->id] + innerShift[t->id] + target->position().y + target->anchor().y) -
           (y[s->id] + innerShift[s->id] + source->position().y + source->anchor().y);
}

void BKAlignedLayout::shiftBlock(LNode* blockRoot, double delta) {
    // A block is a cycle through align; the bound only guards a broken one.
    LNode* current = blockRoot;
    std::size_t steps = 0;
    do {
        y[current->id] += delta;
        current = align[current->id];
    } while (current && current != blockRoot && ++steps < align.size());
}

double BKAlignedLayout::getMinY(const LNode* node) const {
    return y[rootId(node)] + innerShift[node->id] - node->margin().top;
}

double BKAlignedLayout::getMaxY(const LNode* node) const {
    return y[rootId(node)] + innerShift[node->id] + node->size().y + node->margin().bottom;
}

LNode* BKAlignedLayout::getUpperNeighbor(const LNode* node, const NeighborhoodInformation& ni) const {
    const Layer* layer = node->getLayer();
    if (!layer) return nullptr;
    int index = ni.nodeIndex[node->id];
    if (index < 1) return nullptr;
    return layer->nodes()[index - 1];
}

LNode* BKAlignedLayout::getLowerNeighbor(const LNode* node, const NeighborhoodInformation& ni) const {
    const Layer* layer = node->getLayer();
    if (!layer) return nullptr;
    int index = ni.nodeIndex[node->id];
    if (index >= static_cast<int>(layer->nodes().size()) - 1) return nullptr;
    return layer->nodes()[index + 1];
}

double BKAlignedLayout::spacingBetween(const LNode& a, const LNode& b) const {
    return spacings->verticalSpacing(a, b);
}

double BKAlignedLayout::checkSpaceAbove(LNode* blockRoot, double delta, const NeighborhoodInformation& ni) const {
    double available = delta;
    LNode* current = blockRoot;
    std::size_t steps = 0;
    do {
        current = align[current->id];
        if (!current) break;
        if (LNode* up = getUpperNeighbor(current, ni)) {
            available = std::min(available, getMinY(current) - (getMaxY(up) + spacingBetween(*current, *up)));
        }
    } while (current != blockRoot && ++steps < align.size());
    return available;
}

double BKAlignedLayout::checkSpaceBelow(LNode* blockRoot, double delta, const NeighborhoodInformation& ni) const {
    double available = delta;
    LNode* current = blockRoot;
    std::size_t steps = 0;
    do {
        current = align[current->id];
        if (!current) break;
        if (LNode* low = getLowerNeighbor(current, ni)) {
            available = std::min(available, getMinY(low) - (getMaxY(current) + spacingBetween(*current, *low)));
        }
    } while (current != blockRoot && ++steps < align.size());
    return available;
}

std::string BKAlignedLayout::toString() const {
    std::string text = hdir == HDirection::RIGHT ? "RIGHT" : "LEFT";
    text += vdir == VDirection::DOWN ? "DOWN" : "UP";
    return text;
}

}  // namespace kavel::layered::p4nodes::bk
