/*
 * Builds the entries of the driver's list and runs them on untyped graphs, deciding by run-time
 * type what an object can do.
 */
#include "layout/layered/driver/LayoutProcessor.h"

#include "layout/layered/graph/LGraph.h"

namespace kavel {

void AnyGraphProcessor::process(Object* graph, IVazProgressMonitor& monitor) const {
    if (auto* layered = dynamic_cast<LGraph*>(graph)) process(*layered, monitor);
}

AnyGraphProcessor AnyGraphProcessor::lgraph(Ref<ILayoutProcessor> processor, bool isHierarchyAware) {
    AnyGraphProcessor entry;
    entry.isHierarchyAware = isHierarchyAware;
    entry.processor = std::move(processor);
    return entry;
}

AnyGraphProcessor AnyGraphProcessor::wrapping(Ref<Object> object) {
    // A null object fails this cast too and becomes the no-op entry.
    auto* processor = dynamic_cast<ILayoutProcessor*>(object.get());
    if (!processor) return {};
    // The marker is not a base of ILayoutProcessor, so only a run-time cast can find it.
    bool aware = dynamic_cast<IHierarchyAwareLayoutProcessor*>(processor) != nullptr;
    return lgraph(Ref<ILayoutProcessor>(processor), aware);
}

}  // namespace kavel
