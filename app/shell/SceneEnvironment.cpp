// The installed scene environment.
#include "app/shell/SceneEnvironment.h"

namespace folivo {

namespace {

class InertEnvironment final : public SceneEnvironment {
public:
    void openWindow(const QString&) override {}
    void openWindow(const QString&, const QUrl&) override {}
    void dismissWindow(const QString&) override {}
    void openDocument(const QUrl&) override {}
    void openInFileBrowser(const QUrl&) override {}
    void terminate() override {}
};

InertEnvironment inert;
SceneEnvironment* installed = nullptr;

}  // namespace

SceneEnvironment& SceneEnvironment::current() {
    return installed ? *installed : static_cast<SceneEnvironment&>(inert);
}

void SceneEnvironment::setCurrent(SceneEnvironment* environment) {
    // Just the pointer is kept, so the installer still owns the object and must put nullptr back
    // before destroying it.
    installed = environment;
}

}  // namespace folivo
