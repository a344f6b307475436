// Crossing a horizontal band downwards: from the south side of the nodes
// above it to the north side of the nodes below it, with routing slots
// counted downwards from the band's top. The west-to-east routing turned by
// a quarter.
#pragma once

#include "layout/layered/p5edges/orthogonal/direction/BaseRoutingDirectionStrategy.h"

namespace kavel::layered::p5edges::orthogonal::direction {

class NorthToSouthRoutingStrategy final : public BaseRoutingDirectionStrategy {
public:
    double portPositionOnSegment(const LPort& port) const override;
    PortSide sourcePortSide() const override { return PortSide::SOUTH; }
    PortSide targetPortSide() const override { return PortSide::NORTH; }
    void computeBendPoints(HyperEdgeSegment& segment, double startPosition, double edgeSpacing) override;
};

}  // namespace kavel::layered::p5edges::orthogonal::direction
