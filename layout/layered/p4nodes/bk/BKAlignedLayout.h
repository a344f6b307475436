// One candidate of the Brandes-Koepf placement, for one vertical and one
// horizontal direction: the blocks (nodes of consecutive layers that share
// one straight line), the offset of each node inside its block, the
// compaction data and the resulting coordinates. Every array is indexed by
// the node ids that NeighborhoodInformation gave; the nine share one block
// of memory, so a layout costs one allocation however many arrays it keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "layout/core/Object.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/Spacings.h"

namespace kavel::layered::p4nodes::bk {

class NeighborhoodInformation;

class BKAlignedLayout {
public:
    enum class VDirection { DOWN, UP };
    enum class HDirection { RIGHT, LEFT };

    // A layout over a new empty graph, every array empty, DOWN and RIGHT.
    BKAlignedLayout();
    BKAlignedLayout(LGraph& graph, int nodeCount, VDirection vdir, HDirection hdir,
                    Ref<options::Spacings> spacings = nullptr);
    // The arrays point into the layout's own block: moving keeps them, a
    // copy would not.
    BKAlignedLayout(BKAlignedLayout&&) noexcept = default;
    BKAlignedLayout& operator=(BKAlignedLayout&&) noexcept = default;
    BKAlignedLayout(const BKAlignedLayout&) = delete;
    BKAlignedLayout& operator=(const BKAlignedLayout&) = delete;

    // Starts the layout afresh over a graph; the block keeps its capacity,
    // so the placer's layouts allocate once however often they run. A null
    // spacing table is replaced by the graph's (or a default one).
    void reset(LGraph& graph, int nodeCount, VDirection vdir, HDirection hdir,
               Ref<options::Spacings> spacings = nullptr);
    // The same with only innerShift and y (all zero), the others empty: a
    // layout that only holds places, such as the balance of the others.
    void resetPlaces(LGraph& graph, int nodeCount, Ref<options::Spacings> spacings = nullptr);
    // Empties the nine arrays (the block stays).
    void cleanup();

    // The extent across the layers: from the smallest y to the largest
    // y + block size; minus infinity without nodes.
    double layoutSize() const;
    // The same over the numbering the layout's arrays follow: ids run
    // through the layers in order.
    double layoutSize(const NeighborhoodInformation& ni) const;
    // How far the target port lies below the source port; 0 when a port has
    // no owner.
    double calculateDelta(const LPort* source, const LPort* target) const;
    // Moves every node of the block the node belongs to.
    void shiftBlock(LNode* root, double delta);
    // How far the block can move up (down), at most delta.
    double checkSpaceAbove(LNode* blockRoot, double delta, const NeighborhoodInformation& ni) const;
    double checkSpaceBelow(LNode* blockRoot, double delta, const NeighborhoodInformation& ni) const;
    // The node's top and bottom with margins in this layout.
    double getMinY(const LNode* node) const;
    double getMaxY(const LNode* node) const;
    // The node just before (after) the node in its layer, or null.
    LNode* getUpperNeighbor(const LNode* node, const NeighborhoodInformation& ni) const;
    LNode* getLowerNeighbor(const LNode* node, const NeighborhoodInformation& ni) const;
    // The in-layer spacing between two nodes.
    double spacingBetween(const LNode& a, const LNode& b) const;
    // "RIGHTDOWN", "LEFTUP", ...
    std::string toString() const;

    std::span<LNode*> root;
    std::span<double> blockSize;
    std::span<LNode*> align;
    std::span<double> innerShift;
    std::span<LNode*> sink;
    std::span<double> shift;
    std::span<double> y;
    VDirection vdir = VDirection::DOWN;
    HDirection hdir = HDirection::RIGHT;
    // Flags by root id: chosen for straightening, and "only long-edge
    // dummies joined after the root".
    std::span<char> su;
    std::span<char> od;
    LGraph* layeredGraph = nullptr;
    Ref<options::Spacings> spacings;

private:
    // The id of the node's block root, or its own id without one.
    std::int64_t rootId(const LNode* node) const;

    void start(LGraph& graph, int nodeCount, VDirection vdir, HDirection hdir, Ref<options::Spacings> spacings,
               bool placesOnly);

    std::shared_ptr<LGraph> ownGraph_;
    // The block behind the arrays and the bytes it has room for.
    std::unique_ptr<std::byte[]> block_;
    std::size_t capacity_ = 0;
};

}  // namespace kavel::layered::p4nodes::bk
