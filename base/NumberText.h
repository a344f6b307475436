// Locale-free number text: Qt sets the process locale, so nothing here goes
// through printf/strtod. Every layer that writes or reads numbers uses these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Shortest decimal text that reads back as the same double; whole numbers get
// a trailing ".0" (30 -> "30.0"). Infinities are "inf"/"-inf", NaN is "nan".
std::string formatDouble(double value);

// The same, but a non-finite value is written "0": for SVG, labels and text
// art, which must never show "nan" or "inf".
std::string formatDoubleOrZero(double value);

// Plain decimal integer text.
std::string formatInteger(std::int64_t value);

// Parses the whole text as a decimal double ("1.5", "-2", "1e3", "inf", "nan").
// A leading '+' is accepted; surrounding blanks are not. No value when the
// text is not a number as a whole.
std::optional<double> parseDouble(std::string_view text);

// Parses the whole text as a decimal integer (optional sign); no value on
// overflow or any stray character.
std::optional<std::int64_t> parseInteger(std::string_view text);

}  // namespace base
