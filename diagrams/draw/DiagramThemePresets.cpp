// The preset diagram themes, their lookup by name, and the import of editor
// colour themes.
#include "diagrams/draw/DiagramTheme.h"

#include "base/Unicode.h"
#include "diagrams/model/Theme.h"

#include <nlohmann/json.hpp>

namespace dravix {

namespace {

// One row of the preset table. The background and foreground are required, since makePreset reads
// them without a null check; the other colours may be null.
struct PresetRow {
    const char* name;
    const char* background;
    const char* foreground;
    const char* line;  // null: absent
    const char* accent;
    const char* muted;
};

// The order is part of the contract: the named accessors below pick rows by position, and
// allPresets shows them in this order. A row put in the middle shifts every accessor after it, so
// append new rows or renumber.
constexpr PresetRow presetRows[] = {
    {"Zinc Light", "#FFFFFF", "#27272A", nullptr, nullptr, nullptr},
    {"Zinc Dark", "#18181B", "#FAFAFA", nullptr, nullptr, nullptr},
    {"Tokyo Night", "#1a1b26", "#a9b1d6", "#3d59a1", "#7aa2f7", "#565f89"},
    {"Tokyo Night Storm", "#24283b", "#a9b1d6", "#3d59a1", "#7aa2f7", "#565f89"},
    {"Tokyo Night Light", "#d5d6db", "#343b58", "#34548a", "#34548a", "#9699a3"},
    {"Catppuccin Mocha", "#1e1e2e", "#cdd6f4", "#585b70", "#cba6f7", "#6c7086"},
    {"Catppuccin Latte", "#eff1f5", "#4c4f69", "#9ca0b0", "#8839ef", "#9ca0b0"},
    {"Nord", "#2e3440", "#d8dee9", "#4c566a", "#88c0d0", "#616e88"},
    {"Nord Light", "#eceff4", "#2e3440", "#aab1c0", "#5e81ac", "#7b88a1"},
    {"Dracula", "#282a36", "#f8f8f2", "#6272a4", "#bd93f9", "#6272a4"},
    {"GitHub Light", "#ffffff", "#1f2328", "#d1d9e0", "#0969da", "#59636e"},
    {"GitHub Dark", "#0d1117", "#e6edf3", "#3d444d", "#4493f8", "#9198a1"},
    {"Solarized Light", "#fdf6e3", "#657b83", "#93a1a1", "#268bd2", "#93a1a1"},
    {"Solarized Dark", "#002b36", "#839496", "#586e75", "#268bd2", "#586e75"},
    {"One Dark", "#282c34", "#abb2bf", "#4b5263", "#c678dd", "#5c6370"},
    {"Gruvbox Dark", "#282828", "#ebdbb2", "#665c54", "#83a598", "#665c54"},
    {"Gruvbox Light", "#fbf1c7", "#3c3836", "#a89984", "#458588", "#a89984"},
};

// Null stays absent instead of becoming some default colour, which lets the theme derive the role
// from its background and foreground.
std::optional<Color> optionalColor(const char* hex) {
    if (!hex) return std::nullopt;
    return Color::fromHex(hex);
}

// Surface and border are not in the table and stay unset, so node fills and strokes are mixed from
// the two base colours. Font, line width, corner radius and transparency keep the struct's
// defaults.
DiagramTheme makePreset(const PresetRow& row) {
    DiagramTheme theme;
    theme.background = Color::fromHex(row.background);
    theme.foreground = Color::fromHex(row.foreground);
    theme.line = optionalColor(row.line);
    theme.accent = optionalColor(row.accent);
    theme.muted = optionalColor(row.muted);
    return theme;
}

// The presets in table order, made once (thread-safe static initialisation).
const std::vector<std::pair<std::string, DiagramTheme>>& presetList() {
    static const std::vector<std::pair<std::string, DiagramTheme>> list = [] {
        std::vector<std::pair<std::string, DiagramTheme>> out;
        for (const PresetRow& row : presetRows) out.emplace_back(row.name, makePreset(row));
        return out;
    }();
    return list;
}

// The index is a row of presetRows, 0 to 16, and is not checked. The reference stays valid for the
// life of the list; the accessors copy from it.
const DiagramTheme& presetAt(std::size_t index) {
    return presetList()[index].second;
}

// Applied to both sides of a comparison. Each space becomes its own hyphen, so a name with two
// spaces in a row does not match one with a single space.
std::string normalizedName(std::string_view name) {
    return base::replaceAll(base::toLower(name), " ", "-");
}

// An absent text and an unreadable one give the same empty result, so callers need not tell them
// apart.
std::optional<Color> parsedColor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Color::parseHex(*text);
}

// Empty pieces of a text are dropped: "a,,b" gives "a" and "b". List items are taken whole,
// without splitting or trimming, and items that are not strings are skipped. A scope of another
// JSON type gives an empty list.
std::vector<std::string> scopesOf(const nlohmann::json& scope) {
    std::vector<std::string> out;
    if (scope.is_string()) {
        // "comment, punctuation.definition.comment" names two scopes.
        std::string_view rest = scope.get_ref<const std::string&>();
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            // With no comma left, `comma` is npos and substr takes the whole rest, so the last
            // piece needs no special case.
            const std::string piece = base::trimWhitespaceAndNewlines(rest.substr(0, comma));
            if (!piece.empty()) out.push_back(piece);
            // Has to come before remove_prefix, because npos + 1 wraps to 0 and the loop would
            // read the same piece forever.
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    } else if (scope.is_array()) {
        for (const nlohmann::json& item : scope) {
            if (item.is_string()) out.push_back(item.get<std::string>());
        }
    }
    return out;
}

}  // namespace

// This and the accessors below return copies, so a caller may change its theme without touching
// the shared list.
DiagramTheme DiagramTheme::zincLight() {
    return presetAt(0);
}
DiagramTheme DiagramTheme::zincDark() {
    return presetAt(1);
}
DiagramTheme DiagramTheme::tokyoNight() {
    return presetAt(2);
}
DiagramTheme DiagramTheme::tokyoNightStorm() {
    return presetAt(3);
}
DiagramTheme DiagramTheme::tokyoNightLight() {
    return presetAt(4);
}
DiagramTheme DiagramTheme::catppuccinMocha() {
    return presetAt(5);
}
DiagramTheme DiagramTheme::catppuccinLatte() {
    return presetAt(6);
}
DiagramTheme DiagramTheme::nord() {
    return presetAt(7);
}
DiagramTheme DiagramTheme::nordLight() {
    return presetAt(8);
}
DiagramTheme DiagramTheme::dracula() {
    return presetAt(9);
}
DiagramTheme DiagramTheme::githubLight() {
    return presetAt(10);
}
DiagramTheme DiagramTheme::githubDark() {
    return presetAt(11);
}
DiagramTheme DiagramTheme::solarizedLight() {
    return presetAt(12);
}
DiagramTheme DiagramTheme::solarizedDark() {
    return presetAt(13);
}
DiagramTheme DiagramTheme::oneDark() {
    return presetAt(14);
}
DiagramTheme DiagramTheme::gruvboxDark() {
    return presetAt(15);
}
DiagramTheme DiagramTheme::gruvboxLight() {
    return presetAt(16);
}

// The default is row 0 of the table, copied once on first use.
DiagramTheme DiagramTheme::defaultTheme() {
    static const DiagramTheme stored = zincLight();
    return stored;
}

const std::vector<std::pair<std::string, DiagramTheme>>& DiagramTheme::allPresets() {
    return presetList();
}

// Compares in table order and returns a copy of the first match, or no value for an unknown name.
std::optional<DiagramTheme> DiagramTheme::preset(std::string_view name) {
    const std::string wanted = normalizedName(name);
    for (const auto& [displayName, theme] : presetList()) {
        if (normalizedName(displayName) == wanted) return theme;
    }
    return std::nullopt;
}

std::optional<DiagramTheme::ShikiTheme> DiagramTheme::ShikiTheme::fromJson(std::string_view json) {
    // The arguments mean no callback, no exceptions, and comments ignored. Malformed text then
    // yields a discarded value, which is not an object, so the next line handles it along with
    // arrays and plain values.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false, true);
    if (!document.is_object()) return std::nullopt;
    ShikiTheme out;
    // From here on, a member that is missing or of the wrong type is skipped, and the rest of the
    // theme is still read.
    if (auto it = document.find("type"); it != document.end() && it->is_string()) out.type = it->get<std::string>();
    if (auto it = document.find("colors"); it != document.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            if (value.is_string()) out.colors[key] = value.get<std::string>();
        }
    }
    if (auto it = document.find("tokenColors"); it != document.end() && it->is_array()) {
        for (const nlohmann::json& rule : *it) {
            if (!rule.is_object()) continue;
            TokenColor token;
            if (auto scope = rule.find("scope"); scope != rule.end()) token.scope = scopesOf(*scope);
            if (auto settings = rule.find("settings"); settings != rule.end() && settings->is_object()) {
                if (auto fg = settings->find("foreground"); fg != settings->end() && fg->is_string()) {
                    token.foreground = fg->get<std::string>();
                }
            }
            // A rule is kept even without a scope or a foreground, so the list holds one entry per
            // object in the array, in file order.
            out.tokenColors.push_back(std::move(token));
        }
    }
    return out;
}

// The colour choice is left to colorsFromShikiTheme, which works on texts; this function copies
// the theme into its input type and reads the resulting texts as colours.
DiagramTheme DiagramTheme::fromShikiTheme(const ShikiTheme& editorTheme) {
    theme::ShikiThemeLike like;
    like.type = editorTheme.type;
    like.colors = editorTheme.colors;
    std::vector<theme::ShikiTokenColor> rules;
    rules.reserve(editorTheme.tokenColors.size());
    for (const ShikiTheme::TokenColor& rule : editorTheme.tokenColors) rules.push_back({rule.scope, rule.foreground});
    like.tokenColors = std::move(rules);
    const theme::DiagramColors colors = theme::colorsFromShikiTheme(like);

    // Unreadable background or foreground texts fall back to what an editor
    // theme without them gets.
    theme::ShikiThemeLike bare;
    // Only the type is carried over, so the defaults can still depend on whether the theme is
    // dark.
    bare.type = editorTheme.type;
    const theme::DiagramColors defaults = theme::colorsFromShikiTheme(bare);
    DiagramTheme out;
    out.background = Color::parseHex(colors.bg).value_or(Color::fromHex(defaults.bg));
    out.foreground = Color::parseHex(colors.fg).value_or(Color::fromHex(defaults.fg));
    // Unlike the two base colours, these may stay unset; the role methods then derive them.
    out.line = parsedColor(colors.line);
    out.accent = parsedColor(colors.accent);
    out.muted = parsedColor(colors.muted);
    out.surface = parsedColor(colors.surface);
    out.border = parsedColor(colors.border);
    return out;
}

}  // namespace dravix
