// One candidate of the Brandes-Koepf placement, for one vertical and one
// horizontal direction: the blocks (nodes of consecutive layers that share
// one straight line), the offset of each node inside its block, the
// compaction data and the resulting coordinates. Every array is indexed by
// the node ids that NeighborhoodInformation gave.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    BKAlignedLayout(LGraph& graph, int nodeCount, VDirection vdir, HDirection hdir);

    // Starts the layout afresh over a graph; the arrays keep their capacity,
    // so the placer's layouts allocate once however often they run. A null
    // spacing table is replaced by the graph's (or a default one).
    void reset(LGraph& graph, int nodeCount, VDirection vdir, HDirection hdir,
               Ref<options::Spacings> spacings = nullptr);
    // Empties the nine arrays (their capacity stays).
    void cleanup();

    // The extent across the layers: from the smallest y to the largest
    // y + block size; minus infinity without nodes.
    double layoutSize() const;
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

    std::vector<LNode*> root;
    std::vector<double> blockSize;
    std::vector<LNode*> align;
    std::vector<double> innerShift;
    std::vector<LNode*> sink;
    std::vector<double> shift;
    std::vector<double> y;
    VDirection vdir = VDirection::DOWN;
    HDirection hdir = HDirection::RIGHT;
    // Flags by root id: chosen for straightening, and "only long-edge
    // dummies joined after the root".
    std::vector<char> su;
    std::vector<char> od;
    LGraph* layeredGraph = nullptr;
    Ref<options::Spacings> spacings;

private:
    // The id of the node's block root, or its own id without one.
    std::int64_t rootId(const LNode* node) const;

    std::shared_ptr<LGraph> ownGraph_;
};

}  // namespace kavel::layered::p4nodes::bk
