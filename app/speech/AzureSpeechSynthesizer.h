// Read-aloud through the Azure Speech text-to-speech REST service: each
// sentence goes out as an SSML document with the voice, speaking rate and
// style, to the service of the configured region, and comes back as MP3. The
// subscription key is read from the keychain once, when the engine is built.
#pragma once

#include "app/speech/CloudSpeechEndpoint.h"
#include "app/speech/CloudSpeechSynthesizer.h"
#include "platform/HttpClient.h"

namespace folivo {

class AzureSpeechSynthesizer final : public CloudSpeechSynthesizer {
    Q_OBJECT
public:
    static constexpr const char* defaultVoice = "zh-CN-XiaoxiaoNeural";
    static constexpr const char* outputFormat = "audio-24khz-48kbitrate-mono-mp3";
    static constexpr const char* path = "/cognitiveservices/v1";

    // `endpoint.host` holds "{region}" where the region goes.
    AzureSpeechSynthesizer(QString region, CloudSpeechEndpoint endpoint,
                           platform::AudioClipPlayerFactory players = platform::createAudioClipPlayer,
                           QObject* parent = nullptr);

    // The fixed voice table, shared by every engine.
    static const std::vector<SpeechVoice>& voices();
    std::vector<SpeechVoice> availableVoices() override { return voices(); }
    void synthesize(const QString& segment, const SpeechOptions& options, SynthesisDone done) override;

    // The SSML document of one sentence.
    static QString ssml(const QString& text, const SpeechOptions& options);
    // "0%", "+20%", "-40%": (rate - 0.5) * 200, rounded half away from zero.
    static QString rateText(double rate);
    // The language of a voice id: its first two dash-separated pieces, or
    // "en-US" when it has fewer.
    static QString language(const QString& voiceId);

    const QString& region() const { return region_; }

private:
    QString region_;
    QString subscriptionKey_;
    CloudSpeechEndpoint endpoint_;
    platform::HttpClient* http_;
};

}  // namespace folivo
