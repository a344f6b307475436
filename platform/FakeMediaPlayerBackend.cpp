// Media player fake for tests.
#include "platform/FakeMediaPlayerBackend.h"

namespace folivo::platform {

// Requests change plain fields and emit the matching signal before they return. Nothing advances
// by itself: a test moves the position, status and duration, or reports a failure, by calling the
// functions for it.
FakeMediaPlayerBackend::FakeMediaPlayerBackend() = default;

FakeMediaPlayerBackend::~FakeMediaPlayerBackend() {
    // A QPointer turns null when a parent widget has already deleted the output, so it is not
    // deleted twice.
    delete output_.data();
}

void FakeMediaPlayerBackend::setSource(const QUrl& url) {
    source_ = url;
    position_ = 0;
    simulateStatus(url.isEmpty() ? Status::NoMedia : Status::Loading);
}

void FakeMediaPlayerBackend::play() {
    ++playCalls;
    // Repeated calls are counted, but only a change of state is signalled.
    if (state_ == PlaybackState::Playing) return;
    state_ = PlaybackState::Playing;
    emit playbackStateChanged(state_);
}

void FakeMediaPlayerBackend::pause() {
    ++pauseCalls;
    if (state_ == PlaybackState::Paused) return;
    state_ = PlaybackState::Paused;
    emit playbackStateChanged(state_);
}

void FakeMediaPlayerBackend::setPosition(qint64 milliseconds) {
    position_ = milliseconds;
    emit positionChanged(position_);
}

QWidget* FakeMediaPlayerBackend::videoOutput() {
    if (!output_) output_ = new QWidget();
    return output_.data();
}

void FakeMediaPlayerBackend::simulateStatus(Status status) {
    status_ = status;
    emit statusChanged(status_);
}

void FakeMediaPlayerBackend::simulateDuration(qint64 milliseconds) {
    duration_ = milliseconds;
    emit durationChanged(duration_);
}

void FakeMediaPlayerBackend::simulateFailure(const QString& detail) {
    state_ = PlaybackState::Stopped;
    emit failedToPlay(detail);
}

}  // namespace folivo::platform
