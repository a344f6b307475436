#include "layout/api/VAZ.h"

#include <cmath>
#include <vector>

#include "layout/api/JsonGraph.h"
#include "layout/api/JsonGraphValidator.h"
#include "layout/core/Cancellation.h"
#include "layout/engine/LayoutMetaDataService.h"
#include "layout/layered/driver/LayeredLayoutProvider.h"

namespace kavel {

VAZ::VAZ(WallClock clock) : clock_(std::move(clock)) {
    registerLayeredAlgorithmOnce();
}

void VAZ::registerLayeredAlgorithmOnce() {
    // The guard of a local static is held for the whole registration (other
    // threads wait on it); the service's own locks are taken inside it,
    // never the other way round. Not std::call_once: its first call in a
    // process binds the thread library's once functions and its
    // thread-local hand-off, a few microseconds of the first layout.
    static const bool registered = [] {
        std::shared_ptr<LayoutMetaDataService> service = LayoutMetaDataService::instance();
        std::shared_ptr<LayoutAlgorithmData> layered =
            LayoutAlgorithmData::Builder()
                .id("org.kavel.vaz.layered")
                .name("VAZ Layered")
                .providerFactory(AlgorithmFactory::of<LayeredLayoutProvider>())
                .supportedFeatures({GraphFeature::selfLoops, GraphFeature::insideSelfLoops, GraphFeature::multiEdges,
                                    GraphFeature::edgeLabels, GraphFeature::ports, GraphFeature::compound,
                                    GraphFeature::clusters})
                .create();
        service->registerAlgorithm(std::move(layered));
        return true;
    }();
    (void)registered;
}

namespace {

bool finite(double value) {
    return std::isfinite(value);
}

bool finiteShape(const VazShape& shape) {
    return finite(shape.x()) && finite(shape.y()) && finite(shape.width()) && finite(shape.height());
}

bool finiteLabels(const VazGraphElement& element) {
    for (const auto& label : element.labels()) {
        if (!finiteShape(*label)) return false;
    }
    return true;
}

// Every number the export will write is finite; a layout that overflowed
// would otherwise come back as nulls.
bool finiteLayout(const VazNode& root) {
    std::vector<const VazNode*> pending{&root};
    while (!pending.empty()) {
        const VazNode* node = pending.back();
        pending.pop_back();
        if (!finiteShape(*node) || !finiteLabels(*node)) return false;
        for (const auto& port : node->ports()) {
            if (!finiteShape(*port) || !finiteLabels(*port)) return false;
        }
        for (const auto& edge : node->containedEdges()) {
            if (!finiteLabels(*edge)) return false;
            for (const auto& section : edge->sections()) {
                if (!finite(section->startX()) || !finite(section->startY()) || !finite(section->endX()) ||
                    !finite(section->endY())) {
                    return false;
                }
                for (const VazBendPoint& bend : section->bendPoints()) {
                    if (!finite(bend.x) || !finite(bend.y)) return false;
                }
            }
        }
        for (const auto& child : node->children()) pending.push_back(child.get());
    }
    return true;
}

}  // namespace

nlohmann::json VAZ::layout(const nlohmann::json& graph, const std::optional<nlohmann::json>& options,
                           double timeoutSeconds) const {
    // The deadline counts from the call: the check, the import and the
    // export of a large tree take long enough to matter, and each of them
    // stops at a cancellation point once the deadline has passed.
    TimeoutProgressMonitor monitor(timeoutSeconds, clock_);
    Ref<VazNode> root;
    try {
        CancellationScope scope(monitor);
        // Bad input is refused: nothing is dropped or read as garbage on the
        // way. The tree is imported as it passes the check (a large tree is
        // read once); a refused tree's part-built graph is let go.
        root = JsonImporter().transformChecked(graph);
        if (options && !options->is_null()) JsonGraphValidator::validateOptions(*options);
        if (options && options->is_object()) {
            for (auto it = options->begin(); it != options->end(); ++it) {
                root->storePropertyById(it.key(), JsonImporter::plainOptionValue(it.value()));
            }
        }
    } catch (const LayoutCanceled&) {
        throw Error::timedOut(timeoutSeconds);
    }
    // Nobody reads this tree afterwards; a deep hierarchy would otherwise
    // keep a monitor per processor per level.
    monitor.keepFinishedChildren(false);
    engine_.layout(*root, nullptr, monitor);
    if (clock_() > monitor.deadline()) throw Error::timedOut(timeoutSeconds);
    if (!finiteLayout(*root)) throw Error::invalidResult();
    try {
        CancellationScope scope(monitor);
        // The graph goes as its map grows: a large graph and its map are
        // never both whole at once.
        return JsonExporter::exportReleasing(std::move(root));
    } catch (const LayoutCanceled&) {
        throw Error::timedOut(timeoutSeconds);
    }
}

}  // namespace kavel
