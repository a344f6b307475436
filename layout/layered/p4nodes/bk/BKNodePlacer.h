// The default node placer: Brandes-Koepf. Marks type-1 conflicts, aligns
// nodes into blocks and compacts them for up to four combinations of
// vertical and horizontal direction, then balances the four results into one
// or picks the narrowest that keeps every layer's order.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LGraphElement.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/options/LayeredEnums.h"
#include "layout/layered/p4nodes/bk/BKAlignedLayout.h"
#include "layout/layered/p4nodes/bk/NeighborhoodInformation.h"

namespace kavel::layered::p4nodes::bk {

class BKNodePlacer final : public ILayoutPhase {
public:
    static constexpr int MIN_LAYERS_FOR_CONFLICTS = 3;

    BKNodePlacer() = default;

    void process(LGraph& graph, IVazProgressMonitor& monitor) override;
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;

    // Marks the edges that cross an inner segment (an edge between two
    // long-edge dummies) between the same two layers.
    void markConflicts(LGraph& graph);
    bool incidentToInnerSegment(const LNode* node, int layerIndex1, int layerIndex2) const;
    // The mean of the four layouts' two middle positions per node (the
    // median for fewer layouts), aligned at the narrowest layout's edge.
    BKAlignedLayout& createBalancedLayout(std::span<BKAlignedLayout* const> layouts, int nodeCount);
    // Places the node of a graph of one node without edges as the full run
    // would; answers false, changing nothing, for any other graph.
    bool placeLoneNode(LGraph& graph);
    // Whether the layout keeps every layer's order without overlaps.
    bool checkOrderConstraint(const LGraph& graph, const BKAlignedLayout& bal) const;
    static options::FixedAlignment getFixedAlignment(const LGraph& graph);
    static bool getFavorStraightEdges(const LGraph& graph);

    LGraph* lGraph = nullptr;
    ElementSet<LEdge> markedEdges;
    NeighborhoodInformation ni;
    bool produceBalancedLayout = false;

private:
    // The balanced layout, made by each run and dropped at its end (the
    // candidates live on the run's stack): the list of processors keeps a
    // placer for every graph of a nesting until the layout ends.
    std::unique_ptr<BKAlignedLayout> balanced_;
    Ref<options::Spacings> spacings_;
    // By entry of the left and the right neighbour lists: 1 where the
    // entry's edge is marked. Empty while no edge is marked.
    std::vector<char> markedLeft_;
    std::vector<char> markedRight_;
};

}  // namespace kavel::layered::p4nodes::bk
