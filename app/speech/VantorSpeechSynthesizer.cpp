// Vantor speech requests, token requests and their signature.
#include "app/speech/VantorSpeechSynthesizer.h"

#include "app/speech/SpeechKeychain.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace folivo {

namespace {

// The reuse margin of a token, and the life given to one whose answer names
// no expiry.
constexpr double kTokenMargin = 60;
constexpr double kDefaultTokenLife = 3600;
// Caps only the token answer, through the request's maxBytes; speech answers use the gateway's own
// limit.
constexpr qint64 kMaxTokenAnswer = 64 * 1024;

QString escapedXml(const QString& text) {
    QString out = text;
    // The ampersand has to go first: "a<b" becomes "a&lt;b", while replacing it last would turn
    // that into "a&amp;lt;b".
    out.replace(u'&', QLatin1String("&amp;"));
    out.replace(u'<', QLatin1String("&lt;"));
    out.replace(u'>', QLatin1String("&gt;"));
    out.replace(u'"', QLatin1String("&quot;"));
    out.replace(u'\'', QLatin1String("&apos;"));
    return out;
}

QString category(SpeechEmotion emotion) {
    switch (emotion) {
        case SpeechEmotion::neutral:
            // An empty name tells text() to send the sentence without markup.
            return {};
        case SpeechEmotion::cheerful:
            return QStringLiteral("happy");
        case SpeechEmotion::serious:
            return QStringLiteral("serious");
        case SpeechEmotion::gentle:
            return QStringLiteral("gentle");
        case SpeechEmotion::sad:
            return QStringLiteral("sad");
    }
    // Reached only by a value outside the enumerators, which then reads as neutral.
    return {};
}

}  // namespace

// Missing credentials do not fail here: the strings stay empty and synthesize() reports them for
// each sentence.
VantorSpeechSynthesizer::VantorSpeechSynthesizer(QString appKey, Endpoints endpoints,
                                                 platform::AudioClipPlayerFactory players, Sources sources,
                                                 QObject* parent)
    : CloudSpeechSynthesizer(std::move(players), parent),
      appKey_(std::move(appKey)),
      accessKeyId_(SpeechKeychain::read(SpeechCredentialKey::vantorAccessKeyId)),
      accessKeySecret_(SpeechKeychain::read(SpeechCredentialKey::vantorAccessKeySecret)),
      endpoints_(std::move(endpoints)),
      sources_(std::move(sources)),
      http_(new platform::HttpClient(this)) {
    // Each source is filled in on its own, so a caller may fix the clock and still get random
    // nonces. Milliseconds are divided by 1000.0 to keep the fraction of a second.
    if (!sources_.now) {
        sources_.now = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    }
    if (!sources_.nonce) {
        // A signature nonce must not be guessable: the system's random UUID.
        sources_.nonce = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
    }
}

const std::vector<SpeechVoice>& VantorSpeechSynthesizer::voices() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order matters, because synthesize() takes the first entry when no voice is
    // chosen.
    static const std::vector<SpeechVoice> table{
        {"xiaomei_emo", QString::fromUtf8("晓美 Xiaomei (multi-emotion)"), "zh-CN"},
        {"xiaoyu_emo", QString::fromUtf8("晓宇 Xiaoyu (multi-emotion)"), "zh-CN"},
        {"xiaoze_emo", QString::fromUtf8("晓泽 Xiaoze (multi-emotion)"), "zh-CN"},
        {"xiaotong_emo", QString::fromUtf8("晓彤 Xiaotong (multi-emotion, child)"), "zh-CN"},
        {"xiaoyun", QString::fromUtf8("晓云 Xiaoyun (general)"), "zh-CN"},
        {"xiaogang", QString::fromUtf8("晓刚 Xiaogang (general)"), "zh-CN"},
    };
    return table;
}

double VantorSpeechSynthesizer::now() const {
    return sources_.now();
}

int VantorSpeechSynthesizer::speechRate(double rate) {
    // A rate that is not a number reads at the normal speed.
    if (!std::isfinite(rate)) return 0;
    // 0.5 is the normal speed: 0.5 gives 0, 0.75 gives 250, and 2.0 would give 1500 but is held at
    // 500. Clamping before the cast keeps the value within the range of int.
    return int(std::clamp(std::round((rate - 0.5) * 1000), -500.0, 500.0));
}

QString VantorSpeechSynthesizer::text(const QString& segment, SpeechEmotion emotion) {
    const QString name = category(emotion);
    if (name.isEmpty()) return segment;
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a sentence that itself contains "%2" could have that part replaced.
    return QStringLiteral("<speak><emotion category=\"%1\" intensity=\"1.0\">%2</emotion></speak>")
        .arg(name, escapedXml(segment));
}

// Gets a token first, then posts the sentence with it. The callback may run before this method
// returns, for example when credentials are missing, and it is dropped without a call if the
// engine is gone by the time the token arrives.
void VantorSpeechSynthesizer::synthesize(const QString& segment, const SpeechOptions& options, SynthesisDone done) {
    if (appKey_.isEmpty() || accessKeyId_.isEmpty() || accessKeySecret_.isEmpty()) {
        done(SpeechSynthesisError::missingCredentials());
        return;
    }
    // Several waiting sentences are answered in one loop, and one of their callbacks may delete
    // the engine; the guarded pointer lets the later ones notice.
    QPointer<VantorSpeechSynthesizer> self(this);
    accessToken([self, segment, options, done = std::move(done)](TokenResult token) {
        if (!self) return;
        if (auto* error = std::get_if<SpeechSynthesisError>(&token)) {
            done(*error);
            return;
        }
        const std::optional<QUrl> url = self->endpoints_.gateway.url(QString::fromLatin1(path));
        if (!url) {
            done(SpeechSynthesisError::network(QStringLiteral("invalid endpoint")));
            return;
        }
        // An unset or empty identifier means the default voice; any other is sent as it is,
        // without a look in the table.
        const QString voice = options.voiceIdentifier && !options.voiceIdentifier->isEmpty() ? *options.voiceIdentifier
                                                                                             : voices().front().id;
        QJsonObject body{
            {"appkey", self->appKey_},
            {"token", std::get<QString>(token)},
            {"text", text(segment, options.emotion)},
            {"format", "mp3"},
            {"sample_rate", 16000},
            {"voice", voice},
            {"speech_rate", speechRate(options.rate)},
            {"enable_subtitle", false},
        };
        platform::HttpClient::Request request;
        request.method = "POST";
        request.url = *url;
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        request.timeout = self->endpoints_.gateway.timeout;
        request.maxBytes = self->endpoints_.gateway.maxBytes;
        // This callback captures only the sentence's own callback and no engine state, so it needs
        // no guard.
        self->http_->send(std::move(request), [done](const platform::HttpClient::Response& response) {
            // Status 0 stands for a request that got no HTTP answer; the client's error text is
            // passed on.
            if (response.status == 0) {
                done(SpeechSynthesisError::network(response.error));
            } else if (response.status >= 200 && response.status < 300 &&
                       !response.contentType.contains("application/json")) {
                done(response.body);
            } else {
                // The service reports its errors in JSON, also with status 200.
                done(SpeechSynthesisError::http(response.status));
            }
        });
    });
}

void VantorSpeechSynthesizer::accessToken(std::function<void(TokenResult)> done) {
    // With an expiry of 1000, a token is reused at 930 (70 seconds left) but not at 940, where
    // exactly 60 are left. A reused token is handed over at once, before this method returns.
    if (!cachedToken_.isEmpty() && tokenExpireEpoch_ - now() > kTokenMargin) {
        done(cachedToken_);
        return;
    }
    // The caller must be queued and the flag set before fetchToken(), which can fail at once on a
    // bad address. Done afterwards, the caller would miss that answer, and the flag would stay set
    // with no request in flight, so later callers would wait forever.
    tokenWaiters_.push_back(std::move(done));
    if (fetchingToken_) return;
    fetchingToken_ = true;
    fetchToken();
}

QByteArray VantorSpeechSynthesizer::percentEncoded(const QString& text) {
    // Qt's encoding leaves exactly the ASCII unreserved set as it is.
    return QUrl::toPercentEncoding(text);
}

// Serves both the text to sign and the address sent, so the two encode every value alike: a ":" in
// the timestamp becomes "%3A" in both.
QByteArray VantorSpeechSynthesizer::canonicalQuery(const std::map<QString, QString>& parameters) {
    QByteArray query;
    // std::map keeps the names in code-unit order, which for these ASCII
    // names is code-point order.
    for (const auto& [name, value] : parameters) {
        if (!query.isEmpty()) query += '&';
        query += percentEncoded(name) + '=' + percentEncoded(value);
    }
    return query;
}

QByteArray VantorSpeechSynthesizer::stringToSign(const QByteArray& canonicalQuery) {
    // The second encoding turns "=" into "%3D", "&" into "%26" and an existing "%3A" into "%253A".
    // The query is pure ASCII by now, so the Latin-1 conversion loses nothing.
    return "GET&" + percentEncoded(QStringLiteral("/")) + '&' + percentEncoded(QString::fromLatin1(canonicalQuery));
}

QString VantorSpeechSynthesizer::signature(const QByteArray& stringToSign, const QString& secret) {
    const QByteArray mac =
        QMessageAuthenticationCode::hash(stringToSign, secret.toUtf8() + '&', QCryptographicHash::Sha1);
    return QString::fromLatin1(mac.toBase64());
}

std::map<QString, QString> VantorSpeechSynthesizer::tokenParameters(double now, const QString& nonce) const {
    // The time is given in UTC because the format below writes a literal "Z". The C locale keeps
    // the digits independent of the user's language; a time of 0 gives "1970-01-01T00:00:00Z".
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(now * 1000)), Qt::UTC);
    return {
        {"AccessKeyId", accessKeyId_},
        {"Action", "CreateToken"},
        {"Format", "JSON"},
        {"RegionId", "cn-shanghai"},
        {"SignatureMethod", "HMAC-SHA1"},
        {"SignatureNonce", nonce},
        {"SignatureVersion", "1.0"},
        {"Timestamp", QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))},
        {"Version", "2019-02-28"},
    };
}

void VantorSpeechSynthesizer::fetchToken() {
    std::map<QString, QString> parameters = tokenParameters(now(), sources_.nonce());
    // The right side is evaluated before the new entry is made, so the signed query holds every
    // parameter except the signature itself. The signature is then encoded with the rest below,
    // since Base64 may contain "+", "/" and "=".
    parameters["Signature"] = signature(stringToSign(canonicalQuery(parameters)), accessKeySecret_);
    const std::optional<QUrl> base = endpoints_.token.url(QStringLiteral("/"));
    // The query is already encoded, so strict mode rejects a malformed address instead of
    // repairing it. A missing base gives an empty QUrl, which is invalid too, and both cases end
    // in the branch below.
    const QUrl url =
        base ? QUrl(base->toString() + u'?' + QString::fromLatin1(canonicalQuery(parameters)), QUrl::StrictMode)
             : QUrl();
    if (!url.isValid()) {
        finishTokenFetch(SpeechSynthesisError::tokenFailed(QStringLiteral("invalid token url")), 0);
        return;
    }
    platform::HttpClient::Request request;
    request.url = url;
    request.timeout = endpoints_.token.timeout;
    request.maxBytes = kMaxTokenAnswer;
    QPointer<VantorSpeechSynthesizer> self(this);
    // While the engine lives, each way out must pass through finishTokenFetch(); a plain return
    // would leave the waiting callers unanswered and block further token requests.
    http_->send(std::move(request), [self](const platform::HttpClient::Response& response) {
        if (!self) return;
        if (response.status == 0) {
            self->finishTokenFetch(SpeechSynthesisError::tokenFailed(response.error), 0);
            return;
        }
        if (response.status < 200 || response.status > 299) {
            self->finishTokenFetch(
                SpeechSynthesisError::tokenFailed(QStringLiteral("HTTP ") + QString::number(response.status)), 0);
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            self->finishTokenFetch(SpeechSynthesisError::tokenFailed(parseError.errorString()), 0);
            return;
        }
        // Qt's JSON lookups yield undefined or empty values on a wrong type, so the chain can run
        // first and the shape be checked once afterwards.
        const QJsonValue token = document.object().value(QStringLiteral("Token"));
        const QJsonValue id = token.toObject().value(QStringLiteral("Id"));
        if (!document.isObject() || !token.isObject() || !id.isString()) {
            self->finishTokenFetch(SpeechSynthesisError::tokenFailed(QStringLiteral("unexpected response")), 0);
            return;
        }
        const QJsonValue expiry = token.toObject().value(QStringLiteral("ExpireTime"));
        // The expiry counts as seconds since 1970, like now(). One that is missing or not a JSON
        // number gives the token 3600 seconds from now.
        self->finishTokenFetch(id.toString(), expiry.isDouble() ? expiry.toDouble() : self->now() + kDefaultTokenLife);
    });
}

// Stores a new token, then answers all waiting callers with the same result. A failure leaves the
// cached token untouched and is not remembered, so the next call asks again; the expiry is ignored
// then.
void VantorSpeechSynthesizer::finishTokenFetch(TokenResult result, double expiry) {
    if (const auto* token = std::get_if<QString>(&result)) {
        cachedToken_ = *token;
        tokenExpireEpoch_ = expiry;
    }
    // The flag and the list are reset before any caller runs, because a callback may ask for a
    // token again. That request then joins a fresh list instead of changing the one being walked,
    // and the loop itself uses only local values.
    fetchingToken_ = false;
    std::vector<std::function<void(TokenResult)>> waiters = std::move(tokenWaiters_);
    tokenWaiters_.clear();
    for (auto& waiter : waiters) waiter(result);
}

}  // namespace folivo
