// A group of connected components that may be placed together: each is
// stored under the set of sides on which it connects to the enclosing
// node, and a component is refused when the group already holds one whose
// side set conflicts with its own (a static, symmetric table).
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "layout/engine/CoreEnums.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel::layered::components {

class ComponentGroup {
public:
    // Per side set (indexed by its bits), the side sets that block it; a set
    // holding UNDEFINED has no entry.
    using ConstraintTable = std::array<std::vector<PortSideSet>, 32>;

    ComponentGroup() = default;
    // An empty group to which the component is added (an empty group takes
    // every component).
    explicit ComponentGroup(LGraph& component);
    ComponentGroup(const ComponentGroup&) = delete;
    ComponentGroup& operator=(const ComponentGroup&) = delete;
    virtual ~ComponentGroup() = default;

    // Adds the component unless canAdd refuses it; returns whether it did.
    virtual bool add(LGraph& component);
    virtual bool canAdd(const LGraph& component) const;
    // The side sets under which the group holds components, in the order
    // they first got one.
    virtual std::vector<PortSideSet> getPortSides() const;
    std::vector<PortSideSet> portSides() const { return getPortSides(); }
    std::vector<PortSideSet> collectSideSets() const { return getPortSides(); }
    // Every component, side set by side set.
    std::vector<LGraph*> getComponents() const;
    // The components stored under exactly these sides (empty when none).
    std::vector<LGraph*> getComponents(PortSideSet sides) const;

    static const ConstraintTable& constraints();
    // Appends the values to the key's list, creating it when new.
    static void appendSideSets(ConstraintTable& table, PortSideSet key, std::initializer_list<PortSideSet> values);

protected:
    // The component's "extPort.connections", empty when absent.
    static PortSideSet sidesOf(const LGraph& component);
    // Whether the group holds a component under one of the listed sets.
    bool holdsAny(const ConstraintTable& table, PortSideSet sides) const;
    // Whether the group holds a component under exactly these sides.
    bool holds(PortSideSet sides) const;
    void store(LGraph& component, PortSideSet sides);

private:
    std::vector<std::pair<PortSideSet, std::vector<LGraph*>>> components_;
};

}  // namespace kavel::layered::components
