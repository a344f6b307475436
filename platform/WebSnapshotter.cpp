// Web snapshots through the web engine's library, loaded with the first
// request.
#include "platform/WebSnapshotter.h"

#include "platform/PluginLibrary.h"

#include <QTimer>

namespace folivo::platform {

WebSnapshotter::WebSnapshotter(QObject* parent) : QObject(parent) {}

WebSnapshotter::~WebSnapshotter() = default;

void WebSnapshotter::snapshot(Request request, Done done) {
    if (!engine_) {
        using Make = Engine* (*)();
        if (const auto make =
                reinterpret_cast<Make>(plugins::entry(plugins::webEngine, "folivo_webengine_make_snapshotter"))) {
            engine_.reset(make());
        }
    }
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
    using Prepare = void (*)();
    if (const auto prepare = reinterpret_cast<Prepare>(plugins::entry(plugins::webEngine, "folivo_webengine_prepare")))
        prepare();
}

bool WebSnapshotter::isBusy() const {
    return engine_ && engine_->isBusy();
}

}  // namespace folivo::platform
