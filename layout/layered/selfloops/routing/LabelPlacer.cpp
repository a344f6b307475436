/*
 * Places label blocks in two steps. The first picks a side, an alignment and, where needed, a
 * reference port from the loop's kind; the second turns these into one node-relative coordinate, x
 * for left, center and right, y for top. The coordinate away from the node is not set here.
 * Occupied sides and the leftmost and rightmost ports must be known beforehand, as must the label
 * sizes and port positions that the second step reads.
 */
#include "layout/layered/selfloops/routing/LabelPlacer.h"

#include <algorithm>
#include <cstddef>

#include "layout/layered/graph/LLabel.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/graph/LPort.h"
#include "layout/layered/options/LayeredOptions.h"
#include "layout/layered/selfloops/SelfHyperLoop.h"
#include "layout/layered/selfloops/SelfHyperLoopLabels.h"
#include "layout/layered/selfloops/SelfLoopHolder.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops::routing {

using options::LayeredOptions;
using options::SelfLoopOrderingStrategy;
using Alignment = SelfHyperLoopLabels::Alignment;

namespace {

void place(SelfHyperLoopLabels& labels, PortSide side, Alignment alignment, SelfLoopPort* reference) {
    labels.side = side;
    labels.alignment = alignment;
    labels.alignmentReferenceSLPort = reference;
}

void removeInlineOption(SelfHyperLoopLabels& labels) {
    for (LLabel* label : labels.lLabels) label->setProperty(LayeredOptions::EDGE_LABELS_INLINE, std::nullopt);
}

bool anyInline(const SelfHyperLoopLabels& labels) {
    return std::any_of(labels.lLabels.begin(), labels.lLabels.end(), [](const LLabel* label) {
        return label->storedValue<bool>(LayeredOptions::EDGE_LABELS_INLINE).value_or(false);
    });
}

}  // namespace

void LabelPlacer::placeLabels(SelfLoopHolder& holder) const {
    // An unset ordering compares unequal to SEQUENCED, so such loops are placed one by one.
    bool sequenced = holder.lNode->storedValue<SelfLoopOrderingStrategy>(
                         LayeredOptions::EDGE_ROUTING_SELF_LOOP_ORDERING) == SelfLoopOrderingStrategy::SEQUENCED;
    std::vector<SelfHyperLoop*> north;
    std::vector<SelfHyperLoop*> south;
    for (SelfHyperLoop* loop : holder.slHyperLoops) {
        if (!loop->slLabels || loop->slLabels->lLabels.empty() || !loop->selfLoopType) continue;
        switch (*loop->selfLoopType) {
            case SelfLoopType::ONE_SIDE: {
                if (loop->occupiedPortSides.size() != 1) break;
                PortSide side = loop->occupiedPortSides.toVector().front();
                // Sequenced loops on the north or south side are only gathered here, because the
                // alignment of each depends on its place among the others. Those on the east or
                // west need no neighbours and are placed at once.
                if (sequenced && side == PortSide::NORTH) {
                    north.push_back(loop);
                } else if (sequenced && side == PortSide::SOUTH) {
                    south.push_back(loop);
                } else {
                    placeLabelsOnSide(*loop, side);
                }
                break;
            }
            case SelfLoopType::TWO_SIDES_CORNER:
                placeCornerLabels(*loop);
                break;
            case SelfLoopType::TWO_SIDES_OPPOSING:
            case SelfLoopType::THREE_SIDES:
                placeOpposingOrThreeSideLabels(*loop);
                break;
            case SelfLoopType::FOUR_SIDES:
                placeFourSideLabels(*loop);
                break;
        }
    }
    if (!north.empty()) placeSequencedLabels(std::move(north), PortSide::NORTH);
    if (!south.empty()) placeSequencedLabels(std::move(south), PortSide::SOUTH);
}

void LabelPlacer::placeLabelsOnSide(SelfHyperLoop& loop, PortSide side) {
    SelfHyperLoopLabels& labels = *loop.slLabels;
    removeInlineOption(labels);
    switch (side) {
        case PortSide::UNDEFINED:
            return;
        case PortSide::NORTH:
        case PortSide::SOUTH:
            place(labels, side, Alignment::CENTER, nullptr);
            return;
        case PortSide::EAST:
        case PortSide::WEST: {
            SelfLoopPort* leftmost = loop.leftmostPort;
            if (!leftmost) return;
            SelfLoopPort* rightmost = loop.rightmostPort;
            SelfLoopPort* upper = leftmost;
            // Smaller y is higher up: with the leftmost port at y 40 and the rightmost at y 10,
            // the rightmost becomes the reference. On a tie, or without a rightmost port, the
            // leftmost is used.
            if (rightmost && leftmost->lPort->position().y > rightmost->lPort->position().y) upper = rightmost;
            place(labels, side, Alignment::TOP, upper);
            return;
        }
    }
}

void LabelPlacer::placeCornerLabels(SelfHyperLoop& loop) {
    SelfLoopPort* leftmost = loop.leftmostPort;
    SelfLoopPort* rightmost = loop.rightmostPort;
    if (!leftmost || !rightmost) return;
    SelfHyperLoopLabels& labels = *loop.slLabels;
    removeInlineOption(labels);
    PortSide ls = leftmost->lPort->getSide();
    PortSide rs = rightmost->lPort->getSide();
    // Each corner has a north or south side, and the label goes there rather than on the east or
    // west. LEFT sets the block's left edge at the port and RIGHT its right edge, so a loop from
    // north to east gets a label that starts at its north port and runs right, towards the corner.
    if (ls == PortSide::NORTH) {
        place(labels, PortSide::NORTH, Alignment::LEFT, leftmost);
    } else if (rs == PortSide::NORTH) {
        place(labels, PortSide::NORTH, Alignment::RIGHT, rightmost);
    } else if (ls == PortSide::SOUTH) {
        place(labels, PortSide::SOUTH, Alignment::RIGHT, leftmost);
    } else if (rs == PortSide::SOUTH) {
        place(labels, PortSide::SOUTH, Alignment::LEFT, rightmost);
    }
}

void LabelPlacer::placeOpposingOrThreeSideLabels(SelfHyperLoop& loop) {
    SelfHyperLoopLabels& labels = *loop.slLabels;
    // Unlike corner and four-side placement, this one leaves the inline option in place, as it
    // decides between a label on the vertical side and one at a north port.
    bool inlined = anyInline(labels);
    PortSideSet occupied = loop.occupiedPortSides;
    // The order of the tests matters for opposing loops, which miss two sides. An east-west loop
    // stops here and gets its label in the south; a north-south loop stops at the test for WEST
    // and is treated as running round the east.
    if (!occupied.contains(PortSide::NORTH)) {
        place(labels, PortSide::SOUTH, Alignment::CENTER, nullptr);
    } else if (!occupied.contains(PortSide::SOUTH)) {
        place(labels, PortSide::NORTH, Alignment::CENTER, nullptr);
    } else if (!occupied.contains(PortSide::WEST)) {
        if (inlined) {
            place(labels, PortSide::EAST, Alignment::CENTER, nullptr);
        } else {
            place(labels, PortSide::NORTH, Alignment::LEFT, loop.leftmostPort);
        }
    } else if (!occupied.contains(PortSide::EAST)) {
        if (inlined) {
            place(labels, PortSide::WEST, Alignment::CENTER, nullptr);
        } else {
            place(labels, PortSide::NORTH, Alignment::RIGHT, loop.rightmostPort);
        }
    }
}

void LabelPlacer::placeFourSideLabels(SelfHyperLoop& loop) {
    if (!loop.leftmostPort) return;
    SelfHyperLoopLabels& labels = *loop.slLabels;
    removeInlineOption(labels);
    // A leftmost port on the east, south or west gives NORTH; only one on the north moves the
    // label to the south.
    PortSide opposite = loop.leftmostPort->lPort->getSide() == PortSide::NORTH ? PortSide::SOUTH : PortSide::NORTH;
    place(labels, opposite, Alignment::CENTER, nullptr);
}

void LabelPlacer::placeSequencedLabels(std::vector<SelfHyperLoop*> loops, PortSide side) {
    if (loops.empty()) return;
    const LNode& node = *loops.front()->slHolder->lNode;
    // Port ids serve as scratch space for the list index, so values stored there before are lost.
    for (std::size_t i = 0; i < node.ports().size(); ++i) node.ports()[i]->id = static_cast<std::int64_t>(i);
    auto start = [](const SelfHyperLoop* loop) { return loop->leftmostPort ? loop->leftmostPort->lPort->id : 0; };
    // Both directions bring the loops into order from left to right, since the south side's ports
    // are listed from right to left.
    std::stable_sort(loops.begin(), loops.end(), [&](const SelfHyperLoop* a, const SelfHyperLoop* b) {
        return side == PortSide::NORTH ? start(a) < start(b) : start(a) > start(b);
    });
    std::size_t i = 0;
    std::size_t j = loops.size() - 1;
    // Works inwards from both ends. Labels in the left half end at their loop's right port and
    // those in the right half begin at their loop's left port, so they extend away from the
    // middle. Five loops give the pairs 0 and 4, 1 and 3, and leave loop 2. The early return for
    // an empty list keeps j from wrapping round.
    for (; i < j; ++i, --j) {
        SelfHyperLoop& first = *loops[i];
        SelfHyperLoop& last = *loops[j];
        SelfLoopPort* firstReference = side == PortSide::NORTH ? first.rightmostPort : first.leftmostPort;
        SelfLoopPort* lastReference = side == PortSide::NORTH ? last.leftmostPort : last.rightmostPort;
        // If either port is missing, both labels of the pair keep their former placement.
        if (!firstReference || !lastReference) continue;
        place(*first.slLabels, side, Alignment::RIGHT, firstReference);
        place(*last.slLabels, side, Alignment::LEFT, lastReference);
    }
    // CENTER refers to the middle of the node, not of this loop.
    if (loops.size() % 2 == 1) place(*loops[loops.size() / 2]->slLabels, side, Alignment::CENTER, nullptr);
}

void LabelPlacer::placeAlongSide(SelfHyperLoop& loop) const {
    if (!loop.slLabels) return;
    SelfHyperLoopLabels& labels = *loop.slLabels;
    const LPort* reference = labels.alignmentReferenceSLPort ? labels.alignmentReferenceSLPort->lPort : nullptr;
    switch (labels.alignment) {
        case Alignment::CENTER:
            // A 40 wide block on a 100 wide node starts at 30; one 140 wide starts at -20 and
            // sticks out equally on both sides.
            labels.position.x = (loop.slHolder->lNode->size().x - labels.size.x) / 2;
            return;
        case Alignment::LEFT:
            if (reference) labels.position.x = reference->position().x + reference->anchor().x;
            return;
        case Alignment::RIGHT:
            // With the port at x 60, its anchor at 5 and a block 30 wide, the block starts at 35
            // and ends at the anchor, 65. Without a reference the old position stays.
            if (reference) labels.position.x = reference->position().x + reference->anchor().x - labels.size.x;
            return;
        case Alignment::TOP:
            if (reference) labels.position.y = reference->position().y + reference->anchor().y;
            return;
    }
}

}  // namespace kavel::layered::intermediate::loops::routing
