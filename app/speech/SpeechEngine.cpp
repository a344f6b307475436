// Raw values of the speech engines.
#include "app/speech/SpeechEngine.h"

#include "base/RawValueEnum.h"

namespace folivo {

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

}  // namespace folivo
