// The label of a voice in pickers.
#include "app/speech/SpeechVoice.h"

namespace folivo {

QString SpeechVoice::displayName() const {
    return name + QStringLiteral(" \u00B7 ") + languageCode;
}

}  // namespace folivo
