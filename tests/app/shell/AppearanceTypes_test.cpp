// Raw values, display-name keys and colours of the appearance choices, the
// skins and the read-aloud choices.
#include "app/shell/AppearanceTypes.h"
#include "app/shell/AppVisualSkin.h"
#include "app/speech/SpeechEmotion.h"
#include "app/speech/SpeechEngine.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Every case reads back from its raw value.
template <class E, std::size_t N, class From>
void expectRoundTrip(const std::array<E, N>& cases, From from) {
    // Reading back can give an empty result, which is unequal to every case, so an unknown raw
    // value fails here too.
    for (E value : cases) EXPECT_EQ(from(rawValue(value)), value);
}

TEST(AppearanceTypes, RawValuesRoundTripInDeclarationOrder) {
    expectRoundTrip(allMarkdownThemes, markdownThemeFromRawValue);
    expectRoundTrip(allFontSizes, fontSizeFromRawValue);
    expectRoundTrip(allBackgroundImageDisplayModes, backgroundImageDisplayModeFromRawValue);
    expectRoundTrip(allImageLoadingPolicies, imageLoadingPolicyFromRawValue);
    expectRoundTrip(allAppVisualSkins, appVisualSkinFromRawValue);
    expectRoundTrip(allSpeechEngines, speechEngineFromRawValue);
    expectRoundTrip(allSpeechEmotions, speechEmotionFromRawValue);

    // The round trip would pass with any matching pair of functions, so literals pin the values
    // themselves. The kind of value differs by type: text for themes, skins and emotions, a number
    // of points for font sizes, an integer for loading policies. The front and back checks also
    // pin which case stands at that end of its list.
    EXPECT_EQ(rawValue(allMarkdownThemes.front()), "GitHub Light");
    EXPECT_EQ(rawValue(MarkdownTheme::docc), "DocC");
    EXPECT_EQ(rawValue(FontSize::huge), 24.0);
    EXPECT_EQ(rawValue(BackgroundImageDisplayMode::stretch), "Stretch");
    EXPECT_EQ(rawValue(ImageLoadingPolicy::never), 2);
    EXPECT_EQ(rawValue(allAppVisualSkins.back()), "seaSalt");
    EXPECT_EQ(rawValue(allSpeechEmotions.back()), "sad");
}

TEST(AppearanceTypes, ConstructionIsExact) {
    EXPECT_EQ(markdownThemeFromRawValue(u"Sepia"), MarkdownTheme::sepia);
    // Near misses: wrong case, a trailing space and the empty text. None is trimmed, folded or
    // replaced by a default; the result is empty and the caller has to choose a fallback.
    for (const char16_t* raw : {u"sepia", u"OLED ", u"github light", u"", u"Oled"}) {
        EXPECT_FALSE(markdownThemeFromRawValue(raw)) << QString::fromUtf16(raw).toStdString();
    }
    EXPECT_EQ(fontSizeFromRawValue(16), FontSize::medium);
    // 16 is a size, but 15 and 16.5 are not moved to the nearest one.
    for (double points : {15.0, 16.5, 0.0, -16.0}) EXPECT_FALSE(fontSizeFromRawValue(points)) << points;
    EXPECT_EQ(imageLoadingPolicyFromRawValue(2), ImageLoadingPolicy::never);
    // 3 and -1 lie just outside the valid policies; casting the integer straight to the enum would
    // let them through.
    EXPECT_FALSE(imageLoadingPolicyFromRawValue(3));
    EXPECT_FALSE(imageLoadingPolicyFromRawValue(-1));
    EXPECT_EQ(appVisualSkinFromRawValue(u"sciFi"), AppVisualSkin::sciFi);
    for (const char16_t* raw : {u"scifi", u"SciFi", u""}) EXPECT_FALSE(appVisualSkinFromRawValue(raw));
    EXPECT_FALSE(speechEngineFromRawValue(u"Azure"));
    EXPECT_FALSE(speechEmotionFromRawValue(u"Cheerful"));
}

TEST(AppearanceTypes, DisplayNamesUseTheirKeys) {
    EXPECT_EQ(displayNameKey(MarkdownTheme::docc), "theme.docc");
    EXPECT_EQ(displayNameKey(FontSize::extraLarge), "fontSize.extraLarge");
    EXPECT_EQ(displayNameKey(BackgroundImageDisplayMode::fit), "bgMode.fit");
    EXPECT_EQ(displayNameKey(ImageLoadingPolicy::always), "settings.image_load_always");
    EXPECT_EQ(displayNameKey(AppVisualSkin::seaSalt), "appearance.skin.seaSalt");
    // The English table has a text for every key of every case.
    for (auto v : allMarkdownThemes) EXPECT_NE(displayName(v), displayNameKey(v));
    // A name equal to its key would mean that no text was found for it, so a case added without an
    // English text fails in these loops.
    for (auto v : allFontSizes) EXPECT_NE(displayName(v), displayNameKey(v));
    for (auto v : allBackgroundImageDisplayModes) EXPECT_NE(displayName(v), displayNameKey(v));
    for (auto v : allImageLoadingPolicies) EXPECT_NE(displayName(v), displayNameKey(v));
    for (auto v : allAppVisualSkins) EXPECT_NE(displayName(v), displayNameKey(v));
}

TEST(AppearanceTypes, OnlyGitHubDarkAndOledAreDarkWithWhiteText) {
    for (MarkdownTheme theme : allMarkdownThemes) {
        const bool dark = theme == MarkdownTheme::githubDark || theme == MarkdownTheme::oled;
        EXPECT_EQ(colorScheme(theme), dark ? ColorScheme::dark : ColorScheme::light);
        if (dark) {
            EXPECT_EQ(textColor(theme), QColor(Qt::white));
        } else {
            // QColor keeps 16-bit channels, so 0.12 becomes 7864 of 65535 and reads back as about
            // 0.119997; hence the tolerance. Red and blue go through the same rounding and can be
            // compared exactly.
            EXPECT_NEAR(textColor(theme).redF(), 0.12, 1e-3);
            EXPECT_EQ(textColor(theme).redF(), textColor(theme).blueF());
            EXPECT_EQ(textColor(theme).alphaF(), 1.0f);
        }
    }
}

// Sets the three roles the tests vary, each for all colour groups, so active and inactive widgets'
// colours agree.
QPalette paletteWith(QColor window, QColor text, QColor highlight) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

TEST(AppVisualSkin, FixedSkinsIgnoreThePalette) {
    // Deliberately far from the skins' own colours: if the red highlight leaked into the sciFi
    // accent, its red would be 1 instead of 0.
    const QPalette palette = paletteWith(Qt::black, Qt::white, Qt::red);
    EXPECT_EQ(accentColor(AppVisualSkin::sciFi, palette).redF(), 0.0f);
    EXPECT_NEAR(accentColor(AppVisualSkin::sciFi, palette).greenF(), 0.58, 1e-3);
    EXPECT_NEAR(baseBackgroundColor(AppVisualSkin::ember, palette).redF(), 0.15, 1e-3);
    EXPECT_EQ(symbolName(AppVisualSkin::aurora), "waveform.path.ecg");
    for (AppVisualSkin skin : allAppVisualSkins) {
        // The system skin takes its colours from the palette and has no scheme of its own; it has
        // its own test below.
        if (skin == AppVisualSkin::system) continue;
        EXPECT_EQ(backgroundGradientColors(skin, palette).size(), 3);
        const bool dark = colorScheme(skin) == ColorScheme::dark;
        // The palette's text is white, so a light skin that took it over would fail here.
        EXPECT_EQ(primaryTextColor(skin, palette), dark ? QColor(Qt::white) : QColor::fromRgbF(0.12f, 0.12f, 0.14f));
        // Cards are a faint veil on dark skins (0.08) and a much denser one on light skins (0.62);
        // their borders start from full red on dark and none on light.
        EXPECT_NEAR(cardFillColor(skin, palette).alphaF(), dark ? 0.08 : 0.62, 1e-3);
        EXPECT_EQ(cardBorderColor(skin, palette).red(), dark ? 255 : 0);
    }
}

TEST(AppVisualSkin, SystemFollowsTheDesktop) {
    // Empty rather than light or dark: the skin leaves the scheme to the desktop.
    EXPECT_FALSE(colorScheme(AppVisualSkin::system));
    const QPalette light = paletteWith(QColor(240, 240, 240), QColor(20, 20, 20), QColor(0, 90, 200));
    EXPECT_EQ(accentColor(AppVisualSkin::system, light), QColor(0, 90, 200));
    EXPECT_EQ(baseBackgroundColor(AppVisualSkin::system, light), QColor(240, 240, 240));
    // Two equal colours, so the gradient paints as a plain window colour, where the fixed skins
    // have three.
    EXPECT_EQ(backgroundGradientColors(AppVisualSkin::system, light),
              (QVector<QColor>{QColor(240, 240, 240), QColor(240, 240, 240)}));
    EXPECT_EQ(primaryTextColor(AppVisualSkin::system, light), QColor(20, 20, 20));
    EXPECT_NEAR(cardFillColor(AppVisualSkin::system, light).alphaF(), 0.62, 1e-3);
    EXPECT_EQ(cardBorderColor(AppVisualSkin::system, light).red(), 0);

    // Under a dark desktop theme text and cards stay readable.
    const QPalette dark = paletteWith(QColor(30, 30, 30), QColor(230, 230, 230), QColor(0, 90, 200));
    // The same skin as above with only the palette changed: the text follows it, and the card's
    // opacity drops from 0.62 to 0.08 as on a dark skin.
    EXPECT_EQ(primaryTextColor(AppVisualSkin::system, dark), QColor(230, 230, 230));
    EXPECT_NEAR(cardFillColor(AppVisualSkin::system, dark).alphaF(), 0.08, 1e-3);
}

TEST(AppVisualSkin, GradientRunsFromTheLeadingTopCorner) {
    const QRectF area(0, 0, 200, 100);
    const QLinearGradient ltr = backgroundGradient(AppVisualSkin::mist, area);
    EXPECT_EQ(ltr.start(), QPointF(0, 0));
    EXPECT_EQ(ltr.finalStop(), QPointF(200, 100));
    ASSERT_EQ(ltr.stops().size(), 3);
    // Three colours are spread evenly, which puts the middle one at 0.5.
    EXPECT_EQ(ltr.stops()[1].first, 0.5);
    const QLinearGradient rtl = backgroundGradient(AppVisualSkin::mist, area, Qt::RightToLeft);
    // Right to left mirrors only the horizontal ends: x runs from 200 to 0, while y still runs
    // from 0 to 100.
    EXPECT_EQ(rtl.start(), QPointF(200, 0));
    EXPECT_EQ(rtl.finalStop(), QPointF(0, 100));
}

}  // namespace
}  // namespace folivo
