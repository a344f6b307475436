#include "layout/engine/VAZ.h"

#include <mutex>

#include "layout/engine/JsonGraph.h"
#include "layout/engine/LayoutMetaDataService.h"
#include "layout/layered/driver/LayeredLayoutProvider.h"

namespace kavel {

VAZ::VAZ(WallClock clock) : clock_(std::move(clock)) {
    registerLayeredAlgorithmOnce();
}

void VAZ::registerLayeredAlgorithmOnce() {
    // The flag is held for the whole registration; the service's own locks
    // are taken inside it, never the other way round.
    static std::once_flag registered;
    std::call_once(registered, [] {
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
    });
}

nlohmann::json VAZ::layout(const nlohmann::json& graph, const std::optional<nlohmann::json>& options,
                           double timeoutSeconds) const {
    Ref<VazNode> root = JsonImporter().transform(graph);
    if (options && options->is_object()) {
        for (auto it = options->begin(); it != options->end(); ++it) {
            root->storePropertyById(it.key(), JsonImporter::plainOptionValue(it.value()));
        }
    }
    // The import is not counted against the time-out.
    TimeoutProgressMonitor monitor(timeoutSeconds, clock_);
    // Nobody reads this tree afterwards; a deep hierarchy would otherwise
    // keep a monitor per processor per level.
    monitor.keepFinishedChildren(false);
    engine_.layout(*root, nullptr, monitor);
    if (clock_() > monitor.deadline()) throw Error::timedOut(timeoutSeconds);
    return JsonExporter::exportNode(*root);
}

}  // namespace kavel
