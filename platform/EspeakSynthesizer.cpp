// eSpeak NG on a worker thread. Every library call happens on that thread;
// callers wait for quick answers (voices) and get synthesised audio back
// through a queued call.
#include "platform/EspeakSynthesizer.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <espeak-ng/speak_lib.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

namespace folivo::platform {

namespace {

// Library state, touched on the worker thread only.
struct Library {
    // Set before the single attempt to load the library. After a failure sampleRate stays 0, which
    // is how later calls of load() know.
    bool tried = false;
    int sampleRate = 0;
    std::vector<SpeechBackend::Voice> voices;
    QString currentVoice;
    // Where collect() puts the audio; set only while synthesizeHere() has a text in hand.
    PcmAudio* output = nullptr;
};

Library& library() {
    static Library state;
    return state;
}

// Called by eSpeak with each block of 16-bit samples, hence two bytes per sample, and with a null
// block at the end. Returning 1 stops the synthesis, 0 lets it go on.
int collect(short* samples, int count, espeak_EVENT* events) {
    PcmAudio* output = library().output;
    if (!output) return 1;
    if (samples && count > 0) output->samples.append(reinterpret_cast<const char*>(samples), qsizetype(count) * 2);
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        // Positions are in milliseconds from the start of this text's audio.
        if (event->type == espeakEVENT_WORD) output->wordStartsMs.push_back(event->audio_position);
    }
    return 0;
}

bool load() {
    Library& lib = library();
    if (lib.tried) return lib.sampleRate > 0;
    lib.tried = true;
    // In this mode eSpeak plays nothing and hands the samples to the callback. The result is the
    // sample rate, or negative on failure. Without the last flag the library would end the whole
    // process when its data is missing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        logLine(QStringLiteral("The system voice is unavailable: eSpeak NG could not be loaded."));
        return false;
    }
    lib.sampleRate = rate;
    espeak_SetSynthCallback(collect);
    for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
        const espeak_VOICE& v = **voice;
        // "languages" is a list of (priority byte, text) pairs; the first is
        // the voice's own language.
        const QString language = v.languages && v.languages[0] ? QString::fromUtf8(v.languages + 1) : QString();
        QString name = QString::fromUtf8(v.name ? v.name : "");
        name.replace(u'_', u' ');
        lib.voices.push_back(
            {EspeakSynthesizer::voicePrefix + QString::fromUtf8(v.identifier ? v.identifier : ""), name, language});
    }
    return true;
}

// Worker thread only. If the library cannot be loaded, the audio comes back empty.
PcmAudio synthesizeHere(const QString& text, const QString& voiceId, int wordsPerMinute) {
    PcmAudio audio;
    if (!load()) return audio;
    Library& lib = library();
    audio.sampleRate = lib.sampleRate;
    const QString identifier = voiceId.startsWith(EspeakSynthesizer::voicePrefix)
                                   ? voiceId.mid(EspeakSynthesizer::voicePrefix.size())
                                   : QString();
    // The voice is set only when it changes. After a fallback currentVoice is empty, so the next
    // request tries its own voice again.
    if (identifier != lib.currentVoice || lib.currentVoice.isEmpty()) {
        if (identifier.isEmpty() || espeak_SetVoiceByName(identifier.toUtf8().constData()) != EE_OK) {
            // The default voice of the library.
            espeak_SetVoiceByName("en");
            lib.currentVoice.clear();
        } else {
            lib.currentVoice = identifier;
        }
    }
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    const QByteArray utf8 = text.toUtf8();
    lib.output = &audio;
    // The size includes the terminating zero that QByteArray keeps after its data.
    espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    espeak_Synchronize();
    // The audio is a local object, so the callback must not keep a pointer to it.
    lib.output = nullptr;
    return audio;
}

}  // namespace

const QString EspeakSynthesizer::voicePrefix = QStringLiteral("espeak-ng:");

EspeakSynthesizer& EspeakSynthesizer::shared() {
    // Never deleted, so it stays usable while static objects are destroyed.
    static EspeakSynthesizer* instance = new EspeakSynthesizer();
    return *instance;
}

EspeakSynthesizer::EspeakSynthesizer() {
    // Static because qAddPostRoutine takes a plain function, whose lambda cannot capture the
    // thread.
    static QThread* thread = new QThread();
    thread->setObjectName(QStringLiteral("espeak"));
    // Made without a parent, since Qt does not move an object with a parent to another thread.
    worker_ = new QObject();
    worker_->moveToThread(thread);
    thread->start();
    // Ended with the application object, which a running thread must not
    // outlive.
    qAddPostRoutine([] {
        thread->quit();
        thread->wait();
    });
}

namespace {

// Blocks the caller until the worker has run the call. Never use it on the worker thread itself:
// it would wait for a call that cannot begin.
template <class T>
T runOn(QObject* worker, std::function<T()> call) {
    // Shared with the queued call, so the promise lives until set_value has returned, even if the
    // caller has already woken.
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    QMetaObject::invokeMethod(
        worker, [call, promise] { promise->set_value(call()); }, Qt::QueuedConnection);
    return future.get();
}

}  // namespace

bool EspeakSynthesizer::isAvailable() {
    return runOn<bool>(worker_, [] { return load(); });
}

std::vector<SpeechBackend::Voice> EspeakSynthesizer::voices() {
    return runOn<std::vector<SpeechBackend::Voice>>(worker_, [] {
        // After a failed load the list is simply empty.
        load();
        return library().voices;
    });
}

// For de_AT this tries "de-at", then the first voice whose language begins with "de-", then plain
// "de", then the same for "en-us". Failing all, it takes the first voice installed, or an empty id
// when there is none.
QString EspeakSynthesizer::defaultVoiceId(const QLocale& locale) {
    const std::vector<SpeechBackend::Voice> all = voices();
    const QString full = locale.name().toLower().replace(u'_', u'-');
    const QString language = full.section(u'-', 0, 0);
    const auto find = [&](auto matches) -> std::optional<QString> {
        const auto found = std::find_if(all.begin(), all.end(), matches);
        if (found == all.end()) return std::nullopt;
        return found->id;
    };
    for (const QString& wanted : {full, language, QStringLiteral("en-us")}) {
        if (auto id = find([&](const SpeechBackend::Voice& v) { return v.language == wanted; })) return *id;
        // A voice of the language for another country.
        const QString prefix = wanted.section(u'-', 0, 0) + u'-';
        // The hyphen in the prefix keeps a language from matching a longer code that merely begins
        // with the same letters.
        if (auto id = find([&](const SpeechBackend::Voice& v) { return v.language.startsWith(prefix); })) return *id;
    }
    return all.empty() ? QString() : all.front().id;
}

int EspeakSynthesizer::wordsPerMinute(double rate) {
    // std::clamp lets a NaN through, and rounding it would give no meaningful number; infinities
    // get the normal speed as well.
    if (!std::isfinite(rate)) rate = 0.5;
    const double wpm = normalWordsPerMinute * std::exp2(4.0 * (rate - 0.5));
    // Rate 0.75 gives 350 and 0.25 gives 88 (87.5 rounded); 1.0 would give 700 and is held at 450.
    // Clamping comes first, so the rounded value fits an int.
    return int(std::lround(std::clamp(wpm, double(minimumWordsPerMinute), double(maximumWordsPerMinute))));
}

void EspeakSynthesizer::synthesize(const QString& text, const QString& voiceId, int wordsPerMinute, QObject* context,
                                   std::function<void(PcmAudio)> done) {
    QPointer<QObject> receiver(context);
    // Requests queue up on the worker and run one at a time, in the order they were posted.
    QMetaObject::invokeMethod(
        worker_,
        [text, voiceId, wordsPerMinute, receiver, done = std::move(done)]() mutable {
            PcmAudio audio = synthesizeHere(text, voiceId, wordsPerMinute);
            // Handed over through the application object, which outlives the
            // receiver: whether the receiver still exists is asked on its own
            // thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [receiver, done = std::move(done), audio = std::move(audio)]() mutable {
                    if (receiver) done(std::move(audio));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// Also waits for the requests already queued before it.
PcmAudio EspeakSynthesizer::synthesizeNow(const QString& text, const QString& voiceId, int wordsPerMinute) {
    return runOn<PcmAudio>(worker_, [=] { return synthesizeHere(text, voiceId, wordsPerMinute); });
}

}  // namespace folivo::platform
