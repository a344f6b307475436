// Routing slots are horizontal tracks, counted downwards.
#include "layout/layered/p5edges/orthogonal/direction/NorthToSouthRoutingStrategy.h"

#include "layout/layered/graph/LPort.h"

namespace kavel::layered::p5edges::orthogonal::direction {

// Segments here run along x, so ports are compared by their absolute x.
double NorthToSouthRoutingStrategy::portPositionOnSegment(const LPort& port) const {
    return port.getAbsoluteAnchor().x;
}

void NorthToSouthRoutingStrategy::computeBendPoints(HyperEdgeSegment& segment, double startPosition,
                                                    double edgeSpacing) {
    // `false` makes the segment horizontal, 1.0 makes y grow: from 100 with spacing 10, slot 2
    // lies at y 120.
    computeBendPointsAlong(segment, startPosition, edgeSpacing, {false, 1.0});
}

}  // namespace kavel::layered::p5edges::orthogonal::direction
