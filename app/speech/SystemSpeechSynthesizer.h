// The engine of the system voice: speaks offline, without credentials, by
// queuing one utterance per string on a speech backend of the desktop and
// mapping the backend's reports back to string indexes. Its voices are those
// of eSpeak NG and, where the desktop's text-to-speech service is ready, of
// that service; the voice chosen decides which backend speaks.
#pragma once

#include "app/speech/SpeechSynthesizing.h"
#include "platform/SpeechBackend.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace folivo {

class SystemSpeechSynthesizer final : public QObject, public SpeechSynthesizing {
    Q_OBJECT
public:
    // Over the desktop's backends, made when first needed.
    explicit SystemSpeechSynthesizer(QObject* parent = nullptr);
    // Over the given backends; the first speaks every voice that no other
    // owns, and the default voice.
    explicit SystemSpeechSynthesizer(std::vector<std::unique_ptr<platform::SpeechBackend>> backends,
                                     QObject* parent = nullptr);
    ~SystemSpeechSynthesizer() override;

    bool supportsEmotion() const override { return false; }
    // Every voice of every backend, sorted by language code and then by name
    // (plain comparisons of code points: capitals first).
    std::vector<SpeechVoice> availableVoices() override;
    void speak(const QStringList& segments, const SpeechOptions& options) override;
    void pause() override;
    void resume() override;
    void stop() override;

    // The backend's utterance rate for the settings' rate: the rate itself,
    // 0 for 0 or less, 1 for more than 1.
    static double utteranceRate(double rate);

private:
    void ensureBackends();
    void adopt(std::vector<std::unique_ptr<platform::SpeechBackend>> backends);
    void connectBackend(platform::SpeechBackend* backend);
    void started(quint64 utterance);
    void finished(quint64 utterance);

    std::vector<platform::SpeechBackend*> backends_;
    std::function<std::vector<std::unique_ptr<platform::SpeechBackend>>()> makeBackends_;
    platform::SpeechBackend* active_ = nullptr;
    std::map<quint64, int> indexByUtterance_;
    int totalCount_ = 0;
    int finishedCount_ = 0;
};

}  // namespace folivo
