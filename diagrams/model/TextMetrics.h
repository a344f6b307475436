// Text widths from a table of per-character factors instead of a font engine,
// so one diagram source gives one layout on every machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravix::text_metrics {

// Height of one text line in units of the font size.
inline constexpr double lineHeightRatio = 1.3;

struct MultilineMetrics {
    double width = 0;                // the widest line
    double height = 0;               // lines x lineHeight
    std::vector<std::string> lines;  // as split, formatting tags kept
    double lineHeight = 0;           // font size x 1.3
    bool operator==(const MultilineMetrics&) const = default;
};

// Estimated width of one line, in the unit of the font size.
double measureTextWidth(std::string_view text, double fontSize, int fontWeight);
// Lines split at line feeds; inline formatting tags do not count to the width.
MultilineMetrics measureMultilineText(std::string_view text, double fontSize, int fontWeight);

// Width factor of one user-perceived character, before the weight factor.
double characterWidthFactor(std::string_view character);
bool isWideCodePoint(char32_t c);
bool isCombiningMark(char32_t c);
bool containsEmoji(std::string_view text);

}  // namespace dravix::text_metrics
