// The eight skins' palettes.
#include "app/shell/AppVisualSkin.h"

#include "app/shell/L10n.h"
#include "base/RawValueEnum.h"

namespace folivo {

namespace {

// Maps a skin to its raw name, symbol, light or dark scheme and colours. The fixed skins take
// accent, base and gradient from one table, fixedPalette(), while system takes them from the
// QPalette passed in, so the functions that read the table deal with system first. Text and card
// colours depend on whether the skin draws dark, not on the table. Nothing is cached, so system
// follows a changed palette at the next call.
QColor srgb(float r, float g, float b) {
    return QColor::fromRgbF(r, g, b, 1.0f);
}

// A default-constructed Palette holds invalid colours; that is what fixedPalette() returns for
// system.
struct Palette {
    QColor accent, base, gradient1, gradient2, gradient3;
};

// Fixed palettes of every skin but `system`.
Palette fixedPalette(AppVisualSkin skin) {
    switch (skin) {
        case AppVisualSkin::mist:
            // The values follow the order of the struct's fields: accent, base, then the gradient
            // from its first stop to its last. All have the same type, so two exchanged by mistake
            // still compile.
            return {srgb(0.23f, 0.48f, 0.42f), srgb(0.95f, 0.98f, 0.96f), srgb(0.94f, 0.98f, 0.95f),
                    srgb(0.98f, 0.95f, 0.91f), srgb(0.9f, 0.96f, 0.98f)};
        case AppVisualSkin::ink:
            return {srgb(0.18f, 0.25f, 0.31f), srgb(0.92f, 0.91f, 0.87f), srgb(0.93f, 0.92f, 0.88f),
                    srgb(0.83f, 0.86f, 0.84f), srgb(0.96f, 0.94f, 0.89f)};
        case AppVisualSkin::sciFi:
            return {srgb(0.0f, 0.58f, 0.64f), srgb(0.06f, 0.1f, 0.11f), srgb(0.07f, 0.1f, 0.12f),
                    srgb(0.04f, 0.17f, 0.18f), srgb(0.12f, 0.11f, 0.08f)};
        case AppVisualSkin::midnight:
            return {srgb(0.42f, 0.52f, 0.96f), srgb(0.08f, 0.1f, 0.17f), srgb(0.08f, 0.1f, 0.17f),
                    srgb(0.11f, 0.13f, 0.23f), srgb(0.17f, 0.18f, 0.29f)};
        case AppVisualSkin::aurora:
            return {srgb(0.2f, 0.78f, 0.54f), srgb(0.04f, 0.15f, 0.13f), srgb(0.04f, 0.16f, 0.13f),
                    srgb(0.08f, 0.27f, 0.2f), srgb(0.04f, 0.11f, 0.17f)};
        case AppVisualSkin::ember:
            return {srgb(0.96f, 0.49f, 0.14f), srgb(0.15f, 0.12f, 0.1f), srgb(0.15f, 0.12f, 0.1f),
                    srgb(0.22f, 0.17f, 0.13f), srgb(0.1f, 0.09f, 0.08f)};
        case AppVisualSkin::seaSalt:
            return {srgb(0.17f, 0.52f, 0.64f), srgb(0.92f, 0.97f, 0.98f), srgb(0.91f, 0.97f, 0.98f),
                    srgb(0.95f, 0.96f, 0.9f), srgb(0.86f, 0.94f, 0.95f)};
        // Has no fixed colours: accentColor(), baseBackgroundColor() and
        // backgroundGradientColors() answer for system before they get here.
        case AppVisualSkin::system:
            break;
    }
    return {};
}

// Dark for the card and text colours: the dark skins, and `system` while the
// desktop's window background is dark.
bool drawsDark(AppVisualSkin skin, const QPalette& palette) {
    // Lightness runs from 0 to 1: a window colour of RGB 32, 32, 32 has about 0.13 and counts as
    // dark, one of 240, 240, 240 has about 0.94 and does not.
    if (skin == AppVisualSkin::system) return palette.color(QPalette::Window).lightnessF() < 0.5;
    // colorScheme() returns an optional, and an empty one compares unequal to dark.
    return colorScheme(skin) == ColorScheme::dark;
}

}  // namespace

// These strings are identifiers, not display text. The key of the translated name is built from
// them, so a changed spelling needs a changed key as well.
QString rawValue(AppVisualSkin skin) {
    switch (skin) {
        case AppVisualSkin::system:
            return QStringLiteral("system");
        case AppVisualSkin::mist:
            return QStringLiteral("mist");
        case AppVisualSkin::ink:
            return QStringLiteral("ink");
        case AppVisualSkin::sciFi:
            return QStringLiteral("sciFi");
        case AppVisualSkin::midnight:
            return QStringLiteral("midnight");
        case AppVisualSkin::aurora:
            return QStringLiteral("aurora");
        case AppVisualSkin::ember:
            return QStringLiteral("ember");
        case AppVisualSkin::seaSalt:
            return QStringLiteral("seaSalt");
    }
    // Reached only with a value that no case names. The switch has no default, which lets
    // compilers warn when a new skin is left out.
    return {};
}

std::optional<AppVisualSkin> appVisualSkinFromRawValue(QStringView raw) {
    return base::caseWithRawValue(allAppVisualSkins, raw);
}

QString displayNameKey(AppVisualSkin skin) {
    // For mist this gives "appearance.skin.mist".
    return QStringLiteral("appearance.skin.") + rawValue(skin);
}

QString displayName(AppVisualSkin skin) {
    return L10n::string(displayNameKey(skin));
}

QString symbolName(AppVisualSkin skin) {
    switch (skin) {
        case AppVisualSkin::system:
            return QStringLiteral("macwindow");
        case AppVisualSkin::mist:
            return QStringLiteral("leaf");
        case AppVisualSkin::ink:
            return QStringLiteral("paintbrush.pointed");
        case AppVisualSkin::sciFi:
            return QStringLiteral("sparkles");
        case AppVisualSkin::midnight:
            return QStringLiteral("moon.stars");
        case AppVisualSkin::aurora:
            return QStringLiteral("waveform.path.ecg");
        case AppVisualSkin::ember:
            return QStringLiteral("flame");
        case AppVisualSkin::seaSalt:
            return QStringLiteral("water.waves");
    }
    return {};
}

std::optional<ColorScheme> colorScheme(AppVisualSkin skin) {
    switch (skin) {
        case AppVisualSkin::system:
            // system has no scheme of its own, so callers must handle the empty optional;
            // drawsDark() looks at the window colour instead.
            return std::nullopt;
        case AppVisualSkin::mist:
        case AppVisualSkin::ink:
        case AppVisualSkin::seaSalt:
            return ColorScheme::light;
        case AppVisualSkin::sciFi:
        case AppVisualSkin::midnight:
        case AppVisualSkin::aurora:
        case AppVisualSkin::ember:
            return ColorScheme::dark;
    }
    return std::nullopt;
}

QColor accentColor(AppVisualSkin skin, const QPalette& palette) {
    // Qt 6.4 has no accent role of its own; the selection colour is the
    // desktop's accent.
    if (skin == AppVisualSkin::system) return palette.color(QPalette::Highlight);
    return fixedPalette(skin).accent;
}

QColor baseBackgroundColor(AppVisualSkin skin, const QPalette& palette) {
    if (skin == AppVisualSkin::system) return palette.color(QPalette::Window);
    return fixedPalette(skin).base;
}

QVector<QColor> backgroundGradientColors(AppVisualSkin skin, const QPalette& palette) {
    if (skin == AppVisualSkin::system) {
        const QColor window = palette.color(QPalette::Window);
        // Two equal stops give a flat fill, so callers can paint a gradient for system as for the
        // other skins.
        return {window, window};
    }
    const Palette p = fixedPalette(skin);
    return {p.gradient1, p.gradient2, p.gradient3};
}

QLinearGradient backgroundGradient(AppVisualSkin skin, const QRectF& area, Qt::LayoutDirection direction,
                                   const QPalette& palette) {
    const bool rightToLeft = direction == Qt::RightToLeft;
    // The gradient runs diagonally from the top left to the bottom right, or from the top right to
    // the bottom left in right-to-left layouts.
    QLinearGradient gradient(rightToLeft ? area.topRight() : area.topLeft(),
                             rightToLeft ? area.bottomLeft() : area.bottomRight());
    const QVector<QColor> colors = backgroundGradientColors(skin, palette);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        // Spreads the colours evenly from 0 to 1: three land at 0, 0.5 and 1, two at 0 and 1. A
        // single colour goes to 0, since size - 1 would make the divisor zero.
        gradient.setColorAt(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1), colors[i]);
    }
    return gradient;
}

QColor primaryTextColor(AppVisualSkin skin, const QPalette& palette) {
    if (skin == AppVisualSkin::system) return palette.color(QPalette::WindowText);
    // system has already returned, so here the answer depends on the skin's scheme alone and not
    // on the palette.
    if (drawsDark(skin, palette)) return QColor(Qt::white);
    return srgb(0.12f, 0.12f, 0.14f);
}

QColor cardFillColor(AppVisualSkin skin, const QPalette& palette) {
    // White in both cases, and the alpha makes the difference: 0.08 lightens a dark background
    // slightly, while 0.62 covers most of a light one.
    return drawsDark(skin, palette) ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor::fromRgbF(1, 1, 1, 0.62f);
}

QColor cardBorderColor(AppVisualSkin skin, const QPalette& palette) {
    // The border has to stand out from what lies behind it, hence translucent white on dark and
    // translucent black on light.
    return drawsDark(skin, palette) ? QColor::fromRgbF(1, 1, 1, 0.16f) : QColor::fromRgbF(0, 0, 0, 0.1f);
}

}  // namespace folivo
