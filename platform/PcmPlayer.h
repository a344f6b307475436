// Plays synthesised speech (PcmAudio) through the desktop's default sound
// output. Without a sound output (no device, no sound server), or when the
// output fails, it reports the failure: a reading nobody can hear must not
// run on as if it were heard. Asked to be silent (tests), it keeps time
// instead: the clip "plays" silently for its length.
#pragma once

#include "platform/PcmAudio.h"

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
    // The clip cannot be heard: there is no sound output, or it could not be
    // opened or went away. Sent on a later turn of the event loop, once per
    // clip; the clip is stopped and no finished follows.
    void failed(const QString& message);

private:
    void startClock(qint64 fromMs);
    void end();
    void fail(const QString& message);

    bool silent_;
    bool active_ = false;
    bool suspended_ = false;
    PcmAudio audio_;
    // The clip's sound output while it plays; not a child of the player.
    QAudioSink* sink_ = nullptr;
    // Keeping time without a sound output.
    QTimer clock_;
    QElapsedTimer elapsed_;
    qint64 clockOffsetMs_ = 0;
    // Counts clips, so a failure reported late belongs to the clip it met.
    quint64 clip_ = 0;
};

}  // namespace folivo::platform
