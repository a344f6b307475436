// Raw values of the speaking styles.
#include "app/speech/SpeechEmotion.h"

#include "app/shell/L10n.h"
#include "base/RawValueEnum.h"

namespace folivo {

// Converts speaking styles to their raw text and back, and derives the localization key of the
// display name from that same text.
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

// For sad the key is "speech.emotion.sad", so changing a raw value also changes which localized
// text is looked up.
QString displayName(SpeechEmotion emotion) {
    return L10n::string(QStringLiteral("speech.emotion.") + rawValue(emotion), QStringLiteral("Speech emotion"));
}

}  // namespace folivo
