// The colours an exported document takes from the reader's settings: one
// palette per document theme, the inline-code background of each theme, and
// the code-block colours of the named code themes. Written into the exported
// style sheet as CSS colour texts.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <optional>
#include <string_view>

namespace folivo {

struct ThemePalette {
    std::string_view bg;
    std::string_view fg;
    std::string_view muted;
    std::string_view codeBg;
    std::string_view border;
    std::string_view tableHeaderBg;
    std::string_view tableBg;
    std::string_view tableBorder;

    static const ThemePalette& forTheme(MarkdownTheme theme);

    bool operator==(const ThemePalette&) const = default;
};

// The background of inline code spans in a document theme.
std::string_view inlineCodeBackground(MarkdownTheme theme);

// The link colour, the same in every theme.
inline constexpr std::string_view exportLinkColor = "#0366d6";

// Background and plain-text colour of code blocks in one code theme.
struct CodeBlockColors {
    std::string_view background;
    std::string_view text;

    bool operator==(const CodeBlockColors&) const = default;
};

// The colours of a named code theme, the name compared in lower case;
// none for a name the table does not hold. The text colour is the theme's own,
// so code stays readable whichever document theme surrounds it.
std::optional<CodeBlockColors> codeThemeColors(std::string_view codeTheme);

}  // namespace folivo
