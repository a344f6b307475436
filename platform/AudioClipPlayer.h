// Plays one short clip of encoded audio held in memory (the MP3 answers of
// the cloud speech services), behind a small interface so engines can be
// driven by a fake in tests. The Qt player decodes through Qt Multimedia's
// default backend (GStreamer); with no sound device it fails with a message
// that says so, rather than play to the end unheard.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace folivo::platform {

class AudioClipPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void play() = 0;
    virtual void pause() = 0;
    // Silences the clip; no signal follows.
    virtual void stop() = 0;

signals:
    // The clip has been played to its end.
    void finished();
    // The clip could not be opened or stopped on a decoding error; sent once,
    // and no finished follows.
    void failed(const QString& detail);
};

using AudioClipPlayerFactory = std::function<std::unique_ptr<AudioClipPlayer>(const QByteArray& encodedAudio)>;

// A player on Qt Multimedia for the encoded audio.
std::unique_ptr<AudioClipPlayer> createAudioClipPlayer(const QByteArray& encodedAudio);

}  // namespace folivo::platform
