// Edge straightening during Brandes-Koepf compaction. The null strategy
// never limits a block; the simple one lets a block take the position at
// which one of its edges to an already placed block is straight, and
// straightens, after compaction, the edges it could not decide while
// placing, where there is room.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::p4nodes::bk {

class BKAlignedLayout;
class NeighborhoodInformation;

class ThresholdStrategy {
public:
    static constexpr double THRESHOLD = std::numeric_limits<double>::max();

    // A block end whose straightening edge is looked for.
    struct Postprocessable {
        LNode* free = nullptr;
        bool isRoot = false;
        bool hasEdges = false;
        LEdge* edge = nullptr;
    };

    virtual ~ThresholdStrategy() = default;

    // Starts over for a layout; the buffers of the previous one are reused.
    virtual void init(BKAlignedLayout& layout, const NeighborhoodInformation& info);
    void finishBlock(const LNode* node);
    virtual double calculateThreshold(double oldThreshold, LNode* blockRoot, LNode* currentNode) {
        (void)oldThreshold, (void)blockRoot, (void)currentNode;
        return 0.0;
    }
    virtual void postProcess() {}
    // The node at the edge's other end; the node itself when it is at
    // neither end or the other end has no owner.
    static LNode* getOther(const LEdge& edge, LNode* node);

    BKAlignedLayout* bal = nullptr;
    const NeighborhoodInformation* ni = nullptr;

protected:
    bool isFinished(const LNode* node) const;

    // By node id: the block with this root has been placed.
    std::vector<char> blockFinished_;
    // A queue (read from queueHead_) and a stack.
    std::vector<Postprocessable> postProcessablesQueue_;
    std::size_t queueHead_ = 0;
    std::vector<Postprocessable> postProcessablesStack_;
};

class NullThresholdStrategy final : public ThresholdStrategy {
public:
    double calculateThreshold(double oldThreshold, LNode* blockRoot, LNode* currentNode) override;
    void postProcess() override {}
};

class SimpleThresholdStrategy final : public ThresholdStrategy {
public:
    double calculateThreshold(double oldThreshold, LNode* blockRoot, LNode* currentNode) override;
    void postProcess() override;

    // Chooses the block end's edge to a finished block, if any.
    Postprocessable& pickEdge(Postprocessable& pp) const;
    // The block position at which the chosen edge of the end is straight, or
    // the direction's unlimited bound.
    double getBound(LNode* blockNode, bool isRoot);
    // Straightens the end's edge as far as there is room; whether it moved.
    bool process(const Postprocessable& pp);
};

}  // namespace kavel::layered::p4nodes::bk
