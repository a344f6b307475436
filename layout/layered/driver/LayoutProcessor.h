// What every phase and intermediate processor of the layered algorithm is,
// and the entry through which the driver runs one.
//
// Processors are counted objects (makeRef); the assembled list owns them.
// A processor reports no failure and throws nothing: it works on the graph
// it is given, in place.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "layout/core/Object.h"
#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/LayoutProcessorConfiguration.h"
#include "layout/layered/graph/LGraphFwd.h"

namespace kavel {

class ILayoutProcessor : public Object {
public:
    // Runs on one flat layered graph (a component, or one level of a
    // compound layout) under the monitor it is given.
    virtual void process(LGraph& graph, IVazProgressMonitor& monitor) = 0;
};

// Marker: a processor that handles a whole hierarchy at once. In a compound
// layout the driver runs it once, on the top-level graph, and skips it on
// the nested graphs. Only the layer-sweep crossing minimiser is one.
class IHierarchyAwareLayoutProcessor {
public:
    virtual ~IHierarchyAwareLayoutProcessor() = default;
};

class ILayoutPhase : public ILayoutProcessor {
public:
    // The intermediate processors this phase needs around it for the graph,
    // or none. Every configured phase contributes, whichever implementation
    // the options chose.
    virtual std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph& graph) {
        (void)graph;
        return std::nullopt;
    }
};

// A factory object that can stand in an option's place for a phase (tests
// use it to put a fake phase into a configured list).
class ILayoutPhaseFactory : public Object {
public:
    virtual Ref<ILayoutPhase> createPhase() const = 0;
};

// One entry of the list the driver runs. A null processor is the no-op
// entry. `origin` names what made the entry (the processor strategy or the
// phase strategy case) for logs and tests; it is empty for other objects.
struct AnyGraphProcessor {
    bool isHierarchyAware = false;
    Ref<ILayoutProcessor> processor;
    std::string_view origin;

    void process(LGraph& graph, IVazProgressMonitor& monitor) const {
        if (processor) processor->process(graph, monitor);
    }
    // Runs the processor when the graph is a layered graph; anything else
    // is ignored.
    void process(Object* graph, IVazProgressMonitor& monitor) const;

    // Wraps a processor with the flag given.
    static AnyGraphProcessor lgraph(Ref<ILayoutProcessor> processor, bool isHierarchyAware = false);
    // Wraps any object: a processor with the hierarchy-aware flag of its
    // kind, anything else as the no-op entry.
    static AnyGraphProcessor wrapping(Ref<Object> object);
};

// The value of the internal property "processors": the assembled list.
// Component graphs of one split share it (and its processor objects), and
// so do neighbouring levels of a compound layout that ask for the same list.
class ProcessorList final : public Object {
public:
    ProcessorList() = default;
    explicit ProcessorList(std::vector<AnyGraphProcessor> list) : entries(std::move(list)) {}
    std::vector<AnyGraphProcessor> entries;
};

}  // namespace kavel
