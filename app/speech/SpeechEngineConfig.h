// Which speech engine to build, with its settings that are no secrets; the
// cloud engines read their credentials from the keychain themselves.
#pragma once

#include "app/speech/SpeechEngine.h"

#include <QString>

namespace folivo {

struct SpeechEngineConfig {
    SpeechEngine engine = SpeechEngine::system;
    QString azureRegion;
    QString vantorAppKey;

    bool operator==(const SpeechEngineConfig&) const = default;
};

}  // namespace folivo
