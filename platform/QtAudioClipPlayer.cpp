// Clips through QMediaPlayer. Qt 6.4's GStreamer backend cannot read from a
// memory device, so each clip is written to a private temporary file that
// lives as long as its player.
#include "platform/AudioClipPlayer.h"

#include "platform/SoundOutput.h"

#include <QAudioOutput>
#include <QDir>
#include <QMediaPlayer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace folivo::platform {

namespace {

class QtAudioClipPlayer final : public AudioClipPlayer {
public:
    explicit QtAudioClipPlayer(const QByteArray& encodedAudio) {
        if (encodedAudio.isEmpty()) {
            fail(QStringLiteral("The audio is empty."));
            return;
        }
        // Without a sound output the player would play to the end unheard.
        if (!SoundOutput::isAvailable()) {
            fail(SoundOutput::missingMessage());
            return;
        }
        file_.setFileTemplate(QDir::tempPath() + QStringLiteral("/folivo-speech-XXXXXX.mp3"));
        if (!file_.open() || file_.write(encodedAudio) != encodedAudio.size() || !file_.flush()) {
            fail(QStringLiteral("The audio could not be written to a temporary file: ") + file_.errorString());
            return;
        }
        player_ = new QMediaPlayer(this);
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
        connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && !done_) {
                done_ = true;
                emit finished();
            } else if (status == QMediaPlayer::InvalidMedia) {
                fail(player_->errorString());
            }
        });
        connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& detail) {
            if (error != QMediaPlayer::NoError) fail(detail);
        });
        player_->setSource(QUrl::fromLocalFile(file_.fileName()));
    }

    ~QtAudioClipPlayer() override {
        if (player_) player_->stop();
    }

    void play() override {
        if (player_ && !done_) player_->play();
    }
    void pause() override {
        if (player_ && !done_) player_->pause();
    }
    void stop() override {
        done_ = true;
        if (player_) player_->stop();
    }

private:
    // Reported once, after the caller had the chance to connect.
    void fail(QString detail) {
        if (done_) return;
        done_ = true;
        if (detail.isEmpty()) detail = QStringLiteral("The audio could not be played.");
        QTimer::singleShot(0, this, [this, detail] { emit failed(detail); });
        if (player_) player_->stop();
    }

    QTemporaryFile file_;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    bool done_ = false;
};

}  // namespace

}  // namespace folivo::platform

// The entry the reader finds by name (createAudioClipPlayer).
extern "C" __attribute__((visibility("default"))) folivo::platform::AudioClipPlayer* folivo_multimedia_make_clip_player(
    const QByteArray& encodedAudio) {
    return new folivo::platform::QtAudioClipPlayer(encodedAudio);
}
