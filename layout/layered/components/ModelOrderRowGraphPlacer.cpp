/*
 * Places components from left to right in their given order, starting a new row when the width
 * runs out or when external connections to the east or west demand it. Connections to the north
 * and south shift the horizontal start so that the way to those borders stays free.
 */
#include "layout/layered/components/ModelOrderRowGraphPlacer.h"

#include <algorithm>

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::components {

using options::InternalProperties;

namespace {

PortSideSet sidesOf(const LGraph& component) {
    return component.typedValue(InternalProperties::EXT_PORT_CONNECTIONS).value_or(PortSideSet{});
}

}  // namespace

void ModelOrderRowGraphPlacer::placeComponents(std::vector<LGraph*>& components, LGraph& target, double maxRowWidth,
                                               double componentSpacing) {
    double xpos = 0.0;
    double ypos = 0.0;
    double highestBox = 0.0;
    double broadestRow = componentSpacing;
    double rowStartX = 0.0;
    const LGraph* previous = nullptr;
    for (LGraph* component : components) {
        const KVector size = component->size();
        const PortSideSet sides = sidesOf(*component);
        const bool previousEast = previous && sidesOf(*previous).contains(PortSide::EAST);
        // With a limit of 100, a component of width 40 at x = 70 would end at 110 and wraps; one
        // with a north connection does not wrap for width.
        if (previousEast || sides.contains(PortSide::WEST) ||
            (xpos + size.x > maxRowWidth && !sides.contains(PortSide::NORTH))) {
            ypos += highestBox + componentSpacing;
            highestBox = 0.0;
            xpos = rowStartX;
        }
        // This must follow the row break, whose xpos it overrides: beyond the broadest row so far,
        // nothing placed earlier lies above the component.
        if (sides.contains(PortSide::NORTH)) xpos = broadestRow + componentSpacing;
        offsetGraph(*component, component->offset().x + xpos, component->offset().y + ypos);
        // The offset has just been folded into the move, so it is cleared to keep it from counting
        // twice.
        component->offset().reset();
        broadestRow = std::max(broadestRow, xpos + size.x);
        // Later rows start to the right of this component, leaving the space below it empty.
        if (sides.contains(PortSide::SOUTH)) rowStartX = std::max(rowStartX, xpos + size.x + componentSpacing);
        highestBox = std::max(highestBox, size.y);
        xpos += size.x + componentSpacing;
        previous = component;
    }
    target.size().set(broadestRow, ypos + highestBox);
}

}  // namespace kavel::layered::components
