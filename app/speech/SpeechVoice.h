// One voice an engine offers.
#pragma once

#include <QString>

namespace folivo {

struct SpeechVoice {
    // The engine's identifier of the voice; its identity in lists.
    QString id;
    QString name;
    // The language tag as the engine reports it ("en-US", "zh-CN" ...).
    QString languageCode;

    // "name · languageCode" (the separator is space, U+00B7, space).
    QString displayName() const;

    bool operator==(const SpeechVoice&) const = default;
};

}  // namespace folivo
