// Cloud audio on the real player (Qt Multimedia): a short MP3 plays to its
// end, what cannot be decoded fails, and an Azure reading served by a local
// server is spoken from the first sentence to the end. Where the machine has
// no sound output, playing fails with the reason and a reading stops on it.
#include "app/speech/AzureSpeechSynthesizer.h"
#include "app/speech/SpeechEngineFactory.h"
#include "app/speech/SpeechKeychain.h"
#include "app/speech/SystemSpeechSynthesizer.h"
#include "app/speech/VantorSpeechSynthesizer.h"
#include "platform/AudioClipPlayer.h"
#include "platform/SoundOutput.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/app/speech/SpeechTestSupport.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Plays clips through the player that createAudioClipPlayer builds and records how each one ends,
// then runs a whole reading through an engine using that player. Outcome keeps the finished and
// failed signals apart, so a test can tell that one came without the other. Since machines differ
// in sound output, some tests skip themselves and the reading test chooses its expectation at run
// time. The last test checks which engine class the factory returns for each configured kind.
struct Outcome {
    bool finished = false;
    std::optional<QString> failure;
    bool done() const { return finished || failure; }
};

Outcome play(const QByteArray& audio) {
    // Declared before the player and therefore destroyed after it, because the signal handlers
    // write into it by reference.
    Outcome outcome;
    std::unique_ptr<platform::AudioClipPlayer> player = platform::createAudioClipPlayer(audio);
    // Both signals are connected before play(), so an outcome reported during that call is not
    // lost.
    QObject::connect(player.get(), &platform::AudioClipPlayer::finished, [&] { outcome.finished = true; });
    QObject::connect(player.get(), &platform::AudioClipPlayer::failed,
                     [&](const QString& detail) { outcome.failure = detail; });
    player->play();
    EXPECT_TRUE(testing::waitFor([&] { return outcome.done(); }, 60000));
    return outcome;
}

TEST(CloudPlayback, AShortMp3PlaysToItsEnd) {
    if (!platform::SoundOutput::isAvailable()) GTEST_SKIP() << "no sound output on this machine";
    const Outcome outcome = play(testing::silentMp3(12));
    EXPECT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.failure);
}

TEST(CloudPlayback, WhatCannotBeDecodedFails) {
    // Text in place of audio, and no bytes at all. No skip is needed: without a sound output
    // playing fails too, so the same expectations hold.
    for (const QByteArray& audio : {QByteArray("<html>not audio</html>").repeated(50), QByteArray()}) {
        const Outcome outcome = play(audio);
        EXPECT_FALSE(outcome.finished);
        ASSERT_TRUE(outcome.failure);
        EXPECT_FALSE(outcome.failure->isEmpty());
    }
}

TEST(CloudPlayback, WithoutASoundOutputPlayingFailsWithTheReason) {
    if (platform::SoundOutput::isAvailable()) GTEST_SKIP() << "this machine has a sound output";
    const Outcome outcome = play(testing::silentMp3(12));
    EXPECT_FALSE(outcome.finished);
    // An empty optional never equals a string, so this also fails when no failure was reported.
    EXPECT_EQ(outcome.failure, platform::SoundOutput::missingMessage());
}

TEST(CloudPlayback, AnAzureReadingIsSpokenToTheEnd) {
    auto store = std::make_shared<platform::MemorySecretStore>();
    SpeechKeychain::setStore(store);
    // The key must be stored before the engine is constructed below, since it is read only then.
    SpeechKeychain::save("key", SpeechCredentialKey::azureKey);
    testing::LoopbackServer server;
    server.setHandler([](const testing::LoopbackServer::Request&) {
        return testing::LoopbackServer::Reply{200, "audio/mpeg", testing::silentMp3(8)};
    });
    CloudSpeechEndpoint endpoint;
    endpoint.host = server.host();
    endpoint.scheme = "http";
    // No player factory is passed, unlike in the request tests, so the engine uses its default
    // player.
    AzureSpeechSynthesizer engine("westeurope", endpoint);
    QStringList reports;
    // The callbacks go in before speak(), which reports the first sentence before it returns.
    engine.onSegmentStarted = [&](int i) { reports << QStringLiteral("start %1").arg(i); };
    engine.onFinished = [&] { reports << "finished"; };
    engine.onError = [&](const QString& message) { reports << "error " + message; };
    engine.speak({"One.", "Two."}, {});
    // "finished" also follows an error, so this wait ends on machines with and without sound
    // output.
    EXPECT_TRUE(testing::waitFor([&] { return reports.contains("finished"); }, 60000));
    if (platform::SoundOutput::isAvailable()) {
        EXPECT_EQ(reports, (QStringList{"start 0", "start 1", "finished"}));
        // Each sentence asked for once.
        EXPECT_EQ(server.requests().size(), 2u);
    } else {
        // Nobody hears it: the reading stops at its first sentence and says why.
        EXPECT_EQ(reports, (QStringList{"start 0", "error " + platform::SoundOutput::missingMessage(), "finished"}));
    }
    // There is no fixture to do this here. The checks above are all EXPECTs, which let the test
    // run on to this line after a failure.
    SpeechKeychain::setStore(nullptr);
}

TEST(SpeechEngines, TheFactoryBuildsTheConfiguredKind) {
    // Building the Azure engine looks up its key, and this store keeps that lookup in memory.
    SpeechKeychain::setStore(std::make_shared<platform::MemorySecretStore>());
    // The region and app values are filled in although the system kind is chosen: the kind alone
    // decides the class.
    const auto system = SpeechEngineFactory::makeSynthesizer({SpeechEngine::system, "r", "k"});
    EXPECT_TRUE(dynamic_cast<SystemSpeechSynthesizer*>(system.get()));
    const auto azure = SpeechEngineFactory::makeSynthesizer({SpeechEngine::azure, "eastus", {}});
    // Stops the test on a wrong type, because the static_cast on the next line checks nothing
    // itself.
    ASSERT_TRUE(dynamic_cast<AzureSpeechSynthesizer*>(azure.get()));
    EXPECT_EQ(static_cast<AzureSpeechSynthesizer*>(azure.get())->region(), "eastus");
    // The engine is a temporary that lives just long enough for the cast; only whether the result
    // is null is kept.
    EXPECT_TRUE(dynamic_cast<VantorSpeechSynthesizer*>(
        SpeechEngineFactory::makeSynthesizer({SpeechEngine::vantor, {}, "app"}).get()));
    SpeechKeychain::setStore(nullptr);
}

}  // namespace
}  // namespace folivo
