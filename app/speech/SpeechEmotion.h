// The speaking style a reading asks of an engine.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace folivo {

enum class SpeechEmotion { neutral, cheerful, serious, gentle, sad };
inline constexpr std::array<SpeechEmotion, 5> allSpeechEmotions{
    SpeechEmotion::neutral, SpeechEmotion::cheerful, SpeechEmotion::serious, SpeechEmotion::gentle, SpeechEmotion::sad};

// The case name: "neutral", "cheerful" ...
QString rawValue(SpeechEmotion emotion);
// Exact, case-sensitive match; none for any other text.
std::optional<SpeechEmotion> speechEmotionFromRawValue(QStringView raw);
// The localized name of "speech.emotion." followed by the raw value.
QString displayName(SpeechEmotion emotion);

}  // namespace folivo
