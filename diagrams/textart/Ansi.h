// Colour output of text art: hex colours to ANSI escape sequences of 16, 256
// or 24-bit colours or to HTML spans, coloured rows and texts, the default
// theme, and a theme derived from diagram colours.
#pragma once

#include "diagrams/textart/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::ascii::ansi {

struct Rgb {
    std::int64_t r = 0;
    std::int64_t g = 0;
    std::int64_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// Every "#" removed; three digits doubled; fewer than six otherwise read as
// black; a pair that does not read as base 16 gives 0.
Rgb parseHexColor(std::string_view colour);
int rgbToAnsi256(std::int64_t r, std::int64_t g, std::int64_t b);
int cubeLevel(std::int64_t value);
std::string ansi16Escape(std::string_view colour);
std::string truecolorEscape(std::string_view colour);
std::string colorizeRowHtml(const std::vector<std::string>& characters,
                            const std::vector<std::optional<types::CharRole>>& roles, const types::AsciiTheme& theme);
void flushHtmlRun(std::string& out, std::string& run, std::optional<types::CharRole> role,
                  const types::AsciiTheme& theme);
std::string mixHexColors(std::string_view first, std::string_view second, double percent);
// "#rgb" or "#rrggbb": the only colour texts written into HTML, where any
// other text could break out of the style attribute.
bool isHtmlColor(std::string_view colour);

// fg "#27272a", border "#a1a1aa", line "#71717a", arrow "#52525b", corner
// "#71717a", junction "#a1a1aa".
const types::AsciiTheme& DEFAULT_ASCII_THEME();

}  // namespace dravix::ascii::ansi

namespace dravix::ascii::MIX {
inline constexpr double line = 50;
inline constexpr double arrow = 85;
inline constexpr double nodeStroke = 20;
}  // namespace dravix::ascii::MIX

namespace dravix::ascii {

// The colour set of the SVG renderers, input of diagramColorsToAsciiTheme.
struct DiagramColors {
    std::string bg;
    std::string fg;
    std::optional<std::string> line, accent, muted, surface, border;
};

// The colour of a role: corner falls back to line, junction to border.
std::string roleColor(CharRole role, const AsciiTheme& theme);
std::string colorizeText(std::string_view text, std::string_view colour, ColorMode mode);
// The opening sequence of a role's colour; empty for none and html.
std::string getAnsiColor(CharRole role, const AsciiTheme& theme, ColorMode mode);
// One output row, coloured run by run; spaces stay outside coloured runs.
std::string colorizeLine(const std::vector<std::string>& characters, const std::vector<std::optional<CharRole>>& roles,
                         const AsciiTheme& theme, ColorMode mode);
std::string colorizeChar(std::string_view character, std::optional<CharRole> role, const AsciiTheme& theme,
                         ColorMode mode);
std::string getAnsiReset(bool enabled);
AsciiTheme diagramColorsToAsciiTheme(const DiagramColors& colours);
// What the guess from the terminal reads: whether standard output is a
// terminal, and the variables COLORTERM and TERM (absent reads as empty).
struct TerminalEnvironment {
    bool isTerminal = false;
    std::string colorTerm;
    std::string term;

    // This process's standard output and environment.
    static TerminalEnvironment current();
};

// A guess from the terminal: none unless standard output is a terminal, then
// by COLORTERM and TERM in any letter case.
ColorMode detectColorMode(const TerminalEnvironment& environment);
ColorMode detectColorMode();
// The HTML text escape of colour output: "&", "<" and ">".
std::string escapeHtml(std::string_view text);

}  // namespace dravix::ascii
