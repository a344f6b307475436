/*
 * Works out the colour for each drawing role from the few colours a theme stores. Roles with an
 * optional colour of their own use it when set; the others, and those left unset, mix a fixed
 * share of the foreground into the background, while an unset accent is the plain foreground.
 * Nothing is cached, so changing a stored colour shows in the next call. The inline and edge
 * lookups sit on top: they try the style's own text first and end at a role colour.
 */
#include "diagrams/draw/DiagramTheme.h"

#include "diagrams/draw/ColorMix.h"

namespace dravix {

namespace {

// A missing key and a text that parseCss cannot read both give the fallback, so a bad style never
// leaves an element without a colour.
Color inlineColor(const DiagramTheme::InlineStyle& style, const std::string& key, const Color& fallback) {
    auto it = style.find(key);
    if (it == style.end()) return fallback;
    return Color::parseCss(it->second).value_or(fallback);
}

}  // namespace

DiagramTheme DiagramTheme::withTransparent(bool value) const {
    DiagramTheme copy = *this;
    copy.transparent = value;
    return copy;
}

Color DiagramTheme::lineColor() const {
    return line.value_or(background.mix(foreground, ColorMix::line));
}

Color DiagramTheme::arrowColor() const {
    return accent.value_or(background.mix(foreground, ColorMix::arrow));
}

Color DiagramTheme::accentColor() const {
    // Without an accent this is the full foreground, whereas arrowColor then gives a mix.
    return accent.value_or(foreground);
}

Color DiagramTheme::mutedTextColor() const {
    return muted.value_or(background.mix(foreground, ColorMix::textMuted));
}

Color DiagramTheme::secondaryTextColor() const {
    return background.mix(foreground, ColorMix::textSec);
}

Color DiagramTheme::faintTextColor() const {
    return background.mix(foreground, ColorMix::textFaint);
}

Color DiagramTheme::nodeFillColor() const {
    return surface.value_or(background.mix(foreground, ColorMix::nodeFill));
}

Color DiagramTheme::nodeStrokeColor() const {
    return border.value_or(background.mix(foreground, ColorMix::nodeStroke));
}

Color DiagramTheme::groupHeaderColor() const {
    return background.mix(foreground, ColorMix::groupHeader);
}

Color DiagramTheme::innerStrokeColor() const {
    return background.mix(foreground, ColorMix::innerStroke);
}

Color DiagramTheme::keyBadgeColor() const {
    return background.mix(foreground, ColorMix::keyBadge);
}

Color DiagramTheme::inlineTextColor(const InlineStyle& style) const {
    return inlineColor(style, "color", foreground);
}

Color DiagramTheme::inlineFillColor(const InlineStyle& style) const {
    // The fallback is itself a role colour, so the order is style, then surface, then the mix.
    return inlineColor(style, "fill", nodeFillColor());
}

Color DiagramTheme::inlineStrokeColor(const InlineStyle& style) const {
    return inlineColor(style, "stroke", nodeStrokeColor());
}

Color DiagramTheme::edgeColor(const EdgeStyle& style) const {
    const Color fallback = lineColor();
    if (!style.color) return fallback;
    return Color::parseCss(*style.color).value_or(fallback);
}

}  // namespace dravix
