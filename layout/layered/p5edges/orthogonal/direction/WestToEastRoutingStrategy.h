// Crossing the gap between two layers, from the east side of the left
// layer's nodes to the west side of the right layer's.
#pragma once

#include "layout/layered/p5edges/orthogonal/direction/BaseRoutingDirectionStrategy.h"

namespace kavel::layered::p5edges::orthogonal::direction {

class WestToEastRoutingStrategy final : public BaseRoutingDirectionStrategy {
public:
    double portPositionOnSegment(const LPort& port) const override;
    PortSide sourcePortSide() const override { return PortSide::EAST; }
    PortSide targetPortSide() const override { return PortSide::WEST; }
    void computeBendPoints(HyperEdgeSegment& segment, double startPosition, double edgeSpacing) override;
};

}  // namespace kavel::layered::p5edges::orthogonal::direction
