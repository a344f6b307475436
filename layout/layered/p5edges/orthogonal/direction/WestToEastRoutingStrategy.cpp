// Routing slots are vertical tracks, counted from the left layer.
#include "layout/layered/p5edges/orthogonal/direction/WestToEastRoutingStrategy.h"

#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p5edges::orthogonal::direction {

double WestToEastRoutingStrategy::portPositionOnSegment(const LPort& port) const {
    return port.getAbsoluteAnchor().y;
}

void WestToEastRoutingStrategy::computeBendPoints(HyperEdgeSegment& segment, double startPosition, double edgeSpacing) {
    computeBendPointsAlong(segment, startPosition, edgeSpacing, {true, 1.0});
}

}  // namespace kavel::layered::p5edges::orthogonal::direction
