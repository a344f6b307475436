// Qt's text-to-speech service on its own thread.
#include "platform/QtTextToSpeechBackend.h"

#include "platform/EspeakSpeechBackend.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace folivo::platform {

namespace {

// Ten seconds for the voice probe to reach a first state change, after which its service object is
// dropped.
constexpr int kReadyLimitMs = 10000;
// Ten seconds for an utterance to start, counted from its hand-over to the service thread.
constexpr int kStartLimitMs = 10000;

// The service's thread. It is never waited for: a service that blocks keeps
// its thread to the end of the process.
QObject* serviceWorker() {
    static QObject* worker = [] {
        auto* thread = new QThread();
        thread->setObjectName(QStringLiteral("text-to-speech"));
        auto* object = new QObject();
        object->moveToThread(thread);
        thread->start();
        // Runs as the application object is destroyed. The thread is asked to quit and given at
        // most one second, so a blocked service can't hold up the exit for longer.
        qAddPostRoutine([] {
            QThread* running = serviceWorker()->thread();
            running->quit();
            running->wait(1000);
        });
        return object;
    }();
    return worker;
}

// Result of the one voice search, shared between threads. The mutex guards started and voices;
// ready is atomic, so isReady() can read it without the lock.
struct Probe {
    std::mutex mutex;
    bool started = false;
    std::atomic<bool> ready{false};
    std::vector<SpeechBackend::Voice> voices;
};

Probe& probe() {
    static Probe state;
    return state;
}

// Starts the search for voices once per process and returns at once. The work runs on the service
// thread with a QTextToSpeech of its own, separate from those that speak.
void startProbe() {
    Probe& p = probe();
    {
        const std::lock_guard lock(p.mutex);
        if (p.started) return;
        p.started = true;
    }
    QMetaObject::invokeMethod(
        serviceWorker(),
        [] {
            // Without an engine ready stays false, and no voices are offered.
            if (QTextToSpeech::availableEngines().isEmpty()) return;
            auto* speech = new QTextToSpeech(serviceWorker());
            auto finish = [speech] {
                if (speech->state() != QTextToSpeech::Ready) return;
                std::vector<SpeechBackend::Voice> voices;
                for (const QVoice& voice : speech->availableVoices()) {
                    voices.push_back(
                        {QtTextToSpeechBackend::voicePrefix + voice.name(), voice.name(), voice.locale().bcp47Name()});
                }
                Probe& p = probe();
                const std::lock_guard lock(p.mutex);
                p.voices = std::move(voices);
                // Set after the voices are stored, so a reader that sees ready finds the list
                // filled.
                p.ready = true;
            };
            if (speech->state() == QTextToSpeech::Ready) {
                finish();
                speech->deleteLater();
                return;
            }
            // The first state change settles the probe: Ready stores the voices, another state
            // stores nothing, and the object goes either way.
            QObject::connect(speech, &QTextToSpeech::stateChanged, speech, [speech, finish] {
                finish();
                speech->deleteLater();
            });
            // The service object is the timer's context, so the timer lapses if that object is
            // deleted first.
            QTimer::singleShot(kReadyLimitMs, speech, [speech] { speech->deleteLater(); });
        },
        Qt::QueuedConnection);
}

}  // namespace

const QString QtTextToSpeechBackend::voicePrefix = QStringLiteral("qt-tts:");

// One service object per backend, living on the service thread.
struct QtTextToSpeechBackend::Engine {
    // Null until the first utterance. Used only in calls run on the service thread, so it needs no
    // lock.
    QTextToSpeech* speech = nullptr;
};

// Never waits: it starts the probe if need be and answers false until the voices are in.
bool QtTextToSpeechBackend::isReady() {
    startProbe();
    return probe().ready;
}

std::vector<SpeechBackend::Voice> QtTextToSpeechBackend::readyVoices() {
    if (!isReady()) return {};
    Probe& p = probe();
    const std::lock_guard lock(p.mutex);
    return p.voices;
}

bool QtTextToSpeechBackend::ownsVoice(const QString& voiceId) const {
    // Ids without the prefix are turned down before readyVoices() would start the probe.
    if (!voiceId.startsWith(voicePrefix)) return false;
    const std::vector<Voice> voices = readyVoices();
    return std::any_of(voices.begin(), voices.end(), [&](const Voice& voice) { return voice.id == voiceId; });
}

QtTextToSpeechBackend::QtTextToSpeechBackend(QObject* parent)
    : SpeechBackend(parent), engine_(std::make_shared<Engine>()) {
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        logLine(QStringLiteral("The text-to-speech service did not start speaking; it is no longer used."));
        // The flag is shared, so every backend now offers no voices, while broken_ sends this
        // one's remaining utterances down the quiet path in sayNext().
        probe().ready = false;
        broken_ = true;
        // The utterance counts as spoken so the reading does not stall.
        onState(generation_, int(QTextToSpeech::Speaking));
        // If a listener called stopAll() on the start signal, speaking_ is 0 and this second
        // report is ignored.
        onState(generation_, int(QTextToSpeech::Ready));
    });
}

QtTextToSpeechBackend::~QtTextToSpeechBackend() {
    // A backend that never spoke made no service object (nor the thread).
    if (!spoke_) return;
    // The queued call holds its own reference, so the Engine outlives this backend until the
    // service thread has cleaned it up.
    std::shared_ptr<Engine> engine = engine_;
    QMetaObject::invokeMethod(
        serviceWorker(),
        [engine] {
            if (engine->speech) {
                engine->speech->stop();
                engine->speech->deleteLater();
            }
        },
        Qt::QueuedConnection);
}

quint64 QtTextToSpeechBackend::enqueue(const QString& text, const QString& voiceId, double rate) {
    // An id such as "qt-tts:Anna" is cut to "Anna", the name the service knows. An id not owned
    // here leaves the name empty.
    queue_.push_back({++serial_, text, ownsVoice(voiceId) ? voiceId.mid(voicePrefix.size()) : QString(), rate});
    // sayNext() only posts work and emits nothing itself, so the caller has the returned id before
    // any signal about it.
    if (!speaking_ && !paused_) sayNext();
    return serial_;
}

// Hands the front utterance to the service thread. It stays in the queue until onState() sees it
// finish. Rates are scaled and clamped: 0.75 gives 0.5, and 1.5 would give 2.0, cut to 1.0.
void QtTextToSpeechBackend::sayNext() {
    if (queue_.empty()) return;
    const Utterance next = queue_.front();
    speaking_ = next.id;
    started_ = false;
    // The rate rule: the utterance rate 0.5 is the service's normal speed 0,
    // 0 and 1 its slowest and fastest (-1 and 1).
    const double rate = std::clamp((next.rate - 0.5) * 2.0, -1.0, 1.0);
    const quint64 generation = generation_;
    if (broken_) {
        // A service that stopped speaking: the rest of the reading passes
        // quietly instead of stalling.
        QTimer::singleShot(0, this, [this, generation] {
            onState(generation, int(QTextToSpeech::Speaking));
            onState(generation, int(QTextToSpeech::Ready));
        });
        return;
    }
    QPointer<QtTextToSpeechBackend> self(this);
    std::shared_ptr<Engine> engine = engine_;
    spoke_ = true;
    // Started before the call is posted, so time spent waiting on a blocked service thread counts
    // as well.
    watchdog_.start(kStartLimitMs);
    QMetaObject::invokeMethod(
        serviceWorker(),
        [engine, next, rate, generation, self] {
            if (!engine->speech) engine->speech = new QTextToSpeech(serviceWorker());
            QTextToSpeech* speech = engine->speech;
            // Drops the previous utterance's connection; otherwise handlers would pile up and
            // report states under an old generation too.
            QObject::disconnect(speech, &QTextToSpeech::stateChanged, nullptr, nullptr);
            QObject::connect(speech, &QTextToSpeech::stateChanged, speech,
                             [self, generation](QTextToSpeech::State state) {
                                 // States arise on the service thread and are posted to the
                                 // application's thread. The QPointer is tested only there, and a
                                 // backend deleted in the meantime is skipped.
                                 QMetaObject::invokeMethod(
                                     QCoreApplication::instance(),
                                     [self, generation, state] {
                                         if (self) self->onState(generation, int(state));
                                     },
                                     Qt::QueuedConnection);
                             });
            for (const QVoice& voice : speech->availableVoices()) {
                if (voice.name() == next.voiceName) {
                    speech->setVoice(voice);
                    break;
                }
            }
            speech->setRate(rate);
            speech->say(next.text);
        },
        Qt::QueuedConnection);
}

// Turns service states into signals, one start and one finish per utterance. Reports from before a
// stopAll(), or with nothing being spoken, are dropped.
void QtTextToSpeechBackend::onState(quint64 generation, int state) {
    if (generation != generation_ || !speaking_) return;
    const quint64 id = speaking_;
    if (state == QTextToSpeech::Speaking && !started_) {
        started_ = true;
        watchdog_.stop();
        emit utteranceStarted(id);
        return;
    }
    // started_ is required because a service may report Ready while it is still being set up,
    // before any speech; that must not end the utterance.
    if ((state == QTextToSpeech::Ready || state == QTextToSpeech::Error) && started_) {
        speaking_ = 0;
        if (!queue_.empty() && queue_.front().id == id) queue_.pop_front();
        emit utteranceFinished(id);
        // A listener may have called stopAll() on the signal just sent; this old run must then not
        // start anything.
        if (generation != generation_) return;
        if (!paused_) sayNext();
    }
}

void QtTextToSpeechBackend::pauseAtWordEnd() {
    // Set even when nothing has been spoken, so that enqueue() and onState() hold back the next
    // utterance.
    paused_ = true;
    if (!spoke_) return;
    std::shared_ptr<Engine> engine = engine_;
    QMetaObject::invokeMethod(
        serviceWorker(),
        [engine] {
            if (engine->speech) engine->speech->pause(QTextToSpeech::BoundaryHint::Word);
        },
        Qt::QueuedConnection);
}

void QtTextToSpeechBackend::resume() {
    if (!paused_) return;
    paused_ = false;
    // Paused between utterances, there is nothing for the service to continue, so the next one in
    // the queue starts instead.
    if (!speaking_) {
        sayNext();
        return;
    }
    std::shared_ptr<Engine> engine = engine_;
    QMetaObject::invokeMethod(
        serviceWorker(),
        [engine] {
            if (engine->speech) engine->speech->resume();
        },
        Qt::QueuedConnection);
}

void QtTextToSpeechBackend::stopAll() {
    // Makes reports already on their way stale: one carrying generation 3 is ignored once this is
    // 4. Dropped utterances get no finished signal.
    ++generation_;
    queue_.clear();
    speaking_ = 0;
    paused_ = false;
    watchdog_.stop();
    if (!spoke_) return;
    std::shared_ptr<Engine> engine = engine_;
    QMetaObject::invokeMethod(
        serviceWorker(),
        [engine] {
            if (engine->speech) engine->speech->stop();
        },
        Qt::QueuedConnection);
}

}  // namespace folivo::platform

// The entry the reader finds by name (createDesktopSpeechBackends).
extern "C" __attribute__((visibility("default"))) void folivo_multimedia_make_speech_backends(
    std::vector<std::unique_ptr<folivo::platform::SpeechBackend>>& backends) {
    // Both are appended after whatever the caller's list holds, eSpeak ahead of Qt. Building the
    // Qt backend creates no QTextToSpeech; that waits for the first utterance.
    backends.push_back(std::make_unique<folivo::platform::EspeakSpeechBackend>());
    backends.push_back(std::make_unique<folivo::platform::QtTextToSpeechBackend>());
}
