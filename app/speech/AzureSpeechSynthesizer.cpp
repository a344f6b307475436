// Azure Speech requests and answers.
#include "app/speech/AzureSpeechSynthesizer.h"

#include "app/speech/SpeechKeychain.h"

#include <cmath>

namespace folivo {

namespace {

// Turns a sentence and its speech options into an SSML document, posts it to the speech service
// and hands back audio bytes or an error. The synthesize method checks region and key, builds the
// URL from the endpoint, then sends what ssml composed from the voice, its language, the rate and
// the style. Text from outside passes through the escaping here before it enters the XML. The base
// class decides when a sentence is requested and plays the result.
QString escapedXml(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Each character of the input is looked at once, so the ampersand of an inserted entity is not
    // escaped a second time.
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += QLatin1String("&gt;");
                break;
            case u'"':
                out += QLatin1String("&quot;");
                break;
            case u'\'':
                out += QLatin1String("&apos;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString styleName(SpeechEmotion emotion) {
    switch (emotion) {
        case SpeechEmotion::neutral:
            // An empty name makes ssml leave out the style element altogether.
            return {};
        case SpeechEmotion::cheerful:
            return QStringLiteral("cheerful");
        case SpeechEmotion::serious:
            return QStringLiteral("serious");
        case SpeechEmotion::gentle:
            return QStringLiteral("gentle");
        case SpeechEmotion::sad:
            return QStringLiteral("sad");
    }
    return {};
}

}  // namespace

// The key is held for the life of the engine, so one saved to the keychain later takes effect with
// a newly built engine. The HTTP client is a child of this object and is deleted with it.
AzureSpeechSynthesizer::AzureSpeechSynthesizer(QString region, CloudSpeechEndpoint endpoint,
                                               platform::AudioClipPlayerFactory players, QObject* parent)
    : CloudSpeechSynthesizer(std::move(players), parent),
      region_(std::move(region)),
      subscriptionKey_(SpeechKeychain::read(SpeechCredentialKey::azureKey)),
      endpoint_(std::move(endpoint)),
      http_(new platform::HttpClient(this)) {}

const std::vector<SpeechVoice>& AzureSpeechSynthesizer::voices() {
    static const std::vector<SpeechVoice> table{
        {"zh-CN-XiaoxiaoNeural", QString::fromUtf8("晓晓 Xiaoxiao"), "zh-CN"},
        {"zh-CN-YunxiNeural", QString::fromUtf8("云希 Yunxi"), "zh-CN"},
        {"zh-CN-XiaoyiNeural", QString::fromUtf8("晓伊 Xiaoyi"), "zh-CN"},
        {"zh-CN-YunyangNeural", QString::fromUtf8("云扬 Yunyang"), "zh-CN"},
        {"en-US-AriaNeural", "Aria", "en-US"},
        {"en-US-JennyNeural", "Jenny", "en-US"},
        {"en-US-GuyNeural", "Guy", "en-US"},
        {"ja-JP-NanamiNeural", QString::fromUtf8("Nanami 七海"), "ja-JP"},
    };
    return table;
}

QString AzureSpeechSynthesizer::rateText(double rate) {
    // A rate that is not a number reads at the normal speed.
    const double scaled = std::isfinite(rate) ? std::clamp((rate - 0.5) * 200, -1e6, 1e6) : 0.0;
    // The clamp above keeps the value well within a long, since lround has no defined result for
    // one that does not fit. A rate of 0.502 scales to 0.4 and rounds to 0.
    const long percent = std::lround(scaled);
    if (percent == 0) return QStringLiteral("0%");
    // Negative numbers bring their own minus sign, so only the plus has to be added.
    return (percent > 0 ? QStringLiteral("+") : QString()) + QString::number(percent) + u'%';
}

QString AzureSpeechSynthesizer::language(const QString& voiceId) {
    // Empty pieces are dropped, so doubled or leading dashes do not shift the result:
    // "zh-CN-YunxiNeural" gives "zh-CN", while an id without a dash has one piece and falls back.
    const QStringList pieces = voiceId.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() < 2) return QStringLiteral("en-US");
    return pieces[0] + u'-' + pieces[1];
}

QString AzureSpeechSynthesizer::ssml(const QString& text, const SpeechOptions& options) {
    // An absent and an empty voice id both select the default voice.
    const QString voice = options.voiceIdentifier && !options.voiceIdentifier->isEmpty()
                              ? *options.voiceIdentifier
                              : QString::fromLatin1(defaultVoice);
    // The two-argument arg fills both places in one pass, so a "%1" within the spoken sentence
    // stays as text; two chained calls would replace it.
    QString content = QStringLiteral("<prosody rate=\"%1\">%2</prosody>").arg(rateText(options.rate), escapedXml(text));
    const QString style = styleName(options.emotion);
    if (!style.isEmpty()) {
        // The style wraps the prosody element, which is already markup and must not be escaped
        // again.
        content = QStringLiteral("<mstts:express-as style=\"%1\">%2</mstts:express-as>").arg(style, content);
    }
    // The voice and language are attribute values: escaped like the text, so
    // a quote in a stored voice id cannot break the document.
    return QStringLiteral(
               "<speak version=\"1.0\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
               "xmlns:mstts=\"https://www.w3.org/2001/mstts\" xml:lang=\"%1\">\n<voice name=\"%2\">%3</voice>\n"
               "</speak>")
        .arg(escapedXml(language(voice)), escapedXml(voice), content);
}

void AzureSpeechSynthesizer::synthesize(const QString& segment, const SpeechOptions& options, SynthesisDone done) {
    if (region_.isEmpty() || subscriptionKey_.isEmpty()) {
        // Runs the callback before synthesize returns, so callers must be ready for an answer
        // during the call itself.
        done(SpeechSynthesisError::missingCredentials());
        return;
    }
    const std::optional<QUrl> url = endpoint_.url(QString::fromLatin1(path), region_);
    // The region is put into the host name, so one that does not form a valid host ends here and
    // nothing is sent.
    if (!url) {
        done(SpeechSynthesisError::network(QStringLiteral("invalid endpoint")));
        return;
    }
    platform::HttpClient::Request request;
    request.method = "POST";
    request.url = *url;
    request.headers = {{"Ocp-Apim-Subscription-Key", subscriptionKey_.toUtf8()},
                       {"Content-Type", "application/ssml+xml"},
                       {"X-Microsoft-OutputFormat", outputFormat},
                       {"User-Agent", "folivo"}};
    request.body = ssml(segment, options).toUtf8();
    request.timeout = endpoint_.timeout;
    request.maxBytes = endpoint_.maxBytes;
    // The callback is moved into the handler, which captures nothing of the engine. Its three
    // branches are exclusive, so one response leads to one call of done.
    http_->send(std::move(request), [done = std::move(done)](const platform::HttpClient::Response& response) {
        // Status 0 is handled as a failure without an HTTP status, and the client's own error text
        // is passed on.
        if (response.status == 0) {
            done(SpeechSynthesisError::network(response.error));
        } else if (response.status >= 200 && response.status < 300) {
            // The body is passed on unchecked, even when empty; the base class reports an error if
            // no player can be made from it.
            done(response.body);
        } else {
            done(SpeechSynthesisError::http(response.status));
        }
    });
}

}  // namespace folivo
