// Raw values of the speech engines.
#include "app/speech/SpeechEngine.h"

#include "app/shell/L10n.h"
#include "base/RawValueEnum.h"

namespace folivo {

// Converts engines to their raw text and back, builds the key of their localized names from that
// text and tells which engines take a speaking style.
QString rawValue(SpeechEngine engine) {
    switch (engine) {
        case SpeechEngine::system:
            return QStringLiteral("system");
        case SpeechEngine::azure:
            return QStringLiteral("azure");
        case SpeechEngine::vantor:
            return QStringLiteral("vantor");
    }
    return {};
}

std::optional<SpeechEngine> speechEngineFromRawValue(QStringView raw) {
    return base::caseWithRawValue(allSpeechEngines, raw);
}

QString displayName(SpeechEngine engine) {
    return L10n::string(QStringLiteral("speech.engine.") + rawValue(engine), QStringLiteral("TTS engine name"));
}

// Only the system engine is excluded, so a newly added engine counts as supporting emotion by
// default.
bool supportsEmotion(SpeechEngine engine) {
    return engine != SpeechEngine::system;
}

}  // namespace folivo
