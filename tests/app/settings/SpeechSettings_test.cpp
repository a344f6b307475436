// The speech pane: what each engine shows, credentials written only when the
// editing of a field ends with a text the keychain does not already hold,
// and the sample preview.
#include "app/settings/SpeechSettings.h"
#include "app/settings/AboutSettings.h"
#include "app/settings/GeneralSettings.h"
#include "app/settings/SettingsFormSection.h"
#include "app/speech/AzureSpeechSynthesizer.h"
#include "app/speech/SpeechEngineFactory.h"
#include "app/speech/SpeechKeychain.h"
#include "platform/SoundOutput.h"
#include "tests/app/settings/SettingsTestSupport.h"
#include "tests/app/shell/ShellFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using testing::SettingsFixture;

// Each test gets a fresh fixture, and with it an empty keychain, empty defaults and an empty
// engine log, so counts such as `writes()` start at zero. The view is made on the first `pane()`
// call, so what a test sets on `f` before that is already in place when the pane is built.
class SpeechPane : public ::testing::Test {
protected:
    // Selects the speech tab on every call, not just the first, so calling it again also brings
    // the pane back after another tab was shown.
    SpeechSettings& pane() {
        SpeechSettings* speech = f.view().speech();
        f.showTab(speech);
        return *speech;
    }
    // Replaces the whole text of a field and ends the edit. With everything selected, the first
    // key overwrites the old text; an empty text has no key to send, so Backspace deletes the
    // selection instead.
    void type(SpeechCredentialKey key, const QString& text) {
        QLineEdit* field = pane().credentialField(key);
        field->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(field, text);
        }
        // Emitted by hand, since neither Return nor a change of focus has ended the edit here.
        emit field->editingFinished();
    }

    SettingsFixture f;
};

TEST_F(SpeechPane, EachEngineShowsItsOwnSections) {
    SpeechSettings& speech = pane();
    struct Expect {
        SpeechEngine engine;
        bool azure;
        bool vantor;
        bool emotion;
    };
    for (const Expect& e :
         {Expect{SpeechEngine::system, false, false, false}, Expect{SpeechEngine::azure, true, false, true},
          Expect{SpeechEngine::vantor, false, true, true}}) {
        // The engine's enum value is the index of its button, so the order of the buttons has to
        // follow the order of the enum.
        speech.engineButtons()[int(e.engine)]->click();
        EXPECT_EQ(f.theme->speechEngine(), e.engine);
        EXPECT_EQ(!speech.azureSection()->isHidden(), e.azure);
        EXPECT_EQ(!speech.vantorSection()->isHidden(), e.vantor);
        EXPECT_EQ(speech.emotionPicker()->isEnabled(), e.emotion);
        // The hint stands in for the picker: for the system engine the picker is disabled and the
        // hint shows, for the other two it is the reverse.
        EXPECT_EQ(speech.emotionHint()->isHidden(), e.emotion);
    }
}

TEST_F(SpeechPane, VoiceListsFollowTheEngine) {
    SpeechSettings& speech = pane();
    QComboBox* voices = speech.voicePicker();
    // The system engine offers the default voice first, then its own.
    ASSERT_EQ(voices->count(), 3);
    // Three entries are the default plus the two voices of the fixture. The default carries an
    // empty identifier.
    EXPECT_EQ(voices->itemText(0), "System default");
    EXPECT_EQ(voices->itemData(0).toString(), "");
    EXPECT_EQ(voices->itemText(1), "English · en");
    EXPECT_EQ(voices->currentIndex(), 0);

    // A cloud engine with no voice chosen shows no selection.
    f.theme->setSpeechEngine(SpeechEngine::azure);
    EXPECT_EQ(voices->count(), int(AzureSpeechSynthesizer::voices().size()));
    EXPECT_EQ(voices->currentIndex(), -1);
    // The last voice sits at count - 1 because a cloud engine's list has no default entry in
    // front.
    f.theme->setAzureVoiceIdentifier(AzureSpeechSynthesizer::voices().back().id);
    EXPECT_EQ(voices->currentIndex(), voices->count() - 1);
    // Back on the system engine, its own stored voice is selected again.
    f.theme->setSpeechVoiceIdentifier("espeak:de");
    // The system voice was stored while Azure was still the engine, so this also shows that the
    // two engines keep separate choices.
    f.theme->setSpeechEngine(SpeechEngine::system);
    EXPECT_EQ(voices->currentData().toString(), "espeak:de");
}

TEST_F(SpeechPane, ShowingThePaneOnlyReadsTheKeychain) {
    // A successful save gives a result that tests false; the text read back below relies on it
    // having worked.
    ASSERT_FALSE(SpeechKeychain::save("stored-key", SpeechCredentialKey::azureKey));
    // Taken after the seeding, which is itself a write, so that only what the pane does is
    // compared.
    const int writes = f.secrets->writes();
    SpeechSettings& speech = pane();
    EXPECT_EQ(speech.credentialField(SpeechCredentialKey::azureKey)->text(), "stored-key");
    // Hiding and showing again, and ending an edit that changed nothing.
    f.showTab(f.view().about());
    f.showTab(&speech);
    emit speech.credentialField(SpeechCredentialKey::azureKey)->editingFinished();
    EXPECT_EQ(f.secrets->writes(), writes);
    EXPECT_EQ(f.secrets->removals(), 0);
}

TEST_F(SpeechPane, CredentialsAreWrittenWhenEditingEndsWithANewText) {
    f.theme->setSpeechEngine(SpeechEngine::vantor);
    SpeechSettings& speech = pane();
    QLineEdit* id = speech.credentialField(SpeechCredentialKey::vantorAccessKeyId);
    QTest::keyClicks(id, "AKID");
    // Typing alone writes nothing.
    EXPECT_EQ(f.secrets->writes(), 0);
    emit id->editingFinished();
    EXPECT_EQ(f.secrets->writes(), 1);
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::vantorAccessKeyId), "AKID");
    // The field still says AKID and the keychain holds it too, so the count stays at 1.
    emit id->editingFinished();
    EXPECT_EQ(f.secrets->writes(), 1);

    // An emptied field removes the item.
    type(SpeechCredentialKey::vantorAccessKeyId, "");
    // Emptying takes the item out rather than storing an empty text: one removal, no item left.
    EXPECT_EQ(f.secrets->removals(), 1);
    EXPECT_EQ(f.secrets->itemCount(), 0u);

    // Text typed and left when the pane goes away is kept.
    QTest::keyClicks(speech.credentialField(SpeechCredentialKey::vantorAccessKeySecret), "s3cret");
    // No end of editing is emitted here; leaving the tab alone has to store the text.
    f.showTab(f.view().general());
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::vantorAccessKeySecret), "s3cret");
}

TEST_F(SpeechPane, AFailedWriteIsTriedAgainAtTheNextEdit) {
    SpeechSettings& speech = pane();
    // The write made by `type` fails, so the field says "k" while the keychain does not. Ending
    // the edit again with the same text must write it; a pane that noted "k" as stored after the
    // failed attempt would skip it.
    f.secrets->setFailure(QStringLiteral("locked"));
    type(SpeechCredentialKey::azureKey, "k");
    f.secrets->setFailure(std::nullopt);
    emit speech.credentialField(SpeechCredentialKey::azureKey)->editingFinished();
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::azureKey), "k");
}

TEST_F(SpeechPane, PreviewPlaysTheSampleWithTheCurrentSettings) {
    f.theme->setSpeechEngine(SpeechEngine::azure);
    f.theme->setAzureRegion("eastus");
    f.theme->setAzureVoiceIdentifier("en-US-JennyNeural");
    f.theme->setSpeechRate(0.6);
    f.theme->setSpeechEmotion(SpeechEmotion::gentle);
    SpeechSettings& speech = pane();
    speech.previewButton()->click();
    // Opening the pane makes no engine; the click makes exactly one, from the configuration the
    // theme holds at that moment.
    ASSERT_EQ(f.engineConfigs.size(), 1u);
    EXPECT_EQ(f.engineConfigs[0], f.theme->speechEngineConfig());
    EXPECT_EQ(f.engineLog->calls, QStringList{"speak 1"});
    EXPECT_EQ(f.engineLog->lastSegments, QStringList{"Hello! This is how Folivo reads your documents aloud."});
    EXPECT_EQ(f.engineLog->lastOptions, (SpeechOptions{QString("en-US-JennyNeural"), 0.6, SpeechEmotion::gentle}));

    // A failure shows under the button until the next preview, which stops
    // the first engine before the second starts.
    speech.previewSynthesizer()->onError("No key for Azure Speech.");
    EXPECT_FALSE(speech.previewErrorLabel()->isHidden());
    EXPECT_EQ(speech.previewErrorLabel()->text(), "No key for Azure Speech.");
    speech.previewButton()->click();
    EXPECT_TRUE(speech.previewErrorLabel()->isHidden());
    // Both engines write to the one shared log, which is what makes their order visible: the first
    // is stopped before the second speaks. One destroyed engine means the first was let go when it
    // was replaced.
    EXPECT_EQ(f.engineLog->calls, (QStringList{"speak 1", "stop", "speak 1"}));
    EXPECT_EQ(f.engineLog->destroyed, 1);

    // The pane going away stops the sample.
    f.showTab(f.view().about());
    EXPECT_EQ(f.engineLog->calls.back(), "stop");
}

// The sample on the real system voice: with no sound output it is not
// played unheard, the reason shows under the button.
TEST_F(SpeechPane, WithoutASoundOutputTheSampleSaysWhy) {
    // With an output the sample would play and no message would appear to wait for.
    if (platform::SoundOutput::isAvailable()) GTEST_SKIP() << "this machine has a sound output";
    // Puts the real factory in place of the recording engine, so `engineLog` has nothing to say in
    // this test and the label is checked instead.
    f.makeSynthesizer = SpeechEngineFactory::makeSynthesizer;
    f.theme->setSpeechEngine(SpeechEngine::system);
    SpeechSettings& speech = pane();
    speech.previewButton()->click();
    ASSERT_TRUE(testing::waitFor([&] { return !speech.previewErrorLabel()->isHidden(); }, 60000));
    EXPECT_EQ(speech.previewErrorLabel()->text(), platform::SoundOutput::missingMessage());
}

TEST_F(SpeechPane, ClosingTheSettingsStopsThePreviewAndKeepsWhatWasTyped) {
    pane().previewButton()->click();
    QTest::keyClicks(pane().credentialField(SpeechCredentialKey::azureKey), "typed");
    // Destroys only the view. The log, the theme and the keychain belong to the fixture and live
    // on, so they can be examined afterwards. The typed text has had no end of editing by then.
    f.settings.reset();
    EXPECT_EQ(f.engineLog->calls.back(), "stop");
    EXPECT_EQ(f.engineLog->destroyed, 1);
    EXPECT_EQ(SpeechKeychain::read(SpeechCredentialKey::azureKey), "typed");
}

TEST(SpeechPaneRate, SliderMapsOntoTheRateRange) {
    EXPECT_DOUBLE_EQ(SpeechSettings::rateForSliderValue(0), 0.3);
    EXPECT_DOUBLE_EQ(SpeechSettings::rateForSliderValue(SpeechSettings::rateSteps), 0.7);
    // The rates run from 0.3 to 0.7, so 0.5 is the middle of the slider. A rate beyond the range,
    // such as 9, is held at the last step.
    EXPECT_EQ(SpeechSettings::sliderValueForRate(0.5), SpeechSettings::rateSteps / 2);
    EXPECT_EQ(SpeechSettings::sliderValueForRate(9), SpeechSettings::rateSteps);
    // Every position must survive the trip to a rate and back, or the slider would shift when a
    // stored rate is shown. 137 is a position where a conversion that cuts off instead of rounding
    // could come back one step lower.
    for (int value : {0, 1, 137, SpeechSettings::rateSteps})
        EXPECT_EQ(SpeechSettings::sliderValueForRate(SpeechSettings::rateForSliderValue(value)), value);
}

}  // namespace
}  // namespace folivo
