/*
 * Converts colours between hex text, RGB and HSL, and derives the colours of a chart's later
 * series from its accent. xyChartSeriesColor uses most of the rest: it takes the accent to HSL,
 * steps hue and lightness, and goes back to hex text. Malformed hex raises no error; the pairs
 * that can't be read count as 0. HSL values are degrees and percent, RGB values run from 0 to 255.
 */
#include "diagrams/sequence_xy/XYChartColors.h"

#include "base/Regex.h"
#include "base/Unicode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dravix {

namespace {

int hexValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// Two lower-case hex digits (more for values beyond a byte), as "%02x" of
// the integer; the value is kept within the int range first.
std::string hexByte(double rounded) {
    // Converting a double outside the int range is undefined, so the bounds come first. NaN passes
    // through the clamp unchanged and becomes 0 in the next step.
    const double bounded = std::clamp(rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::isnan(bounded) ? 0 : bounded));
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // The body runs at least once, so 0 still yields a digit; 10 yields "a", padded below to "0a".
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (out.size() < 2) out.insert(out.begin(), '0');
    return out;
}

}  // namespace

bool xyChartIsValidHex(std::string_view text) {
    // Only the form with six digits matches; "#fff" or a form with alpha does not.
    static const base::Regex pattern("^#[0-9a-fA-F]{6}$");
    return pattern.contains(text);
}

XYChartRGB xyChartHexToRGB(std::string_view color) {
    std::vector<char32_t> characters;
    std::size_t i = 0;
    // Collects the first six characters other than '#', counted by code point, so a multi-byte
    // character takes one place and not several.
    while (i < color.size() && characters.size() < 6) {
        const char32_t c = base::nextCodePoint(color, i);
        if (c != U'#') characters.push_back(c);
    }
    auto pair = [&](std::size_t first) -> std::int64_t {
        // A missing pair is 0 and a lone last digit counts as its own value, so "#12345" reads as
        // 0x12, 0x34 and 5. One bad digit makes the whole pair 0.
        if (first >= characters.size()) return 0;
        const int high = hexValue(characters[first]);
        if (first + 1 >= characters.size()) return std::max(high, 0);
        const int low = hexValue(characters[first + 1]);
        return high < 0 || low < 0 ? 0 : high * 16 + low;
    };
    return {pair(0), pair(2), pair(4)};
}

XYChartHSL xyChartHexToHSL(std::string_view color) {
    const XYChartRGB rgb = xyChartHexToRGB(color);
    const double r = static_cast<double>(rgb.red) / 255, g = static_cast<double>(rgb.green) / 255,
                 b = static_cast<double>(rgb.blue) / 255;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double lightness = (max + min) / 2;
    double hue = 0, saturation = 0;
    // A grey has no spread: it keeps hue and saturation 0, and the divisions by d are skipped.
    if (max != min) {
        const double d = max - min;
        saturation = lightness > 0.5 ? d / (2 - max - min) : d / (max + min);
        // Hue is counted in sixths of the circle, with red at 0, green at 2 and blue at 4. The 6
        // added when green is below blue keeps it from going negative. "#3b82f6" has blue largest
        // and gives (59 - 130) / 187 + 4, about 3.62, or 217 degrees.
        if (max == r) {
            hue = (g - b) / d + (g < b ? 6 : 0);
        } else if (max == g) {
            hue = (b - r) / d + 2;
        } else {
            hue = (r - g) / d + 4;
        }
    }
    return {hue / 6 * 360, saturation * 100, lightness * 100};
}

std::string xyChartHexComponent(double part, double lightnessOffset) {
    // Both arguments are fractions of 1; a sum outside 0 to 1 is not clamped here.
    return hexByte(std::round((part + lightnessOffset) * 255));
}

std::string xyChartHSLToHex(double hue, double saturation, double lightness) {
    // c is the strongest channel before the lift by m, x the second one. Hue 120 with saturation
    // 100 and lightness 50 gives c = 1, x = 0, m = 0 and so "#00ff00".
    const double c = (1 - std::fabs(lightness / 100 * 2 - 1)) * saturation / 100;
    const double x = c * (1 - std::fabs(std::fmod(hue / 60, 2.0) - 1));
    const double m = lightness / 100 - c / 2;
    double r = 0, g = 0, b = 0;
    if (hue < 60) {
        r = c, g = x;
    } else if (hue < 120) {
        r = x, g = c;
    } else if (hue < 180) {
        g = c, b = x;
    } else if (hue < 240) {
        g = x, b = c;
    } else if (hue < 300) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    return "#" + xyChartHexComponent(r, m) + xyChartHexComponent(g, m) + xyChartHexComponent(b, m);
}

bool xyChartIsDarkColor(std::string_view color) {
    return xyChartHexToHSL(color).lightness < 50;
}

std::string xyChartClampedHexComponent(double value) {
    // NaN is replaced first, since the clamp would let it through.
    return hexByte(std::round(std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 255.0)));
}

std::string xyChartMixHexColors(std::string_view first, std::string_view second, double t) {
    const XYChartRGB a = xyChartHexToRGB(first), b = xyChartHexToRGB(second);
    auto mix = [&](std::int64_t from, std::int64_t to) {
        // t = 0 gives the first colour and 1 the second. Halfway from 0 to 255 is 127.5, rounded
        // to 128 and written "80".
        return xyChartClampedHexComponent(static_cast<double>(to) * t + static_cast<double>(from) * (1 - t));
    };
    return "#" + mix(a.red, b.red) + mix(a.green, b.green) + mix(a.blue, b.blue);
}

std::string xyChartSeriesColor(std::int64_t index, std::string_view accent,
                               const std::optional<std::string>& background) {
    // The first series keeps the accent's text as it is, even when it is not hex.
    if (index == 0) return std::string(accent);
    const std::string_view base = xyChartIsValidHex(accent) ? accent : xyChartDefaultAccent;
    const bool hasBackground = background && xyChartIsValidHex(*background);
    XYChartHSL hsl = xyChartHexToHSL(base);
    // Series share a step in pairs: 1 and 2 have step 1, 3 and 4 step 2. Within a pair one is
    // darker and the other lighter.
    const double step = std::ceil(static_cast<double>(index) * 0.5);
    const double saturation = std::clamp(hsl.saturation, 55.0, 85.0);
    const bool odd = index % 2 == 1;
    // On a dark background odd series turn lighter, on a light or unknown one darker, so the first
    // derived colour moves away from the background.
    const bool darker = hasBackground ? (xyChartHexToHSL(*background).lightness < 50) != odd : odd;
    double lightness = 0, shift = 0;
    if (darker) {
        // Darker steps give 35 and then stay at 25; lighter ones give 66, 77 and then 78. Past
        // these bounds only the hue tells the series apart.
        lightness = std::max(48 - 13 * step, 25.0);
        shift = -8;
    } else {
        lightness = std::min(55 + 11 * step, 78.0);
        shift = 12;
    }
    // fmod keeps the sign, so a hue of 5 shifted by -8 is -3; adding 360 makes it 357, within the
    // range the conversion expects.
    const double hue = std::fmod(std::fmod(hsl.hue + step * shift, 360.0) + 360, 360.0);
    return xyChartHSLToHex(hue, saturation, lightness);
}

}  // namespace dravix
