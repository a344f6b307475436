// Small byte-level text helpers of the layout module's parsers (option texts
// are ASCII; only the blank test knows the Unicode white space).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::text {

// Drops every character of the set from both ends.
std::string_view stripAny(std::string_view text, std::string_view set);
// Cuts at every character of the set; empty pieces are kept.
std::vector<std::string_view> splitAny(std::string_view text, std::string_view set);
// A C-locale number that must fill the whole text: sign, decimal or
// hexadecimal ("0x1p3") forms, inf, infinity and nan in any case.
std::optional<double> parseCDouble(std::string_view text);
// True when the UTF-8 text holds only white space and line breaks (the
// Unicode White_Space characters), or nothing.
bool isBlank(std::string_view text);
// ASCII lower case.
std::string asciiLower(std::string_view text);

}  // namespace kavel::text
