// Raw values, display-name keys and theme colours of the appearance choices.
#include "app/shell/AppearanceTypes.h"

#include "app/shell/L10n.h"
#include "base/RawValueEnum.h"

namespace folivo {

// Maps the appearance enums to and from their raw values, and to translation keys and display
// names; a document theme also yields a scheme and a text colour. Reading back goes through the
// case lists in the header or, for the image policy, a range check, and a value that matches no
// case gives none. Display names are looked up through L10n at each call, so no translated text is
// kept here. The functions hold no state of their own and can be called in any order.
QString rawValue(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return QStringLiteral("GitHub Light");
        case MarkdownTheme::githubDark:
            return QStringLiteral("GitHub Dark");
        case MarkdownTheme::docc:
            return QStringLiteral("DocC");
        case MarkdownTheme::sepia:
            return QStringLiteral("Sepia");
        case MarkdownTheme::oled:
            return QStringLiteral("OLED");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. With no default
    // label in the switch, a compiler can warn when a new case is left out.
    return {};
}

std::optional<MarkdownTheme> markdownThemeFromRawValue(QStringView raw) {
    return base::caseWithRawValue(allMarkdownThemes, raw);
}

QString displayNameKey(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return QStringLiteral("theme.githubLight");
        case MarkdownTheme::githubDark:
            return QStringLiteral("theme.githubDark");
        case MarkdownTheme::docc:
            return QStringLiteral("theme.docc");
        case MarkdownTheme::sepia:
            return QStringLiteral("theme.sepia");
        case MarkdownTheme::oled:
            return QStringLiteral("theme.oled");
    }
    return {};
}

QString displayName(MarkdownTheme theme) {
    return L10n::string(displayNameKey(theme));
}

// The dark themes are named one by one, so a new dark theme has to be added here. Otherwise it
// counts as light, and textColor() gives it near-black text.
ColorScheme colorScheme(MarkdownTheme theme) {
    return theme == MarkdownTheme::githubDark || theme == MarkdownTheme::oled ? ColorScheme::dark : ColorScheme::light;
}

QColor textColor(MarkdownTheme theme) {
    if (colorScheme(theme) == ColorScheme::dark) return QColor(Qt::white);
    // Each channel is 0.12 of full strength: 0.12 × 255 is 30.6, so about 31.
    return QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1.0f);
}

double rawValue(FontSize size) {
    switch (size) {
        case FontSize::small:
            return 14;
        case FontSize::medium:
            return 16;
        case FontSize::large:
            return 18;
        case FontSize::extraLarge:
            return 20;
        case FontSize::huge:
            return 24;
    }
    // A value outside the enumerators gets the medium size, so the caller still has a usable point
    // size where the text functions return an empty string.
    return 16;
}

// No rounding to the nearest size: 16.0 gives medium, 17.0 gives none.
std::optional<FontSize> fontSizeFromRawValue(double points) {
    return base::caseWithRawValue(allFontSizes, points);
}

QString displayNameKey(FontSize size) {
    switch (size) {
        case FontSize::small:
            return QStringLiteral("fontSize.small");
        case FontSize::medium:
            return QStringLiteral("fontSize.medium");
        case FontSize::large:
            return QStringLiteral("fontSize.large");
        case FontSize::extraLarge:
            return QStringLiteral("fontSize.extraLarge");
        case FontSize::huge:
            return QStringLiteral("fontSize.huge");
    }
    return {};
}

QString displayName(FontSize size) {
    return L10n::string(displayNameKey(size));
}

QString rawValue(BackgroundImageDisplayMode mode) {
    switch (mode) {
        case BackgroundImageDisplayMode::fill:
            return QStringLiteral("Fill");
        case BackgroundImageDisplayMode::fit:
            return QStringLiteral("Fit");
        case BackgroundImageDisplayMode::stretch:
            return QStringLiteral("Stretch");
        case BackgroundImageDisplayMode::center:
            return QStringLiteral("Center");
    }
    return {};
}

std::optional<BackgroundImageDisplayMode> backgroundImageDisplayModeFromRawValue(QStringView raw) {
    return base::caseWithRawValue(allBackgroundImageDisplayModes, raw);
}

QString displayNameKey(BackgroundImageDisplayMode mode) {
    switch (mode) {
        case BackgroundImageDisplayMode::fill:
            return QStringLiteral("bgMode.fill");
        case BackgroundImageDisplayMode::fit:
            return QStringLiteral("bgMode.fit");
        case BackgroundImageDisplayMode::stretch:
            return QStringLiteral("bgMode.stretch");
        case BackgroundImageDisplayMode::center:
            return QStringLiteral("bgMode.center");
    }
    return {};
}

QString displayName(BackgroundImageDisplayMode mode) {
    return L10n::string(displayNameKey(mode));
}

// The number is the one the header assigns to the enumerator, so renumbering the cases changes
// what an already stored value means.
int rawValue(ImageLoadingPolicy policy) {
    return static_cast<int>(policy);
}

std::optional<ImageLoadingPolicy> imageLoadingPolicyFromRawValue(long long raw) {
    // Checked on the wide integer before the cast: 4294967296 is refused here, while narrowing it
    // to 32 bits first would turn it into 0, a valid policy. The upper bound is the last
    // enumerator and must grow with the enum.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<ImageLoadingPolicy>(raw);
}

QString displayNameKey(ImageLoadingPolicy policy) {
    switch (policy) {
        case ImageLoadingPolicy::always:
            return QStringLiteral("settings.image_load_always");
        case ImageLoadingPolicy::ask:
            return QStringLiteral("settings.image_load_ask");
        case ImageLoadingPolicy::never:
            return QStringLiteral("settings.image_load_never");
    }
    return {};
}

QString displayName(ImageLoadingPolicy policy) {
    return L10n::string(displayNameKey(policy));
}

}  // namespace folivo
