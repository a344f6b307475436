// Brandes-Koepf compaction: places the blocks of one layout as close
// together as the spacings allow towards the layout's vertical direction.
// Blocks that touch form a class; the gaps between classes become a small
// graph along which the classes are shifted against each other. Optionally
// a threshold strategy straightens edges while blocks are placed.
//
// One compactor serves the four layouts of a run; its buffers are reused.
#pragma once

#include <vector>

#include "layout/core/Object.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/p4nodes/bk/ICompactor.h"
#include "layout/layered/p4nodes/bk/ThresholdStrategy.h"

namespace kavel::layered::p4nodes::bk {

class BKAlignedLayout;
class NeighborhoodInformation;

class BKCompactor final : public ICompactor {
public:
    BKCompactor(LGraph& graph, const NeighborhoodInformation& ni);

    // Fills sink, shift and y of every node of a layout whose blocks, inner
    // shifts and block sizes are set.
    void horizontalCompaction(BKAlignedLayout& bal) override;

    LGraph& layeredGraph;
    // The strategy of the current (or last) compaction; null before the first.
    ThresholdStrategy* threshStrategy = nullptr;
    const NeighborhoodInformation& ni;
    bool useSimpleThreshold = false;
    Ref<options::Spacings> spacings;

private:
    // A class of touching blocks, represented by its sink.
    struct ClassNode {
        double classShift = 0.0;
        bool hasClassShift = false;
        LNode* node = nullptr;
        int indegree = 0;
    };
    // A required distance from one class to another.
    struct ClassEdge {
        int source = 0;
        int target = 0;
        double separation = 0.0;
    };
    // One block whose walk is under way; the walk pauses while a block
    // before it is placed, so deep chains of blocks need no deep recursion.
    struct Frame {
        LNode* root = nullptr;
        LNode* current = nullptr;
        LNode* neighbor = nullptr;
        double threshold = 0.0;
        bool firstNeighbor = true;
    };

    void placeBlock(LNode* root, BKAlignedLayout& bal);
    void startBlock(LNode* root, BKAlignedLayout& bal);
    void finishTopBlock();
    // Moves the top frame on along its block; finishes the block at its end.
    void advance(BKAlignedLayout& bal);
    void placeClasses(BKAlignedLayout& bal);
    int getOrCreateClassNode(LNode* sink);

    NullThresholdStrategy nullStrategy_;
    SimpleThresholdStrategy simpleStrategy_;
    double nodeNodeSpacing_ = 0.0;

    std::vector<int> classOf_;  // by sink id; -1 without class node
    std::vector<ClassNode> classNodes_;
    std::vector<ClassEdge> classEdges_;
    std::vector<char> placed_;   // by root id
    std::vector<char> onStack_;  // by root id
    std::vector<Frame> stack_;
    // Scratch of placeClasses.
    std::vector<int> edgeStart_;
    std::vector<int> edgeOrder_;
    std::vector<int> work_;
};

}  // namespace kavel::layered::p4nodes::bk
