// Before node placement, decides on which side of its edge every edge label
// is drawn (above, below or inline) by the graph's side selection strategy;
// moves the ports of label dummies so that the edge runs along the dummy's
// bottom (labels above) or through its middle (inline labels), and places
// end-label cells by the sides they were given.
#pragma once

#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class LabelSideSelector final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Stores the side (INLINE for an inline label dummy) and moves the ports;
    // nodes other than label dummies are passed over.
    static void applyLabelDummySide(LNode& labelDummy, LabelSide side);

private:
    static void assignSameSide(LGraph& graph, LabelSide side);
    static void assignByEdgeDirection(LGraph& graph, LabelSide side);
    static bool labelDummyPointsForward(const LNode& labelDummy);
    static void assignSmart(LGraph& graph, LabelSide defaultSide);
    static void assignLabelListSide(const std::vector<LLabel*>& labels, LabelSide side);
    static void assignEndLabelGroup(const std::vector<std::vector<LLabel*>>& labelLists, PortSide portSide,
                                    LabelSide defaultSide);
    static void assignEndLabelSides(LNode& node, LabelSide defaultSide);
    static void assignDummyGroup(const std::vector<LNode*>& group, LabelSide defaultSide);
    static void assignDummyRunByEdgeEnds(const std::vector<LNode*>& run, LabelSide defaultSide);
};

}  // namespace kavel::layered::intermediate
