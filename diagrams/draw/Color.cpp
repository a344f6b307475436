/*
 * Turns colour texts into Color values and back, and blends two colours. The readers differ in how
 * they fail: one takes whatever leading hex digits it finds and falls back to opaque black, the
 * others accept a whole well-formed text or return no colour. The CSS reader lowers the text once,
 * then tries the no-paint words, a hash-led hex, the keyword table, the rgb functions and last a
 * bare hex, so the helpers below it can assume lower-case input. Channels are doubles where 1.0
 * stands for byte 255, and nothing here keeps state between calls.
 */
#include "diagrams/draw/Color.h"

#include "base/Unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

namespace dravix {

namespace {

// Returns 0 to 15, or -1 for any other character; callers test for >= 0 before they use the value.
// Only ASCII ranges are compared, so the locale plays no part.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The hexadecimal number at the start of the text, as a scanner reads it:
// an optional "0x", then digits; saturates on overflow; 0 when none.
std::uint64_t scanHex(std::string_view text) {
    std::size_t i = 0;
    // The prefix is skipped only when a hex digit follows it. For "0x" alone or "0xg" the scan
    // starts at the "0", stops at the "x" and gives 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0) i = 2;
    std::uint64_t value = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        // Tested before the shift: a value above max >> 4 already uses its top four bits, and
        // shifting would lose them. Sixteen digits therefore still fit, and a seventeenth after a
        // non-zero first digit saturates.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return std::numeric_limits<std::uint64_t>::max();
        value = (value << 4) | static_cast<std::uint64_t>(hexDigit(text[i]));
    }
    return value;
}

// Picks the eight bits that start at `shift` and scales them to 0 to 1. With value 0x3B82F6 and
// shift 8 the byte is 0x82, so the result is 130 / 255, about 0.51; higher bits are masked away.
double byteAt(std::uint64_t value, int shift) {
    return static_cast<double>((value >> shift) & 0xFF) / 255.0;
}

// One row of the keyword table. The name must be lower case, because lookups arrive lowered and
// compare exactly; rgb is packed as 0xRRGGBB without alpha.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The CSS colour keywords, in name order.
constexpr NamedColor namedColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

std::optional<Color> namedColor(std::string_view lowered) {
    const auto* end = std::end(namedColors);
    // The binary search relies on the table staying sorted by name; an entry added out of order
    // could make itself or others impossible to find.
    const auto* it = std::lower_bound(std::begin(namedColors), end, lowered,
                                      [](const NamedColor& entry, std::string_view name) { return entry.name < name; });
    // lower_bound gives the first name not less than the one sought, which need not be equal:
    // "blu" lands on "blue". The end test comes first, because a text sorting after "yellowgreen"
    // has no entry to read.
    if (it == end || it->name != lowered) return std::nullopt;
    return Color{byteAt(it->rgb, 16), byteAt(it->rgb, 8), byteAt(it->rgb, 0), 1};
}

// One argument of rgb(): a number (0 to 255, or 0 to 1 for the alpha) or a
// percentage, clamped; none when it is neither.
std::optional<double> functionArgument(std::string_view text, double scale) {
    bool percent = false;
    if (!text.empty() && text.back() == '%') {
        percent = true;
        text.remove_suffix(1);
    }
    // std::from_chars does not accept a leading plus sign, so it is removed here to let "+5" read
    // as 5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12px" is refused. The finite test is needed as
    // well, because from_chars also reads "inf" and "nan".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // A percentage ignores `scale`: "50%" gives 0.5 for a channel and for alpha alike. A plain
    // "51" with scale 255 gives 0.2, and "300" is clamped to 1.
    return std::clamp(percent ? value / 100 : value / scale, 0.0, 1.0);
}

// "rgb(r, g, b)", "rgba(r, g, b, a)" or the blank-separated
// "rgb(r g b / a)", from the text inside the parentheses.
std::optional<Color> rgbFunction(std::string_view inside, bool commas) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character, so that the end of the text closes the final part
    // like a separator.
    for (std::size_t i = 0; i <= inside.size(); ++i) {
        // Blanks separate only when the text holds no comma; otherwise they stay inside the parts
        // and are trimmed later.
        const bool separator = i == inside.size() || inside[i] == ',' || inside[i] == '/' ||
                               (!commas && (inside[i] == ' ' || inside[i] == '\t'));
        if (!separator) continue;
        const std::string part = base::trimWhitespaceAndNewlines(inside.substr(start, i - start));
        // Empty pieces are dropped, so runs of blanks and the blanks around "/" add no arguments:
        // "255 0 0 / 50%" gives the four parts 255, 0, 0 and 50%. The stored views point into
        // `inside`, not into the temporary trimmed string.
        if (!part.empty()) parts.push_back(inside.substr(start, i - start));
        start = i + 1;
    }
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    Color color;
    // The pointers follow the order of the arguments. With three parts the fourth channel is never
    // written and alpha keeps its default of 1.
    double* channels[] = {&color.red, &color.green, &color.blue, &color.alpha};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string part = base::trimWhitespaceAndNewlines(parts[i]);
        const std::optional<double> value = functionArgument(part, i == 3 ? 1 : 255);
        // One unreadable argument rejects the whole colour, so a partly filled one is never
        // returned.
        if (!value) return std::nullopt;
        *channels[i] = *value;
    }
    return color;
}

}  // namespace

Color Color::fromHex(std::string_view text) {
    const std::string cleaned = base::replaceAll(base::trimWhitespaceAndNewlines(text), "#", "");
    const std::uint64_t value = scanHex(cleaned);
    // The count covers the whole cleaned text, not just the digits that were read, and it decides
    // where red sits: bits 24 to 31 for eight characters, 16 to 23 for six. "12zz56" counts six
    // but scans as 0x12, which leaves red and green at 0 and blue at 0x12.
    switch (base::graphemeCount(cleaned)) {
        case 8:
            return {byteAt(value, 24), byteAt(value, 16), byteAt(value, 8), byteAt(value, 0)};
        case 6:
            return {byteAt(value, 16), byteAt(value, 8), byteAt(value, 0), 1};
        default:
            return black();
    }
}

std::optional<Color> Color::parseHex(std::string_view text) {
    const std::string trimmed = base::trimWhitespaceAndNewlines(text);
    // A view into `trimmed`, which has to outlive it and the lambdas below.
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    // Has to come before the lambdas are used, since they would take hexDigit's -1 as a value. A
    // second "#" fails here, while an empty text passes and is refused by its length below.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) return std::nullopt;
    const auto nibble = [&](std::size_t i) { return static_cast<double>(hexDigit(digits[i])); };
    const auto pair = [&](std::size_t i) { return (nibble(i) * 16 + nibble(i + 1)) / 255.0; };
    switch (digits.size()) {
        case 3:
        case 4:
            // A short digit stands for itself doubled, and n * 17 equals n * 16 + n: in "#f80" the
            // 8 becomes 136, the same as 0x88.
            return Color{nibble(0) * 17 / 255.0, nibble(1) * 17 / 255.0, nibble(2) * 17 / 255.0,
                         digits.size() == 4 ? nibble(3) * 17 / 255.0 : 1.0};
        case 6:
        case 8:
            return Color{pair(0), pair(2), pair(4), digits.size() == 8 ? pair(6) : 1.0};
        default:
            return std::nullopt;
    }
}

std::optional<Color> Color::parseCss(std::string_view text) {
    const std::string lowered = base::toLower(base::trimWhitespaceAndNewlines(text));
    // Keeps the calls to front() and back() below off an empty string.
    if (lowered.empty()) return std::nullopt;
    if (lowered == "none" || lowered == "transparent") return Color{0, 0, 0, 0};
    if (lowered.front() == '#') return parseHex(lowered);
    if (std::optional<Color> named = namedColor(lowered)) return named;
    for (std::string_view function : {"rgba(", "rgb("}) {
        // rfind with position 0 only tests whether the text starts with the function name. Since
        // the last character must be ")", the text is longer than the prefix and the length
        // computed below cannot go under zero.
        if (lowered.rfind(function, 0) != 0 || lowered.back() != ')') continue;
        const std::string_view inside =
            std::string_view(lowered).substr(function.size(), lowered.size() - function.size() - 1);
        return rgbFunction(inside, inside.find(',') != std::string_view::npos);
    }
    return parseHex(lowered);
}

Color Color::mix(const Color& other, double fraction) const {
    // std::clamp would pass a NaN through into every channel, so a NaN fraction counts as 0 and
    // leaves this colour unchanged.
    const double t = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    return {red + (other.red - red) * t, green + (other.green - green) * t, blue + (other.blue - blue) * t,
            alpha + (other.alpha - alpha) * t};
}

std::optional<std::string> colorHexString(const Color& color) {
    if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue)) return std::nullopt;
    const auto component = [](double value) {
        // Clamped while still a double, so a large extended-range value cannot overflow the cast
        // to int. 0.5 becomes 127.5, rounds to 128 and prints as 80.
        return static_cast<int>(std::clamp(std::round(value * 255), 0.0, 255.0));
    };
    // Exactly "#", six digits and the terminator; the clamp above keeps each component to two
    // digits.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", component(color.red), component(color.green),
                  component(color.blue));
    return std::string(buffer);
}

}  // namespace dravix
