// The Vantor engine against a local server: the signed token request byte
// for byte, token reuse and its margin, one token request for many callers,
// token failures, the synthesis request and its answers.
#include "app/speech/VantorSpeechSynthesizer.h"
#include "app/speech/SpeechKeychain.h"
#include "platform/FakeAudioClipPlayer.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/app/speech/SpeechTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using Result = CloudSpeechSynthesizer::SynthesisResult;
using testing::LoopbackServer;

constexpr double kNow = 1700000000;  // 2023-11-14T22:13:20Z
// The expected signature in SignsTheTokenRequest covers this nonce and kNow, so a change to either
// also changes that value.
const QString kNonce = QStringLiteral("2F1D4C0E-0000-4000-8000-000000000008");

// Runs the engine against one loopback server that plays both the token and the synthesis
// endpoint. Tests steer it through three members that are read afresh at each use: tokenReply and
// ttsReply choose the answers, and now is the engine's clock. A test may therefore change them
// between two calls to the same engine.
class Vantor : public ::testing::Test {
protected:
    Vantor() {
        // The store has to be in place before the saves, so that the test credentials go into it.
        // The "+" and "/" in the key id are there to exercise the escaping in the signed query.
        SpeechKeychain::setStore(store);
        SpeechKeychain::save("LTAI+id/x", SpeechCredentialKey::vantorAccessKeyId);
        SpeechKeychain::save("s3cr3t", SpeechCredentialKey::vantorAccessKeySecret);
        // Both endpoints share a host, so the target tells them apart: a token request is a bare
        // query on the root path, "/?...", while synthesis posts to a named path. Replies are
        // returned by value at request time, which lets a test replace them later.
        server.setHandler([this](const LoopbackServer::Request& request) {
            if (request.target.startsWith("/?")) return tokenReply;
            return ttsReply;
        });
    }
    // The store is set through a static call and would otherwise stay in use after this fixture is
    // gone.
    ~Vantor() override { SpeechKeychain::setStore(nullptr); }

    // Builds an engine with a fresh token cache but the fixture's shared server and credentials.
    // The clock lambda captures the fixture, so the engine must not outlive it. Passing an empty
    // appKey gives the case of a missing credential.
    std::unique_ptr<VantorSpeechSynthesizer> make(QString appKey = "app") {
        CloudSpeechEndpoint endpoint;
        endpoint.host = server.host();
        endpoint.scheme = "http";
        endpoint.timeout = std::chrono::seconds(60);
        return std::make_unique<VantorSpeechSynthesizer>(
            appKey, VantorSpeechSynthesizer::Endpoints{endpoint, endpoint},
            [](const QByteArray& audio) { return std::make_unique<platform::FakeAudioClipPlayer>(audio); },
            VantorSpeechSynthesizer::Sources{[this] { return now; }, [] { return kNonce; }});
    }
    // Turns the callback interface into a blocking call: waitFor runs until the callback has
    // filled result or 60 seconds have passed. A timeout records a test failure and returns an
    // empty optional.
    std::optional<Result> synthesize(VantorSpeechSynthesizer& engine, const QString& text,
                                     const SpeechOptions& options = {}) {
        std::optional<Result> result;
        engine.synthesize(text, options, [&](Result r) { result = std::move(r); });
        EXPECT_TRUE(testing::waitFor([&] { return result.has_value(); }, 60000));
        return result;
    }
    // Counts over everything the server has received since the test began, so a reused token shows
    // as an unchanged total, not as zero. The prefix must match the one the handler uses.
    int tokenRequests() const {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const auto& r) { return r.target.startsWith("/?"); }));
    }
    // The expiry is an absolute time in epoch seconds, on the same scale as now, and not a
    // lifetime. The function reads no member, which allows its use in the initialiser of
    // tokenReply.
    QByteArray tokenAnswer(const QString& id, double expiry) {
        return QJsonDocument(QJsonObject{{"Token", QJsonObject{{"Id", id}, {"ExpireTime", expiry}}}}).toJson();
    }

    std::shared_ptr<platform::MemorySecretStore> store = std::make_shared<platform::MemorySecretStore>();
    LoopbackServer server;
    double now = kNow;
    LoopbackServer::Reply tokenReply{200, "application/json", tokenAnswer("tok-1", kNow + 3600)};
    LoopbackServer::Reply ttsReply{200, "audio/mpeg", "MP3"};
};

// Checks the signing twice: first in the query as the server received it, then step by step
// through the helpers, so a failure shows whether the canonical query, the text to sign or the
// HMAC went wrong.
TEST_F(Vantor, SignsTheTokenRequest) {
    auto engine = make();
    const auto result = synthesize(*engine, "hello");
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<QByteArray>(*result), "MP3");
    // One synthesis with an empty cache makes two requests, first the token and then the speech.
    ASSERT_EQ(server.requests().size(), 2u);
    const LoopbackServer::Request& token = server.requests()[0];
    EXPECT_EQ(token.method, "GET");
    // Names in order, "Signature" between "RegionId" and "SignatureMethod";
    // ":" of the time and "+", "/", "=" of the signature are escaped.
    EXPECT_EQ(token.target,
              "/?AccessKeyId=LTAI%2Bid%2Fx&Action=CreateToken&Format=JSON&RegionId=cn-shanghai"
              "&Signature=t9pb2xcThrKBN701%2Ff%2F%2BnVxz4PY%3D&SignatureMethod=HMAC-SHA1"
              "&SignatureNonce=2F1D4C0E-0000-4000-8000-000000000008&SignatureVersion=1.0"
              "&Timestamp=2023-11-14T22%3A13%3A20Z&Version=2019-02-28");
    EXPECT_FALSE(token.headers.contains("content-type"));

    // Uses the same time and nonce that make() feeds the engine, so the signature computed here is
    // the unescaped form of the one in the target above.
    std::map<QString, QString> parameters = engine->tokenParameters(kNow, kNonce);
    const QByteArray canonical = VantorSpeechSynthesizer::canonicalQuery(parameters);
    const QByteArray toSign = VantorSpeechSynthesizer::stringToSign(canonical);
    // The canonical query is already encoded and is encoded again as a part of the signed text.
    // The "+" of the key id thus becomes %2B and then %252B, and the "=" and "&" between
    // parameters become %3D and %26.
    EXPECT_TRUE(toSign.startsWith("GET&%2F&AccessKeyId%3DLTAI%252Bid%252Fx%26Action%3DCreateToken"));
    EXPECT_TRUE(toSign.contains("%26Timestamp%3D2023-11-14T22%253A13%253A20Z%26"));
    EXPECT_EQ(VantorSpeechSynthesizer::signature(toSign, "s3cr3t"), "t9pb2xcThrKBN701/f/+nVxz4PY=");
}

// Only the ASCII unreserved characters stay as they are: a letter outside
// ASCII is encoded byte by byte, so the signed text and the sent query agree.
TEST_F(Vantor, EncodingKeepsOnlyTheAsciiUnreservedSet) {
    // A space becomes %20 and not "+", and é, two bytes in UTF-8, becomes %C3%A9.
    EXPECT_EQ(VantorSpeechSynthesizer::percentEncoded(QString::fromUtf8("aZ09-_.~ /:%+=&é")),
              "aZ09-_.~%20%2F%3A%25%2B%3D%26%C3%A9");
}

// With an emotion the text is wrapped in markup and has to be escaped; without one it is sent
// plain and must not be.
TEST_F(Vantor, SendsTheSynthesisRequest) {
    auto engine = make();
    const auto result = synthesize(*engine, "a < b & c", {std::nullopt, 0.7, SpeechEmotion::cheerful});
    ASSERT_TRUE(result);
    // The last request is the synthesis, because the token has to arrive before it can be put into
    // the body.
    const LoopbackServer::Request& tts = server.requests().back();
    EXPECT_EQ(tts.method, "POST");
    EXPECT_EQ(tts.target, "/stream/v1/tts");
    EXPECT_EQ(tts.headers.value("content-type"), "application/json");
    // QJsonObject keeps its keys sorted, so the body can be compared as a whole string. The rate
    // of 0.7 appears as 200.
    EXPECT_EQ(tts.body,
              "{\"appkey\":\"app\",\"enable_subtitle\":false,\"format\":\"mp3\",\"sample_rate\":16000,"
              "\"speech_rate\":200,\"text\":\"<speak><emotion category=\\\"happy\\\" intensity=\\\"1.0\\\">"
              "a &lt; b &amp; c</emotion></speak>\",\"token\":\"tok-1\",\"voice\":\"xiaomei_emo\"}");

    // Neutral sends the text as it is; an empty voice is the first voice.
    synthesize(*engine, "a < b & c", {QString(), 0.5, SpeechEmotion::neutral});
    const QJsonObject body = QJsonDocument::fromJson(server.requests().back().body).object();
    EXPECT_EQ(body["text"].toString(), "a < b & c");
    EXPECT_EQ(body["voice"].toString(), "xiaomei_emo");
    EXPECT_EQ(body["speech_rate"].toInt(), 0);

    // The rate is mapped as (rate - 0.5) * 1000, rounded and kept within -500 and 500: 0.3 gives
    // -200, 0.5006 gives 0.6 and so 1, and 1.5 would give 1000 but stops at 500. NaN counts as the
    // normal speed, 0.
    const std::pair<double, int> rates[] = {{0.5, 0},   {0.7, 200},  {0.3, -200}, {1.0, 500},
                                            {1.5, 500}, {0.0, -500}, {0.5006, 1}, {std::nan(""), 0}};
    for (const auto& [rate, expected] : rates) EXPECT_EQ(VantorSpeechSynthesizer::speechRate(rate), expected) << rate;
}

// The content type decides whether a 200 answer is audio, since an error message in JSON would
// otherwise reach the player as sound.
TEST_F(Vantor, AnswersInJsonAreErrorsAlsoWithStatus200) {
    auto engine = make();
    // The second type carries a charset parameter, so comparing the whole header with
    // "application/json" would miss it.
    for (const char* type : {"application/json", "application/json; charset=utf-8"}) {
        ttsReply = {200, type, "{\"status\":40000001}"};
        EXPECT_EQ(std::get<SpeechSynthesisError>(*synthesize(*engine, "x")), SpeechSynthesisError::http(200));
    }
    // An answer without a content type still counts as audio.
    ttsReply = {200, "", "raw"};
    EXPECT_EQ(std::get<QByteArray>(*synthesize(*engine, "x")), "raw");
    ttsReply = {400, "text/plain", "bad"};
    EXPECT_EQ(std::get<SpeechSynthesisError>(*synthesize(*engine, "x")), SpeechSynthesisError::http(400));
}

// The margin is strict: a token is reused only with more than 60 seconds left. An expiry of 121
// seconds puts both sides of that limit one second apart, at 60 and 61 seconds after the start.
TEST_F(Vantor, TokenIsReusedWhileItHasMoreThanAMinute) {
    tokenReply = {200, "application/json", tokenAnswer("tok-1", kNow + 121)};
    auto engine = make();
    synthesize(*engine, "x");
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_EQ(engine->cachedToken(), "tok-1");
    now = kNow + 60;  // 61 seconds left
    synthesize(*engine, "x");
    EXPECT_EQ(tokenRequests(), 1);
    now = kNow + 61;  // 60 seconds left
    // Set before the call, so that the renewal gets a token that can be told from the first one.
    tokenReply = {200, "application/json", tokenAnswer("tok-2", kNow + 7200)};
    synthesize(*engine, "x");
    EXPECT_EQ(tokenRequests(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().back().body).object()["token"].toString(), "tok-2");
}

// Callers that arrive while a token is being fetched wait for that request and then each send
// their own synthesis.
TEST_F(Vantor, OneTokenRequestServesEveryCaller) {
    // The delay keeps the token request open while the other two calls come in.
    tokenReply.delayMs = 100;
    auto engine = make();
    std::vector<Result> results;
    for (int i = 0; i < 3; ++i) engine->synthesize("x", {}, [&](Result r) { results.push_back(std::move(r)); });
    ASSERT_TRUE(testing::waitFor([&] { return results.size() == 3; }, 60000));
    EXPECT_EQ(tokenRequests(), 1);
    for (const Result& result : results) EXPECT_EQ(std::get<QByteArray>(result), "MP3");
}

TEST_F(Vantor, TokenFailures) {
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
        QString detail;
    };
    // An HTTP error reports its status, while a 200 answer in valid JSON but without a text Id is
    // reported as an unexpected response.
    const Case cases[] = {
        {"forbidden", {403, "application/json", "{}"}, "HTTP 403"},
        {"array", {200, "application/json", "[1,2]"}, "unexpected response"},
        {"no id", {200, "application/json", "{\"Token\":{\"ExpireTime\":1}}"}, "unexpected response"},
        {"id not text", {200, "application/json", "{\"Token\":{\"Id\":5}}"}, "unexpected response"},
    };
    for (const Case& c : cases) {
        tokenReply = c.reply;
        // A new engine for each case, so that no state of an earlier case can hide a failure.
        auto engine = make();
        const auto result = synthesize(*engine, "x");
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(std::get<SpeechSynthesisError>(*result), SpeechSynthesisError::tokenFailed(c.detail)) << c.name;
        EXPECT_TRUE(engine->cachedToken().isEmpty()) << c.name;
    }
    // Here the detail is only required to be non-empty, unlike the fixed texts in the table.
    tokenReply = {200, "application/json", "not json"};
    auto engine = make();
    const auto result = synthesize(*engine, "x");
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result).kind, SpeechSynthesisError::Kind::tokenFailed);
    EXPECT_FALSE(std::get<SpeechSynthesisError>(*result).detail.isEmpty());
    // No synthesis request follows a token failure.
    EXPECT_EQ(tokenRequests(), int(server.requests().size()));
}

// A missing ExpireTime and one that is not a number are both replaced by now + 3600. The
// comparison can be exact because the clock stands still.
TEST_F(Vantor, TokenWithoutANumericExpiryLivesAnHour) {
    for (const char* body : {"{\"Token\":{\"Id\":\"t\"}}", "{\"Token\":{\"Id\":\"t\",\"ExpireTime\":\"soon\"}}"}) {
        tokenReply = {200, "application/json", body};
        auto engine = make();
        synthesize(*engine, "x");
        EXPECT_EQ(engine->tokenExpireEpoch(), kNow + 3600) << body;
    }
}

// Each engine lacks one credential: the first has no app key, the second an empty secret. The
// secret is cleared only after the first check, so that check rests on the app key alone. Not even
// a token request may go out.
TEST_F(Vantor, MissingCredentialsSendNothing) {
    auto noApp = make("");
    EXPECT_EQ(std::get<SpeechSynthesisError>(*synthesize(*noApp, "x")), SpeechSynthesisError::missingCredentials());
    SpeechKeychain::save("", SpeechCredentialKey::vantorAccessKeySecret);
    auto noSecret = make();
    EXPECT_EQ(std::get<SpeechSynthesisError>(*synthesize(*noSecret, "x")), SpeechSynthesisError::missingCredentials());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Vantor, OffersSixChineseVoices) {
    const auto voices = make()->availableVoices();
    ASSERT_EQ(voices.size(), 6u);
    for (const SpeechVoice& voice : voices) EXPECT_EQ(voice.languageCode, "zh-CN");
}

}  // namespace
}  // namespace folivo
