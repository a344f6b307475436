// The Speech pane of the settings: the read-aloud engine, the cloud engines'
// region and app key, the voice of the selected engine, the rate and the
// speaking style (settings of ThemeManager), the cloud credentials (kept in
// the keychain, never in the preferences), and a button that plays a short
// sample with the current settings.
//
// Credentials are written when the editing of a field ends (Return, the
// field losing focus, or the pane going away) and only when the field's text
// differs from what the keychain holds; an emptied field removes the item.
// Showing the pane only reads the keychain.
#pragma once

#include "app/speech/SpeechCredentialKey.h"
#include "app/speech/SpeechEngine.h"
#include "app/speech/SpeechEngineConfig.h"
#include "app/speech/SpeechSynthesizing.h"
#include "app/speech/SpeechVoice.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace folivo {

class SettingsFormSection;
class ThemeManager;

class SpeechSettings : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The voices of the system engine; by default those of a system
        // engine made for the purpose and released at once.
        std::function<std::vector<SpeechVoice>()> systemVoices;
        // The engine of a preview; by default SpeechEngineFactory's.
        std::function<std::unique_ptr<SpeechSynthesizing>(const SpeechEngineConfig&)> makeSynthesizer;
    };

    // The slider's steps between the lowest and the highest rate.
    static constexpr int rateSteps = 400;

    explicit SpeechSettings(ThemeManager& themeManager, Services services = {}, QWidget* parent = nullptr);
    ~SpeechSettings() override;

    // One per engine, in the order system, azure, vantor.
    const QList<QRadioButton*>& engineButtons() const { return engineButtons_; }
    SettingsFormSection* azureSection() const { return azureSection_; }
    SettingsFormSection* vantorSection() const { return vantorSection_; }
    QLineEdit* azureRegionField() const { return azureRegion_; }
    QLineEdit* vantorAppKeyField() const { return vantorAppKey_; }
    QLineEdit* credentialField(SpeechCredentialKey key) const;
    // Item data: the voice id ("" for the system's default voice).
    QComboBox* voicePicker() const { return voice_; }
    QPushButton* previewButton() const { return preview_; }
    QLabel* previewErrorLabel() const { return previewError_; }
    QSlider* rateSlider() const { return rate_; }
    // Item data: the emotion's stored name.
    QComboBox* emotionPicker() const { return emotion_; }
    QLabel* emotionHint() const { return emotionHint_; }

    // Plays the sample with the current settings, stopping a sample still
    // playing first.
    void playPreview();
    SpeechSynthesizing* previewSynthesizer() const { return previewSynth_.get(); }

    // The rate of a slider position and back.
    static double rateForSliderValue(int value);
    static int sliderValueForRate(double rate);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void fillVoices();
    void loadCredentials();
    void commitCredential(SpeechCredentialKey key);
    void commitCredentials();
    void stopPreview();

    ThemeManager& themeManager_;
    Services services_;
    std::vector<SpeechVoice> systemVoices_;
    // The engine whose voices the picker lists.
    std::optional<SpeechEngine> listedEngine_;
    std::unique_ptr<SpeechSynthesizing> previewSynth_;
    // What the keychain holds for each key, as last read or written here.
    std::map<SpeechCredentialKey, QString> stored_;

    QList<QRadioButton*> engineButtons_;
    SettingsFormSection* azureSection_;
    SettingsFormSection* vantorSection_;
    QLineEdit* azureRegion_;
    QLineEdit* vantorAppKey_;
    std::map<SpeechCredentialKey, QLineEdit*> credentialFields_;
    QComboBox* voice_;
    QPushButton* preview_;
    QLabel* previewError_;
    QSlider* rate_;
    QComboBox* emotion_;
    QLabel* emotionHint_;
};

}  // namespace folivo
