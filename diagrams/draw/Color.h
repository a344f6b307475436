// A colour of the drawing layer: red, green, blue and alpha in the device
// RGB space, components unclamped (extended range kept), with the hex text
// reading and writing and the mixing that diagram themes are built on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravix {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }

    // The lenient reading of stored hex texts: blanks trimmed, every "#"
    // dropped, the leading hexadecimal number read; 8 characters give
    // RRGGBBAA, 6 give RRGGBB, any other count opaque black. Never fails.
    static Color fromHex(std::string_view text);
    // The strict reading of colour texts written by users: "#rgb", "#rgba",
    // "#rrggbb" or "#rrggbbaa" (the "#" optional, blanks around allowed);
    // anything else is no colour, so callers can fall back to theirs.
    static std::optional<Color> parseHex(std::string_view text);
    // A colour of an inline style as CSS writes it: a hex colour as
    // parseHex reads it, a CSS colour keyword in any letter case, "rgb()"
    // or "rgba()" with numbers or percentages separated by commas or by
    // blanks (alpha after a "/"), and "none" or "transparent" as no paint.
    // Anything else is no colour.
    static std::optional<Color> parseCss(std::string_view text);

    // This colour moved toward `other` by `fraction`, clamped to [0, 1].
    Color mix(const Color& other, double fraction) const;
    Color mixedWithWhite(double fraction) const { return mix(white(), fraction); }
    Color mixedWithBlack(double fraction) const { return mix(black(), fraction); }
    // Exact equality of the four components.
    bool isSameRGBA(const Color& other) const { return *this == other; }

    bool operator==(const Color&) const = default;
};

// "#RRGGBB" with each component x 255 rounded half away from zero and
// clamped; alpha is not written. No text for a colour with a component that
// is not a number.
std::optional<std::string> colorHexString(const Color& color);

}  // namespace dravix
