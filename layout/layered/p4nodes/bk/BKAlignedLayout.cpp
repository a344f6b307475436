/*
 * Holds the working arrays of one aligned layout and answers geometric questions about it. Nodes
 * are grouped into blocks: root leads from a node to its block's first node, and align links the
 * members in a cycle. All arrays are indexed by node id and are spans into one shared byte block,
 * which a reset refills and reuses. A reset must therefore come before any query, and ids must be
 * below the node count passed to it. Extents combine a block's y with each node's innerShift.
 */
#include "layout/layered/p4nodes/bk/BKAlignedLayout.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/graph/Layer.h"
#include "layout/layered/options/Spacings.h"
#include "layout/layered/p4nodes/bk/NeighborhoodInformation.h"

namespace kavel::layered::p4nodes::bk {

namespace {

// An array of n values at the cursor, filled with the value; the cursor
// moves past it.
template <class T>
std::span<T> carve(std::byte*& at, std::size_t n, T value) {
    // The fill returns the end of the new array, so subtracting n gives its start. The caller must
    // ensure that the block has room and that the cursor is aligned for T.
    T* array = std::uninitialized_fill_n(reinterpret_cast<T*>(at), n, value) - n;
    at += n * sizeof(T);
    return {array, n};
}

}  // namespace

// The owned empty graph keeps layeredGraph non-null before any reset; the arrays stay empty until
// then.
BKAlignedLayout::BKAlignedLayout() : ownGraph_(LGraph::create()) {
    layeredGraph = ownGraph_.get();
    spacings = options::Spacings::storedOrDefault(*layeredGraph);
}

BKAlignedLayout::BKAlignedLayout(LGraph& graph, int nodeCount, VDirection v, HDirection h,
                                 Ref<options::Spacings> table) {
    reset(graph, nodeCount, v, h, std::move(table));
}

void BKAlignedLayout::reset(LGraph& graph, int nodeCount, VDirection v, HDirection h, Ref<options::Spacings> table) {
    start(graph, nodeCount, v, h, std::move(table), false);
}

// Sets up only innerShift and y, which is enough for calculateDelta. Queries that go through root,
// align or blockSize need a full reset.
void BKAlignedLayout::resetPlaces(LGraph& graph, int nodeCount, Ref<options::Spacings> table) {
    start(graph, nodeCount, VDirection::DOWN, HDirection::RIGHT, std::move(table), true);
}

void BKAlignedLayout::start(LGraph& graph, int nodeCount, VDirection v, HDirection h, Ref<options::Spacings> table,
                            bool placesOnly) {
    layeredGraph = &graph;
    vdir = v;
    hdir = h;
    spacings = table ? std::move(table) : options::Spacings::storedOrDefault(graph);
    const auto n = static_cast<std::size_t>(std::max(nodeCount, 0));
    // Seven arrays of pointers and doubles (eight bytes each), then the two
    // flag arrays: every array starts aligned for its type.
    static_assert(sizeof(LNode*) == sizeof(double) && alignof(LNode*) == alignof(double));
    constexpr std::size_t wide = sizeof(double);
    // With eight-byte doubles, ten nodes take 10 * 58 = 580 bytes in full, or 160 for places only.
    // Counting at least one node keeps the allocation from being empty.
    const std::size_t bytes = std::max<std::size_t>(n, 1) * (placesOnly ? 2 * wide : 7 * wide + 2);
    // The block only grows. Spans taken from it before a reset are stale afterwards, since the
    // memory is either refilled or replaced.
    if (bytes > capacity_ || !block_) {
        block_ = std::make_unique_for_overwrite<std::byte[]>(bytes);
        capacity_ = bytes;
    }
    std::byte* at = block_.get();
    auto pointers = [&] { return carve<LNode*>(at, n, nullptr); };
    auto doubles = [&] { return carve<double>(at, n, 0.0); };
    auto flags = [&](char value) { return carve<char>(at, n, value); };
    if (placesOnly) {
        // Empties the spans of an earlier full reset, which would otherwise still point into
        // memory that is now reused or freed.
        cleanup();
        innerShift = doubles();
        y = doubles();
        return;
    }
    root = pointers();
    blockSize = doubles();
    align = pointers();
    innerShift = doubles();
    sink = pointers();
    shift = doubles();
    y = doubles();
    su = flags(0);
    od = flags(1);
}

// Drops the views but keeps the block and its capacity, so the next reset can reuse the memory.
void BKAlignedLayout::cleanup() {
    root = {};
    blockSize = {};
    align = {};
    innerShift = {};
    sink = {};
    shift = {};
    y = {};
    su = {};
    od = {};
}

// A node whose root is still null counts as its own root, so block sizes can be looked up before
// blocks are built.
std::int64_t BKAlignedLayout::rootId(const LNode* node) const {
    const LNode* r = root[node->id];
    return r ? r->id : node->id;
}

// Distance from the smallest y to the largest block bottom. Without nodes the infinities remain
// and the result is negative infinity.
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

// The same measure taken by walking ids instead of layers, which reads y in memory order. It takes
// ids as covering the nodes from zero upwards, and the smaller of the two sizes bounds the walk.
double BKAlignedLayout::layoutSize(const NeighborhoodInformation& ni) const {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    const std::size_t n = std::min(ni.nodes.size(), y.size());
    for (std::size_t id = 0; id < n; ++id) {
        min = std::min(min, y[id]);
        const LNode* r = root[id];
        max = std::max(max, y[id] + blockSize[r ? static_cast<std::size_t>(r->id) : id]);
    }
    return max - min;
}

// Target anchor height minus source anchor height, so a positive result means the target lies
// further down. With the source at 10 + 2 + 5 + 0 = 17 and the target at 30 + 0 + 4 + 1 = 35, the
// result is 18.
double BKAlignedLayout::calculateDelta(const LPort* source, const LPort* target) const {
    const LNode* s = source->getNode();
    const LNode* t = target->getNode();
    if (!s || !t) return 0.0;
    return (y[t->id] + innerShift[t->id] + target->position().y + target->anchor().y) -
           (y[s->id] + innerShift[s->id] + source->position().y + source->anchor().y);
}

// Every member moves by the same delta, because getMinY and getMaxY read the root's y while
// calculateDelta and layoutSize read the node's own.
void BKAlignedLayout::shiftBlock(LNode* blockRoot, double delta) {
    // A block is a cycle through align; the bound only guards a broken one.
    LNode* current = blockRoot;
    std::size_t steps = 0;
    do {
        y[current->id] += delta;
        current = align[current->id];
    } while (current && current != blockRoot && ++steps < align.size());
}

// Top edge including the margin: a block y of 40, an innerShift of 5 and a top margin of 3 give
// 42.
double BKAlignedLayout::getMinY(const LNode* node) const {
    return y[rootId(node)] + innerShift[node->id] - node->margin().top;
}

double BKAlignedLayout::getMaxY(const LNode* node) const {
    return y[rootId(node)] + innerShift[node->id] + node->size().y + node->margin().bottom;
}

// Takes the node's place in its layer from ni.nodeIndex instead of searching, so that index must
// match the layer's current order. The topmost node gives null.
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

// How far the block can move up, at most delta, before a member comes too close to the node above
// it. A member top at 50 under a neighbour ending at 30 with spacing 10 leaves 10, even if delta
// is 25. The result is negative when the gap is already too small.
double BKAlignedLayout::checkSpaceAbove(LNode* blockRoot, double delta, const NeighborhoodInformation& ni) const {
    double available = delta;
    LNode* current = blockRoot;
    std::size_t steps = 0;
    do {
        // Stepping first means the root is checked last, when the cycle closes; a block of one
        // node, aligned to itself, is still checked once.
        current = align[current->id];
        if (!current) break;
        if (LNode* up = getUpperNeighbor(current, ni)) {
            available = std::min(available, getMinY(current) - (getMaxY(up) + spacingBetween(*current, *up)));
        }
    } while (current != blockRoot && ++steps < align.size());
    return available;
}

// Mirror of checkSpaceAbove for moving down: the gap runs from the member's bottom edge to the
// lower neighbour's top edge, less their spacing.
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

// Horizontal direction first, then vertical, without a separator, as in RIGHTDOWN.
std::string BKAlignedLayout::toString() const {
    std::string text = hdir == HDirection::RIGHT ? "RIGHT" : "LEFT";
    text += vdir == VDirection::DOWN ? "DOWN" : "UP";
    return text;
}

}  // namespace kavel::layered::p4nodes::bk
