/*
 * Small text helpers that work on bytes and do not depend on the locale. The stripping and
 * splitting functions return views into the caller's text, which must outlive them; only the
 * lower-casing copies.
 */
#include "layout/core/TextScan.h"

#include <charconv>

#include "base/NumberText.h"

namespace kavel::text {

std::string_view stripAny(std::string_view text, std::string_view set) {
    auto first = text.find_first_not_of(set);
    // Text made up wholly of characters from the set gives an empty view; past this point the
    // search from the end must succeed.
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

bool isBlank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) {
            ++i;
            continue;
        }
        // Multi-byte white space: U+0085, U+00A0, U+1680, U+2000-200A,
        // U+2028, U+2029, U+202F, U+205F, U+3000.
        auto at = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        // Reads past the end come back as 0, which matches no continuation byte, so a sequence cut
        // short falls through to false.
        if (byte == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) {
            i += 2;
        } else if (byte == 0xE1 && at(1) == 0x9A && at(2) == 0x80) {
            i += 3;
        } else if (byte == 0xE2 && at(1) == 0x80 &&
                   ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF)) {
            i += 3;
        } else if (byte == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) {
            i += 3;
        } else if (byte == 0xE3 && at(1) == 0x80 && at(2) == 0x80) {
            i += 3;
        } else {
            return false;
        }
    }
    // Empty text counts as blank.
    return true;
}

std::vector<std::string_view> splitAny(std::string_view text, std::string_view set) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (set.find(text[i]) != std::string_view::npos) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last separator is always added, even when empty: "a,,b" gives "a", "",
    // "b", and empty text gives one empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::optional<double> parseCDouble(std::string_view text) {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // std::from_chars does not accept a 0x prefix or a leading plus, so sign and prefix are taken
    // off by hand: "-0x1.8p1" is read as 1.5 times 2, then negated to -3. A bare "0x" is too short
    // and goes to the decimal parser.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        body.remove_prefix(2);
        // from_chars would itself take a minus here, so a sign after the prefix, as in "0x-1", is
        // refused first.
        if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
        double value = 0;
        auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::hex);
        // The number must use up the whole text; trailing characters make it none.
        if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
        return negative ? -value : value;
    }
    // Gets the original text, sign included, since only the hex branch applies the sign itself.
    return base::parseDouble(text);
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes outside A to Z stay as they are, so UTF-8 sequences survive and the length does
        // not change.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace kavel::text
