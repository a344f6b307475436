// A media player that plays nothing: it records what it was asked and lets a
// test play the media system's part (statuses, failures).
#pragma once

#include "platform/MediaPlayerBackend.h"

#include <QWidget>

namespace folivo::platform {

class FakeMediaPlayerBackend final : public MediaPlayerBackend {
    Q_OBJECT
public:
    FakeMediaPlayerBackend();
    ~FakeMediaPlayerBackend() override;

    void setSource(const QUrl& url) override;
    QUrl source() const override { return source_; }
    void play() override;
    void pause() override;
    Status status() const override { return status_; }
    PlaybackState playbackState() const override { return state_; }
    qint64 duration() const override { return duration_; }
    qint64 position() const override { return position_; }
    void setPosition(qint64 milliseconds) override;
    QWidget* videoOutput() override;

    // The media system's side.
    void simulateStatus(Status status);
    void simulateDuration(qint64 milliseconds);
    void simulateFailure(const QString& detail = QStringLiteral("simulated failure"));

    int playCalls = 0;
    int pauseCalls = 0;

private:
    QUrl source_;
    Status status_ = Status::NoMedia;
    PlaybackState state_ = PlaybackState::Stopped;
    qint64 duration_ = 0;
    qint64 position_ = 0;
    QPointer<QWidget> output_;
};

}  // namespace folivo::platform
