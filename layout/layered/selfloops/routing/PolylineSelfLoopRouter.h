// Routes self-loops like the orthogonal router and then cuts every corner,
// the first and last one included.
#pragma once

#include "layout/layered/selfloops/routing/OrthogonalSelfLoopRouter.h"

namespace kavel::layered::intermediate::loops::routing {

class PolylineSelfLoopRouter : public OrthogonalSelfLoopRouter {
public:
    // How far from a corner its cut begins, at most.
    static constexpr double cornerCutDistance = 10.0;

    KVectorChain finishBendPoints(const SelfLoopEdge& edge, EdgeRoutingDirection direction,
                                  KVectorChain chain) const override;
    // Replaces every inner point by two points on its two segments, at most
    // the distance away and never past a segment's middle. Fewer than three
    // points give an empty chain.
    static KVectorChain cutCorners(const KVectorChain& chain, double distance);
};

}  // namespace kavel::layered::intermediate::loops::routing
