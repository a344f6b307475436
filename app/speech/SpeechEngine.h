// The speech engine a user selects for read-aloud.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace folivo {

enum class SpeechEngine { system, azure, vantor };
inline constexpr std::array<SpeechEngine, 3> allSpeechEngines{SpeechEngine::system, SpeechEngine::azure,
                                                              SpeechEngine::vantor};

// The case name: "system", "azure", "vantor".
QString rawValue(SpeechEngine engine);
// Exact, case-sensitive match; none for any other text.
std::optional<SpeechEngine> speechEngineFromRawValue(QStringView raw);
// The localized name of "speech.engine." followed by the raw value.
QString displayName(SpeechEngine engine);
// False for the system voice, true for the cloud engines.
bool supportsEmotion(SpeechEngine engine);

}  // namespace folivo
