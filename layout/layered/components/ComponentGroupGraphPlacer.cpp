/*
 * Divides components into groups without conflicting side sets, lays each group out on a grid of
 * three columns and three rows matching the sides, and strings the groups along a diagonal. Up to
 * that point only contents are shifted inside the components; their nodes enter the target last,
 * after an optional compaction. The groups are kept in componentGroups, which combine refills on
 * each call. Block sizes carry one trailing spacing, so blocks can be put side by side without
 * adding gaps.
 */
#include "layout/layered/components/ComponentGroupGraphPlacer.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/components/ComponentsCompactor.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::components {

using options::LayeredOptions;
using namespace PortSides;

void ComponentGroupGraphPlacer::combine(std::vector<LGraph*>& components, LGraph& target) {
    componentGroups.clear();
    // moveGraph only appends, so nodes the target still listed would stay beside the moved ones.
    target.layerlessNodes().clear();
    if (components.empty()) {
        target.size().reset();
        return;
    }
    LGraph* first = components.front();
    // The first component speaks for all: the target's properties, the spacing and the compaction
    // options are taken from it.
    first->copyAllProperties(target);
    for (LGraph* component : components) addComponent(*component);

    const double spacing = first->typedValue(LayeredOptions::SPACING_COMPONENT_COMPONENT).value_or(20.0);
    KVector offset;
    for (const auto& group : componentGroups) {
        const KVector size = placeComponents(*group, spacing);
        offsetGraphs(group->getComponents(), offset.x, offset.y);
        // Each group starts at the lower right corner of the ones before.
        offset.add(size);
    }
    // Removes the trailing gap of the last group. With spacing 20 and groups of (120, 80) and (60,
    // 50), the second starts at (120, 80) and the target measures (160, 110).
    target.size().set(offset.x - spacing, offset.y - spacing);

    compactIfAsked(components, target, *first, spacing);
    moveGroups(target);
}

void ComponentGroupGraphPlacer::compactIfAsked(std::vector<LGraph*>& components, LGraph& target, const LGraph& first,
                                               double spacing) {
    if (!first.typedValue(LayeredOptions::COMPACTION_CONNECTED_COMPONENTS).value_or(false)) return;
    // An unset edge routing also ends here.
    if (first.typedValue(LayeredOptions::EDGE_ROUTING) != EdgeRouting::ORTHOGONAL) return;
    // Works each component's own offset into its contents before compaction. The offset is then
    // overwritten below, since moveGraph adds it again and would otherwise apply the old one
    // twice.
    for (LGraph* component : components) offsetGraph(*component, component->offset().x, component->offset().y);
    ComponentsCompactor compactor;
    compactor.compact(components, spacing);
    for (LGraph* component : components) component->offset() = compactor.getYetAnotherOffset();
    target.size() = compactor.getCompactedGraphSize();
}

// Passes a zero offset because placement has already shifted the contents; moveGraph still adds
// each component's own offset.
void ComponentGroupGraphPlacer::moveGroups(LGraph& target) {
    for (const auto& group : componentGroups) moveGraphs(target, group->getComponents(), 0, 0);
}

// First fit, so the grouping depends on the order of the components. Three components on
// SIDES_NORTH_EAST end up in three groups, as that set blocks itself.
void ComponentGroupGraphPlacer::addComponent(LGraph& component) {
    for (const auto& group : componentGroups) {
        if (group->add(component)) return;
    }
    componentGroups.push_back(std::make_unique<ComponentGroup>(component));
}

// First lays out each side set as a block at the origin, then derives the grid from the block
// sizes and shifts the blocks into their cells. Empty sets yield a zero size and take no room.
KVector ComponentGroupGraphPlacer::placeComponents(const ComponentGroup& group, double spacing) {
    auto horizontally = [&](PortSideSet sides) {
        return placeComponentsHorizontally(group.getComponents(sides), spacing);
    };
    auto vertically = [&](PortSideSet sides) { return placeComponentsVertically(group.getComponents(sides), spacing); };

    const KVector c = placeComponentsInRows(group.getComponents(SIDES_NONE), spacing);
    const KVector n = horizontally(SIDES_NORTH);
    const KVector s = horizontally(SIDES_SOUTH);
    const KVector w = vertically(SIDES_WEST);
    const KVector e = vertically(SIDES_EAST);
    // A corner, three-sided or four-sided set has at most one component in a group, so the choice
    // of helper does not affect its position.
    const KVector nw = horizontally(SIDES_NORTH_WEST);
    const KVector ne = horizontally(SIDES_NORTH_EAST);
    const KVector sw = horizontally(SIDES_SOUTH_WEST);
    const KVector se = horizontally(SIDES_EAST_SOUTH);
    const KVector ew = vertically(SIDES_EAST_WEST);
    const KVector ns = horizontally(SIDES_NORTH_SOUTH);
    const KVector new_ = horizontally(SIDES_NORTH_EAST_WEST);
    const KVector esw = horizontally(SIDES_EAST_SOUTH_WEST);
    const KVector nsw = vertically(SIDES_NORTH_SOUTH_WEST);
    const KVector nes = vertically(SIDES_NORTH_EAST_SOUTH);
    const KVector nesw = horizontally(SIDES_NORTH_EAST_SOUTH_WEST);

    // Three-sided blocks count only with their narrow dimension here: nsw and nes in the column
    // widths, new_ and esw in the row heights. Their long dimension enters the total size below.
    const double colLeft = std::max({nw.x, w.x, sw.x, nsw.x});
    const double colMid = std::max({n.x, c.x, s.x, nesw.x});
    const double colRight = std::max({ne.x, e.x, se.x, nes.x});
    const double rowTop = std::max({nw.y, n.y, ne.y, new_.y});
    const double rowMid = std::max({w.y, c.y, e.y, nesw.y});
    const double rowBottom = std::max({sw.y, s.y, se.y, esw.y});

    // The band of north-and-south components runs between the left and the
    // middle column, the band of east-and-west ones between the top and the
    // middle row.
    const double x0 = colLeft + ns.x;
    // With rowTop 40, ew.y 30 and rowMid 60, the east-and-west band fills 40 to 70, the middle row
    // starts at 70 and the bottom row at 130.
    const double y0 = rowTop + ew.y;
    const double x1 = x0 + colMid;
    const double y1 = y0 + rowMid;

    // SIDES_NORTH_WEST, SIDES_NORTH_EAST_WEST and SIDES_NORTH_SOUTH_WEST get no move, because they
    // belong at the origin, where they already are.
    auto move = [&](PortSideSet sides, double x, double y) { offsetGraphs(group.getComponents(sides), x, y); };
    move(SIDES_NONE, x0, y0);
    // Uses the same cell as SIDES_NONE without overlap, since the constraint table keeps the two
    // out of one group.
    move(SIDES_NORTH_EAST_SOUTH_WEST, x0, y0);
    move(SIDES_NORTH, x0, 0);
    move(SIDES_SOUTH, x0, y1);
    move(SIDES_WEST, 0, y0);
    move(SIDES_EAST, x1, y0);
    move(SIDES_NORTH_EAST, x1, 0);
    move(SIDES_SOUTH_WEST, 0, y1);
    move(SIDES_EAST_SOUTH, x1, y1);
    move(SIDES_EAST_WEST, 0, rowTop);
    move(SIDES_NORTH_SOUTH, colLeft, 0);
    move(SIDES_EAST_SOUTH_WEST, 0, y1);
    move(SIDES_NORTH_EAST_SOUTH, x1, 0);

    // The bands span the whole width or height and count against it.
    const double width = std::max({colLeft + ns.x + colMid + colRight, ew.x, new_.x, esw.x});
    const double height = std::max({rowTop + ew.y + rowMid + rowBottom, ns.y, nsw.y, nes.y});
    return {width, height};
}

// Aligns the components at the top. Widths 30 and 50 with spacing 10 are put at 0 and 40 and give
// a width of 100, including the gap after the last one.
KVector ComponentGroupGraphPlacer::placeComponentsHorizontally(const std::vector<LGraph*>& components, double spacing) {
    double x = 0.0;
    double maxHeight = 0.0;
    for (LGraph* component : components) {
        offsetGraph(*component, x, 0);
        x += component->size().x + spacing;
        maxHeight = std::max(maxHeight, component->size().y);
    }
    return {x, maxHeight > 0 ? maxHeight + spacing : 0.0};
}

KVector ComponentGroupGraphPlacer::placeComponentsVertically(const std::vector<LGraph*>& components, double spacing) {
    double y = 0.0;
    double maxWidth = 0.0;
    for (LGraph* component : components) {
        offsetGraph(*component, 0, y);
        y += component->size().y + spacing;
        maxWidth = std::max(maxWidth, component->size().x);
    }
    // Without any width no gap is reported either, so an empty set does not widen its column.
    return {maxWidth > 0 ? maxWidth + spacing : 0.0, y};
}

KVector ComponentGroupGraphPlacer::placeComponentsInRows(const std::vector<LGraph*>& components, double spacing) {
    if (components.empty()) return {};
    double maxRowWidth = 0.0;
    double totalArea = 0.0;
    for (const LGraph* component : components) {
        maxRowWidth = std::max(maxRowWidth, component->size().x);
        totalArea += component->size().x * component->size().y;
    }
    const double aspect = components.front()->typedValue(LayeredOptions::ASPECT_RATIO).value_or(defaultAspectRatio);
    // The limit is at least the widest component, so each one fits in a fresh row. Four 40 by 40
    // components with aspect 1.6 give sqrt(6400) * 1.6 = 128; with spacing 10 the third would end
    // at 140 and opens the second row.
    maxRowWidth = std::max(maxRowWidth, std::sqrt(totalArea) * aspect);

    double xpos = 0.0;
    double ypos = 0.0;
    double highestBox = 0.0;
    double broadestRow = spacing;
    for (LGraph* component : components) {
        const double w = component->size().x;
        const double h = component->size().y;
        if (xpos + w > maxRowWidth) {
            xpos = 0.0;
            ypos += highestBox + spacing;
            highestBox = 0.0;
        }
        offsetGraph(*component, xpos, ypos);
        // Measured before the spacing is added to xpos, so the returned width has one trailing gap
        // and not two.
        broadestRow = std::max(broadestRow, xpos + w);
        highestBox = std::max(highestBox, h);
        xpos += w + spacing;
    }
    return {broadestRow + spacing, ypos + highestBox + spacing};
}

}  // namespace kavel::layered::components
