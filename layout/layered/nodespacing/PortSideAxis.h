// The axis along one side of a node: x, width, left and right for the north
// and south sides; y, height, top and bottom for the east and west sides.
// Lets the port placement of the two pairs of sides share one text.
#pragma once

#include "layout/core/KVector.h"
#include "layout/core/Spacing.h"
#include "layout/core/VazRectangle.h"
#include "layout/engine/CoreEnums.h"

namespace kavel::layered::nodespacing {

struct PortSideAxis {
    bool horizontal;

    static PortSideAxis of(PortSide side) { return {side == PortSide::NORTH || side == PortSide::SOUTH}; }

    double& along(KVector& v) const { return horizontal ? v.x : v.y; }
    double along(const KVector& v) const { return horizontal ? v.x : v.y; }
    double& across(KVector& v) const { return horizontal ? v.y : v.x; }
    double across(const KVector& v) const { return horizontal ? v.y : v.x; }
    double& before(Spacing& s) const { return horizontal ? s.left : s.top; }
    double before(const Spacing& s) const { return horizontal ? s.left : s.top; }
    double& after(Spacing& s) const { return horizontal ? s.right : s.bottom; }
    double after(const Spacing& s) const { return horizontal ? s.right : s.bottom; }
    double start(const VazRectangle& r) const { return horizontal ? r.x : r.y; }
    double length(const VazRectangle& r) const { return horizontal ? r.width : r.height; }
};

}  // namespace kavel::layered::nodespacing
