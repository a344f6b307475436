// Web snapshots through the helper process, or through the web engine's
// library loaded with the first request.
#include "platform/WebSnapshotter.h"

#include "platform/PluginLibrary.h"
#include "platform/WebSnapshotHelper.h"

#include <QTimer>

namespace folivo::platform {

namespace {

WebSnapshotter::Engine* engineInThisProcess() {
    using Make = WebSnapshotter::Engine* (*)();
    const auto make = reinterpret_cast<Make>(plugins::entry(plugins::webEngine, "folivo_webengine_make_snapshotter"));
    return make ? make() : nullptr;
}

}  // namespace

WebSnapshotter::WebSnapshotter(QObject* parent) : QObject(parent) {}

WebSnapshotter::WebSnapshotter(Placement placement, QObject* parent) : QObject(parent), placement_(placement) {}

WebSnapshotter::~WebSnapshotter() = default;

void WebSnapshotter::snapshot(Request request, Done done) {
    if (!engine_ && placement_ == Placement::helperProcess) {
        if (WebSnapshotHelper* helper = WebSnapshotHelper::shared())
            engine_ = std::make_unique<HelperWebSnapshotEngine>(helper);
    }
    if (!engine_) engine_.reset(engineInThisProcess());
    if (!engine_) {
        // Without the web engine there is no picture; the answer still comes
        // from the event loop.
        QTimer::singleShot(0, this, [done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    engine_->snapshot(std::move(request), std::move(done));
}

void WebSnapshotter::prepareEngine() {
    if (WebSnapshotHelper* helper = WebSnapshotHelper::shared()) {
        helper->prepare();
        return;
    }
    using Prepare = void (*)();
    if (const auto prepare = reinterpret_cast<Prepare>(plugins::entry(plugins::webEngine, "folivo_webengine_prepare")))
        prepare();
}

bool WebSnapshotter::isBusy() const {
    return engine_ && engine_->isBusy();
}

}  // namespace folivo::platform
