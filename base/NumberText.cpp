// Locale-free number formatting and parsing on std::to_chars/from_chars.
#include "base/NumberText.h"

#include <charconv>
#include <cmath>

namespace base {

// Writes the shortest text that reads back as the same value.
std::string formatDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Keeps the text recognizable as a floating-point number: 5 becomes "5.0", while "1e+30" stays
    // as it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string formatDoubleOrZero(double value) {
    return std::isfinite(value) ? formatDouble(value) : "0";
}

std::string formatInteger(std::int64_t value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// std::from_chars accepts no leading plus, so one is removed here; the check after it keeps "+-5"
// from passing as -5.
std::optional<double> parseDouble(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out-of-range magnitudes still read as the nearest representable value.
    if (ec == std::errc::result_out_of_range && end == text.data() + text.size()) {
        // The value is left unset on a range error, so the result is chosen from the text:
        // "1e-400" gives 0.0, "-1e400" gives minus infinity.
        bool negative = text.front() == '-';
        auto exponent = text.find_first_of("eE");
        bool tiny = exponent != std::string_view::npos && text.find('-', exponent) != std::string_view::npos;
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    // The whole text must be consumed: "1.5x" and "1.5 " are both refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Takes decimal digits with an optional sign. Unlike parseDouble(), a value out of range is
// refused: 9223372036854775808, one above the largest, gives no result.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace base
