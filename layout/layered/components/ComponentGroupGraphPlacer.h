// Places components that connect to the enclosing node's ports so that
// north-connected ones end up at the top, west-connected ones at the left,
// and so on. The components are collected into component groups; inside a
// group every side set has its cell in a 3 × 3 arrangement with two
// crossing bands, and the groups go one after another along the diagonal.
#pragma once

#include <memory>
#include <vector>

#include "layout/core/KVector.h"
#include "layout/layered/components/AbstractGraphPlacer.h"
#include "layout/layered/components/ComponentGroup.h"

namespace kavel::layered::components {

class ComponentGroupGraphPlacer : public AbstractGraphPlacer {
public:
    // The aspect ratio of the cell of components without external ports
    // when the graph sets none.
    static constexpr double defaultAspectRatio = 1.0;

    void combine(std::vector<LGraph*>& components, LGraph& target) override;

    // Puts the component into the first group that takes it, or a new one.
    virtual void addComponent(LGraph& component);
    // Offsets the group's components to their cells, relative to the
    // group's origin; the group's size, one spacing to the right and below
    // included.
    virtual KVector placeComponents(const ComponentGroup& group, double spacing);
    virtual KVector placeComponentsHorizontally(const std::vector<LGraph*>& components, double spacing);
    virtual KVector placeComponentsVertically(const std::vector<LGraph*>& components, double spacing);
    virtual KVector placeComponentsInRows(const std::vector<LGraph*>& components, double spacing);

    // The groups of the latest combine.
    std::vector<std::unique_ptr<ComponentGroup>> componentGroups;

protected:
    // Pushes the placed components together when the first component asks
    // for it and edges are routed orthogonally.
    void compactIfAsked(std::vector<LGraph*>& components, LGraph& target, const LGraph& first, double spacing);
    // Moves every group's components into the target.
    void moveGroups(LGraph& target);
};

}  // namespace kavel::layered::components
