// Plays synthesised speech (PcmAudio) through the desktop's default sound
// output. Without a sound output (no device, no sound server) or when asked
// to be silent, it keeps time instead: the clip "plays" silently for its
// length, so a reading still moves on sentence by sentence.
#pragma once

#include "platform/PcmAudio.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QAudioSink;

namespace folivo::platform {

class PcmPlayer : public QObject {
    Q_OBJECT
public:
    explicit PcmPlayer(bool silent, QObject* parent = nullptr);
    ~PcmPlayer() override;

    // Replaces the clip playing, if any, and starts this one.
    void play(const PcmAudio& audio);
    void suspend();
    void resume();
    // Silences the clip at once; no signal follows.
    void stop();

    // A clip is started and has not ended or been stopped.
    bool isActive() const { return active_; }
    bool isSuspended() const { return suspended_; }
    // Milliseconds of the clip played so far.
    qint64 positionMs() const;
    // Whether the clip plays through a sound output (false: keeping time).
    bool isAudible() const { return sink_ != nullptr; }

signals:
    // The clip has been played to its end.
    void finished();

private:
    void startClock(qint64 fromMs);
    void end();

    bool silent_;
    bool active_ = false;
    bool suspended_ = false;
    PcmAudio audio_;
    QBuffer buffer_;
    QAudioSink* sink_ = nullptr;
    // Keeping time without a sound output.
    QTimer clock_;
    QElapsedTimer elapsed_;
    qint64 clockOffsetMs_ = 0;
};

}  // namespace folivo::platform
