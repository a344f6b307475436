// A check over finished text art for diagonal line characters, which
// orthogonal edge routing never draws: it finds them (outside boxes) with
// their line and column, and can raise an error that lists them.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii {

struct DiagonalChars {
    std::vector<std::string> ascii;    // "/" and "\"
    std::vector<std::string> unicode;  // "╱" and "╲"
    std::vector<std::string> all;      // the four, in that order
};

// Created on first use, never changed.
const DiagonalChars& DIAGONAL_CHARS();

struct DiagonalPosition {
    std::int64_t line = 0;  // from 1
    std::int64_t col = 0;   // from 1, in user-perceived characters
    std::string character;
    bool operator==(const DiagonalPosition&) const = default;
};

// The error of assertNoDiagonals: domain "DravixAsciiValidation", code 1.
class AsciiValidationError : public std::runtime_error {
public:
    explicit AsciiValidationError(const std::string& description) : std::runtime_error(description) {}
    static constexpr std::string_view domain() { return "DravixAsciiValidation"; }
    static constexpr int code() { return 1; }
};

bool hasDiagonalLines(std::string_view text);
// The diagonal characters that do not stand between two vertical border
// characters of their line, by line and column.
std::vector<DiagonalPosition> findDiagonalLines(std::string_view text);
// Throws AsciiValidationError listing every diagonal that findDiagonalLines
// reports; `context` names the rendering in the message.
void assertNoDiagonals(std::string_view text, const std::optional<std::string>& context = std::nullopt);

}  // namespace dravix::ascii
