// The visual skin of the reader's own windows (welcome, About, the skin cards
// of the settings): accents, backgrounds, text and card colours. `system`
// follows the desktop's palette; every other skin is a fixed sRGB palette with
// a light or dark scheme of its own.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QColor>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QVector>

#include <array>
#include <optional>

namespace folivo {

enum class AppVisualSkin { system, mist, ink, sciFi, midnight, aurora, ember, seaSalt };
inline constexpr std::array<AppVisualSkin, 8> allAppVisualSkins{
    AppVisualSkin::system,   AppVisualSkin::mist,   AppVisualSkin::ink,   AppVisualSkin::sciFi,
    AppVisualSkin::midnight, AppVisualSkin::aurora, AppVisualSkin::ember, AppVisualSkin::seaSalt};

QString rawValue(AppVisualSkin skin);
// Exact, case-sensitive match of a raw value ("sciFi" ...).
std::optional<AppVisualSkin> appVisualSkinFromRawValue(QStringView raw);
QString displayNameKey(AppVisualSkin skin);
QString displayName(AppVisualSkin skin);
// The name of the symbol that stands for the skin ("leaf", "flame" ...).
QString symbolName(AppVisualSkin skin);
// The scheme the skin imposes; none for `system`.
std::optional<ColorScheme> colorScheme(AppVisualSkin skin);

// Colours. The palette supplies what `system` takes from the desktop (accent,
// window background, text); the fixed skins ignore it.
QColor accentColor(AppVisualSkin skin, const QPalette& palette = QGuiApplication::palette());
QColor baseBackgroundColor(AppVisualSkin skin, const QPalette& palette = QGuiApplication::palette());
// The gradient's colours in order: two for `system` (both the window
// background, so it paints flat), three for the others.
QVector<QColor> backgroundGradientColors(AppVisualSkin skin, const QPalette& palette = QGuiApplication::palette());
// From the top leading corner of `area` to its bottom trailing corner, the
// colours spread evenly.
QLinearGradient backgroundGradient(AppVisualSkin skin, const QRectF& area,
                                   Qt::LayoutDirection direction = Qt::LeftToRight,
                                   const QPalette& palette = QGuiApplication::palette());
// `system` takes the desktop's text colour, and its cards follow the desktop's
// light or dark window background, so text stays readable under a dark theme.
QColor primaryTextColor(AppVisualSkin skin, const QPalette& palette = QGuiApplication::palette());
QColor cardFillColor(AppVisualSkin skin, const QPalette& palette = QGuiApplication::palette());
QColor cardBorderColor(AppVisualSkin skin, const QPalette& palette = QGuiApplication::palette());

}  // namespace folivo
