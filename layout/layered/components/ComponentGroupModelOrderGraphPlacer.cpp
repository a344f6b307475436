/*
 * Takes the components in the given order, gathers them into groups and places the groups with
 * running offsets on both axes. On one axis the offset grows by the full size of each group. On
 * the other a group starts at the far edge of its predecessor or at that of the latest group with
 * a south (or east) connection. The target's size is set next, then compaction may run, and last
 * the contents move into the target.
 */
#include "layout/layered/components/ComponentGroupModelOrderGraphPlacer.h"

#include <algorithm>

#include "layout/layered/components/ModelOrderComponentGroup.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::components {

using options::LayeredOptions;

namespace {

bool hasSide(const ComponentGroup& group, PortSide side) {
    for (PortSideSet sides : group.getPortSides()) {
        if (sides.contains(side)) return true;
    }
    return false;
}

}  // namespace

void ComponentGroupModelOrderGraphPlacer::combine(std::vector<LGraph*>& components, LGraph& target) {
    componentGroups.clear();
    target.layerlessNodes().clear();
    if (components.empty()) {
        target.size().reset();
        return;
    }
    LGraph* first = components.front();
    first->copyAllProperties(target);
    for (LGraph* component : components) {
        // Only the latest group is asked, so a component cannot join an earlier group and the
        // input order survives.
        if (!componentGroups.empty() && componentGroups.back()->add(*component)) continue;
        componentGroups.push_back(std::make_unique<ModelOrderComponentGroup>(*component));
    }

    const double spacing = first->typedValue(LayeredOptions::SPACING_COMPONENT_COMPONENT).value_or(20.0);
    // An undefined direction is laid out as the default one, to the right.
    const Direction direction = target.typedValue(LayeredOptions::DIRECTION).value_or(Direction::RIGHT);
    const bool vertical = direction == Direction::DOWN || direction == Direction::UP;

    double offX = 0.0, offY = 0.0, maxX = 0.0, maxY = 0.0;
    double nextX = 0.0, southX = 0.0, nextY = 0.0, eastY = 0.0;
    for (const auto& group : componentGroups) {
        if (!vertical) {
            // No later group starts left of southX, so nothing lands beneath a group with a south
            // connection. For widths 100 (south), 60 (neither) and 50 (north), the groups start at
            // x 0, 100 and 160.
            offX = hasSide(*group, PortSide::NORTH) ? nextX : southX;
        } else {
            offY = hasSide(*group, PortSide::WEST) ? nextY : eastY;
        }
        const KVector size = placeComponents(*group, spacing);
        offsetGraphs(group->getComponents(), offX, offY);
        if (!vertical) {
            nextX = offX + size.x;
            maxX = std::max(maxX, nextX);
            if (hasSide(*group, PortSide::SOUTH)) southX = offX + size.x;
            offY += size.y;
            maxY = std::max(maxY, offY);
        } else {
            nextY = offY + size.y;
            maxY = std::max(maxY, nextY);
            if (hasSide(*group, PortSide::EAST)) eastY = offY + size.y;
            offX += size.x;
            maxX = std::max(maxX, offX);
        }
    }
    // Each group's size ends in one spacing, which the outermost edge must not keep.
    target.size().set(maxX - spacing, maxY - spacing);

    compactIfAsked(components, target, *first, spacing);
    moveGroups(target);
}

}  // namespace kavel::layered::components
