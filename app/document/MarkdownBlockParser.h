// Classifies the lines of a Markdown body into blocks: a line classifier, not
// a full Markdown parser (no paragraphs, no nesting). Lines it does not know
// stay raw lines for the renderers.
#pragma once

#include "app/document/MarkdownBlock.h"

#include <string_view>
#include <vector>

namespace folivo {

class MarkdownBlockParser {
public:
    // Every line is consumed once; each block carries its first line's index
    // (lines cut as the table of contents cuts them). Never fails.
    static std::vector<MarkdownBlock> parse(std::string_view text);

    // How many blocks parse would give, holding one block at a time.
    static std::size_t countBlocks(std::string_view text);

    // A thematic break: without its spaces (U+0020), three or more characters,
    // all "-", all "*" or all "_".
    static bool isHorizontalRule(std::string_view line);
};

}  // namespace folivo
