/*
 * Translates an extension's side into a direction through the same mapping the graph transformer
 * uses.
 */
#include "layout/layered/components/InternalUnionExternalExtension.h"

#include "layout/layered/components/ComponentsCompactor.h"

namespace kavel::layered::components {

Direction InternalUnionExternalExtension::direction() const {
    return ComponentsCompactor::directionOfSide(side);
}

}  // namespace kavel::layered::components
