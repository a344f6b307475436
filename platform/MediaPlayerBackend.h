// A media player behind a small interface, so views can be driven by a fake in
// tests: the Qt implementation plays through QMediaPlayer into a QVideoWidget
// with a QAudioOutput.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace folivo::platform {

class MediaPlayerBackend : public QObject {
    Q_OBJECT
public:
    enum class Status { NoMedia, Loading, Loaded, Buffering, Buffered, Ended, Invalid };
    enum class PlaybackState { Stopped, Playing, Paused };

    using QObject::QObject;

    virtual void setSource(const QUrl& url) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual Status status() const = 0;
    virtual PlaybackState playbackState() const = 0;
    // Milliseconds; 0 while unknown.
    virtual qint64 duration() const = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    // The widget that shows the frames. It belongs to the backend (which
    // deletes it, wherever it was placed) and lives as long as the backend.
    virtual QWidget* videoOutput() = 0;

signals:
    void statusChanged(folivo::platform::MediaPlayerBackend::Status status);
    void playbackStateChanged(folivo::platform::MediaPlayerBackend::PlaybackState state);
    void durationChanged(qint64 milliseconds);
    void positionChanged(qint64 milliseconds);
    // The media could not be opened, or stopped playing before its end.
    void failedToPlay(const QString& detail);
};

using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayerBackend>()>;

// A player on Qt Multimedia (the system's default media backend).
std::unique_ptr<MediaPlayerBackend> createMediaPlayer();

}  // namespace folivo::platform
