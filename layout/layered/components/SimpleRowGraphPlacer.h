// Packs the components into rows, left to right and top to bottom, with
// the component spacing between them. A row is as wide as the widest
// component or as the square root of the components' total area times the
// aspect ratio, whichever is more, so the drawing's proportions follow the
// aspect ratio. Optionally compacts the packed components afterwards.
#pragma once

#include <vector>

#include "layout/layered/components/AbstractGraphPlacer.h"

namespace kavel::layered::components {

class SimpleRowGraphPlacer : public AbstractGraphPlacer {
public:
    // The aspect ratio when the graph sets none.
    static constexpr double defaultAspectRatio = 1.6;

    void combine(std::vector<LGraph*>& components, LGraph& target) override;

    // The order to place the components in: the given one.
    virtual void sortComponents(std::vector<LGraph*>& components, LGraph& target);
    // Offsets every component to its place in the rows and sizes the target.
    virtual void placeComponents(std::vector<LGraph*>& components, LGraph& target, double maxRowWidth,
                                 double componentSpacing);
};

}  // namespace kavel::layered::components
