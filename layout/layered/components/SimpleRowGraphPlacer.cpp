/*
 * Merges laid-out components into one target graph. Several components pass through the sorting
 * hook, are placed in rows, are optionally compacted, and only then are moved into the target. A
 * single component or an empty list skips all of that.
 */
#include "layout/layered/components/SimpleRowGraphPlacer.h"

#include <algorithm>
#include <cmath>

#include "layout/layered/components/ComponentsCompactor.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/options/LayeredOptions.h"

namespace kavel::layered::components {

using options::LayeredOptions;

void SimpleRowGraphPlacer::combine(std::vector<LGraph*>& components, LGraph& target) {
    if (components.size() == 1) {
        LGraph* component = components.front();
        if (component == &target) return;
        target.layerlessNodes().clear();
        moveGraph(target, *component, 0, 0);
        component->copyAllProperties(target);
        target.padding().takeValues(component->padding());
        target.size() = component->size();
        return;
    }
    if (components.empty()) {
        target.layerlessNodes().clear();
        target.size().reset();
        return;
    }

    // Sorting comes first because the component that ends up in front supplies the target's
    // properties, including the aspect ratio and spacing read below.
    sortComponents(components, target);
    LGraph* first = components.front();
    target.layerlessNodes().clear();
    first->copyAllProperties(target);

    double maxWidth = 0.0;
    double totalArea = 0.0;
    for (const LGraph* component : components) {
        const KVector& size = component->size();
        maxWidth = std::max(maxWidth, size.x);
        totalArea += size.x * size.y;
    }
    const double aspect = target.typedValue(LayeredOptions::ASPECT_RATIO).value_or(defaultAspectRatio);
    // Sizes 100x50, 60x40 and 80x30 have an area of 9800, whose root times 1.6 is about 158.4;
    // that exceeds the widest component, so it becomes the limit.
    const double maxRowWidth = std::max(maxWidth, std::sqrt(totalArea) * aspect);
    const double spacing = target.typedValue(LayeredOptions::SPACING_COMPONENT_COMPONENT).value_or(20.0);
    placeComponents(components, target, maxRowWidth, spacing);

    if (first->typedValue(LayeredOptions::COMPACTION_CONNECTED_COMPONENTS).value_or(false)) {
        ComponentsCompactor compactor;
        compactor.compact(components, spacing);
        for (LGraph* component : components) component->offset() = compactor.getYetAnotherOffset();
        target.size() = compactor.getCompactedGraphSize();
    }

    for (LGraph* component : components) moveGraph(target, *component, 0, 0);
}

void SimpleRowGraphPlacer::sortComponents(std::vector<LGraph*>&, LGraph&) {}

void SimpleRowGraphPlacer::placeComponents(std::vector<LGraph*>& components, LGraph& target, double maxRowWidth,
                                           double componentSpacing) {
    double xpos = 0.0;
    double ypos = 0.0;
    double highestBox = 0.0;
    double broadestRow = componentSpacing;
    for (LGraph* component : components) {
        const KVector size = component->size();
        // The limit from combine is never below the widest component, so a row breaks only after
        // something was placed in it. With a limit of 158.4 and spacing 20, a 60 wide component
        // after a 100 wide one would end at 180 and starts a new row.
        if (xpos + size.x > maxRowWidth) {
            ypos += highestBox + componentSpacing;
            highestBox = 0.0;
            xpos = 0.0;
        }
        offsetGraph(*component, component->offset().x + xpos, component->offset().y + ypos);
        // The old offset has just been folded into the shift, so it is cleared to keep it from
        // being applied twice.
        component->offset().reset();
        broadestRow = std::max(broadestRow, xpos + size.x);
        highestBox = std::max(highestBox, size.y);
        xpos += size.x + componentSpacing;
    }
    target.size().set(broadestRow, ypos + highestBox);
}

}  // namespace kavel::layered::components
