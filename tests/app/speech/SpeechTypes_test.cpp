// The small speech value types: voice labels, engine and emotion names.
#include "app/speech/SpeechEmotion.h"
#include "app/speech/SpeechEngine.h"
#include "app/speech/SpeechVoice.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(SpeechTypes, VoiceLabel) {
    EXPECT_EQ((SpeechVoice{"id", "Aria", "en-US"}.displayName()), QString::fromUtf8("Aria \xC2\xB7 en-US"));
    // An empty language leaves the space after the dot.
    EXPECT_EQ((SpeechVoice{"id", "Zed", ""}.displayName()), QString::fromUtf8("Zed \xC2\xB7 "));
}

TEST(SpeechTypes, EnginesAndEmotions) {
    EXPECT_FALSE(speechEngineFromRawValue(u"Azure"));
    EXPECT_EQ(speechEngineFromRawValue(u"vantor"), SpeechEngine::vantor);
    EXPECT_FALSE(supportsEmotion(SpeechEngine::system));
    EXPECT_TRUE(supportsEmotion(SpeechEngine::azure));
    EXPECT_TRUE(supportsEmotion(SpeechEngine::vantor));
    EXPECT_EQ(displayName(SpeechEngine::azure), "Azure Speech");
    EXPECT_EQ(displayName(SpeechEmotion::cheerful), "Cheerful");
}

}  // namespace
}  // namespace folivo
