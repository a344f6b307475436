// What Mermaid lets a source carry around its diagram that this module reads
// past: a front-matter block before the header and directives that run over
// several lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravix::parser {

// The text with a front-matter block (a first line "---" after blank lines,
// through the next line "---") and every directive that runs over several
// lines ("%%{" on one line through the first line holding "}%%") made blank:
// their lines keep their breaks and lose everything else, so what follows
// keeps its line numbers. The title and settings they hold are not applied.
// No value when there is nothing to blank, a front matter that is never
// closed included: the header check then finds its "---".
std::optional<std::string> blankPreamble(std::string_view text);

// The text without its preamble: a view of `text` or of `holder`, which
// keeps the blanked copy alive.
std::string_view withoutPreamble(std::string_view text, std::optional<std::string>& holder);

}  // namespace dravix::parser
