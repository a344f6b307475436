/*
 * Translates between enumeration ordinals, their option texts and 64-bit sets of cases. A single
 * text is tried against ever looser forms until one matches, and set parsing sends each piece
 * through that same lookup. Unknown texts come back as an empty optional, not as an exception.
 */
#include "layout/core/Enum.h"

#include "layout/core/TextScan.h"

namespace kavel {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool hasLower(std::string_view name) {
    for (char c : name) {
        if (c >= 'a' && c <= 'z') return true;
    }
    return false;
}

// "fixedSide" -> "FIXED_SIDE"; names without lower-case letters stay.
std::string upperSnake(std::string_view name) {
    if (!hasLower(name)) return std::string(name);
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // Each capital after the first character gets its own underscore, so "aBC" becomes
        // "A_B_C".
        if (i > 0 && c >= 'A' && c <= 'Z') out += '_';
        out += upper(c);
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<int> EnumInfo::ordinalOfExact(std::string_view text) const {
    if (text.empty()) return std::nullopt;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<int>(i);
    }
    return std::nullopt;
}

// The order settles ambiguous texts: an exact name beats an alias, an alias beats an upper-snake
// form, and letter case is ignored only when all of these fail. Within one step the lowest ordinal
// or first alias wins.
std::optional<int> EnumInfo::ordinalOf(std::string_view text) const {
    if (text.empty()) return std::nullopt;
    if (auto exact = ordinalOfExact(text)) return exact;
    for (const auto& [alias, ordinal] : aliases) {
        if (alias == text) return ordinal;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && upperSnake(names[i]) == text) return static_cast<int>(i);
    }
    if (!anyLetterCase) return std::nullopt;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        if (equalsIgnoringCase(names[i], text) || equalsIgnoringCase(upperSnake(names[i]), text)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::string_view EnumInfo::nameOf(int ordinal) const {
    if (ordinal < 0 || ordinal >= count()) return {};
    return names[static_cast<std::size_t>(ordinal)];
}

// One unknown piece rejects the whole text, while "[]" or a blank text is a valid empty set with
// no bits.
std::optional<std::uint64_t> EnumInfo::parseSet(std::string_view textValue) const {
    std::uint64_t bits = 0;
    for (std::string_view piece : text::splitAny(textValue, "[] ,")) {
        piece = text::stripAny(piece, " \t\r\n\f\v");
        if (piece.empty()) continue;
        std::optional<int> ordinal = ordinalOf(piece);
        // Shifting a 64-bit value by 64 or more is undefined, so such ordinals cannot be part of a
        // set.
        if (!ordinal || *ordinal >= 64) return std::nullopt;
        bits |= std::uint64_t{1} << *ordinal;
    }
    return bits;
}

std::string EnumInfo::formatSet(std::uint64_t bits) const {
    std::string out = "[";
    bool first = true;
    for (int i = 0; i < count() && i < 64; ++i) {
        // Bits without a named case are dropped silently. With names A, B, C the bits 101 give
        // "[A, C]".
        if (!(bits & (std::uint64_t{1} << i)) || names[static_cast<std::size_t>(i)].empty()) continue;
        if (!first) out += ", ";
        out += names[static_cast<std::size_t>(i)];
        first = false;
    }
    return out + "]";
}

}  // namespace kavel
