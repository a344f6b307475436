// The polyline edge router: an edge leaves its port, bends at the border of
// its layer when the port lies farther than a small zone from it, crosses
// the gap in one sloped line and enters its target the same way; edges
// within a layer bend once beside it. The steeper the edges leaving a
// layer, the wider the gap after it.
#pragma once

#include <unordered_set>

#include "layout/core/KVector.h"
#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered::p5edges {

class PolylineEdgeRouter final : public ILayoutPhase {
public:
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) override;
    void process(LGraph& graph, IVazProgressMonitor& monitor) override;

    // The junction points of the current run (membership only).
    std::unordered_set<KVector> createdJunctionPoints;

private:
    static double westInLayerEdgeSpan(const Layer& layer);
    static void routeInLayerEdge(LEdge* edge, double layerX, double spacing);
    void placeBendPointsAtPorts(LNode* node, double layerLeftX, double zoneWidth);
    void addBendPoint(LEdge* edge, const KVector& bendPoint, bool addJunctionPoint, const LPort* port);
    static bool isInLayerLongEdgeDummy(const LNode* node);
};

}  // namespace kavel::layered::p5edges
