// After crossing minimisation, moves each label dummy along its edge to the
// layer that its centre-label placement strategy chooses, by exchanging
// places with the edge's long-edge dummy there. Layer orders stay as they
// were: only which node of the chain carries the labels changes.
#pragma once

#include <map>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/options/LayeredEnums.h"

namespace kavel::layered::intermediate {

class LabelDummySwitcher final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // Exchanges the places of the label dummy and the long-edge dummy in
    // their layers and reconnects the edges so the chain still runs from the
    // edge's source to its target; nothing happens when either node lacks a
    // layer, a port with incoming edges or one with outgoing edges.
    static void swapNodes(LNode& labelDummy, LNode& longEdgeDummy);

private:
    class LabelDummyInfo;
    using Strategy = options::CenterEdgeLabelPlacementStrategy;
    using InfoLists = std::map<Strategy, std::vector<LabelDummyInfo>>;

    InfoLists gatherLabelDummyInfos(LGraph& graph, Strategy defaultStrategy) const;
    void computeLayerWidths(const LGraph& graph);
    void processStrategy(std::vector<LabelDummyInfo>& infos);
    void processSpaceEfficientStrategy(std::vector<LabelDummyInfo>& infos);
    bool placeInWideEnoughLayer(LabelDummyInfo& info);
    static void sortByDecreasingLabelWidth(std::vector<LabelDummyInfo*>& infos);
    int widestLayer(const LabelDummyInfo& info) const;
    int centerLayer(const LabelDummyInfo& info) const;
    std::vector<double> cumulativeLayerWidths(const LabelDummyInfo& info) const;
    static bool isEdgeReversed(const LabelDummyInfo& info);
    void moveLabelDummyToLayer(LabelDummyInfo& info, int targetLayerId);
    double layerWidth(int layerId) const;
    void raiseLayerWidth(int layerId, double width);

    // Per layer id, its widest normal node raised by the label dummies placed
    // into it in this run. Empty between runs.
    std::vector<double> layerWidths;
};

}  // namespace kavel::layered::intermediate
