/*
 * Decides which components may share a group when their given order matters. Each candidate's side
 * set is checked against the base table and a stricter model-order table, and an accepted
 * component is both stored by its sides and appended to the order list. The outcome therefore
 * depends on the sequence in which components are offered.
 */
#include "layout/layered/components/ModelOrderComponentGroup.h"

namespace kavel::layered::components {

using namespace PortSides;

ModelOrderComponentGroup::ModelOrderComponentGroup(LGraph& component) {
    // The qualified call states that this class's add runs, as virtual dispatch in a constructor
    // would not reach further anyway. The result can be dropped because an empty group holds
    // nothing that could block.
    ModelOrderComponentGroup::add(component);
}

// Each row starts with the side set of the arriving component, followed by the sets that block it
// when the group already holds one of them. The rule is not symmetric: the row for no sides lists
// east, but the east row does not list no sides, so east may follow an unconnected component here
// while the reverse is refused. East-south and east-south-west have no row, which leaves them to
// the base table. The table is built on first use and then shared by all groups.
const ComponentGroup::ConstraintTable& ModelOrderComponentGroup::modelOrderConstraints() {
    static const ConstraintTable table = [] {
        ConstraintTable t;
        appendSideSets(t, SIDES_NONE,
                       {SIDES_EAST, SIDES_SOUTH, SIDES_EAST_SOUTH, SIDES_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH,
                        SIDES_EAST_SOUTH_WEST});
        appendSideSets(
            t, SIDES_NORTH,
            {SIDES_NONE, SIDES_EAST, SIDES_SOUTH, SIDES_WEST, SIDES_NORTH_EAST, SIDES_EAST_SOUTH, SIDES_EAST_WEST,
             SIDES_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_SOUTH_WEST, SIDES_EAST_SOUTH_WEST});
        appendSideSets(
            t, SIDES_EAST,
            {SIDES_SOUTH, SIDES_EAST_SOUTH, SIDES_SOUTH_WEST, SIDES_NORTH_SOUTH_WEST, SIDES_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_SOUTH, {SIDES_EAST_SOUTH, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_SOUTH_WEST});
        appendSideSets(t, SIDES_WEST,
                       {SIDES_NONE, SIDES_EAST, SIDES_SOUTH, SIDES_NORTH_EAST, SIDES_EAST_SOUTH, SIDES_EAST_WEST,
                        SIDES_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_EAST_SOUTH_WEST});
        // This row lists its own key, so a second north-east component cannot join the same group.
        appendSideSets(t, SIDES_NORTH_EAST,
                       {SIDES_NONE, SIDES_EAST, SIDES_SOUTH, SIDES_WEST, SIDES_NORTH_EAST, SIDES_EAST_SOUTH,
                        SIDES_EAST_WEST, SIDES_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_SOUTH_WEST,
                        SIDES_EAST_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_SOUTH,
                       {SIDES_NONE, SIDES_NORTH, SIDES_EAST, SIDES_SOUTH, SIDES_EAST_SOUTH, SIDES_SOUTH_WEST,
                        SIDES_NORTH_EAST_SOUTH, SIDES_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_WEST,
                       {SIDES_NONE, SIDES_NORTH, SIDES_EAST, SIDES_SOUTH, SIDES_WEST, SIDES_NORTH_EAST,
                        SIDES_EAST_SOUTH, SIDES_EAST_WEST, SIDES_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH,
                        SIDES_EAST_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_EAST_WEST,
                       {SIDES_NONE, SIDES_EAST, SIDES_SOUTH, SIDES_WEST, SIDES_EAST_SOUTH, SIDES_SOUTH_WEST,
                        SIDES_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_SOUTH_WEST, {SIDES_SOUTH, SIDES_EAST_SOUTH, SIDES_EAST_WEST});
        appendSideSets(t, SIDES_NORTH_EAST_SOUTH, {SIDES_SOUTH, SIDES_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_EAST_WEST,
                       {SIDES_NONE, SIDES_EAST, SIDES_SOUTH, SIDES_WEST, SIDES_EAST_SOUTH, SIDES_EAST_WEST,
                        SIDES_SOUTH_WEST, SIDES_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_SOUTH_WEST,
                       {SIDES_NONE, SIDES_EAST, SIDES_SOUTH, SIDES_NORTH_EAST, SIDES_EAST_SOUTH, SIDES_EAST_WEST});
        appendSideSets(t, SIDES_NORTH_EAST_SOUTH_WEST, {SIDES_EAST_SOUTH, SIDES_SOUTH_WEST});
        return t;
    }();
    return table;
}

bool ModelOrderComponentGroup::canAdd(const LGraph& component) const {
    const PortSideSet sides = sidesOf(component);
    return !holdsAny(constraints(), sides) && !holdsAny(modelOrderConstraints(), sides);
}

// A refusal leaves the group untouched. On success both steps are needed, since the store by sides
// feeds later checks while the order list records the sequence.
bool ModelOrderComponentGroup::add(LGraph& component) {
    if (!canAdd(component)) return false;
    store(component, sidesOf(component));
    componentOrder.push_back(&component);
    return true;
}

}  // namespace kavel::layered::components
