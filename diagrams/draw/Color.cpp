#include "diagrams/draw/Color.h"

#include "base/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace dravix {

namespace {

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
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0) i = 2;
    std::uint64_t value = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return std::numeric_limits<std::uint64_t>::max();
        value = (value << 4) | static_cast<std::uint64_t>(hexDigit(text[i]));
    }
    return value;
}

double byteAt(std::uint64_t value, int shift) {
    return static_cast<double>((value >> shift) & 0xFF) / 255.0;
}

}  // namespace

Color Color::fromHex(std::string_view text) {
    const std::string cleaned = base::replaceAll(base::trimWhitespaceAndNewlines(text), "#", "");
    const std::uint64_t value = scanHex(cleaned);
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
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) return std::nullopt;
    const auto nibble = [&](std::size_t i) { return static_cast<double>(hexDigit(digits[i])); };
    const auto pair = [&](std::size_t i) { return (nibble(i) * 16 + nibble(i + 1)) / 255.0; };
    switch (digits.size()) {
        case 3:
        case 4:
            return Color{nibble(0) * 17 / 255.0, nibble(1) * 17 / 255.0, nibble(2) * 17 / 255.0,
                         digits.size() == 4 ? nibble(3) * 17 / 255.0 : 1.0};
        case 6:
        case 8:
            return Color{pair(0), pair(2), pair(4), digits.size() == 8 ? pair(6) : 1.0};
        default:
            return std::nullopt;
    }
}

Color Color::mix(const Color& other, double fraction) const {
    const double t = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    return {red + (other.red - red) * t, green + (other.green - green) * t, blue + (other.blue - blue) * t,
            alpha + (other.alpha - alpha) * t};
}

std::optional<std::string> colorHexString(const Color& color) {
    if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue)) return std::nullopt;
    const auto component = [](double value) {
        return static_cast<int>(std::clamp(std::round(value * 255), 0.0, 255.0));
    };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", component(color.red), component(color.green),
                  component(color.blue));
    return std::string(buffer);
}

}  // namespace dravix
