// Whether the desktop offers a sound output, and what a reading that finds
// none tells the reader. Both speech players ask before they play.
#pragma once

#include <QString>

namespace folivo::platform::SoundOutput {

// The desktop's default sound output exists.
bool isAvailable();
// The message of a reading that finds no sound output.
QString missingMessage();

}  // namespace folivo::platform::SoundOutput
