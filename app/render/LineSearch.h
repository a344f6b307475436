// Finding the lines of a text that hold a query, ignoring case, as both
// document screens' find bars do. Lines are cut as the document model cuts
// them (a CR LF pair ends one line) and counted from 0. Plain functions;
// callable from any thread.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace folivo::LineSearch {

// Where each line of a text starts, and whether the text holds a character
// whose case folds into ASCII (the long s and the Kelvin sign), which takes
// an ASCII query off its fast path.
struct LineIndex {
    // Where each line begins; four bytes each (a document is far shorter
    // than 4 GiB). None for a longer text, which is searched line by line.
    std::vector<std::uint32_t> starts;
    bool foldsIntoAscii = false;

    static LineIndex of(std::string_view text);
};

// The lines that hold `query`, ignoring case, each once, ascending. An ASCII
// query is looked for in the bytes, jumping to the next line after each
// match; otherwise every line is compared as text. Both give what
// QString::contains with Qt::CaseInsensitive gives. None for the empty query
// or one that holds a line end.
std::vector<std::int64_t> matchingLines(std::string_view text, const LineIndex& index, const QString& query);
std::vector<std::int64_t> matchingLines(std::string_view text, const QString& query);

}  // namespace folivo::LineSearch
