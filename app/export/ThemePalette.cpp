// The export colour tables.
#include "app/export/ThemePalette.h"

#include "base/Unicode.h"

#include <array>
#include <string>
#include <utility>

namespace folivo {

namespace {

// clang-format off
//                                   bg         fg         muted      codeBg     border     tableHeaderBg             tableBg                   tableBorder
constexpr ThemePalette kGithubLight{"#ffffff", "#24292f", "#57606a", "#f6f8fa", "#d0d7de", "rgba(0,0,0,0.04)",       "rgba(0,0,0,0.02)",       "rgba(0,0,0,0.1)"};
constexpr ThemePalette kGithubDark {"#0d1117", "#c9d1d9", "#8b949e", "#161b22", "#30363d", "rgba(255,255,255,0.08)", "rgba(255,255,255,0.04)", "rgba(255,255,255,0.1)"};
// Differs from kGithubLight only in fg, so the two still compare unequal.
constexpr ThemePalette kDocc       {"#ffffff", "#1f2328", "#57606a", "#f6f8fa", "#d0d7de", "rgba(0,0,0,0.04)",       "rgba(0,0,0,0.02)",       "rgba(0,0,0,0.1)"};
// The one palette whose tableBg is opaque: the others lay a faint black or white tint over
// whatever is behind the table.
constexpr ThemePalette kSepia      {"#f4ecd8", "#3d3526", "#6e6556", "#e9debf", "#d8c9a4", "rgba(235,217,184,0.8)",  "#faf8f5",                "rgba(179,153,115,0.35)"};
constexpr ThemePalette kOled       {"#000000", "#f5f5f5", "#aaaaaa", "#111111", "#2a2a2a", "rgba(255,255,255,0.08)", "rgba(255,255,255,0.04)", "rgba(255,255,255,0.1)"};
// clang-format on

// Background as the export has always written it; text as each theme's
// stylesheet colours plain code.
constexpr std::array<std::pair<std::string_view, CodeBlockColors>, 11> kCodeThemes{{
    {"atom-one-dark", {"#282c34", "#abb2bf"}},
    {"atom-one-light", {"#fafafa", "#383a42"}},
    {"github-dark", {"#0d1117", "#c9d1d9"}},
    {"github", {"#f6f8fa", "#24292e"}},
    {"monokai", {"#272822", "#dddddd"}},
    {"nord", {"#2e3440", "#d8dee9"}},
    {"dracula", {"#282a36", "#e9e9f4"}},
    {"solarized-dark", {"#002b36", "#93a1a1"}},
    {"solarized-light", {"#fdf6e3", "#586e75"}},
    {"vs2015", {"#1e1e1e", "#dcdcdc"}},
    {"xcode", {"#f5f5f5", "#000000"}},
}};

}  // namespace

// The palettes are constants of static storage, so the reference stays valid for the whole run.
const ThemePalette& ThemePalette::forTheme(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return kGithubLight;
        case MarkdownTheme::githubDark:
            return kGithubDark;
        case MarkdownTheme::docc:
            return kDocc;
        case MarkdownTheme::sepia:
            return kSepia;
        case MarkdownTheme::oled:
            return kOled;
    }
    // Reached only by a value that no case names, such as one cast from a stray number; it gets
    // the light palette.
    return kGithubLight;
}

// The colours are translucent, so the result depends on what is behind: white at 0.12 over
// kGithubDark's #0d1117 gives about #2a2e33, and black at 0.08 over white about #ebebeb.
std::string_view inlineCodeBackground(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubDark:
        case MarkdownTheme::oled:
            return "rgba(255,255,255,0.12)";
        case MarkdownTheme::sepia:
            return "rgba(224,214,184,0.9)";
        case MarkdownTheme::githubLight:
        case MarkdownTheme::docc:
            break;
    }
    return "rgba(0,0,0,0.08)";
}

// The returned pair is a copy, but its views point at string literals, so it may outlive the call
// and the argument.
std::optional<CodeBlockColors> codeThemeColors(std::string_view codeTheme) {
    const std::string lower = base::toLower(codeTheme);
    for (const auto& [name, colors] : kCodeThemes) {
        // Whole names must match: "GitHub-Dark" finds "github-dark", never the shorter "github",
        // and "github dark" with a space finds nothing.
        if (lower == name) return colors;
    }
    // Unlike forTheme, no default is put in here: the caller has to handle an unknown name.
    return std::nullopt;
}

}  // namespace folivo
