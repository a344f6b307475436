// Arrow-head outlines as paths, placed at a point and turned by an angle; the
// caller paints them.
#pragma once

#include "diagrams/draw/Path.h"
#include "diagrams/model/MermaidGraph.h"

namespace dravix {

struct ArrowRenderer {
    // The head of the kind with its tip at the point, its body along the
    // negative x axis turned by the angle (radians); empty for `none`.
    static Path arrowPath(ArrowHead kind, Point point, double angle, double size);
};

}  // namespace dravix
