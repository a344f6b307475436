// Speech playback on QAudioSink; a timer keeps time when asked to be silent.
#include "platform/PcmPlayer.h"

#include "platform/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace folivo::platform {

PcmPlayer::PcmPlayer(bool silent, QObject* parent) : QObject(parent), silent_(silent) {
    clock_.setSingleShot(true);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, [this] { end(); });
}

PcmPlayer::~PcmPlayer() {
    stop();
}

void PcmPlayer::play(const PcmAudio& audio) {
    stop();
    audio_ = audio;
    active_ = true;
    suspended_ = false;
    if (silent_ || audio_.sampleRate <= 0) {
        startClock(0);
        return;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        fail(SoundOutput::missingMessage());
        return;
    }
    QAudioFormat format;
    format.setSampleRate(audio_.sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // The sink holds the clip's bytes itself: a stopped sink is deleted on a
    // later turn of the event loop, possibly after this player is gone.
    sink_ = new QAudioSink(device, format);
    QAudioSink* sink = sink_;
    auto* clip = new QBuffer(sink);
    clip->setData(audio_.samples);
    clip->open(QIODevice::ReadOnly);
    connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
        if (sink != sink_) return;
        if (state == QAudio::IdleState) {
            end();
        } else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
            fail(QStringLiteral("The sound output went away while reading aloud."));
        }
    });
    sink->start(clip);
    if (sink_ == sink && sink->state() == QAudio::StoppedState && sink->error() != QAudio::NoError) {
        fail(QStringLiteral("The sound output could not be opened for reading aloud."));
    }
}

void PcmPlayer::fail(const QString& message) {
    stop();
    const quint64 clip = clip_;
    // Reported on a later turn: the caller may be in the middle of play().
    QTimer::singleShot(0, this, [this, clip, message] {
        if (clip == clip_ && !active_) emit failed(message);
    });
}

void PcmPlayer::startClock(qint64 fromMs) {
    clockOffsetMs_ = fromMs;
    elapsed_.start();
    clock_.start(int(std::max<qint64>(0, audio_.durationMs() - fromMs)));
}

void PcmPlayer::suspend() {
    if (!active_ || suspended_) return;
    suspended_ = true;
    if (sink_) {
        sink_->suspend();
    } else {
        clockOffsetMs_ += elapsed_.elapsed();
        clock_.stop();
    }
}

void PcmPlayer::resume() {
    if (!active_ || !suspended_) return;
    suspended_ = false;
    if (sink_) {
        sink_->resume();
    } else {
        startClock(clockOffsetMs_);
    }
}

void PcmPlayer::stop() {
    // A failure not yet reported belongs to a clip that is gone.
    ++clip_;
    active_ = false;
    suspended_ = false;
    clock_.stop();
    if (sink_) {
        QAudioSink* sink = sink_;
        sink_ = nullptr;
        sink->disconnect(this);
        sink->stop();
        // Deleted later only, never with this player: stop() may run inside
        // one of the sink's own signals, and a sink's destructor turns the
        // event loop, which may carry out that deferred deletion then (a
        // chapter screen dropped while it reads aloud: a sink deleted twice).
        sink->deleteLater();
    }
}

qint64 PcmPlayer::positionMs() const {
    if (!active_) return 0;
    if (sink_) return sink_->processedUSecs() / 1000;
    return suspended_ ? clockOffsetMs_ : clockOffsetMs_ + elapsed_.elapsed();
}

void PcmPlayer::end() {
    if (!active_) return;
    stop();
    emit finished();
}

}  // namespace folivo::platform
