// Crossing a horizontal band upwards: from the north side of the nodes below
// it to the south side of the nodes above it, with routing slots counted
// upwards from the band's bottom.
#pragma once

#include "layout/layered/p5edges/orthogonal/direction/BaseRoutingDirectionStrategy.h"

namespace kavel::layered::p5edges::orthogonal::direction {

class SouthToNorthRoutingStrategy final : public BaseRoutingDirectionStrategy {
public:
    double portPositionOnSegment(const LPort& port) const override;
    PortSide sourcePortSide() const override { return PortSide::NORTH; }
    PortSide targetPortSide() const override { return PortSide::SOUTH; }
    void computeBendPoints(HyperEdgeSegment& segment, double startPosition, double edgeSpacing) override;
};

}  // namespace kavel::layered::p5edges::orthogonal::direction
