// Loading, repairing and writing the reader's settings.
#include "app/shell/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace folivo {

namespace {

// These strings are the names under which settings are stored. Changing one makes load() miss the
// value users already have and fall back to the default.
const QString kVisualSkin = QStringLiteral("visualSkin");
const QString kSelectedTheme = QStringLiteral("selectedTheme");
const QString kFontSize = QStringLiteral("fontSize");
const QString kCodeTheme = QStringLiteral("codeTheme");
const QString kShowTableOfContents = QStringLiteral("showTableOfContents");
const QString kLineHeight = QStringLiteral("lineHeight");
const QString kHorizontalPadding = QStringLiteral("horizontalPadding");
const QString kVerticalPadding = QStringLiteral("verticalPadding");
const QString kBackgroundOpacity = QStringLiteral("backgroundOpacity");
const QString kContentOpacity = QStringLiteral("contentOpacity");
const QString kUseBackgroundImage = QStringLiteral("useBackgroundImage");
const QString kBlurRadius = QStringLiteral("blurRadius");
const QString kBackgroundImageDisplayMode = QStringLiteral("backgroundImageDisplayMode");
const QString kImageLoadingPolicy = QStringLiteral("imageLoadingPolicy");
const QString kSpeechEngine = QStringLiteral("speechEngine");
const QString kSpeechVoiceIdentifier = QStringLiteral("speechVoiceIdentifier");
const QString kAzureVoiceIdentifier = QStringLiteral("azureVoiceIdentifier");
const QString kAzureRegion = QStringLiteral("azureRegion");
const QString kVantorVoiceIdentifier = QStringLiteral("vantorVoiceIdentifier");
const QString kVantorAppKey = QStringLiteral("vantorAppKey");
const QString kSpeechRate = QStringLiteral("speechRate");
const QString kSpeechEmotion = QStringLiteral("speechEmotion");

// Has to be one of supportedCodeThemes() and equal to the initial value of codeTheme_ in the
// header.
const QString kDefaultCodeTheme = QStringLiteral("atom-one-dark");

double bounded(double value, const ThemeManager::Bounds& bounds) {
    // This test has to come first: std::clamp would hand NaN through, and would turn infinity into
    // a limit instead of the default.
    if (!std::isfinite(value)) return bounds.defaultValue;
    // For the line height, with limits 1.0 and 3.5, a value of 9 becomes 3.5 and 0.2 becomes 1.0.
    return std::clamp(value, bounds.minimum, bounds.maximum);
}

}  // namespace

ThemeManager& ThemeManager::shared() {
    // Held through a pointer so that no destructor runs at exit, when the application object may
    // already be gone.
    static ThemeManager* const instance = new ThemeManager(platform::UserDefaults::standard());
    return *instance;
}

ThemeManager::ThemeManager(std::shared_ptr<platform::UserDefaults> defaults, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)) {
    // Runs inside the constructor, before anyone can connect, and assigns the fields directly, so
    // loading neither sends signals nor writes to the store.
    load();
}

const QStringList& ThemeManager::supportedCodeThemes() {
    static const QStringList themes{"atom-one-dark", "atom-one-light", "github-dark",     "github", "monokai", "nord",
                                    "dracula",       "solarized-dark", "solarized-light", "vs2015", "xcode"};
    return themes;
}

double ThemeManager::loadBounded(const QString& key, const Bounds& bounds) const {
    // A missing key has to be told apart from a stored 0, which is a valid padding, opacity or
    // blur radius.
    if (!defaults_->contains(key)) return bounds.defaultValue;
    return bounded(defaults_->number(key), bounds);
}

// Reads every setting in order, quietly: a repaired value stays repaired in
// memory only, until the setting is next assigned.
void ThemeManager::load() {
    // A missing text becomes an empty one, which is what the voice, region and app key fields then
    // hold.
    const auto text = [this](const QString& key) { return defaults_->string(key).value_or(QString()); };

    // The fallbacks here repeat the field initialisers in the header and the values in
    // resetToDefaults(). Change a default in all three places.
    visualSkin_ = appVisualSkinFromRawValue(text(kVisualSkin)).value_or(AppVisualSkin::system);
    currentTheme_ = markdownThemeFromRawValue(text(kSelectedTheme)).value_or(MarkdownTheme::sepia);
    const double points = defaults_->number(kFontSize);
    // Zero, negative and NaN sizes fail the first test, and a positive size that matches no
    // FontSize is caught by value_or; all of them give medium.
    fontSize_ = points > 0 ? fontSizeFromRawValue(points).value_or(FontSize::medium) : FontSize::medium;
    // A stored theme name is used only if it is in the supported list; otherwise the default theme
    // takes its place.
    const auto storedCodeTheme = defaults_->string(kCodeTheme);
    codeTheme_ =
        storedCodeTheme && supportedCodeThemes().contains(*storedCodeTheme) ? *storedCodeTheme : kDefaultCodeTheme;
    showTableOfContents_ = defaults_->boolean(kShowTableOfContents);
    lineHeight_ = loadBounded(kLineHeight, lineHeightBounds);
    horizontalPadding_ = loadBounded(kHorizontalPadding, horizontalPaddingBounds);
    verticalPadding_ = loadBounded(kVerticalPadding, verticalPaddingBounds);
    backgroundOpacity_ = loadBounded(kBackgroundOpacity, backgroundOpacityBounds);
    contentOpacity_ = loadBounded(kContentOpacity, contentOpacityBounds);
    useBackgroundImage_ = defaults_->boolean(kUseBackgroundImage);
    blurRadius_ = loadBounded(kBlurRadius, blurRadiusBounds);
    backgroundImageDisplayMode_ = backgroundImageDisplayModeFromRawValue(text(kBackgroundImageDisplayMode))
                                      .value_or(BackgroundImageDisplayMode::fill);
    // The policy is stored as an integer. Both a missing value and a number that stands for no
    // policy lead to ask, so an unusable entry does not pick another policy.
    const auto policy = defaults_->integer(kImageLoadingPolicy);
    imageLoadingPolicy_ =
        policy ? imageLoadingPolicyFromRawValue(*policy).value_or(ImageLoadingPolicy::ask) : ImageLoadingPolicy::ask;
    speechEngine_ = speechEngineFromRawValue(text(kSpeechEngine)).value_or(SpeechEngine::system);
    speechVoiceIdentifier_ = text(kSpeechVoiceIdentifier);
    azureVoiceIdentifier_ = text(kAzureVoiceIdentifier);
    azureRegion_ = text(kAzureRegion);
    vantorVoiceIdentifier_ = text(kVantorVoiceIdentifier);
    vantorAppKey_ = text(kVantorAppKey);
    speechRate_ = loadBounded(kSpeechRate, speechRateBounds);
    speechEmotion_ = speechEmotionFromRawValue(text(kSpeechEmotion)).value_or(SpeechEmotion::neutral);
}

// The common path of all setters. There is no test for an unchanged value, so a slot that assigns
// the same setting again in answer to its signal would go round without end.
template <class T, class Signal, class Write>
void ThemeManager::assign(T& field, T value, Signal changed, Write write) {
    // Sent while the getters still return the old value, so a listener can record the state before
    // the change.
    emit aboutToChange();
    // The value is moved into the field, so the steps after this must read the field and not the
    // parameter.
    field = std::move(value);
    // Written before the signals go out, so a listener that reads the store already finds the new
    // value.
    write(field);
    emit(this->*changed)(field);
    // The parameter named changed hides the signal of that name, so the signal has to be called
    // through this.
    emit this->changed();
}

void ThemeManager::assignBounded(double& field, double value, const Bounds& bounds, const QString& key,
                                 void (ThemeManager::*changed)(double)) {
    // Bounded before it is assigned, so field, store and signal agree: setLineHeight(9) keeps 3.5,
    // writes 3.5 and reports 3.5.
    assign(field, bounded(value, bounds), changed, [&](double v) { defaults_->setDouble(key, v); });
}

// Text is kept and stored exactly as given; any check of its content is up to the caller or to
// load().
void ThemeManager::assignText(QString& field, const QString& value, const QString& key,
                              void (ThemeManager::*changed)(const QString&)) {
    assign(field, value, changed, [&](const QString& v) { defaults_->setString(key, v); });
}

QString ThemeManager::selectedVoiceIdentifier() const {
    // Without a default label, compilers can warn when a new engine is added and not handled here.
    // The return after the switch covers a value outside the enumeration.
    switch (speechEngine_) {
        case SpeechEngine::system:
            return speechVoiceIdentifier_;
        case SpeechEngine::azure:
            return azureVoiceIdentifier_;
        case SpeechEngine::vantor:
            return vantorVoiceIdentifier_;
    }
    return speechVoiceIdentifier_;
}

SpeechEngineConfig ThemeManager::speechEngineConfig() const {
    // Built from the fields at the time of the call. A caller that keeps the result has to ask
    // again after the engine, region or app key changes.
    return SpeechEngineConfig{speechEngine_, azureRegion_, vantorAppKey_};
}

void ThemeManager::setVisualSkin(AppVisualSkin value) {
    // Enumerations are stored by their raw value, not their position, and load() turns that value
    // back with the matching function. The type passed to the store here must stay the one load()
    // reads.
    assign(visualSkin_, value, &ThemeManager::visualSkinChanged,
           [&](AppVisualSkin v) { defaults_->setString(kVisualSkin, rawValue(v)); });
}

void ThemeManager::setCurrentTheme(MarkdownTheme value) {
    assign(currentTheme_, value, &ThemeManager::currentThemeChanged,
           [&](MarkdownTheme v) { defaults_->setString(kSelectedTheme, rawValue(v)); });
}

void ThemeManager::setFontSize(FontSize value) {
    // Stored as a number of points, which load() compares with the known sizes.
    assign(fontSize_, value, &ThemeManager::fontSizeChanged,
           [&](FontSize v) { defaults_->setDouble(kFontSize, rawValue(v)); });
}

void ThemeManager::setCodeTheme(const QString& value) {
    // The name is not checked against supportedCodeThemes() here. An unlisted one stays in use for
    // this run, and the next load() replaces it with the default.
    assignText(codeTheme_, value, kCodeTheme, &ThemeManager::codeThemeChanged);
}

void ThemeManager::setShowTableOfContents(bool value) {
    assign(showTableOfContents_, value, &ThemeManager::showTableOfContentsChanged,
           [&](bool v) { defaults_->setBool(kShowTableOfContents, v); });
}

void ThemeManager::setLineHeight(double value) {
    assignBounded(lineHeight_, value, lineHeightBounds, kLineHeight, &ThemeManager::lineHeightChanged);
}

void ThemeManager::setHorizontalPadding(double value) {
    assignBounded(horizontalPadding_, value, horizontalPaddingBounds, kHorizontalPadding,
                  &ThemeManager::horizontalPaddingChanged);
}

void ThemeManager::setVerticalPadding(double value) {
    assignBounded(verticalPadding_, value, verticalPaddingBounds, kVerticalPadding,
                  &ThemeManager::verticalPaddingChanged);
}

void ThemeManager::setBackgroundOpacity(double value) {
    // Opacities are fractions from 0 to 1, not percentages: passing 50 gives 1.
    assignBounded(backgroundOpacity_, value, backgroundOpacityBounds, kBackgroundOpacity,
                  &ThemeManager::backgroundOpacityChanged);
}

void ThemeManager::setContentOpacity(double value) {
    assignBounded(contentOpacity_, value, contentOpacityBounds, kContentOpacity, &ThemeManager::contentOpacityChanged);
}

void ThemeManager::setUseBackgroundImage(bool value) {
    assign(useBackgroundImage_, value, &ThemeManager::useBackgroundImageChanged,
           [&](bool v) { defaults_->setBool(kUseBackgroundImage, v); });
}

void ThemeManager::setBlurRadius(double value) {
    assignBounded(blurRadius_, value, blurRadiusBounds, kBlurRadius, &ThemeManager::blurRadiusChanged);
}

void ThemeManager::setBackgroundImageDisplayMode(BackgroundImageDisplayMode value) {
    assign(backgroundImageDisplayMode_, value, &ThemeManager::backgroundImageDisplayModeChanged,
           [&](BackgroundImageDisplayMode v) { defaults_->setString(kBackgroundImageDisplayMode, rawValue(v)); });
}

void ThemeManager::setImageLoadingPolicy(ImageLoadingPolicy value) {
    // The one enumeration stored as an integer, in line with the integer read in load().
    assign(imageLoadingPolicy_, value, &ThemeManager::imageLoadingPolicyChanged,
           [&](ImageLoadingPolicy v) { defaults_->setInteger(kImageLoadingPolicy, rawValue(v)); });
}

void ThemeManager::setSpeechEngine(SpeechEngine value) {
    // This also changes what selectedVoiceIdentifier() returns, yet none of the voice signals is
    // sent. Whoever shows the selected voice has to listen to this signal as well.
    assign(speechEngine_, value, &ThemeManager::speechEngineChanged,
           [&](SpeechEngine v) { defaults_->setString(kSpeechEngine, rawValue(v)); });
}

void ThemeManager::setSpeechVoiceIdentifier(const QString& value) {
    // Only the system engine's voice. Each engine keeps its own, so switching to another engine
    // and back brings the earlier choice back.
    assignText(speechVoiceIdentifier_, value, kSpeechVoiceIdentifier, &ThemeManager::speechVoiceIdentifierChanged);
}

void ThemeManager::setAzureVoiceIdentifier(const QString& value) {
    assignText(azureVoiceIdentifier_, value, kAzureVoiceIdentifier, &ThemeManager::azureVoiceIdentifierChanged);
}

void ThemeManager::setAzureRegion(const QString& value) {
    assignText(azureRegion_, value, kAzureRegion, &ThemeManager::azureRegionChanged);
}

void ThemeManager::setVantorVoiceIdentifier(const QString& value) {
    assignText(vantorVoiceIdentifier_, value, kVantorVoiceIdentifier, &ThemeManager::vantorVoiceIdentifierChanged);
}

void ThemeManager::setVantorAppKey(const QString& value) {
    assignText(vantorAppKey_, value, kVantorAppKey, &ThemeManager::vantorAppKeyChanged);
}

void ThemeManager::setSpeechRate(double value) {
    // The range is narrow, 0.3 to 0.7 around a default of 0.5, so a rate of 1.0 becomes 0.7.
    assignBounded(speechRate_, value, speechRateBounds, kSpeechRate, &ThemeManager::speechRateChanged);
}

void ThemeManager::setSpeechEmotion(SpeechEmotion value) {
    assign(speechEmotion_, value, &ThemeManager::speechEmotionChanged,
           [&](SpeechEmotion v) { defaults_->setString(kSpeechEmotion, rawValue(v)); });
}

// Every setter announces, stores and reports by itself, so listeners of aboutToChange() and
// changed() are called 17 times in one reset and see states in which only part of the settings is
// back. Nothing groups these calls into one step.
void ThemeManager::resetToDefaults() {
    setVisualSkin(AppVisualSkin::system);
    setCurrentTheme(MarkdownTheme::sepia);
    setFontSize(FontSize::medium);
    setCodeTheme(kDefaultCodeTheme);
    setShowTableOfContents(false);
    setLineHeight(lineHeightBounds.defaultValue);
    setHorizontalPadding(horizontalPaddingBounds.defaultValue);
    setVerticalPadding(verticalPaddingBounds.defaultValue);
    setBackgroundOpacity(backgroundOpacityBounds.defaultValue);
    setContentOpacity(contentOpacityBounds.defaultValue);
    setUseBackgroundImage(false);
    setBlurRadius(blurRadiusBounds.defaultValue);
    setBackgroundImageDisplayMode(BackgroundImageDisplayMode::fill);
    setImageLoadingPolicy(ImageLoadingPolicy::ask);
    // Clears the system voice only. With a cloud engine selected, selectedVoiceIdentifier()
    // returns the same voice after the reset as before.
    setSpeechVoiceIdentifier(QString());
    setSpeechRate(speechRateBounds.defaultValue);
    setSpeechEmotion(SpeechEmotion::neutral);
}

}  // namespace folivo
