// After edge routing of a nested graph: puts the north and south
// external-port dummies that the hierarchical port constraint processor took
// out of the layering back into the graph, places them just outside the top
// and the bottom of the content, routes the edges between their replacement
// nodes and them orthogonally through bands above and below the graph,
// hands the replacements' edges over to them and removes the replacements,
// and finally puts the external-port dummies of the first and the last
// layer onto the graph's border.
#pragma once

#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::intermediate {

class HierarchicalPortOrthogonalEdgeRouter final : public ILayoutProcessor {
public:
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The height of the band added above the graph by the last run; 0 when
    // it routed nothing there.
    double northernExtPortEdgeRoutingHeight = 0;

    // --- step 1: the replaced dummies back in the last layer, each
    // replacement with an edge to the dummy it stands for ---
    static std::vector<LNode*> reinsertNorthSouthPortDummies(LGraph& graph);
    static void restoreNorthSouthDummy(LNode& dummy, LGraph& graph);
    // --- step 2: the restored dummies just outside the top and bottom ---
    static void placeNorthSouthPortDummies(LGraph& graph, const std::vector<LNode*>& dummies);
    static void centerDummyOnConnectedPorts(LNode& dummy);
    static void applyFixedPortPosition(LNode& dummy);
    static void separateDummiesAlongBorder(const std::vector<LNode*>& dummies, LGraph& graph);
    // --- step 3: the bands ---
    void routeNorthSouthPortEdges(IVazProgressMonitor& monitor, LGraph& graph, const std::vector<LNode*>& dummies);
    // --- step 4 ---
    static void removeTemporaryPortDummies(LGraph& graph);
    // --- step 5 ---
    static void fixPortDummyCoordinates(LGraph& graph);
    static void fixPortDummyCoordinatesOfLayer(Layer& layer, PortConstraints constraints, LGraph& graph);
    // --- step 6: the last piece of each edge at an east or west dummy runs
    // level with the dummy's port ---
    static void straightenPortDummyEdges(Layer& layer);
};

}  // namespace kavel::layered::intermediate
