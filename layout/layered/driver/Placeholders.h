// Stand-ins for phases and processors that are not built yet. They leave
// the graph and the monitor as they are, and carry the name of the class
// they stand for, so that a layout runs end to end while the algorithm is
// filled in piece by piece.
#pragma once

#include <string_view>

#include "layout/layered/driver/LayoutProcessor.h"

namespace kavel::layered {

class PlaceholderProcessor : public ILayoutProcessor {
public:
    explicit PlaceholderProcessor(std::string_view name) : name_(name) {}
    void process(LGraph&, IVazProgressMonitor&) override {}
    std::string_view name() const { return name_; }

private:
    std::string_view name_;
};

class PlaceholderPhase : public ILayoutPhase {
public:
    explicit PlaceholderPhase(std::string_view name) : name_(name) {}
    void process(LGraph&, IVazProgressMonitor&) override {}
    std::string_view name() const { return name_; }

private:
    std::string_view name_;
};

// Stands for the layer-sweep crossing minimiser, which handles a whole
// hierarchy at once.
class HierarchyAwarePlaceholderPhase final : public PlaceholderPhase, public IHierarchyAwareLayoutProcessor {
public:
    using PlaceholderPhase::PlaceholderPhase;
};

template <class P = PlaceholderProcessor>
Ref<ILayoutProcessor> placeholderProcessor(std::string_view name) {
    return makeRef<P>(name);
}
template <class P = PlaceholderPhase>
Ref<ILayoutPhase> placeholderPhase(std::string_view name) {
    return makeRef<P>(name);
}

}  // namespace kavel::layered
