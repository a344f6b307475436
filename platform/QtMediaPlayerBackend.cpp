// The media player on Qt Multimedia.
#include "platform/MediaPlayerBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>

namespace folivo::platform {

namespace {

// Maps Qt's media status to the interface's own. Stalled and buffering both become Buffering, as
// the interface doesn't tell them apart here.
MediaPlayerBackend::Status statusOf(QMediaPlayer::MediaStatus status) {
    using S = MediaPlayerBackend::Status;
    switch (status) {
        case QMediaPlayer::NoMedia:
            return S::NoMedia;
        case QMediaPlayer::LoadingMedia:
            return S::Loading;
        case QMediaPlayer::LoadedMedia:
            return S::Loaded;
        case QMediaPlayer::StalledMedia:
        case QMediaPlayer::BufferingMedia:
            return S::Buffering;
        case QMediaPlayer::BufferedMedia:
            return S::Buffered;
        case QMediaPlayer::EndOfMedia:
            return S::Ended;
        case QMediaPlayer::InvalidMedia:
            return S::Invalid;
    }
    // Reached only by a value outside the cases above; the switch has no default, so compilers can
    // warn about an enumerator left out.
    return S::NoMedia;
}

MediaPlayerBackend::PlaybackState stateOf(QMediaPlayer::PlaybackState state) {
    using P = MediaPlayerBackend::PlaybackState;
    switch (state) {
        case QMediaPlayer::StoppedState:
            return P::Stopped;
        case QMediaPlayer::PlayingState:
            return P::Playing;
        case QMediaPlayer::PausedState:
            return P::Paused;
    }
    return P::Stopped;
}

// Wraps one QMediaPlayer and passes its signals on in the interface's terms. The player and the
// audio output are children of this object; the video widget is not, and is deleted in the
// destructor if it still exists.
class QtMediaPlayerBackend final : public MediaPlayerBackend {
public:
    QtMediaPlayerBackend() {
        player_ = new QMediaPlayer(this);
        audio_ = new QAudioOutput(this);
        // In Qt 6 a player without an audio output plays no sound.
        player_->setAudioOutput(audio_);
        connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            // The status goes out before the failure, so listeners see Invalid first and
            // failedToPlay after it.
            emit statusChanged(statusOf(status));
            if (status == QMediaPlayer::InvalidMedia) reportFailure(player_->errorString());
        });
        connect(player_, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) { emit playbackStateChanged(stateOf(state)); });
        connect(player_, &QMediaPlayer::durationChanged, this, &MediaPlayerBackend::durationChanged);
        connect(player_, &QMediaPlayer::positionChanged, this, &MediaPlayerBackend::positionChanged);
        connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& detail) {
            if (error != QMediaPlayer::NoError) reportFailure(detail);
        });
    }

    ~QtMediaPlayerBackend() override {
        // Stop the pipeline before its video sink goes.
        player_->stop();
        // Detached first, so that the player, which as a child outlives this destructor's body,
        // holds no pointer to the deleted widget. The QPointer is null if no widget was made or
        // its parent already deleted it; deleting null does nothing.
        player_->setVideoOutput(nullptr);
        delete video_.data();
    }

    void setSource(const QUrl& url) override {
        // Cleared before the new source is set, because setSource() may report a failure while it
        // runs, and clearing afterwards would let the same failure through twice.
        failureReported_ = false;
        player_->setSource(url);
    }
    QUrl source() const override { return player_->source(); }
    void play() override { player_->play(); }
    void pause() override { player_->pause(); }
    Status status() const override { return statusOf(player_->mediaStatus()); }
    PlaybackState playbackState() const override { return stateOf(player_->playbackState()); }
    qint64 duration() const override { return player_->duration(); }
    qint64 position() const override { return player_->position(); }
    void setPosition(qint64 milliseconds) override { player_->setPosition(milliseconds); }

    QWidget* videoOutput() override {
        // The widget is made at the first request, so media played without a picture needs none.
        // If a parent widget has deleted it since, the QPointer is null and a fresh one is made
        // and attached.
        if (!video_) {
            video_ = new QVideoWidget();
            player_->setVideoOutput(video_.data());
        }
        return video_.data();
    }

private:
    // An unusable source raises both an error and the invalid status: report
    // it once.
    void reportFailure(const QString& detail) {
        // The flag is cleared only by setSource(), so each source set yields at most one
        // failedToPlay, carrying the detail of whichever signal came first.
        if (failureReported_) return;
        failureReported_ = true;
        emit failedToPlay(detail);
    }

    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QPointer<QVideoWidget> video_;
    bool failureReported_ = false;
};

}  // namespace

}  // namespace folivo::platform

// The entry the reader finds by name (createMediaPlayer).
extern "C" __attribute__((visibility("default"))) folivo::platform::MediaPlayerBackend*
folivo_multimedia_make_player() {
    // Made without a parent, so the caller owns the backend.
    return new folivo::platform::QtMediaPlayerBackend();
}
