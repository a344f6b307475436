// The Azure engine against a local server: the request byte for byte, the
// SSML rules, status mapping, missing credentials, bad regions, and slow,
// dropped and oversized answers.
#include "app/speech/AzureSpeechSynthesizer.h"
#include "app/speech/SpeechKeychain.h"
#include "platform/FakeAudioClipPlayer.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/app/speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using Result = CloudSpeechSynthesizer::SynthesisResult;
using testing::LoopbackServer;

// Exercises the engine over real HTTP: the server on this machine plays the service, and the tests
// look both at what it received and at the audio or error handed to the callback. The constructor
// puts an in-memory store behind SpeechKeychain and saves a key there, which has to precede make()
// because an engine reads its key while being built. A test then scripts the next reply with
// answer(), builds an engine with make() and waits for its result in synthesize(). The SSML,
// language and rate rules are static functions, checked without any request.
class Azure : public ::testing::Test {
protected:
    Azure() {
        SpeechKeychain::setStore(store);
        SpeechKeychain::save("key-123", SpeechCredentialKey::azureKey);
    }
    // SpeechKeychain keeps the store beyond one fixture object, so it is taken out again before
    // the next test.
    ~Azure() override { SpeechKeychain::setStore(nullptr); }

    // Plain http and the local host replace the real service address. The 4096 byte limit is low
    // enough for a test to exceed with a small reply, and the fake player keeps sound output out
    // of these tests.
    std::unique_ptr<AzureSpeechSynthesizer> make(QString region = "westeurope",
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        CloudSpeechEndpoint endpoint;
        endpoint.host = server.host();
        endpoint.scheme = "http";
        endpoint.timeout = timeout;
        endpoint.maxBytes = 4096;
        return std::make_unique<AzureSpeechSynthesizer>(region, endpoint, [](const QByteArray& audio) {
            return std::make_unique<platform::FakeAudioClipPlayer>(audio);
        });
    }
    // Turns the callback into a return value. When no answer comes within 60 seconds it only
    // records a failure and returns an empty optional, which must not be dereferenced.
    std::optional<Result> synthesize(AzureSpeechSynthesizer& engine, const QString& text,
                                     const SpeechOptions& options = {}) {
        std::optional<Result> result;
        engine.synthesize(text, options, [&](Result r) { result = std::move(r); });
        EXPECT_TRUE(testing::waitFor([&] { return result.has_value(); }, 60000));
        return result;
    }
    // The handler keeps its own copy of the reply and gives it to every later request until the
    // next call replaces it.
    void answer(LoopbackServer::Reply reply) {
        server.setHandler([reply](const LoopbackServer::Request&) { return reply; });
    }

    std::shared_ptr<platform::MemorySecretStore> store = std::make_shared<platform::MemorySecretStore>();
    LoopbackServer server;
};

TEST_F(Azure, SendsTheSsmlRequestAndReturnsTheAudio) {
    answer({200, "audio/mpeg", "MP3 bytes"});
    auto engine = make();
    // No voice is given, so the default one appears in the body, and its name also supplies
    // xml:lang. The rate 0.6 lies 0.1 above the normal 0.5, which becomes +20%.
    const auto result = synthesize(*engine, "Tom & \"Jerry\" <b>", {std::nullopt, 0.6, SpeechEmotion::sad});
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<QByteArray>(*result), "MP3 bytes");
    ASSERT_EQ(server.requests().size(), 1u);
    const LoopbackServer::Request& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/cognitiveservices/v1");
    EXPECT_EQ(request.headers.value("ocp-apim-subscription-key"), "key-123");
    EXPECT_EQ(request.headers.value("content-type"), "application/ssml+xml");
    EXPECT_EQ(request.headers.value("x-microsoft-outputformat"), "audio-24khz-48kbitrate-mono-mp3");
    EXPECT_EQ(request.headers.value("user-agent"), "folivo");
    // The whole body is compared, so a changed attribute order, line break or escape fails here.
    EXPECT_EQ(request.body,
              "<speak version=\"1.0\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
              "xmlns:mstts=\"https://www.w3.org/2001/mstts\" xml:lang=\"zh-CN\">\n"
              "<voice name=\"zh-CN-XiaoxiaoNeural\"><mstts:express-as style=\"sad\"><prosody rate=\"+20%\">"
              "Tom &amp; &quot;Jerry&quot; &lt;b&gt;</prosody></mstts:express-as></voice>\n</speak>");
}

TEST_F(Azure, SsmlRules) {
    // Neutral: the prosody element alone; a voice without dashes reads as en-US.
    EXPECT_EQ(AzureSpeechSynthesizer::ssml("Hi", {QStringLiteral("Guy"), 0.5, SpeechEmotion::neutral}),
              "<speak version=\"1.0\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
              "xmlns:mstts=\"https://www.w3.org/2001/mstts\" xml:lang=\"en-US\">\n"
              "<voice name=\"Guy\"><prosody rate=\"0%\">Hi</prosody></voice>\n</speak>");
    // An empty voice is the default voice.
    EXPECT_TRUE(AzureSpeechSynthesizer::ssml("x", {QString(), 0.5, {}}).contains("name=\"zh-CN-XiaoxiaoNeural\""));
    // A stored voice id cannot break out of its attribute.
    const QString odd = AzureSpeechSynthesizer::ssml("x", {QStringLiteral("en-US-\"><x a=\""), 0.5, {}});
    EXPECT_TRUE(odd.contains("name=\"en-US-&quot;&gt;&lt;x a=&quot;\"")) << odd.toStdString();
    // Empty pieces between dashes are dropped before the first two are joined: ja, JP and
    // NanamiNeural remain, giving ja-JP.
    EXPECT_EQ(AzureSpeechSynthesizer::language("--ja--JP-NanamiNeural"), "ja-JP");

    // The percentage is (rate - 0.5) * 200, rounded to a whole number: 0.503 gives 0.6 and so +1%,
    // where cutting off the fraction would give 0%. Only positive values carry a plus sign, and a
    // rate that is not a number counts as normal speed.
    const std::pair<double, const char*> rates[] = {{0.5, "0%"},    {0.6, "+20%"},       {0.3, "-40%"},
                                                    {0.7, "+40%"},  {0.0, "-100%"},      {0.503, "+1%"},
                                                    {0.497, "-1%"}, {std::nan(""), "0%"}};
    for (const auto& [rate, text] : rates) EXPECT_EQ(AzureSpeechSynthesizer::rateText(rate), text) << rate;
}

TEST_F(Azure, StatusesAndEmptyAudio) {
    answer({401, "application/json", "{\"error\":\"no\"}"});
    auto engine = make();
    auto result = synthesize(*engine, "x");
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result), SpeechSynthesisError::http(401));
    // The description carries the status alone; the JSON body of the reply does not reach the
    // user.
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result).description(),
              "The speech service answered with HTTP status 401.");

    // The engine built above is used again with a new reply. A 200 without audio is still a
    // success, holding an empty array rather than an error.
    answer({200, "", ""});
    result = synthesize(*engine, "x");
    ASSERT_TRUE(result);
    EXPECT_TRUE(std::get<QByteArray>(*result).isEmpty());
}

TEST_F(Azure, MissingCredentialsOrABadRegionSendNothing) {
    auto noRegion = make("");
    auto result = synthesize(*noRegion, "x");
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result), SpeechSynthesisError::missingCredentials());

    SpeechKeychain::save("", SpeechCredentialKey::azureKey);
    auto noKey = make();
    result = synthesize(*noKey, "x");
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result), SpeechSynthesisError::missingCredentials());

    // The key is read when the engine is built: a later key is not seen.
    SpeechKeychain::save("late", SpeechCredentialKey::azureKey);
    result = synthesize(*noKey, "x");
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result), SpeechSynthesisError::missingCredentials());
    // Covers all three calls above. It has to stand before the regional endpoint comes in, since
    // that one no longer points at the local server.
    EXPECT_TRUE(server.requests().empty());

    CloudSpeechEndpoint regional;
    // The region replaces the placeholder inside the host name, so a bad one could change where
    // the request goes.
    regional.host = "{region}.tts.speech.microsoft.com";
    // Each of these would alter the URL's structure: a slash ends the host early, a question mark
    // opens a query, and an at sign turns what precedes it into user information.
    for (const char* region : {"west europe", "a/b", "x?y", "u@v"}) {
        AzureSpeechSynthesizer bad(region, regional);
        result = synthesize(bad, "x");
        EXPECT_EQ(std::get<SpeechSynthesisError>(*result), SpeechSynthesisError::network("invalid endpoint")) << region;
    }
    // The counterpart to the refusals: a well-formed region yields a full URL, with https as the
    // scheme when the endpoint sets none.
    EXPECT_EQ(regional.url(AzureSpeechSynthesizer::path, "westeurope"),
              QUrl("https://westeurope.tts.speech.microsoft.com/cognitiveservices/v1"));
}

TEST_F(Azure, SlowDroppedAndOversizedAnswersAreNetworkErrors) {
    LoopbackServer::Reply hang;
    hang.hang = true;
    answer(hang);
    // A short limit of its own keeps the test quick and lets the engine give up long before the 60
    // second wait in synthesize().
    auto slow = make("westeurope", std::chrono::milliseconds(300));
    auto result = synthesize(*slow, "x");
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result).kind, SpeechSynthesisError::Kind::network);
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result).detail, "The server did not answer in time.");

    LoopbackServer::Reply drop;
    drop.drop = true;
    answer(drop);
    auto engine = make();
    result = synthesize(*engine, "x");
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result).kind, SpeechSynthesisError::Kind::network);
    // Only the presence of a reason is checked here, not its wording.
    EXPECT_FALSE(std::get<SpeechSynthesisError>(*result).detail.isEmpty());

    // 5000 bytes exceed the 4096 set in make(). The limit is quoted in the expected message, so
    // the two must change together. The engine is the one whose connection was just dropped, which
    // shows that a failure does not stick.
    answer({200, "audio/mpeg", QByteArray(5000, 'x')});
    result = synthesize(*engine, "x");
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<SpeechSynthesisError>(*result),
              SpeechSynthesisError::network("The answer is larger than 4096 bytes."));
}

TEST_F(Azure, OffersItsVoiceTable) {
    const auto voices = make()->availableVoices();
    ASSERT_EQ(voices.size(), 8u);
    // The first entry is the same voice the engine falls back on when none is chosen.
    EXPECT_EQ(voices.front().id, "zh-CN-XiaoxiaoNeural");
    EXPECT_EQ(voices.back(), (SpeechVoice{"ja-JP-NanamiNeural", QString::fromUtf8("Nanami 七海"), "ja-JP"}));
}

}  // namespace
}  // namespace folivo
