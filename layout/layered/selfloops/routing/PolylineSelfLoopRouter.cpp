/*
 * Turns the orthogonal chain into a polyline by replacing corners with short slants.
 * finishBendPoints first adds the port anchors at both ends, so that the points where the stubs
 * meet the lanes become inner points, and cutCorners then cuts the inner points and leaves the two
 * ends out of its result.
 */
#include "layout/layered/selfloops/routing/PolylineSelfLoopRouter.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/graph/LPort.h"
#include "layout/layered/selfloops/SelfLoopEdge.h"
#include "layout/layered/selfloops/SelfLoopPort.h"

namespace kavel::layered::intermediate::loops::routing {

namespace {

constexpr double kZeroTolerance = 0.01;

KVector cleaned(KVector v) {
    if (std::fabs(v.x) <= kZeroTolerance) v.x = 0;
    if (std::fabs(v.y) <= kZeroTolerance) v.y = 0;
    return v;
}

double signedCut(double component, double cut) {
    if (component == 0) return 0;
    return component > 0 ? cut : -cut;
}

}  // namespace

KVectorChain PolylineSelfLoopRouter::finishBendPoints(const SelfLoopEdge& edge, EdgeRoutingDirection,
                                                      KVectorChain chain) const {
    // The port anchors only serve to cut the first and the last corner.
    const LPort& source = *edge.slSource->lPort;
    const LPort& target = *edge.slTarget->lPort;
    chain.addFirst(source.position().plus(source.anchor()));
    chain.add(target.position().plus(target.anchor()));
    return cutCorners(chain, cornerCutDistance);
}

KVectorChain PolylineSelfLoopRouter::cutCorners(const KVectorChain& chain, double distance) {
    KVectorChain result;
    const auto& points = chain.elements();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const KVector& corner = points[i];
        KVector u = cleaned(points[i - 1].minus(corner));
        KVector v = cleaned(points[i + 1].minus(corner));
        // One component of u and of v is zero on an axis-parallel segment, so the sum is its
        // signed length. From (50, -15) over (115, -15) to (115, 75) the cut is min(32.5, 10, 45)
        // = 10, which gives (105, -15) and (115, -5).
        double cut = std::min({std::fabs(u.x + u.y) / 2, distance, std::fabs(v.x + v.y) / 2});
        result.add(corner.x + signedCut(u.x, cut), corner.y + signedCut(u.y, cut));
        result.add(corner.x + signedCut(v.x, cut), corner.y + signedCut(v.y, cut));
    }
    return result;
}

}  // namespace kavel::layered::intermediate::loops::routing
