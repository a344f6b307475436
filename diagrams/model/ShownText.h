// Text from a diagram source made safe to show: control characters never
// reach a terminal, a web page or an error message as they are (an escape
// sequence in a label would otherwise colour the reader's terminal).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dravix::shown_text {

// Every C0 and C1 control character and DEL becomes U+FFFD, except the line
// feed, which labels use as their line break, and the tab, which becomes a
// space. A byte sequence that is no valid UTF-8 becomes U+FFFD as well.
std::string withoutControls(std::string_view utf8);

// Whether withoutControls would change the text.
bool hasControls(std::string_view utf8);

// Source text quoted in an error message: every control character (the
// line feed included) and every invisible format character (a byte-order
// mark, a direction override) becomes U+FFFD, and a text longer than
// `maxCharacters` code points is cut there and ends in "…".
std::string forMessage(std::string_view utf8, std::size_t maxCharacters = 80);

}  // namespace dravix::shown_text
