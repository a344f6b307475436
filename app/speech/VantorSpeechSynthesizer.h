// Read-aloud through the Vantor speech service: each sentence is posted as
// JSON to the service's text-to-speech gateway ("/stream/v1/tts") with a
// short-lived access token, and comes back as MP3. The token comes from the
// service's token endpoint, asked with a query signed by HMAC-SHA1 over its
// canonical form; it is kept and reused while it has more than a minute to
// live, and one token request in flight serves every sentence that needs it.
// The access key pair is read from the keychain once, when the engine is
// built.
#pragma once

#include "app/speech/CloudSpeechEndpoint.h"
#include "app/speech/CloudSpeechSynthesizer.h"
#include "platform/HttpClient.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace folivo {

class VantorSpeechSynthesizer final : public CloudSpeechSynthesizer {
    Q_OBJECT
public:
    struct Endpoints {
        CloudSpeechEndpoint gateway;
        CloudSpeechEndpoint token;
    };
    // Seconds since 1970 and fresh signature nonces; tests fix them.
    struct Sources {
        std::function<double()> now;
        std::function<QString()> nonce;
    };
    using TokenResult = std::variant<QString, SpeechSynthesisError>;

    static constexpr const char* path = "/stream/v1/tts";

    VantorSpeechSynthesizer(QString appKey, Endpoints endpoints,
                            platform::AudioClipPlayerFactory players = platform::createAudioClipPlayer,
                            Sources sources = {}, QObject* parent = nullptr);

    // The fixed voice table, shared by every engine; the first is the
    // default voice.
    static const std::vector<SpeechVoice>& voices();
    std::vector<SpeechVoice> availableVoices() override { return voices(); }
    void synthesize(const QString& segment, const SpeechOptions& options, SynthesisDone done) override;

    // (rate - 0.5) * 1000, rounded half away from zero, within -500 to 500.
    static int speechRate(double rate);
    // The text sent: unchanged for neutral, else the emotion markup around
    // the escaped text.
    static QString text(const QString& segment, SpeechEmotion emotion);

    // A token valid for more than 60 seconds: the cached one, or a new one
    // (one request at a time; callers meanwhile wait for it).
    void accessToken(std::function<void(TokenResult)> done);

    // The signing steps, for the token query.
    // Percent-encodes all but the ASCII unreserved characters (letters,
    // digits, "-", "_", ".", "~"), upper-case hexadecimal over UTF-8.
    static QByteArray percentEncoded(const QString& text);
    // Names sorted, "name=value" pairs joined with "&", both encoded.
    static QByteArray canonicalQuery(const std::map<QString, QString>& parameters);
    // "GET&%2F&" and the canonical query encoded once more.
    static QByteArray stringToSign(const QByteArray& canonicalQuery);
    // Base64 of HMAC-SHA1 keyed with the secret and "&".
    static QString signature(const QByteArray& stringToSign, const QString& secret);
    // The parameters of a token request before it is signed.
    std::map<QString, QString> tokenParameters(double now, const QString& nonce) const;

    const QString& cachedToken() const { return cachedToken_; }
    double tokenExpireEpoch() const { return tokenExpireEpoch_; }

private:
    void fetchToken();
    void finishTokenFetch(TokenResult result, double expiry);
    double now() const;

    QString appKey_;
    QString accessKeyId_;
    QString accessKeySecret_;
    QString cachedToken_;
    double tokenExpireEpoch_ = 0;
    Endpoints endpoints_;
    Sources sources_;
    platform::HttpClient* http_;
    // Callers waiting for the token request in flight.
    std::vector<std::function<void(TokenResult)>> tokenWaiters_;
    bool fetchingToken_ = false;
};

}  // namespace folivo
