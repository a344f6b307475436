/*
 * Turns a colour set and a font name into the opening svg tag and the style element of a diagram.
 * Colour sets come from one table of named themes, which feeds both the map and the name list, or
 * are picked out of an editor theme. The tag carries the colours as custom properties and the
 * style element computes its painting variables from them, so the second has no colours of its own
 * and depends on the first. Colours and font names are checked at the point where they are
 * written, whatever their source.
 */
#include "diagrams/model/Theme.h"

#include "base/NumberText.h"
#include "base/Unicode.h"
#include "diagrams/model/Styles.h"

#include <unicode/uchar.h>

#include <array>
#include <charconv>
#include <cmath>

namespace dravix::theme {

// Each text equals a name in themeTable(), so rawValue finds its colours in themes(); a spelling
// changed here has to change there too. These objects are set up during static initialisation, so
// a static initialiser in another source file cannot count on them being ready.
const ThemeName ThemeName::zincLight{"zinc-light"};
const ThemeName ThemeName::zincDark{"zinc-dark"};
const ThemeName ThemeName::tokyoNight{"tokyo-night"};
const ThemeName ThemeName::tokyoNightStorm{"tokyo-night-storm"};
const ThemeName ThemeName::tokyoNightLight{"tokyo-night-light"};
const ThemeName ThemeName::catppuccinMocha{"catppuccin-mocha"};
const ThemeName ThemeName::catppuccinLatte{"catppuccin-latte"};
const ThemeName ThemeName::nord{"nord"};
const ThemeName ThemeName::nordLight{"nord-light"};
const ThemeName ThemeName::dracula{"dracula"};
const ThemeName ThemeName::githubLight{"github-light"};
const ThemeName ThemeName::githubDark{"github-dark"};
const ThemeName ThemeName::solarizedLight{"solarized-light"};
const ThemeName ThemeName::solarizedDark{"solarized-dark"};
const ThemeName ThemeName::oneDark{"one-dark"};

namespace {

struct NamedTheme {
    const char* name;
    DiagramColors colors;
};

// A vector, because themeNames() hands out the order of this list, which a map sorted by name
// would lose.
const std::vector<NamedTheme>& themeTable() {
    static const std::vector<NamedTheme> table = [] {
        // Colours left off the end of a call stay empty, and surface and border are empty for
        // every named theme. The style element then mixes those from foreground and background.
        auto entry = [](const char* name, const char* bg, const char* fg, std::optional<std::string> line = {},
                        std::optional<std::string> accent = {}, std::optional<std::string> muted = {}) {
            return NamedTheme{name,
                              DiagramColors{bg, fg, std::move(line), std::move(accent), std::move(muted), {}, {}}};
        };
        return std::vector<NamedTheme>{
            entry("zinc-light", "#FFFFFF", "#27272A"),
            entry("zinc-dark", "#18181B", "#FAFAFA"),
            entry("tokyo-night", "#1a1b26", "#a9b1d6", "#3d59a1", "#7aa2f7", "#565f89"),
            entry("tokyo-night-storm", "#24283b", "#a9b1d6", "#3d59a1", "#7aa2f7", "#565f89"),
            entry("tokyo-night-light", "#d5d6db", "#343b58", "#34548a", "#34548a", "#9699a3"),
            entry("catppuccin-mocha", "#1e1e2e", "#cdd6f4", "#585b70", "#cba6f7", "#6c7086"),
            entry("catppuccin-latte", "#eff1f5", "#4c4f69", "#9ca0b0", "#8839ef", "#9ca0b0"),
            entry("nord", "#2e3440", "#d8dee9", "#4c566a", "#88c0d0", "#616e88"),
            entry("nord-light", "#eceff4", "#2e3440", "#aab1c0", "#5e81ac", "#7b88a1"),
            entry("dracula", "#282a36", "#f8f8f2", "#6272a4", "#bd93f9", "#6272a4"),
            entry("github-light", "#ffffff", "#1f2328", "#d1d9e0", "#0969da", "#59636e"),
            entry("github-dark", "#0d1117", "#e6edf3", "#3d444d", "#4493f8", "#9198a1"),
            entry("solarized-light", "#fdf6e3", "#657b83", "#93a1a1", "#268bd2", "#93a1a1"),
            entry("solarized-dark", "#002b36", "#839496", "#586e75", "#268bd2", "#586e75"),
            entry("one-dark", "#282c34", "#abb2bf", "#4b5263", "#c678dd", "#5c6370"),
        };
    }();
    return table;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Letters, marks and numbers of any script. The font name check and the URL encoder share this
// test, so in an accepted name only blanks and "-", "_", ".", "+" are left for the encoder to
// escape.
bool isLetterMarkOrNumber(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// One "name: value;" line of the derived block, the value starting in the
// 23rd column.
std::string derivedLine(std::string_view variable, const std::string& value) {
    std::string name = std::string(variable) + ":";
    // Four blanks of indent and 18 columns of name put the value in column 23. "--_text:" has 8
    // characters and gets 10 blanks; a name of 18 or more would get none.
    if (name.size() < 18) name.append(18 - name.size(), ' ');
    return "    " + name + value + ";";
}

std::string mixValue(std::string_view before, std::int64_t percentage, std::string_view after) {
    return std::string(before) + base::formatInteger(percentage) + std::string(after);
}

// Characters outside the letter, mark and number categories are escaped byte by byte: "Fira Code"
// becomes "Fira%20Code". A plus sign becomes "%2B", since a bare one reads as a blank in a query.
std::string encodeFamilyForUrl(std::string_view family) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    while (i < family.size()) {
        const std::size_t start = i;
        const char32_t c = base::nextCodePoint(family, i);
        if (isLetterMarkOrNumber(c)) {
            out.append(family.substr(start, i - start));
            continue;
        }
        for (std::size_t k = start; k < i; ++k) {
            // Without the cast, a byte from 0x80 up could be negative and index outside the hex
            // table.
            const auto byte = static_cast<unsigned char>(family[k]);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace

const std::map<std::string, DiagramColors>& themes() {
    static const std::map<std::string, DiagramColors> map = [] {
        std::map<std::string, DiagramColors> out;
        // emplace keeps the first entry of a name, so a duplicate in the table would be ignored
        // here but still be listed by themeNames().
        for (const NamedTheme& theme : themeTable()) out.emplace(theme.name, theme.colors);
        return out;
    }();
    return map;
}

const std::vector<std::string>& themeNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const NamedTheme& theme : themeTable()) out.emplace_back(theme.name);
        return out;
    }();
    return names;
}

std::string formatSvgNumber(double value) {
    if (!std::isfinite(value)) return "0";
    // Also catches negative zero, which would otherwise be written "-0".
    if (value == 0) return "0";
    // The largest double has 309 digits in fixed notation, so 400 characters hold any whole value
    // with its sign.
    char buffer[400];
    // Whole values ask for fixed notation because the shortest form may use an exponent: 100000
    // would come out as "1e+05".
    const bool whole = value == std::round(value);
    auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                        : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// Tests the form alone, with no list of colour names: any word that starts with a letter and goes
// on with letters, digits or hyphens passes as a keyword. Outer blanks are dropped for the test
// only; the caller's text keeps them.
bool isCssColor(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    if (text.front() == '#') {
        // The hex forms have one or two digits per channel, with or without alpha, which makes 3,
        // 4, 6 or 8.
        const std::size_t digits = text.size() - 1;
        if (digits != 3 && digits != 4 && digits != 6 && digits != 8) return false;
        for (char c : text.substr(1)) {
            if (!isHexDigit(c)) return false;
        }
        return true;
    }
    // Reads the leading name. Digits and hyphens count only after the first letter, so for
    // "color-mix(" i stops at 9, on the parenthesis, while "-x" or "1a" leave it at 0.
    std::size_t i = 0;
    while (i < text.size() && (isAsciiLetter(text[i]) || (i > 0 && (text[i] == '-' || isAsciiDigit(text[i]))))) ++i;
    if (i == 0) return false;
    if (i == text.size()) return true;  // a keyword such as "red" or "transparent"
    if (text[i] != '(' || text.back() != ')') return false;
    int depth = 0;
    // Starts on the opening parenthesis, so depth is 1 after the first step. In "color-mix(in
    // srgb, var(--fg) 50%, red)" it goes 1, 2, 1 and reaches 0 on the last character.
    for (std::size_t k = i; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) return false;
            // The first group has to close at the very end; "rgb(0,0,0) var(--x)" closes early and
            // is refused as two values.
            if (depth == 0 && k + 1 != text.size()) return false;
        } else if (!isAsciiLetter(c) && !isAsciiDigit(c) && std::string_view(" #.,%+-/").find(c) == std::string::npos) {
            // Quotes, semicolons, colons, braces and angle brackets end up here, so a function
            // with a quoted argument is refused as a whole.
            return false;
        }
    }
    return depth == 0;
}

bool isFontFamilyName(std::string_view family) {
    bool hasVisible = false;
    std::size_t i = 0;
    while (i < family.size()) {
        const char32_t c = base::nextCodePoint(family, i);
        if (c == U'\uFFFD') return false;  // also what malformed UTF-8 decodes to
        if (isLetterMarkOrNumber(c)) {
            hasVisible = true;
        } else if (c == U'-' || c == U'_' || c == U'.' || c == U'+') {
            hasVisible = true;
        } else if (c != U' ') {
            // Quotes and backslashes land here, which matters because svgStyleBlock puts the name
            // between single quotes.
            return false;
        }
    }
    // Still false for an empty name or one made of blanks.
    return hasVisible;
}

DiagramColors sanitizedColors(const DiagramColors& colors) {
    DiagramColors out = colors;
    // An empty bg or fg is no colour either and gets the default: both must have a value, since
    // the derived variables are mixed from them.
    if (!isCssColor(out.bg)) out.bg = defaultColors.bg;
    if (!isCssColor(out.fg)) out.fg = defaultColors.fg;
    // The pointers go to the members of the copy, so a reset leaves the caller's colours alone.
    for (std::optional<std::string>* optional : {&out.line, &out.accent, &out.muted, &out.surface, &out.border}) {
        // An empty colour is harmless and written as given.
        if (*optional && !optional->value().empty() && !isCssColor(**optional)) optional->reset();
    }
    return out;
}

std::string sanitizedFontFamily(std::string_view fontFamily) {
    return isFontFamilyName(fontFamily) ? std::string(fontFamily) : std::string(defaultFontFamily);
}

std::string svgOpenTag(const DiagramColors& input, bool transparent, double width, double height) {
    const DiagramColors colors = sanitizedColors(input);
    std::string style = "--bg:" + colors.bg + ";--fg:" + colors.fg;
    // Points into the local checked copy, not into the input, so what was left out there is not
    // written here.
    const std::array<std::pair<const char*, const std::optional<std::string>*>, 5> optionals{{
        {"--line:", &colors.line},
        {"--accent:", &colors.accent},
        {"--muted:", &colors.muted},
        {"--surface:", &colors.surface},
        {"--border:", &colors.border},
    }};
    for (const auto& [name, value] : optionals) {
        // A colour without a value writes no property at all; that absence is what makes
        // var(--line, ...) in the style element use its mixed fallback.
        if (*value) style += ";" + std::string(name) + **value;
    }
    // A transparent diagram drops only the background; --bg is still written because the mixes
    // need it.
    if (!transparent) style += ";background:var(--bg)";
    // The same two numbers serve the view box and the outer size, so one drawing unit is one CSS
    // pixel until the page resizes the element.
    const std::string w = formatSvgNumber(width), h = formatSvgNumber(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " " + h + "\" width=\"" + w +
           "\" height=\"" + h + "\" style=\"" + style + "\">";
}

std::string svgStyleBlock(std::string_view requestedFamily, bool hasMonoFont) {
    // The one checked name is used twice: escaped in the import address and plain between quotes
    // in the font rule.
    const std::string family = sanitizedFontFamily(requestedFamily);
    const std::string address(webFontStylesheetAddress);
    // The ampersand is written as an entity because the style text sits inside XML, where a bare
    // one would be an error.
    std::vector<std::string> imports{"@import url('" + address + encodeFamilyForUrl(family) +
                                     ":wght@400;500;600;700&amp;display=swap');"};
    if (hasMonoFont) imports.push_back("@import url('" + address + "JetBrains+Mono:wght@400;500&amp;display=swap');");

    const Mix& mix = mixPercentages;
    // Where a value starts with an outer var(), the diagram's own colour wins and the mix is the
    // fallback; with textSec at 60 that is 60% foreground and 40% background. Faint text, group
    // header, inner stroke and key badge have no such override and follow --fg and --bg alone. The
    // closing text needs three parentheses with the outer var() and two without.
    const std::string derived[] = {
        "    /* Derived from --bg and --fg (overridable via --line, --accent, etc.) */",
        derivedLine("--_text", "var(--fg)"),
        derivedLine("--_text-sec",
                    mixValue("var(--muted, color-mix(in srgb, var(--fg) ", mix.textSec, "%, var(--bg)))")),
        derivedLine("--_text-muted",
                    mixValue("var(--muted, color-mix(in srgb, var(--fg) ", mix.textMuted, "%, var(--bg)))")),
        derivedLine("--_text-faint", mixValue("color-mix(in srgb, var(--fg) ", mix.textFaint, "%, var(--bg))")),
        derivedLine("--_line", mixValue("var(--line, color-mix(in srgb, var(--fg) ", mix.line, "%, var(--bg)))")),
        derivedLine("--_arrow", mixValue("var(--accent, color-mix(in srgb, var(--fg) ", mix.arrow, "%, var(--bg)))")),
        derivedLine("--_node-fill",
                    mixValue("var(--surface, color-mix(in srgb, var(--fg) ", mix.nodeFill, "%, var(--bg)))")),
        derivedLine("--_node-stroke",
                    mixValue("var(--border, color-mix(in srgb, var(--fg) ", mix.nodeStroke, "%, var(--bg)))")),
        derivedLine("--_group-fill", "var(--bg)"),
        derivedLine("--_group-hdr", mixValue("color-mix(in srgb, var(--fg) ", mix.groupHeader, "%, var(--bg))")),
        derivedLine("--_inner-stroke", mixValue("color-mix(in srgb, var(--fg) ", mix.innerStroke, "%, var(--bg))")),
        derivedLine("--_key-badge", mixValue("color-mix(in srgb, var(--fg) ", mix.keyBadge, "%, var(--bg))")),
    };

    std::string out = "<style>\n  ";
    // CSS ignores an @import that follows other rules, so the imports have to stay ahead of the
    // text rule.
    for (std::size_t i = 0; i < imports.size(); ++i) out += (i ? "\n  " : "") + imports[i];
    out += "\n  text { font-family: '" + family + "', system-ui, sans-serif; }";
    if (hasMonoFont) {
        out += "\n  .mono { font-family: " + std::string(styles::monoFontStack) + "; }";
    }
    out += "\n  svg {";
    for (std::size_t i = 0; i < std::size(derived); ++i) out += (i ? "\n" : "") + derived[i];
    out += "\n  }\n</style>";
    return out;
}

std::optional<std::string> tokenColorForScope(std::string_view scope,
                                              const std::optional<std::vector<ShikiTokenColor>>& rules) {
    if (!rules) return std::nullopt;
    for (const ShikiTokenColor& rule : *rules) {
        for (const std::string& name : rule.scope) {
            // Compares the whole scope text: a rule for "comment.line" does not answer for
            // "comment".
            if (name == scope) return rule.foreground;
        }
    }
    return std::nullopt;
}

// Colours are handed on as the theme gives them; svgOpenTag checks them when it writes them.
DiagramColors colorsFromShikiTheme(const ShikiThemeLike& theme) {
    // A theme without a type counts as light, which decides the fallbacks for bg and fg below.
    const bool dark = theme.type && *theme.type == "dark";
    auto color = [&](const char* key) -> std::optional<std::string> {
        if (!theme.colors) return std::nullopt;
        auto it = theme.colors->find(key);
        if (it == theme.colors->end()) return std::nullopt;
        return it->second;
    };
    DiagramColors out;
    out.bg = color("editor.background").value_or(dark ? "#1e1e1e" : "#ffffff");
    out.fg = color("editor.foreground").value_or(dark ? "#d4d4d4" : "#333333");
    out.line = color("editorLineNumber.foreground");
    out.accent = color("focusBorder");
    if (!out.accent) out.accent = tokenColorForScope("keyword", theme.tokenColors);
    // The token rule comes first here and the editor colour second, the reverse of accent. A theme
    // without a comment colour thus gets the same value for muted and line, or none for either if
    // the line number colour is missing too.
    out.muted = tokenColorForScope("comment", theme.tokenColors);
    if (!out.muted) out.muted = color("editorLineNumber.foreground");
    out.surface = color("editor.selectionBackground");
    out.border = color("editorWidget.border");
    return out;
}

}  // namespace dravix::theme
