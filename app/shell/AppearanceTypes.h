// The choices the settings model holds for how documents look: document
// theme, text size, background-image fitting and the remote-image policy.
// Each has the raw value the preferences store, a display name looked up by
// key, and the list of its cases in the order every picker shows them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace folivo {

// The light or dark scheme a theme or skin imposes on controls.
enum class ColorScheme { light, dark };

enum class MarkdownTheme { githubLight, githubDark, docc, sepia, oled };
inline constexpr std::array<MarkdownTheme, 5> allMarkdownThemes{MarkdownTheme::githubLight, MarkdownTheme::githubDark,
                                                                MarkdownTheme::docc, MarkdownTheme::sepia,
                                                                MarkdownTheme::oled};
QString rawValue(MarkdownTheme theme);
// Exact, case-sensitive match of a raw value ("GitHub Light" ...).
std::optional<MarkdownTheme> markdownThemeFromRawValue(QStringView raw);
QString displayNameKey(MarkdownTheme theme);
QString displayName(MarkdownTheme theme);
ColorScheme colorScheme(MarkdownTheme theme);
// Body text: a near-black grey on the light themes, white on the dark ones.
QColor textColor(MarkdownTheme theme);

// Raw value: the point size of body text. The list of cases, smallest first,
// is also the zoom sequence of the document screen.
enum class FontSize { small, medium, large, extraLarge, huge };
inline constexpr std::array<FontSize, 5> allFontSizes{FontSize::small, FontSize::medium, FontSize::large,
                                                      FontSize::extraLarge, FontSize::huge};
double rawValue(FontSize size);
// Exact equality with 14, 16, 18, 20 or 24.
std::optional<FontSize> fontSizeFromRawValue(double points);
QString displayNameKey(FontSize size);
QString displayName(FontSize size);

enum class BackgroundImageDisplayMode { fill, fit, stretch, center };
inline constexpr std::array<BackgroundImageDisplayMode, 4> allBackgroundImageDisplayModes{
    BackgroundImageDisplayMode::fill, BackgroundImageDisplayMode::fit, BackgroundImageDisplayMode::stretch,
    BackgroundImageDisplayMode::center};
QString rawValue(BackgroundImageDisplayMode mode);
std::optional<BackgroundImageDisplayMode> backgroundImageDisplayModeFromRawValue(QStringView raw);
QString displayNameKey(BackgroundImageDisplayMode mode);
QString displayName(BackgroundImageDisplayMode mode);

// Whether remote images load without asking, after asking, or not at all.
enum class ImageLoadingPolicy { always = 0, ask = 1, never = 2 };
inline constexpr std::array<ImageLoadingPolicy, 3> allImageLoadingPolicies{
    ImageLoadingPolicy::always, ImageLoadingPolicy::ask, ImageLoadingPolicy::never};
int rawValue(ImageLoadingPolicy policy);
std::optional<ImageLoadingPolicy> imageLoadingPolicyFromRawValue(long long raw);
QString displayNameKey(ImageLoadingPolicy policy);
QString displayName(ImageLoadingPolicy policy);

}  // namespace folivo
