// The colour vocabulary every SVG writer of the module shares: the colour set,
// the named themes, the opening svg element that carries the colours as CSS
// custom properties, and the style element with the web fonts and the derived
// colour variables the writers paint with.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::theme {

// CSS colour texts. Optional colours left out let the derived variables mix
// foreground into background instead.
struct DiagramColors {
    std::string bg;
    std::string fg;
    std::optional<std::string> line;
    std::optional<std::string> accent;
    std::optional<std::string> muted;
    std::optional<std::string> surface;
    std::optional<std::string> border;
    bool operator==(const DiagramColors&) const = default;
};

struct Defaults {
    std::string bg;
    std::string fg;
    bool operator==(const Defaults&) const = default;
};

// Percentages of foreground mixed into background for the derived colours.
struct Mix {
    std::int64_t text = 0;
    std::int64_t textSec = 0;
    std::int64_t textMuted = 0;
    std::int64_t textFaint = 0;
    std::int64_t line = 0;
    std::int64_t arrow = 0;
    std::int64_t nodeFill = 0;
    std::int64_t nodeStroke = 0;
    std::int64_t groupHeader = 0;
    std::int64_t innerStroke = 0;
    std::int64_t keyBadge = 0;
    bool operator==(const Mix&) const = default;
};

inline const Defaults defaultColors{"#FFFFFF", "#27272A"};
inline constexpr Mix mixPercentages{100, 60, 40, 25, 50, 85, 3, 20, 5, 12, 10};

// The text font of SVG output when the caller names none, or one that is no
// font family name.
inline constexpr std::string_view defaultFontFamily = "Inter";

// Where the style element imports its web fonts from: the stylesheet address
// of the web-font service, to which the family query is appended.
inline constexpr std::string_view webFontStylesheetAddress = "https://fonts.googleapis.com/css2?family=";

// A theme name; any text is one, the fifteen below are the named themes.
struct ThemeName {
    std::string rawValue;

    ThemeName() = default;
    ThemeName(std::string value) : rawValue(std::move(value)) {}  // NOLINT: built from any text
    ThemeName(const char* value) : rawValue(value) {}             // NOLINT: and from literals
    bool operator==(const ThemeName&) const = default;

    static const ThemeName zincLight;
    static const ThemeName zincDark;
    static const ThemeName tokyoNight;
    static const ThemeName tokyoNightStorm;
    static const ThemeName tokyoNightLight;
    static const ThemeName catppuccinMocha;
    static const ThemeName catppuccinLatte;
    static const ThemeName nord;
    static const ThemeName nordLight;
    static const ThemeName dracula;
    static const ThemeName githubLight;
    static const ThemeName githubDark;
    static const ThemeName solarizedLight;
    static const ThemeName solarizedDark;
    static const ThemeName oneDark;
};

// The named themes by name, and their names in table order. Built once.
const std::map<std::string, DiagramColors>& themes();
const std::vector<std::string>& themeNames();

// An editor colour theme, as far as colours are taken from it.
struct ShikiTokenColor {
    std::vector<std::string> scope;
    std::optional<std::string> foreground;
    bool operator==(const ShikiTokenColor&) const = default;
};

struct ShikiThemeLike {
    std::optional<std::string> type;  // "dark" marks a dark theme
    std::optional<std::map<std::string, std::string>> colors;
    std::optional<std::vector<ShikiTokenColor>> tokenColors;
    bool operator==(const ShikiThemeLike&) const = default;
};

// The opening svg element, without a line break. Colours that are no CSS
// colour are replaced (see sanitizedColors).
std::string svgOpenTag(const DiagramColors& colors, bool transparent, double width, double height);

// The whole style element, lines joined by "\n", no line break around it. A
// family that is no font family name is replaced by defaultFontFamily.
std::string svgStyleBlock(std::string_view fontFamily, bool hasMonoFont);

DiagramColors colorsFromShikiTheme(const ShikiThemeLike& theme);

// Document sizes: whole values without a point (800), others shortest
// round-trip (812.5); a non-finite value is written "0".
std::string formatSvgNumber(double value);

// The foreground of the first rule naming the scope, even when that rule has
// none; no value when no rule names it.
std::optional<std::string> tokenColorForScope(std::string_view scope,
                                              const std::optional<std::vector<ShikiTokenColor>>& rules);

// True for a text that reads as one CSS colour value: a hex colour, a keyword
// or a function such as rgb(), color-mix() or var() over plain arguments.
// Nothing that could end a declaration, a rule or the element passes.
bool isCssColor(std::string_view text);

// True for a text usable as a font family name inside quotes: letters, marks,
// digits, blanks and "-", "_", ".", "+" only, and not blank.
bool isFontFamilyName(std::string_view text);

// The colours with every bg or fg that is no CSS colour replaced by the
// default one and every other non-empty one that is no CSS colour left out.
DiagramColors sanitizedColors(const DiagramColors& colors);

// The family itself when it is a font family name, else defaultFontFamily.
std::string sanitizedFontFamily(std::string_view fontFamily);

}  // namespace dravix::theme
