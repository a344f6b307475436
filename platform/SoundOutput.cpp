// The sound output on Qt Multimedia's device list.
#include "platform/SoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace folivo::platform::SoundOutput {

bool isAvailable() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

QString missingMessage() {
    return QStringLiteral(
        "Reading aloud needs a sound output, and none was found. Connect speakers or headphones, or start the "
        "system's sound service, then try again.");
}

}  // namespace folivo::platform::SoundOutput
