// The settings fixture.
#include "tests/app/settings/SettingsTestSupport.h"

#include "app/speech/SpeechKeychain.h"

#include <QTabWidget>
#include <QTest>

namespace folivo::testing {

SettingsFixture::SettingsFixture() {
    // SpeechKeychain is reached through static calls, so the test's store goes in before a view
    // exists that could read or write credentials.
    SpeechKeychain::setStore(secrets);
    images = std::make_unique<BackgroundImageManager>(QStringList{folder.path()}, defaults);
}

SettingsFixture::~SettingsFixture() {
    // The view goes before the store: tearing it down can still write a credential that was typed
    // but not finished, and that write must land in the test's keychain.
    settings.reset();
    SpeechKeychain::setStore(nullptr);
}

SettingsView& SettingsFixture::view() {
    if (!settings) {
        SettingsView::Options options;
        options.defaults = defaults;
        options.appearance.images = imagesInUse ? imagesInUse : images.get();
        options.speech.systemVoices = [this] {
            ++systemVoiceLoads;
            return systemVoices;
        };
        options.speech.makeSynthesizer =
            [this](const SpeechEngineConfig& config) -> std::unique_ptr<SpeechSynthesizing> {
            // Recorded before the engine is chosen, so the configurations are listed for a
            // replaced `makeSynthesizer` as well.
            engineConfigs.push_back(config);
            if (makeSynthesizer) return makeSynthesizer(config);
            return std::make_unique<FakeSpeechEngine>(engineLog, config.engine != SpeechEngine::system);
        };
        settings = std::make_unique<SettingsView>(*theme, std::move(options));
        settings->show();
    }
    return *settings;
}

void SettingsFixture::showTab(QWidget* pane) {
    view().tabs()->setCurrentWidget(pane);
    QCoreApplication::processEvents();
}

}  // namespace folivo::testing
