// Finds the pictures written inside a line of inline Markdown
// ("![alt](target)", and "[![alt](picture)](target)" for a picture that is a
// link), so that the screen and the export show the same pictures where the
// inline parser alone would see an exclamation mark and a link.
#pragma once

#include "base/Regex.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace folivo {

struct InlineImages {
    // Inline text between pictures, for the inline parser.
    struct Text {
        std::string_view text;
        bool operator==(const Text&) const = default;
    };
    // The addresses as markdown::destination reads them.
    struct Image {
        std::string_view alt;  // may be empty
        std::string url;
        // The target of the link around the picture, when it has one.
        std::optional<std::string> link;
        bool operator==(const Image&) const = default;
    };
    using Piece = std::variant<Text, Image>;

    // The text cut into its pictures and the text between them, in order;
    // no empty text pieces, and none at all for the empty text. The pieces
    // view the given text but for the addresses. A picture is the leftmost
    // match of `imagePattern`; when a "[" stands right before it and
    // "](target)" right after it, the picture is that link's. A target
    // holding balanced parentheses runs on to the ")" that closes its "(",
    // one in angle brackets to the ")" after its ">" (see
    // markdown::DestinationEnds). Linear in the text's length, but for a
    // binary search per picture.
    static std::vector<Piece> split(std::string_view text);

    // "!\[([^\]]*)\]\(([^)]+)\)" and "\[!\[([^\]]*)\]\(([^)]+)\)\]\(([^)]+)\)":
    // what `split` finds, as ICU patterns, but for targets that hold
    // parentheses (the tests hold the scanner to them).
    static const base::Regex& imagePattern();
    static const base::Regex& linkedImagePattern();
};

}  // namespace folivo
