// A clip player that plays nothing: it records what it was asked and lets a
// test play the media system's part (the end of a clip, a decoding failure).
#pragma once

#include "platform/AudioClipPlayer.h"

#include <QStringList>

namespace folivo::platform {

class FakeAudioClipPlayer final : public AudioClipPlayer {
    Q_OBJECT
public:
    explicit FakeAudioClipPlayer(QByteArray audio) : audio_(std::move(audio)) {}

    void play() override { calls << QStringLiteral("play"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void stop() override { calls << QStringLiteral("stop"); }

    const QByteArray& audio() const { return audio_; }
    // The media system's side.
    void end() { emit finished(); }
    void breakDown(const QString& detail = QStringLiteral("decoding failed")) { emit failed(detail); }

    // "play", "pause", "stop", in order.
    QStringList calls;

private:
    QByteArray audio_;
};

}  // namespace folivo::platform
