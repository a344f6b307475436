// Routes self-loops with right angles: out of the source port to the loop's
// lane, along the lanes round the node's corners, and into the target port.
// Label blocks sit just outside a lane, and the node's margin grows to hold
// routes and labels, so that placement keeps everything else out.
#pragma once

#include <array>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"
#include "layout/core/Spacing.h"
#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"
#include "layout/layered/selfloops/routing/AbstractSelfLoopRouter.h"

namespace kavel::layered::intermediate::loops {
class SelfHyperLoop;
class SelfHyperLoopLabels;
class SelfLoopEdge;
}  // namespace kavel::layered::intermediate::loops

namespace kavel::layered::intermediate::loops::routing {

class OrthogonalSelfLoopRouter : public AbstractSelfLoopRouter {
public:
    enum class EdgeRoutingDirection { CLOCKWISE, COUNTER_CLOCKWISE };

    // Per side (by raw value), the coordinate of each lane: a y on NORTH and
    // SOUTH, an x on EAST and WEST.
    using SlotPositions = std::array<std::vector<double>, 5>;
    // Per hyper-loop of the holder (by index), the lane just outside which
    // its label block sits on the block's side; -1 without a placed block.
    using LabelLanes = std::vector<int>;

    void routeSelfLoops(SelfLoopHolder& holder) override;
    // Orthogonal: the chain as it is.
    virtual KVectorChain finishBendPoints(const SelfLoopEdge& edge, EdgeRoutingDirection direction,
                                          KVectorChain chain) const;

    // The lane outside which each label block sits: its loop's own lane,
    // or further out when an outer loop would cross the block there or
    // another block already holds that place.
    static LabelLanes assignLabelLanes(const SelfLoopHolder& holder, double nodeSpacing);
    static SlotPositions computeLanePositions(const SelfLoopHolder& holder, const LabelLanes& labelLanes,
                                              double edgeSpacing, double labelSpacing, double nodeSpacing);
    static EdgeRoutingDirection routingDirectionOf(const SelfLoopEdge& edge);
    static void addCornerBendPoints(const SelfLoopEdge& edge, EdgeRoutingDirection direction,
                                    const SlotPositions& positions, KVectorChain& chain);
    // Where the port meets the lane of the edge's loop on the port's side.
    static KVector projectOntoLane(const SelfLoopEdge& edge, const LPort& port, const SlotPositions& positions);
    static void placeLabelsAcrossSide(const SelfHyperLoop& loop, SelfHyperLoopLabels& labels, int lane,
                                      const SlotPositions& positions, double labelSpacing);
    static void updateMargin(const KVector& nodeSize, Spacing& margin, const KVector& point);
    static void updateMarginForLabels(const KVector& nodeSize, Spacing& margin, const SelfHyperLoopLabels& labels);
    // The lane's coordinate; 0 for a lane the positions do not hold.
    static double lanePosition(const SlotPositions& positions, PortSide side, int slot);
};

}  // namespace kavel::layered::intermediate::loops::routing
