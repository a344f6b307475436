// Colour output of text art.
#include "diagrams/textart/Ansi.h"

#include "base/NumberText.h"
#include "base/Unicode.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dravix::ascii::ansi {

namespace {

const char* const kEsc = "\x1b";
const char* const kReset = "\x1b[0m";

// The digit's value, or -1 for any other character, which callers test for.
int hexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// A two-character pair as a base-16 integer with an optional sign.
std::int64_t readPair(char32_t first, char32_t second) {
    // A sign takes the first place and leaves one digit: "+f" gives 15 and "-f" gives -15.
    // Channels can therefore be negative, which is why the conversions below bound their results
    // at zero.
    if (first == U'+' || first == U'-') {
        int d = hexDigit(second);
        if (d < 0) return 0;
        return first == U'-' ? -d : d;
    }
    int hi = hexDigit(first);
    int lo = hexDigit(second);
    if (hi < 0 || lo < 0) return 0;
    return hi * 16 + lo;
}

std::string htmlOpen(std::string_view colour) {
    return "<span style=\"color:" + std::string(colour) + "\">";
}

// The role must be set, as it is dereferenced unchecked. A theme colour that is not plain hex is
// replaced by the default theme's colour for the same role, so it never reaches the style
// attribute.
std::string htmlColorFor(std::optional<types::CharRole> role, const types::AsciiTheme& theme) {
    std::string colour = roleColor(*role, theme);
    return isHtmlColor(colour) ? colour : roleColor(*role, DEFAULT_ASCII_THEME());
}

// Writes only the low eight bits, so callers bring the value into 0 to 255 first.
std::string twoHex(std::int64_t v) {
    static const char digits[] = "0123456789abcdef";
    return {digits[(v >> 4) & 0xF], digits[v & 0xF]};
}

// Cuts a row into runs of one role, ended by a change of role or by a space,
// which passes as it is; `writeRun(out, run, role)` writes each run and
// `writePlain(out, character)` the characters beyond the roles.
template <typename WriteRun, typename WritePlain>
std::string writeRoleRuns(const std::vector<std::string>& characters,
                          const std::vector<std::optional<types::CharRole>>& roles, WriteRun writeRun,
                          WritePlain writePlain) {
    std::string out;
    std::string run;
    std::optional<types::CharRole> runRole;
    auto flush = [&] {
        if (!run.empty()) writeRun(out, run, runRole);
        run.clear();
    };
    const std::size_t n = std::min(characters.size(), roles.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The space ends the run and clears its role, so "ab cd" in one role becomes two coloured
        // runs with a bare space between them.
        if (characters[i] == " ") {
            flush();
            out += ' ';
            runRole.reset();
            continue;
        }
        // Two unset roles compare equal, so neighbouring characters without a role also gather
        // into one run, which is passed on with an empty role.
        if (roles[i] == runRole) {
            run += characters[i];
        } else {
            flush();
            run = characters[i];
            runRole = roles[i];
        }
    }
    // The last run has no following change of role or space to end it.
    flush();
    for (std::size_t i = n; i < characters.size(); ++i) writePlain(out, characters[i]);
    return out;
}

}  // namespace

Rgb parseHexColor(std::string_view colour) {
    // Collected as code points, so the length tests below count characters and not bytes.
    std::u32string digits;
    std::size_t i = 0;
    while (i < colour.size()) {
        char32_t c = base::nextCodePoint(colour, i);
        if (c != U'#') digits.push_back(c);
    }
    if (digits.size() == 3) {
        // "#abc" reads as aa, bb, cc, that is 170, 187, 204.
        return {readPair(digits[0], digits[0]), readPair(digits[1], digits[1]), readPair(digits[2], digits[2])};
    }
    if (digits.size() < 6) return {};
    // Digits after the sixth are ignored: "#11223344" gives 17, 34, 51.
    return {readPair(digits[0], digits[1]), readPair(digits[2], digits[3]), readPair(digits[4], digits[5])};
}

// Picks the nearest of the six channel levels of the 256-colour cube: 0, 95, 135, 175, 215, 255.
// The limits lie midway between levels, so 114 gives 1, 115 gives 2 and 155 gives 3. Negative
// values give 0 and large ones stop at 5.
int cubeLevel(std::int64_t value) {
    if (value < 48) return 0;
    if (value < 115) return 1;
    return static_cast<int>(std::min<std::int64_t>(5, (value - 35) / 40));
}

int rgbToAnsi256(std::int64_t r, std::int64_t g, std::int64_t b) {
    const double mean = static_cast<double>(r + g + b) / 3.0;
    const double spread = std::max({std::abs(static_cast<double>(r) - mean), std::abs(static_cast<double>(g) - mean),
                                    std::abs(static_cast<double>(b) - mean)});
    // Channels all within 10 of their mean count as grey and use the 24-step ramp from 232 to 255,
    // which is finer than the cube's greys. "#27272a" has mean 40, step 3.6 rounded to 4, and so
    // index 236. Pure red has spread 170 and goes to the cube as 16 + 36 * 5 = 196.
    if (spread < 10) {
        double step = std::round(mean / 255.0 * 23.0);
        return 232 + static_cast<int>(std::min(23.0, std::max(0.0, step)));
    }
    return 16 + 36 * cubeLevel(r) + 6 * cubeLevel(g) + cubeLevel(b);
}

std::string ansi16Escape(std::string_view colour) {
    const Rgb c = parseHexColor(colour);
    const double lum =
        0.299 * static_cast<double>(c.r) + 0.587 * static_cast<double>(c.g) + 0.114 * static_cast<double>(c.b);
    // Dark colours take the bright set from 90 on, lighter ones the normal set from 30 on.
    // "#ff0000" has luminance 76 and becomes 91, while "#00ff00" has 150 and becomes 32.
    const int base = lum > 100 ? 30 : 90;
    int hue;
    // A hue needs its strong channels high and the others below 100. Whatever matches none, such
    // as the grey "#a1a1aa", ends as black or white by its luminance.
    if (c.r > 180 && c.g < 100 && c.b < 100)
        hue = 1;
    else if (c.g > 180 && c.r < 100 && c.b < 100)
        hue = 2;
    else if (c.r > 150 && c.g > 150 && c.b < 100)
        hue = 3;
    else if (c.b > 180 && c.r < 100 && c.g < 100)
        hue = 4;
    else if (c.r > 150 && c.b > 150 && c.g < 100)
        hue = 5;
    else if (c.g > 150 && c.b > 150 && c.r < 100)
        hue = 6;
    else
        hue = lum < 50 ? 0 : 7;
    return std::string(kEsc) + "[" + base::formatInteger(base + hue) + "m";
}

std::string truecolorEscape(std::string_view colour) {
    const Rgb c = parseHexColor(colour);
    return std::string(kEsc) + "[38;2;" + base::formatInteger(c.r) + ";" + base::formatInteger(c.g) + ";" +
           base::formatInteger(c.b) + "m";
}

// Writes the run and leaves it empty for the next one. A run without a role is still escaped but
// gets no span.
void flushHtmlRun(std::string& out, std::string& run, std::optional<types::CharRole> role,
                  const types::AsciiTheme& theme) {
    if (run.empty()) return;
    if (!role) {
        out += escapeHtml(run);
    } else {
        out += htmlOpen(htmlColorFor(role, theme)) + escapeHtml(run) + "</span>";
    }
    run.clear();
}

// Escaping happens as runs are written, so roles are matched to the unescaped characters; those
// beyond the roles are escaped too.
std::string colorizeRowHtml(const std::vector<std::string>& characters,
                            const std::vector<std::optional<types::CharRole>>& roles, const types::AsciiTheme& theme) {
    return writeRoleRuns(
        characters, roles,
        [&](std::string& out, std::string& run, std::optional<types::CharRole> role) {
            flushHtmlRun(out, run, role, theme);
        },
        [](std::string& out, const std::string& character) { out += escapeHtml(character); });
}

std::string mixHexColors(std::string_view first, std::string_view second, double percent) {
    const double p = percent / 100.0;
    const Rgb a = parseHexColor(first);
    const Rgb b = parseHexColor(second);
    auto channel = [p](std::int64_t x, std::int64_t y) {
        double v = std::round(static_cast<double>(y) * (1 - p) + static_cast<double>(x) * p);
        return static_cast<std::int64_t>(std::clamp(v, 0.0, 255.0));
    };
    return "#" + twoHex(channel(a.r, b.r)) + twoHex(channel(a.g, b.g)) + twoHex(channel(a.b, b.b));
}

bool isHtmlColor(std::string_view colour) {
    // The length test comes first, so an empty text is rejected before its first character is
    // read.
    if (colour.size() != 4 && colour.size() != 7) return false;
    if (colour[0] != '#') return false;
    return std::all_of(colour.begin() + 1, colour.end(),
                       [](char c) { return hexDigit(static_cast<char32_t>(c)) >= 0; });
}

// Built on the first call and kept for the life of the process, so the reference stays valid.
const types::AsciiTheme& DEFAULT_ASCII_THEME() {
    static const types::AsciiTheme theme{"#27272a", "#a1a1aa", "#71717a",    "#52525b",
                                         "#71717a", "#a1a1aa", std::nullopt, std::nullopt};
    return theme;
}

}  // namespace dravix::ascii::ansi

namespace dravix::ascii {

// Quotes pass unchanged, so the result is for element content and not for attribute values.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string roleColor(CharRole role, const AsciiTheme& theme) {
    switch (role) {
        case CharRole::text:
            return theme.fg;
        case CharRole::border:
            return theme.border;
        case CharRole::line:
            return theme.line;
        case CharRole::arrow:
            return theme.arrow;
        case CharRole::corner:
            return theme.corner.value_or(theme.line);
        case CharRole::junction:
            return theme.junction.value_or(theme.border);
    }
    return theme.fg;
}

// Colours the text as one piece, spaces included, unlike colorizeLine. Only the html mode escapes
// it.
std::string colorizeText(std::string_view text, std::string_view colour, ColorMode mode) {
    switch (mode) {
        case ColorMode::none:
            return std::string(text);
        case ColorMode::ansi16:
            return ansi::ansi16Escape(colour) + std::string(text) + ansi::kReset;
        case ColorMode::ansi256: {
            const ansi::Rgb c = ansi::parseHexColor(colour);
            return "\x1b[38;5;" + base::formatInteger(ansi::rgbToAnsi256(c.r, c.g, c.b)) + "m" + std::string(text) +
                   ansi::kReset;
        }
        case ColorMode::truecolor:
            return ansi::truecolorEscape(colour) + std::string(text) + ansi::kReset;
        case ColorMode::html: {
            std::string safe = ansi::isHtmlColor(colour) ? std::string(colour) : ansi::DEFAULT_ASCII_THEME().fg;
            return ansi::htmlOpen(safe) + escapeHtml(text) + "</span>";
        }
    }
    return std::string(text);
}

// Colours an empty text and cuts the reset off its end, so the sequences are defined in
// colorizeText alone. The early return is needed because none and html results do not end with
// that reset.
std::string getAnsiColor(CharRole role, const AsciiTheme& theme, ColorMode mode) {
    if (mode == ColorMode::none || mode == ColorMode::html) return {};
    std::string wrapped = colorizeText("", roleColor(role, theme), mode);
    return wrapped.substr(0, wrapped.size() - std::string_view(ansi::kReset).size());
}

std::string colorizeLine(const std::vector<std::string>& characters, const std::vector<std::optional<CharRole>>& roles,
                         const AsciiTheme& theme, ColorMode mode) {
    if (mode == ColorMode::html) return ansi::colorizeRowHtml(characters, roles, theme);
    if (mode == ColorMode::none) {
        std::string out;
        for (const std::string& c : characters) out += c;
        return out;
    }
    // Every coloured run carries its own reset, so no colour reaches the spaces or whatever is
    // printed after the row.
    return ansi::writeRoleRuns(
        characters, roles,
        [&](std::string& out, const std::string& run, std::optional<CharRole> role) {
            if (role)
                out += getAnsiColor(*role, theme, mode) + run + ansi::kReset;
            else
                out += run;
        },
        [](std::string& out, const std::string& character) { out += character; });
}

std::string colorizeChar(std::string_view character, std::optional<CharRole> role, const AsciiTheme& theme,
                         ColorMode mode) {
    if (mode == ColorMode::none || character == " " || !role) return std::string(character);
    if (mode == ColorMode::html)
        return ansi::htmlOpen(ansi::htmlColorFor(role, theme)) + escapeHtml(character) + "</span>";
    return getAnsiColor(*role, theme, mode) + std::string(character) + ansi::kReset;
}

std::string getAnsiReset(bool enabled) {
    return enabled ? ansi::kReset : "";
}

AsciiTheme diagramColorsToAsciiTheme(const DiagramColors& colours) {
    AsciiTheme theme;
    theme.fg = colours.fg;
    theme.border = colours.border ? *colours.border : ansi::mixHexColors(colours.fg, colours.bg, MIX::nodeStroke);
    theme.line = colours.line ? *colours.line : ansi::mixHexColors(colours.fg, colours.bg, MIX::line);
    theme.arrow = colours.accent ? *colours.accent : ansi::mixHexColors(colours.fg, colours.bg, MIX::arrow);
    // Set after line and border, whose final values they copy.
    theme.corner = theme.line;
    theme.junction = theme.border;
    return theme;
}

ColorMode detectColorMode() {
    // Output sent to a file or pipe gets no escape sequences, whatever the variables say.
    if (isatty(STDOUT_FILENO) == 0) return ColorMode::none;
    auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return base::toLower(value ? value : "");
    };
    const std::string colorTerm = env("COLORTERM");
    const std::string term = env("TERM");
    // COLORTERM is asked first, so "truecolor" wins even when TERM is "xterm-256color" or "dumb".
    // A terminal that names neither and has a usable TERM gets the 16 colours.
    if (colorTerm == "truecolor" || colorTerm == "24bit") return ColorMode::truecolor;
    if (term.find("256") != std::string::npos) return ColorMode::ansi256;
    if (term.empty() || term == "dumb") return ColorMode::none;
    return ColorMode::ansi16;
}

}  // namespace dravix::ascii
