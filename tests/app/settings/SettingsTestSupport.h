// Shared pieces of the settings tests: a settings view over an in-memory
// store and keychain, a background-image store in a temporary folder, fake voices and a
// preview engine that records what it is asked.
#pragma once

#include "app/settings/SettingsView.h"
#include "app/shell/BackgroundImageManager.h"
#include "app/shell/ThemeManager.h"
#include "platform/SecretStore.h"
#include "tests/app/speech/SpeechTestSupport.h"

#include <QTemporaryDir>

#include <functional>

#include <memory>
#include <vector>

namespace folivo::testing {

struct SettingsFixture {
    SettingsFixture();
    ~SettingsFixture();

    // Made on first call, shown.
    SettingsView& view();
    // Selects the tab of the pane and lets it appear.
    void showTab(QWidget* pane);

    // The keychain of the test.
    std::shared_ptr<platform::MemorySecretStore> secrets = std::make_shared<platform::MemorySecretStore>();
    std::shared_ptr<platform::MemoryUserDefaults> defaults = std::make_shared<platform::MemoryUserDefaults>();
    std::unique_ptr<ThemeManager> theme = std::make_unique<ThemeManager>(defaults);
    QTemporaryDir folder;
    std::unique_ptr<BackgroundImageManager> images;
    // When set before the view is made, the picture store the view uses
    // instead of `images` (the process's own, which document screens use).
    BackgroundImageManager* imagesInUse = nullptr;
    std::vector<SpeechVoice> systemVoices{{"espeak:en", "English", "en"}, {"espeak:de", "German", "de"}};
    int systemVoiceLoads = 0;
    // Every engine the previews made, and the configuration it was made for.
    std::shared_ptr<FakeSpeechEngine::Log> engineLog = std::make_shared<FakeSpeechEngine::Log>();
    std::vector<SpeechEngineConfig> engineConfigs;
    // When set before the view is made, previews use these engines instead
    // of the recording one.
    std::function<std::unique_ptr<SpeechSynthesizing>(const SpeechEngineConfig&)> makeSynthesizer;
    std::unique_ptr<SettingsView> settings;
};

}  // namespace folivo::testing
