// Audio, video and the system's speech through the multimedia library,
// loaded the first time one of them is asked for.
#include "platform/AudioClipPlayer.h"
#include "platform/MediaPlayerBackend.h"
#include "platform/PluginLibrary.h"
#include "platform/SpeechBackend.h"

namespace folivo::platform {

// Reaches the multimedia library through entry points looked up by name and cast to the function
// type declared beside each lookup. The cast checks nothing, so that type must match the library's
// function exactly. When a lookup gives null, the players come back as null pointers and the
// speech list comes back empty, which callers have to allow for.
std::unique_ptr<MediaPlayerBackend> createMediaPlayer() {
    using Make = MediaPlayerBackend* (*)();
    const auto make = reinterpret_cast<Make>(plugins::entry(plugins::multimedia, "folivo_multimedia_make_player"));
    return std::unique_ptr<MediaPlayerBackend>(make ? make() : nullptr);
}

std::unique_ptr<AudioClipPlayer> createAudioClipPlayer(const QByteArray& encodedAudio) {
    using Make = AudioClipPlayer* (*)(const QByteArray&);
    const auto make = reinterpret_cast<Make>(plugins::entry(plugins::multimedia, "folivo_multimedia_make_clip_player"));
    // The entry returns a raw pointer, which the unique_ptr then owns.
    return std::unique_ptr<AudioClipPlayer>(make ? make(encodedAudio) : nullptr);
}

std::vector<std::unique_ptr<SpeechBackend>> createDesktopSpeechBackends() {
    using Make = void (*)(std::vector<std::unique_ptr<SpeechBackend>>&);
    std::vector<std::unique_ptr<SpeechBackend>> backends;
    if (const auto make =
            reinterpret_cast<Make>(plugins::entry(plugins::multimedia, "folivo_multimedia_make_speech_backends")))
        make(backends);
    return backends;
}

}  // namespace folivo::platform
