// The colours and font diagrams are drawn in: a background and a foreground,
// five optional colours, and the role colours derived from them (the
// optional colour when set, else a fixed share of foreground mixed into the
// background). Also the seventeen presets, lookup by name and the import of
// an editor colour theme.
#pragma once

#include "diagrams/draw/Color.h"
#include "diagrams/draw/DiagramFont.h"
#include "diagrams/model/MermaidGraph.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravix {

struct DiagramTheme {
    Color background;
    Color foreground;
    std::optional<Color> line;
    std::optional<Color> accent;
    std::optional<Color> muted;
    std::optional<Color> surface;
    std::optional<Color> border;
    DiagramFont font = DiagramFont::system(14);
    double lineWidth = 1.5;
    double cornerRadius = 8;
    bool transparent = false;

    DiagramTheme withTransparent(bool value) const;

    // Role colours, computed on every call.
    Color textColor() const { return foreground; }
    Color lineColor() const;
    Color arrowColor() const;
    Color accentColor() const;
    Color mutedTextColor() const;
    Color secondaryTextColor() const;
    Color faintTextColor() const;
    Color nodeFillColor() const;
    Color nodeStrokeColor() const;
    Color groupFillColor() const { return background; }
    Color groupHeaderColor() const;
    Color innerStrokeColor() const;
    Color keyBadgeColor() const;

    // Colours of inline styles: the style's value when it holds the key and
    // reads as a hex colour, else the theme's colour for the role.
    using InlineStyle = std::map<std::string, std::string>;
    Color inlineTextColor(const InlineStyle& style) const;    // "color", else the foreground
    Color inlineFillColor(const InlineStyle& style) const;    // "fill", else nodeFillColor
    Color inlineStrokeColor(const InlineStyle& style) const;  // "stroke", else nodeStrokeColor
    Color edgeColor(const EdgeStyle& style) const;            // its colour, else lineColor

    bool operator==(const DiagramTheme&) const = default;

    // The presets, each a copy of a value made once per process.
    static DiagramTheme zincLight();
    static DiagramTheme zincDark();
    static DiagramTheme tokyoNight();
    static DiagramTheme tokyoNightStorm();
    static DiagramTheme tokyoNightLight();
    static DiagramTheme catppuccinMocha();
    static DiagramTheme catppuccinLatte();
    static DiagramTheme nord();
    static DiagramTheme nordLight();
    static DiagramTheme dracula();
    static DiagramTheme githubLight();
    static DiagramTheme githubDark();
    static DiagramTheme solarizedLight();
    static DiagramTheme solarizedDark();
    static DiagramTheme oneDark();
    static DiagramTheme gruvboxDark();
    static DiagramTheme gruvboxLight();
    static DiagramTheme defaultTheme();
    // Display name and theme of every preset, in table order.
    static const std::vector<std::pair<std::string, DiagramTheme>>& allPresets();
    // The preset whose display name matches once both are lower-cased and
    // their spaces made hyphens ("Tokyo Night", "tokyo-night", "TOKYO NIGHT").
    static std::optional<DiagramTheme> preset(std::string_view name);

    // An editor colour theme in the shape of a Shiki or VS Code theme.
    struct ShikiTheme {
        struct TokenColor {
            std::vector<std::string> scope;
            std::optional<std::string> foreground;
            bool operator==(const TokenColor&) const = default;
        };
        std::optional<std::string> type;  // only "dark" counts as dark
        std::map<std::string, std::string> colors;
        std::vector<TokenColor> tokenColors;

        // Reads a theme file's JSON (comments allowed): "type", the string
        // values of "colors", and each "tokenColors" rule's "scope" (a list,
        // or a text of comma-separated scopes) and "settings"."foreground".
        // No value for text that is not a JSON object.
        static std::optional<ShikiTheme> fromJson(std::string_view json);
        bool operator==(const ShikiTheme&) const = default;
    };
    // A theme from an editor theme's colours; a colour text that does not
    // read as hex counts as absent, so its default or derived colour is used.
    static DiagramTheme fromShikiTheme(const ShikiTheme& editorTheme);
};

}  // namespace dravix
