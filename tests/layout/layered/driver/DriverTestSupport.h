// Shared fixtures of the driver tests: phases that record where they ran,
// a monitor that can be cancelled from inside a run, and a readable form of
// an assembled processor list.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/core/ProgressMonitor.h"
#include "layout/layered/driver/LayoutProcessor.h"
#include "layout/layered/graph/LGraph.h"
#include "layout/layered/graph/LNode.h"
#include "layout/layered/intermediate/IntermediateProcessorStrategy.h"

namespace kavel::testing {

// Names graphs and collects "<phase>@<graph>" lines in running order.
struct RunLog {
    std::map<const LGraph*, std::string> names;
    std::vector<std::string> lines;
    std::string nameOf(const LGraph& graph) const {
        auto it = names.find(&graph);
        return it == names.end() ? "?" : it->second;
    }
};

class RecordingPhase : public ILayoutPhase {
public:
    RecordingPhase(std::string name, std::shared_ptr<RunLog> log, LayoutProcessorConfiguration required = {})
        : name_(std::move(name)), log_(std::move(log)), required_(std::move(required)) {}
    void process(LGraph& graph, IVazProgressMonitor& monitor) override {
        log_->lines.push_back(name_ + "@" + log_->nameOf(graph));
        if (onRun) onRun(graph, monitor);
    }
    std::optional<LayoutProcessorConfiguration> getLayoutProcessorConfiguration(const LGraph&) override {
        if (required_.slotCount() == 0) return std::nullopt;
        return required_;
    }
    std::function<void(LGraph&, IVazProgressMonitor&)> onRun;

private:
    std::string name_;
    std::shared_ptr<RunLog> log_;
    LayoutProcessorConfiguration required_;
};

class AwareRecordingPhase final : public RecordingPhase, public IHierarchyAwareLayoutProcessor {
public:
    using RecordingPhase::RecordingPhase;
};

// Stands in a strategy option's place; every phase it makes records.
class RecordingPhaseFactory final : public ILayoutPhaseFactory {
public:
    RecordingPhaseFactory(std::string name, std::shared_ptr<RunLog> log, bool hierarchyAware = false)
        : name_(std::move(name)), log_(std::move(log)), aware_(hierarchyAware) {}
    Ref<ILayoutPhase> createPhase() const override {
        Ref<RecordingPhase> phase = aware_ ? Ref<RecordingPhase>(makeRef<AwareRecordingPhase>(name_, log_))
                                           : makeRef<RecordingPhase>(name_, log_);
        phase->onRun = onRun;
        ++made;
        return phase;
    }
    std::function<void(LGraph&, IVazProgressMonitor&)> onRun;
    mutable int made = 0;

private:
    std::string name_;
    std::shared_ptr<RunLog> log_;
    bool aware_;
};

// A root monitor whose cancellation a test switches on.
class CancellableMonitor final : public BasicProgressMonitor {
public:
    bool isCancelRequested() const override { return cancelled; }
    bool cancelled = false;
};

// "p1:GREEDY" for phase entries (numbered in order), the processor name for
// slot entries, "?" for entries without origin.
inline std::vector<std::string> describe(const std::vector<AnyGraphProcessor>& list) {
    std::vector<std::string> out;
    int phase = 0;
    for (const auto& entry : list) {
        std::string name = entry.origin.empty() ? "?" : std::string(entry.origin);
        // Processor entries carry a processor name; everything else is a
        // phase (the greedy switch is a phase object run as a processor).
        bool processor = EnumTraits<layered::intermediate::IntermediateProcessorStrategy>::info()
                             .ordinalOfExact(entry.origin)
                             .has_value();
        if (!processor) name = "p" + std::to_string(++phase) + ":" + name;
        out.push_back(name);
    }
    return out;
}

inline LNode* addNode(LGraph& graph, double x = 0, double y = 0, double w = 10, double h = 10) {
    LNode* node = LNode::create(graph);
    node->position() = {x, y};
    node->size() = {w, h};
    graph.layerlessNodes().push_back(node);
    return node;
}

}  // namespace kavel::testing

#include "layout/layered/graph/LEdge.h"
#include "layout/layered/graph/LPort.h"

namespace kavel::testing {

// An edge from a new port on the source to a new port on the target.
inline LEdge* connect(LNode& source, LNode& target) {
    LPort* out = LPort::create(source.arena());
    out->setNode(&source);
    LPort* in = LPort::create(target.arena());
    in->setNode(&target);
    LEdge* edge = LEdge::create(source.arena());
    edge->setSource(out);
    edge->setTarget(in);
    return edge;
}

}  // namespace kavel::testing
