// Completes the route of an edge whose end was stood in for by an enclosing
// node (an end laid out by another run, inside that node): from where the
// route meets the stand-in's border it runs orthogonally on to the end's
// own port, or to a side of the end node, past the other nodes inside the
// stand-in (OrthogonalPathFinder); only beyond the finder's bound does it go
// the direct way.
#pragma once

#include "layout/core/KVector.h"
#include "layout/core/KVectorChain.h"

namespace kavel {

class LEdge;
class LGraph;
class VazEdge;

class RouteExtender {
public:
    RouteExtender() = delete;

    // The points (start and end included) lie in the coordinates of the
    // frame graph; the ends that stand-ins replaced are extended in place.
    static void extendToEnds(const LEdge& edge, const VazEdge& vazEdge, KVectorChain& points, const LGraph& frame);

    // An orthogonal path from p, which leaves in direction `out`, to q,
    // which it reaches moving in direction `in`; both directions are unit
    // vectors along an axis. The path keeps `clearance` before turning.
    static KVectorChain connect(const KVector& p, const KVector& out, const KVector& q, const KVector& in,
                                double clearance);
};

}  // namespace kavel
