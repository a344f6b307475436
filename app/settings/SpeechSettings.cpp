// The Speech pane.
#include "app/settings/SpeechSettings.h"

#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsFormSection.h"
#include "app/shell/L10n.h"
#include "app/shell/ThemeManager.h"
#include "app/speech/AzureSpeechSynthesizer.h"
#include "app/speech/SpeechEngineFactory.h"
#include "app/speech/SpeechKeychain.h"
#include "app/speech/SystemSpeechSynthesizer.h"
#include "app/speech/VantorSpeechSynthesizer.h"
#include "platform/SystemSymbols.h"
#include "platform/TextStyle.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace folivo {

namespace {

// Builds the speech pane and keeps it in step with ThemeManager. User actions call the model's
// setters, its changed signal runs refresh, and refresh copies the model into the widgets with
// their signals blocked, so nothing is written back. Secrets take another path: each show fills
// their fields from the keychain, and changed ones are saved at the end of editing, before a
// preview, on hiding and on destruction. The voice list is rebuilt only when listedEngine_ differs
// from the chosen engine; each show clears it to force that.
QLabel* caption(const QString& key) {
    auto* label = new QLabel(L10n::string(key));
    label->setObjectName(key);
    label->setFont(platform::styledFont(label->font(), platform::TextStyle::caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

// The key serves as object name only; the caller adds the visible label. A secure field shows its
// text masked.
QLineEdit* field(const QString& key, bool secure) {
    auto* edit = new QLineEdit;
    edit->setObjectName(key);
    edit->setMinimumWidth(240);
    if (secure) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Sets a field's text only when it differs, so typing keeps its cursor.
void showText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

}  // namespace

// Builds the sections from top to bottom. The changed signal is connected and refresh is called
// only at the end, because refresh touches widgets of nearly every section.
SpeechSettings::SpeechSettings(ThemeManager& themeManager, Services services, QWidget* parent)
    : QWidget(parent), themeManager_(themeManager), services_(std::move(services)) {
    setObjectName(QStringLiteral("settings.speech"));
    // showEvent and playPreview call these two services without checking them, so any left empty
    // is filled in here.
    if (!services_.systemVoices) {
        services_.systemVoices = [] { return SystemSpeechSynthesizer().availableVoices(); };
    }
    if (!services_.makeSynthesizer) services_.makeSynthesizer = SpeechEngineFactory::makeSynthesizer;

    auto* form = new SettingsForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // 1. Engine.
    SettingsFormSection* engines = form->addSection(QStringLiteral("settings.section.speech_engine"));
    auto* engineRow = new QHBoxLayout;
    engineRow->addWidget(new QLabel(L10n::string(QStringLiteral("settings.speech_engine"))), 0, Qt::AlignTop);
    engineRow->addStretch(1);
    auto* engineColumn = new QVBoxLayout;
    // The group makes the buttons exclusive; it does not own them.
    auto* engineGroup = new QButtonGroup(this);
    for (SpeechEngine engine : allSpeechEngines) {
        auto* button = new QRadioButton(displayName(engine));
        button->setObjectName(QStringLiteral("speech.engine.") + rawValue(engine));
        engineGroup->addButton(button);
        engineColumn->addWidget(button);
        // Kept in the order of allSpeechEngines: refresh matches buttons to engines by position.
        engineButtons_ << button;
        // clicked comes from the user and not from setChecked, so refresh cannot set the engine
        // through it. The engine is captured by value because the loop variable is gone by then.
        connect(button, &QRadioButton::clicked, this, [this, engine] { themeManager_.setSpeechEngine(engine); });
    }
    engineRow->addLayout(engineColumn);
    engines->addRow(engineRow);

    // 2. Credentials of the cloud engines.
    azureSection_ = form->addSection(QStringLiteral("settings.section.azure_credentials"));
    azureRegion_ = field(QStringLiteral("settings.azure_region"), false);
    azureSection_->addLabeledRow(L10n::string(QStringLiteral("settings.azure_region")), azureRegion_);
    QLineEdit* azureKey = field(QStringLiteral("settings.azure_key"), true);
    azureSection_->addLabeledRow(L10n::string(QStringLiteral("settings.azure_key")), azureKey);
    azureSection_->addRow(caption(QStringLiteral("settings.cloud_credentials_hint")));

    vantorSection_ = form->addSection(QStringLiteral("settings.section.vantor_credentials"));
    vantorAppKey_ = field(QStringLiteral("settings.vantor_appkey"), false);
    vantorSection_->addLabeledRow(L10n::string(QStringLiteral("settings.vantor_appkey")), vantorAppKey_);
    QLineEdit* accessKeyId = field(QStringLiteral("settings.vantor_access_key_id"), true);
    vantorSection_->addLabeledRow(L10n::string(QStringLiteral("settings.vantor_access_key_id")), accessKeyId);
    QLineEdit* accessKeySecret = field(QStringLiteral("settings.vantor_access_key_secret"), true);
    vantorSection_->addLabeledRow(L10n::string(QStringLiteral("settings.vantor_access_key_secret")), accessKeySecret);
    vantorSection_->addRow(caption(QStringLiteral("settings.cloud_credentials_hint")));

    // Only the secrets go in this table, and with it to the keychain. The region and the app key
    // are ordinary settings of the theme manager. A new secret field needs an entry here to be
    // loaded and saved.
    credentialFields_ = {{SpeechCredentialKey::azureKey, azureKey},
                         {SpeechCredentialKey::vantorAccessKeyId, accessKeyId},
                         {SpeechCredentialKey::vantorAccessKeySecret, accessKeySecret}};
    for (const auto& [key, edit] : credentialFields_) {
        // editingFinished comes on Return or when the field loses focus, so the keychain is not
        // written at every keystroke.
        connect(edit, &QLineEdit::editingFinished, this, [this, key = key] { commitCredential(key); });
    }
    // textEdited reports typing but not setText, so each keystroke reaches the model and a refresh
    // does not echo back.
    connect(azureRegion_, &QLineEdit::textEdited, this,
            [this](const QString& text) { themeManager_.setAzureRegion(text); });
    connect(vantorAppKey_, &QLineEdit::textEdited, this,
            [this](const QString& text) { themeManager_.setVantorAppKey(text); });

    // 3. Voice and preview.
    SettingsFormSection* voices = form->addSection(QStringLiteral("settings.section.speech_voice"));
    voice_ = new QComboBox;
    voice_->setObjectName(QStringLiteral("settings.speech_voice"));
    voice_->setMinimumWidth(240);
    voices->addLabeledRow(L10n::string(QStringLiteral("settings.speech_voice")), voice_);
    preview_ = new QPushButton(L10n::string(QStringLiteral("settings.speech_preview")));
    preview_->setObjectName(QStringLiteral("settings.speech_preview"));
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(preview_);
    previewRow->addStretch(1);
    voices->addRow(previewRow);
    previewError_ = new QLabel;
    previewError_->setObjectName(QStringLiteral("settings.speech_preview_error"));
    previewError_->setFont(platform::styledFont(previewError_->font(), platform::TextStyle::caption));
    previewError_->setWordWrap(true);
    QPalette red = previewError_->palette();
    red.setColor(QPalette::WindowText, QColor(0xff, 0x3b, 0x30));
    previewError_->setPalette(red);
    // Stays hidden until a preview reports an error; the card draws no hairline for a hidden row.
    previewError_->hide();
    voices->addRow(previewError_);
    // activated is sent for the user's choice only. Each engine has a voice setting of its own, so
    // choosing a voice for one leaves those of the others as they were.
    connect(voice_, &QComboBox::activated, this, [this](int index) {
        const QString id = voice_->itemData(index).toString();
        switch (themeManager_.speechEngine()) {
            case SpeechEngine::system:
                themeManager_.setSpeechVoiceIdentifier(id);
                break;
            case SpeechEngine::azure:
                themeManager_.setAzureVoiceIdentifier(id);
                break;
            case SpeechEngine::vantor:
                themeManager_.setVantorVoiceIdentifier(id);
                break;
        }
    });
    connect(preview_, &QPushButton::clicked, this, &SpeechSettings::playPreview);

    // 4. Rate.
    SettingsFormSection* rate = form->addSection(QStringLiteral("settings.section.speech_rate"));
    auto* rateRow = new QHBoxLayout;
    rateRow->setSpacing(12);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    auto* slow = new QLabel;
    slow->setPixmap(
        platform::SystemSymbols::pixmap(QStringLiteral("tortoise.fill"), 18, secondary, devicePixelRatioF()));
    auto* fast = new QLabel;
    fast->setPixmap(platform::SystemSymbols::pixmap(QStringLiteral("hare.fill"), 18, secondary, devicePixelRatioF()));
    rate_ = new QSlider(Qt::Horizontal);
    rate_->setObjectName(QStringLiteral("settings.speech_rate"));
    // QSlider knows whole numbers only, so the rate is divided into rateSteps equal steps and
    // converted both ways by the two functions below.
    rate_->setRange(0, rateSteps);
    rateRow->addWidget(slow);
    rateRow->addWidget(rate_, 1);
    rateRow->addWidget(fast);
    rate->addRow(rateRow);
    // Unlike activated or clicked, valueChanged is also sent when code moves the slider, which is
    // why refresh has to block it.
    connect(rate_, &QSlider::valueChanged, this,
            [this](int value) { themeManager_.setSpeechRate(rateForSliderValue(value)); });

    // 5. Speaking style.
    SettingsFormSection* emotions = form->addSection(QStringLiteral("settings.section.speech_emotion"));
    emotion_ = new QComboBox;
    emotion_->setObjectName(QStringLiteral("settings.speech_emotion"));
    // The raw value travels as item data, so lookups do not depend on the order of the rows.
    for (SpeechEmotion emotion : allSpeechEmotions) emotion_->addItem(displayName(emotion), rawValue(emotion));
    emotions->addLabeledRow(L10n::string(QStringLiteral("settings.speech_emotion")), emotion_);
    emotionHint_ = caption(QStringLiteral("settings.speech_emotion_hint"));
    emotions->addRow(emotionHint_);
    connect(emotion_, &QComboBox::activated, this, [this](int index) {
        const auto emotion = speechEmotionFromRawValue(emotion_->itemData(index).toString());
        if (emotion) themeManager_.setSpeechEmotion(*emotion);
    });

    connect(&themeManager_, &ThemeManager::changed, this, &SpeechSettings::refresh);
    refresh();
}

SpeechSettings::~SpeechSettings() {
    // A pane deleted while shown (the program ending with the settings open)
    // gets no hide event: what was typed is kept all the same.
    commitCredentials();
    stopPreview();
}

// The key must be one of those in the table; at() throws for any other.
QLineEdit* SpeechSettings::credentialField(SpeechCredentialKey key) const {
    return credentialFields_.at(key);
}

// Maps a step linearly onto the rate bounds, after forcing it into 0 to rateSteps. The product is
// a double before the division, so no fraction is lost. With bounds of 0 and 2 and 10 steps, for
// instance, step 5 gives 0 + 2 * 5 / 10 = 1.
double SpeechSettings::rateForSliderValue(int value) {
    const ThemeManager::Bounds& bounds = ThemeManager::speechRateBounds;
    return bounds.minimum + (bounds.maximum - bounds.minimum) * std::clamp(value, 0, rateSteps) / rateSteps;
}

// The inverse of rateForSliderValue, rounded to the nearest step. With bounds of 0 and 2 and 10
// steps, for instance, a rate of 1.04 is the fraction 0.52, so 5.2, and lands on step 5.
int SpeechSettings::sliderValueForRate(double rate) {
    const ThemeManager::Bounds& bounds = ThemeManager::speechRateBounds;
    // Clamping does not remove a NaN, and rounding one gives no usable integer. Infinities take
    // the default as well instead of an end of the slider.
    if (!std::isfinite(rate)) rate = bounds.defaultValue;
    const double fraction =
        (std::clamp(rate, bounds.minimum, bounds.maximum) - bounds.minimum) / (bounds.maximum - bounds.minimum);
    return int(std::lround(fraction * rateSteps));
}

// Copies the model into the widgets. It runs on every change of the model, including those this
// pane caused, so it must not trigger a setter itself.
void SpeechSettings::refresh() {
    const SpeechEngine engine = themeManager_.speechEngine();
    for (qsizetype index = 0; index < engineButtons_.size(); ++index) {
        const QSignalBlocker blocker(engineButtons_[index]);
        engineButtons_[index]->setChecked(allSpeechEngines[std::size_t(index)] == engine);
    }
    // Only the visibility changes. The fields of a hidden section keep their text and still take
    // part in commitCredentials.
    azureSection_->setVisible(engine == SpeechEngine::azure);
    vantorSection_->setVisible(engine == SpeechEngine::vantor);
    showText(azureRegion_, themeManager_.azureRegion());
    showText(vantorAppKey_, themeManager_.vantorAppKey());

    // An empty listedEngine_ differs from every engine, so the list is also filled the first time.
    // This has to come before the selection below, which searches the list.
    if (listedEngine_ != engine) fillVoices();
    {
        const QSignalBlocker blocker(voice_);
        // A stored voice the list does not offer (an empty cloud voice, a
        // system voice that is gone) selects nothing.
        voice_->setCurrentIndex(voice_->findData(themeManager_.selectedVoiceIdentifier()));
    }

    {
        const QSignalBlocker blocker(rate_);
        // The slider moved by the user keeps its own position: its rate maps
        // back to the same step.
        rate_->setValue(sliderValueForRate(themeManager_.speechRate()));
    }

    const bool emotion = supportsEmotion(engine);
    {
        const QSignalBlocker blocker(emotion_);
        emotion_->setCurrentIndex(emotion_->findData(rawValue(themeManager_.speechEmotion())));
    }
    // The style stays selected while disabled, so it is still there after a switch to an engine
    // that supports it. The hint shows exactly when the choice is disabled.
    emotion_->setEnabled(emotion);
    emotionHint_->setVisible(!emotion);
}

// Replaces the list with the voices of the current engine. Adding to an empty combo box selects
// its first row, so the caller must set the right selection afterwards, as refresh does.
void SpeechSettings::fillVoices() {
    const SpeechEngine engine = themeManager_.speechEngine();
    const QSignalBlocker blocker(voice_);
    voice_->clear();
    auto add = [this](const std::vector<SpeechVoice>& list) {
        for (const SpeechVoice& voice : list) voice_->addItem(voice.displayName(), voice.id);
    };
    switch (engine) {
        case SpeechEngine::system:
            // This row carries an empty identifier; choosing it stores that as the system voice.
            voice_->addItem(L10n::string(QStringLiteral("settings.speech_voice_default")), QString());
            // Filled by showEvent; until the first show the list has the default row alone.
            add(systemVoices_);
            break;
        case SpeechEngine::azure:
            add(AzureSpeechSynthesizer::voices());
            break;
        case SpeechEngine::vantor:
            add(VantorSpeechSynthesizer::voices());
            break;
    }
    listedEngine_ = engine;
}

// Reads every secret afresh and records it in stored_ as the value that commitCredential compares
// with.
void SpeechSettings::loadCredentials() {
    for (const auto& [key, edit] : credentialFields_) {
        const QString text = SpeechKeychain::read(key);
        stored_[key] = text;
        showText(edit, text);
    }
}

void SpeechSettings::commitCredential(SpeechCredentialKey key) {
    const QString text = credentialFields_.at(key)->text();
    // Only a field that was filled from the keychain can hold a change.
    const auto known = stored_.find(key);
    // Before the first show stored_ is empty and so are the fields. Without the first test,
    // destroying a pane that was never shown would save blank text over the existing keys. The
    // second test avoids writing unchanged text.
    if (known == stored_.end() || known->second == text) return;
    // A failed write leaves the old value known, so the next end of editing
    // tries again; the failure itself is logged by the keychain.
    if (!SpeechKeychain::save(text, key)) known->second = text;
}

// Can be called as often as needed: a field that matches its stored value causes no write.
void SpeechSettings::commitCredentials() {
    for (const auto& entry : credentialFields_) commitCredential(entry.first);
}

// Clears the last error, silences the running preview and then speaks the sample with a newly
// built engine, so that the current engine, voice, rate and style apply.
void SpeechSettings::playPreview() {
    previewError_->clear();
    previewError_->hide();
    stopPreview();
    // A key typed just now counts: the engine reads the keychain when built.
    commitCredentials();
    previewSynth_ = services_.makeSynthesizer(themeManager_.speechEngineConfig());
    // Set before speak(), so that an error reported at once is shown too. The callback uses the
    // pane's label, so the pane must still exist when it is called.
    previewSynth_->onError = [this](const QString& message) {
        previewError_->setText(message);
        previewError_->show();
    };
    const SpeechOptions options{themeManager_.selectedVoiceIdentifier(), themeManager_.speechRate(),
                                themeManager_.speechEmotion()};
    previewSynth_->speak({L10n::string(QStringLiteral("settings.speech_preview_sample"))}, options);
}

void SpeechSettings::stopPreview() {
    // There is no engine until the first preview. A stopped one is kept until the next preview
    // replaces it.
    if (previewSynth_) previewSynth_->stop();
}

void SpeechSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    systemVoices_ = services_.systemVoices();
    // Without this, refresh would find the same engine listed and skip fillVoices, and the voices
    // just read would not appear.
    listedEngine_.reset();
    loadCredentials();
    refresh();
}

// Switching to another tab hides the pane as well, so that too saves the typed keys and ends the
// preview.
void SpeechSettings::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    commitCredentials();
    stopPreview();
}

}  // namespace folivo
