/*
 * Files components in lists by side set and decides through a static table whether another one
 * fits. An addition runs from canAdd, which looks up the sets that block the newcomer's sides and
 * asks whether one of them is held, to store, which files the pointer. The group does not own its
 * components, so they must outlive it.
 */
#include "layout/layered/components/ComponentGroup.h"

#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/InternalProperties.h"

namespace kavel::layered::components {

using options::InternalProperties;
using namespace PortSides;

ComponentGroup::ComponentGroup(LGraph& component) {
    ComponentGroup::add(component);
}

// Built once, on first use. canAdd reads the newcomer's row alone, so a conflict has to be entered
// in both rows; with only one entry the outcome would depend on which component came first.
const ComponentGroup::ConstraintTable& ComponentGroup::constraints() {
    static const ConstraintTable table = [] {
        ConstraintTable t;
        // A row that does not list its own key lets a group hold several such components. This is
        // so for SIDES_NONE, the single sides and the two opposite pairs.
        appendSideSets(t, SIDES_NONE, {SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH, {SIDES_NORTH_EAST_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_EAST, {SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_SOUTH, {SIDES_EAST_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_WEST, {SIDES_NORTH_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_SOUTH,
                       {SIDES_EAST_WEST, SIDES_NORTH_EAST_WEST, SIDES_EAST_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(
            t, SIDES_EAST_WEST,
            {SIDES_NORTH_SOUTH, SIDES_NORTH_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_EAST_SOUTH_WEST});
        // From here on the rows list their own key, so add accepts at most one component of each
        // such set per group.
        appendSideSets(t, SIDES_NORTH_EAST, {SIDES_NORTH_EAST, SIDES_NORTH_EAST_WEST, SIDES_NORTH_EAST_SOUTH});
        appendSideSets(t, SIDES_EAST_SOUTH, {SIDES_EAST_SOUTH, SIDES_EAST_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH});
        appendSideSets(t, SIDES_SOUTH_WEST, {SIDES_SOUTH_WEST, SIDES_EAST_SOUTH_WEST, SIDES_NORTH_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_WEST, {SIDES_NORTH_WEST, SIDES_NORTH_EAST_WEST, SIDES_NORTH_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_EAST_WEST,
                       {SIDES_NORTH, SIDES_NORTH_SOUTH, SIDES_NORTH_WEST, SIDES_NORTH_EAST, SIDES_NORTH_EAST_WEST,
                        SIDES_NORTH_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_EAST_SOUTH_WEST,
                       {SIDES_SOUTH, SIDES_NORTH_SOUTH, SIDES_SOUTH_WEST, SIDES_EAST_SOUTH, SIDES_EAST_SOUTH_WEST,
                        SIDES_NORTH_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_SOUTH_WEST,
                       {SIDES_WEST, SIDES_EAST_WEST, SIDES_NORTH_WEST, SIDES_SOUTH_WEST, SIDES_NORTH_EAST_WEST,
                        SIDES_EAST_SOUTH_WEST, SIDES_NORTH_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        appendSideSets(t, SIDES_NORTH_EAST_SOUTH,
                       {SIDES_EAST, SIDES_EAST_WEST, SIDES_NORTH_EAST, SIDES_EAST_SOUTH, SIDES_NORTH_EAST_WEST,
                        SIDES_EAST_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_EAST_SOUTH_WEST});
        // The corner pairs are absent here, as this set is from their rows, so a four-sided
        // component and a corner one can share a group.
        appendSideSets(t, SIDES_NORTH_EAST_SOUTH_WEST,
                       {SIDES_NONE, SIDES_NORTH, SIDES_EAST, SIDES_SOUTH, SIDES_WEST, SIDES_NORTH_SOUTH,
                        SIDES_EAST_WEST, SIDES_NORTH_EAST_SOUTH, SIDES_NORTH_EAST_WEST, SIDES_NORTH_SOUTH_WEST,
                        SIDES_EAST_SOUTH_WEST, SIDES_NORTH_EAST_SOUTH_WEST});
        return t;
    }();
    return table;
}

void ComponentGroup::appendSideSets(ConstraintTable& table, PortSideSet key,
                                    std::initializer_list<PortSideSet> values) {
    // The array access is unchecked: the key's bits must stay below the table's 32 entries.
    auto& list = table[static_cast<std::size_t>(key.bits())];
    list.insert(list.end(), values.begin(), values.end());
}

PortSideSet ComponentGroup::sidesOf(const LGraph& component) {
    return component.typedValue(InternalProperties::EXT_PORT_CONNECTIONS).value_or(PortSideSet{});
}

// One held blocking set is enough. With a component on SIDES_EAST_WEST in the group, a newcomer on
// SIDES_NORTH_SOUTH finds that set in its row and is refused. A false result means acceptance to
// canAdd.
bool ComponentGroup::holdsAny(const ConstraintTable& table, PortSideSet sides) const {
    // A set with UNDEFINED has no entry in any table.
    if (sides.contains(PortSide::UNDEFINED)) return false;
    for (PortSideSet blocking : table[static_cast<std::size_t>(sides.bits())]) {
        if (holds(blocking)) return true;
    }
    return false;
}

bool ComponentGroup::holds(PortSideSet sides) const {
    for (const auto& entry : components_) {
        if (entry.first == sides) return !entry.second.empty();
    }
    return false;
}

// Does not check for conflicts; add does so first. Extending an existing entry keeps each key
// unique, which lets the lookups stop at their first match.
void ComponentGroup::store(LGraph& component, PortSideSet sides) {
    for (auto& [key, list] : components_) {
        if (key == sides) {
            list.push_back(&component);
            return;
        }
    }
    components_.emplace_back(sides, std::vector<LGraph*>{&component});
}

bool ComponentGroup::add(LGraph& component) {
    if (!canAdd(component)) return false;
    store(component, sidesOf(component));
    return true;
}

bool ComponentGroup::canAdd(const LGraph& component) const {
    return !holdsAny(constraints(), sidesOf(component));
}

std::vector<PortSideSet> ComponentGroup::getPortSides() const {
    std::vector<PortSideSet> sides;
    for (const auto& entry : components_) sides.push_back(entry.first);
    return sides;
}

// The order can differ from that of the additions: two north components added before and after a
// south one come out next to each other, ahead of it.
std::vector<LGraph*> ComponentGroup::getComponents() const {
    std::vector<LGraph*> all;
    for (const auto& entry : components_) all.insert(all.end(), entry.second.begin(), entry.second.end());
    return all;
}

std::vector<LGraph*> ComponentGroup::getComponents(PortSideSet sides) const {
    for (const auto& entry : components_) {
        if (entry.first == sides) return entry.second;
    }
    return {};
}

}  // namespace kavel::layered::components
