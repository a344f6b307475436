// Small pieces shared by the renderers of the diagram kinds that lay
// themselves out (sequence, class, ER, XY chart): reading the significant
// lines of a source, floor division and the box-border character set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii::kinds {

enum class LineBreaks : std::uint8_t {
    // Every newline character ends a line; a CR LF pair leaves an empty
    // line between its two characters. Lines are trimmed of white space and
    // newlines.
    everyNewline,
    // Line feeds end lines (a CR before one belongs to the break); lines are
    // trimmed of white space and newlines.
    lineFeed,
    // Line feeds end lines (a CR before one belongs to the break); lines are
    // trimmed of white space only.
    lineFeedSpacesOnly,
};

// The trimmed lines that are not empty and do not begin with "%%".
std::vector<std::string> significantLines(std::string_view source, LineBreaks breaks);

// Division rounding towards negative infinity.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The characters of a drawn box that take the border role in class and ER
// boxes.
bool isBoxBorderChar(std::string_view character);

}  // namespace dravix::ascii::kinds
