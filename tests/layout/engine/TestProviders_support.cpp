/*
 * Puts small layout algorithms into the process-wide registry and keeps what their runs did in
 * function-local statics. A recording run appends to the log and overwrites the edge count, and a
 * test reads both back through the same accessors. That state outlives a single test: clearing the
 * log resets neither the edge count nor the clock, so clock checks should compare differences.
 */
#include "TestProviders.h"

#include <mutex>
#include <stdexcept>

#include "layout/kavel.h"

namespace kavel::testing {

namespace {

class RecordingProvider : public AbstractLayoutProvider {
public:
    void layout(VazNode& node, IVazProgressMonitor&) override {
        runLog().push_back(node.identifier().value_or("?"));
        lastEdgeCount() = node.containedEdges().size();
        for (auto& edge : node.containedEdges()) {
            if (edge->getProperty(CoreOptions::NO_LAYOUT)) continue;
            // With both flags set, one section remains and its bend points are gone, so laying out
            // the same graph twice does not pile up sections.
            VazEdgeSection* section = VazGraphUtil::primarySection(*edge, true, true);
            section->setStartLocation(1, 1);
            section->setEndLocation(2, 2);
        }
    }
};

class FailingProvider : public AbstractLayoutProvider {
public:
    void layout(VazNode&, IVazProgressMonitor&) override { throw std::runtime_error("provider broke"); }
};

class SlowProvider : public RecordingProvider {
public:
    void layout(VazNode& node, IVazProgressMonitor& monitor) override {
        RecordingProvider::layout(node, monitor);
        fakeNow() += 10;
    }
};

template <class P>
void add(const char* id, std::set<GraphFeature> features) {
    LayoutMetaDataService::instance()->registerAlgorithm(LayoutAlgorithmData::Builder()
                                                             .id(id)
                                                             .name(id)
                                                             .providerFactory(AlgorithmFactory::of<P>())
                                                             .supportedFeatures(std::move(features))
                                                             .create());
}

}  // namespace

void registerTestAlgorithms() {
    static std::once_flag once;
    std::call_once(once, [] {
        VAZ::registerLayeredAlgorithmOnce();
        std::set<GraphFeature> full{GraphFeature::compound, GraphFeature::clusters, GraphFeature::insideSelfLoops};
        add<RecordingProvider>("test.recording", full);
        add<RecordingProvider>("test.flat", {GraphFeature::insideSelfLoops});
        add<FailingProvider>("test.failing", full);
        add<SlowProvider>("test.slow", full);
    });
}

std::vector<std::string>& runLog() {
    static std::vector<std::string> log;
    return log;
}

void clearRuns() {
    runLog().clear();
}

std::size_t& lastEdgeCount() {
    static std::size_t count = 0;
    return count;
}

double& fakeNow() {
    static double now = 1000;
    return now;
}

// The clock reads the time when it is called, so it follows later changes to fakeNow().
WallClock fakeClock() {
    return [] { return fakeNow(); };
}

nlohmann::json withAlgorithm(nlohmann::json graph, const std::string& algorithmId) {
    std::vector<nlohmann::json*> pending{&graph};
    while (!pending.empty()) {
        nlohmann::json* node = pending.back();
        pending.pop_back();
        auto children = node->find("children");
        // A leaf is skipped before its options are touched, so it gains no empty layoutOptions
        // object.
        if (children == node->end() || !children->is_array() || children->empty()) continue;
        // This may insert a key while the children iterator is still in use; that works because
        // the default json object is a std::map, whose iterators survive insertion.
        nlohmann::json& options = (*node)["layoutOptions"];
        if (!options.contains("org.kavel.vaz.algorithm")) options["org.kavel.vaz.algorithm"] = algorithmId;
        for (nlohmann::json& child : *children) pending.push_back(&child);
    }
    return graph;
}

}  // namespace kavel::testing
