// Routing slots are horizontal tracks, counted upwards (y shrinks).
#include "layout/layered/p5edges/orthogonal/direction/SouthToNorthRoutingStrategy.h"

#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p5edges::orthogonal::direction {

// The segment is horizontal here too, so a port's place along it is its absolute x.
double SouthToNorthRoutingStrategy::portPositionOnSegment(const LPort& port) const {
    return port.getAbsoluteAnchor().x;
}

void SouthToNorthRoutingStrategy::computeBendPoints(HyperEdgeSegment& segment, double startPosition,
                                                    double edgeSpacing) {
    // The slot sign of -1 counts upwards: from 100 with spacing 10, slot 2 lies at y 80.
    computeBendPointsAlong(segment, startPosition, edgeSpacing, {false, -1.0});
}

}  // namespace kavel::layered::p5edges::orthogonal::direction
