// What one reading asks of an engine: voice, rate and speaking style.
#pragma once

#include "app/speech/SpeechEmotion.h"

#include <QString>

#include <optional>

namespace folivo {

struct SpeechOptions {
    // Absent or empty: the engine's default voice.
    std::optional<QString> voiceIdentifier;
    // As the settings store it (0.3 to 0.7, 0.5 normal); each engine maps it
    // onto its own scale.
    double rate = 0.5;
    // Ignored by engines that do not support emotion.
    SpeechEmotion emotion = SpeechEmotion::neutral;

    bool operator==(const SpeechOptions&) const = default;
};

}  // namespace folivo
