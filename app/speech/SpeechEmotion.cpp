// Raw values of the speaking styles.
#include "app/speech/SpeechEmotion.h"

#include "base/RawValueEnum.h"

namespace folivo {

QString rawValue(SpeechEmotion emotion) {
    switch (emotion) {
        case SpeechEmotion::neutral:
            return QStringLiteral("neutral");
        case SpeechEmotion::cheerful:
            return QStringLiteral("cheerful");
        case SpeechEmotion::serious:
            return QStringLiteral("serious");
        case SpeechEmotion::gentle:
            return QStringLiteral("gentle");
        case SpeechEmotion::sad:
            return QStringLiteral("sad");
    }
    return {};
}

std::optional<SpeechEmotion> speechEmotionFromRawValue(QStringView raw) {
    return base::caseWithRawValue(allSpeechEmotions, raw);
}

}  // namespace folivo
