// The reader's settings model: every appearance, background-image,
// remote-image and read-aloud setting, loaded from the user's preferences
// when the model is made (repairing what it cannot use) and written back the
// moment a setting is assigned. Windows observe it through its signals.
#pragma once

#include "app/shell/AppVisualSkin.h"
#include "app/shell/AppearanceTypes.h"
#include "app/speech/SpeechEmotion.h"
#include "app/speech/SpeechEngine.h"
#include "app/speech/SpeechEngineConfig.h"
#include "platform/UserDefaults.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace folivo {

class ThemeManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(folivo::AppVisualSkin visualSkin READ visualSkin WRITE setVisualSkin NOTIFY visualSkinChanged)
    Q_PROPERTY(folivo::MarkdownTheme currentTheme READ currentTheme WRITE setCurrentTheme NOTIFY currentThemeChanged)
    Q_PROPERTY(folivo::FontSize fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString codeTheme READ codeTheme WRITE setCodeTheme NOTIFY codeThemeChanged)
    Q_PROPERTY(bool showTableOfContents READ showTableOfContents WRITE setShowTableOfContents NOTIFY
                   showTableOfContentsChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    Q_PROPERTY(
        double horizontalPadding READ horizontalPadding WRITE setHorizontalPadding NOTIFY horizontalPaddingChanged)
    Q_PROPERTY(double verticalPadding READ verticalPadding WRITE setVerticalPadding NOTIFY verticalPaddingChanged)
    Q_PROPERTY(
        double backgroundOpacity READ backgroundOpacity WRITE setBackgroundOpacity NOTIFY backgroundOpacityChanged)
    Q_PROPERTY(double contentOpacity READ contentOpacity WRITE setContentOpacity NOTIFY contentOpacityChanged)
    Q_PROPERTY(
        bool useBackgroundImage READ useBackgroundImage WRITE setUseBackgroundImage NOTIFY useBackgroundImageChanged)
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius NOTIFY blurRadiusChanged)
    Q_PROPERTY(folivo::BackgroundImageDisplayMode backgroundImageDisplayMode READ backgroundImageDisplayMode WRITE
                   setBackgroundImageDisplayMode NOTIFY backgroundImageDisplayModeChanged)
    Q_PROPERTY(folivo::ImageLoadingPolicy imageLoadingPolicy READ imageLoadingPolicy WRITE setImageLoadingPolicy NOTIFY
                   imageLoadingPolicyChanged)
    Q_PROPERTY(folivo::SpeechEngine speechEngine READ speechEngine WRITE setSpeechEngine NOTIFY speechEngineChanged)
    Q_PROPERTY(QString speechVoiceIdentifier READ speechVoiceIdentifier WRITE setSpeechVoiceIdentifier NOTIFY
                   speechVoiceIdentifierChanged)
    Q_PROPERTY(QString azureVoiceIdentifier READ azureVoiceIdentifier WRITE setAzureVoiceIdentifier NOTIFY
                   azureVoiceIdentifierChanged)
    Q_PROPERTY(QString azureRegion READ azureRegion WRITE setAzureRegion NOTIFY azureRegionChanged)
    Q_PROPERTY(QString vantorVoiceIdentifier READ vantorVoiceIdentifier WRITE setVantorVoiceIdentifier NOTIFY
                   vantorVoiceIdentifierChanged)
    Q_PROPERTY(QString vantorAppKey READ vantorAppKey WRITE setVantorAppKey NOTIFY vantorAppKeyChanged)
    Q_PROPERTY(double speechRate READ speechRate WRITE setSpeechRate NOTIFY speechRateChanged)
    Q_PROPERTY(
        folivo::SpeechEmotion speechEmotion READ speechEmotion WRITE setSpeechEmotion NOTIFY speechEmotionChanged)

public:
    // Default, lowest and highest value of a numeric setting.
    struct Bounds {
        double defaultValue;
        double minimum;
        double maximum;
    };
    static constexpr Bounds lineHeightBounds{1.5, 1.0, 3.5};
    static constexpr Bounds horizontalPaddingBounds{28, 0, 100};
    static constexpr Bounds verticalPaddingBounds{24, 0, 100};
    static constexpr Bounds backgroundOpacityBounds{0.5, 0, 1};
    static constexpr Bounds contentOpacityBounds{0.5, 0, 1};
    static constexpr Bounds blurRadiusBounds{20, 0, 100};
    static constexpr Bounds speechRateBounds{0.5, 0.3, 0.7};

    // The one instance of the process over the user's preferences, made on
    // first use and never released. Main thread only.
    static ThemeManager& shared();

    // A model over the given store (tests pass one in a temporary folder).
    explicit ThemeManager(std::shared_ptr<platform::UserDefaults> defaults, QObject* parent = nullptr);

    // The code-highlighting themes offered, in the order the settings list them.
    static const QStringList& supportedCodeThemes();

    AppVisualSkin visualSkin() const { return visualSkin_; }
    MarkdownTheme currentTheme() const { return currentTheme_; }
    FontSize fontSize() const { return fontSize_; }
    QString codeTheme() const { return codeTheme_; }
    bool showTableOfContents() const { return showTableOfContents_; }
    double lineHeight() const { return lineHeight_; }
    double horizontalPadding() const { return horizontalPadding_; }
    double verticalPadding() const { return verticalPadding_; }
    double backgroundOpacity() const { return backgroundOpacity_; }
    double contentOpacity() const { return contentOpacity_; }
    bool useBackgroundImage() const { return useBackgroundImage_; }
    double blurRadius() const { return blurRadius_; }
    BackgroundImageDisplayMode backgroundImageDisplayMode() const { return backgroundImageDisplayMode_; }
    ImageLoadingPolicy imageLoadingPolicy() const { return imageLoadingPolicy_; }
    SpeechEngine speechEngine() const { return speechEngine_; }
    QString speechVoiceIdentifier() const { return speechVoiceIdentifier_; }
    QString azureVoiceIdentifier() const { return azureVoiceIdentifier_; }
    QString azureRegion() const { return azureRegion_; }
    QString vantorVoiceIdentifier() const { return vantorVoiceIdentifier_; }
    QString vantorAppKey() const { return vantorAppKey_; }
    double speechRate() const { return speechRate_; }
    SpeechEmotion speechEmotion() const { return speechEmotion_; }

    // The voice of the selected engine.
    QString selectedVoiceIdentifier() const;
    SpeechEngineConfig speechEngineConfig() const;

    // Each assignment, also of the value already held, announces the change
    // (aboutToChange), stores it, writes it at once and then reports the new
    // value. Numbers are bounded to their range; one that is not finite takes
    // the default.
    void setVisualSkin(AppVisualSkin value);
    void setCurrentTheme(MarkdownTheme value);
    void setFontSize(FontSize value);
    void setCodeTheme(const QString& value);
    void setShowTableOfContents(bool value);
    void setLineHeight(double value);
    void setHorizontalPadding(double value);
    void setVerticalPadding(double value);
    void setBackgroundOpacity(double value);
    void setContentOpacity(double value);
    void setUseBackgroundImage(bool value);
    void setBlurRadius(double value);
    void setBackgroundImageDisplayMode(BackgroundImageDisplayMode value);
    void setImageLoadingPolicy(ImageLoadingPolicy value);
    void setSpeechEngine(SpeechEngine value);
    void setSpeechVoiceIdentifier(const QString& value);
    void setAzureVoiceIdentifier(const QString& value);
    void setAzureRegion(const QString& value);
    void setVantorVoiceIdentifier(const QString& value);
    void setVantorAppKey(const QString& value);
    void setSpeechRate(double value);
    void setSpeechEmotion(SpeechEmotion value);

    // Puts the appearance, image and voice-style settings back to their
    // defaults through the setters; the engine, the cloud voices, the region
    // and the app key stay as they are.
    void resetToDefaults();

signals:
    // Sent before any setting changes.
    void aboutToChange();
    // Sent after any setting changed, once its own signal has gone out; a view
    // that shows many settings redraws on it.
    void changed();

    void visualSkinChanged(folivo::AppVisualSkin value);
    void currentThemeChanged(folivo::MarkdownTheme value);
    void fontSizeChanged(folivo::FontSize value);
    void codeThemeChanged(const QString& value);
    void showTableOfContentsChanged(bool value);
    void lineHeightChanged(double value);
    void horizontalPaddingChanged(double value);
    void verticalPaddingChanged(double value);
    void backgroundOpacityChanged(double value);
    void contentOpacityChanged(double value);
    void useBackgroundImageChanged(bool value);
    void blurRadiusChanged(double value);
    void backgroundImageDisplayModeChanged(folivo::BackgroundImageDisplayMode value);
    void imageLoadingPolicyChanged(folivo::ImageLoadingPolicy value);
    void speechEngineChanged(folivo::SpeechEngine value);
    void speechVoiceIdentifierChanged(const QString& value);
    void azureVoiceIdentifierChanged(const QString& value);
    void azureRegionChanged(const QString& value);
    void vantorVoiceIdentifierChanged(const QString& value);
    void vantorAppKeyChanged(const QString& value);
    void speechRateChanged(double value);
    void speechEmotionChanged(folivo::SpeechEmotion value);

private:
    void load();
    double loadBounded(const QString& key, const Bounds& bounds) const;
    template <class T, class Signal, class Write>
    void assign(T& field, T value, Signal changed, Write write);
    void assignBounded(double& field, double value, const Bounds& bounds, const QString& key,
                       void (ThemeManager::*changed)(double));
    void assignText(QString& field, const QString& value, const QString& key,
                    void (ThemeManager::*changed)(const QString&));

    std::shared_ptr<platform::UserDefaults> defaults_;

    AppVisualSkin visualSkin_ = AppVisualSkin::system;
    MarkdownTheme currentTheme_ = MarkdownTheme::sepia;
    FontSize fontSize_ = FontSize::medium;
    QString codeTheme_ = QStringLiteral("atom-one-dark");
    bool showTableOfContents_ = false;
    double lineHeight_ = lineHeightBounds.defaultValue;
    double horizontalPadding_ = horizontalPaddingBounds.defaultValue;
    double verticalPadding_ = verticalPaddingBounds.defaultValue;
    double backgroundOpacity_ = backgroundOpacityBounds.defaultValue;
    double contentOpacity_ = contentOpacityBounds.defaultValue;
    bool useBackgroundImage_ = false;
    double blurRadius_ = blurRadiusBounds.defaultValue;
    BackgroundImageDisplayMode backgroundImageDisplayMode_ = BackgroundImageDisplayMode::fill;
    ImageLoadingPolicy imageLoadingPolicy_ = ImageLoadingPolicy::ask;
    SpeechEngine speechEngine_ = SpeechEngine::system;
    QString speechVoiceIdentifier_;
    QString azureVoiceIdentifier_;
    QString azureRegion_;
    QString vantorVoiceIdentifier_;
    QString vantorAppKey_;
    double speechRate_ = speechRateBounds.defaultValue;
    SpeechEmotion speechEmotion_ = SpeechEmotion::neutral;
};

}  // namespace folivo
