// Case-insensitive search of a text's lines.
#include "app/render/LineSearch.h"

#include "base/Unicode.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace folivo::LineSearch {

namespace {

// Where `lower` (ASCII, lower case) stands at or after `from`, ignoring the
// case of ASCII letters; npos when nowhere.
std::size_t findIgnoringAsciiCase(std::string_view text, std::size_t from, std::string_view lower) {
    // The length check also keeps the unsigned subtraction for `last` from wrapping round.
    if (lower.empty() || text.size() < lower.size()) return std::string_view::npos;
    const char first = lower[0];
    const char upper = first >= 'a' && first <= 'z' ? char(first - 32) : first;
    // The last position where a whole match still fits: 7 for 3 characters in 10 bytes. Both
    // memchr calls stop there, so hit[k] stays inside the text.
    const std::size_t last = text.size() - lower.size();
    while (from <= last) {
        const char* base = text.data() + from;
        const std::size_t span = last - from + 1;
        const auto* a = static_cast<const char*>(std::memchr(base, first, span));
        // The capital is looked for only before the small letter's hit, so if found it is the
        // earlier one. For "a" in "xAya", the small letter is at 3, the capital at 1, and 1 is
        // tried first.
        const auto* b = upper != first
                            ? static_cast<const char*>(std::memchr(base, upper, a ? std::size_t(a - base) : span))
                            : nullptr;
        const char* hit = b ? b : a;
        if (!hit) break;
        bool equal = true;
        for (std::size_t k = 1; k < lower.size() && equal; ++k) {
            char c = hit[k];
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            equal = c == lower[k];
        }
        if (equal) return std::size_t(hit - text.data());
        // Goes on one byte later, not past the compared part, since matches can overlap a failed
        // try: "aab" in "aaab" fails at 0 and is found at 1.
        from = std::size_t(hit - text.data()) + 1;
    }
    return std::string_view::npos;
}

}  // namespace

LineIndex LineIndex::of(std::string_view text) {
    LineIndex index;
    base::LineReader reader(text, true);
    std::string_view line;
    // Offsets past 32 bits would be cut short. No starts for a text that is not empty is the sign
    // by which matchingLines leaves the byte search.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return index;
    while (reader.next(line)) index.starts.push_back(std::uint32_t(line.data() - text.data()));
    // Held as long as the window; growing left up to half of it unused.
    index.starts.shrink_to_fit();
    // The UTF-8 bytes of U+017F and U+212A, which match "s" and "k" when case is ignored; a byte
    // search for "k" would miss the second.
    index.foldsIntoAscii =
        text.find("\xC5\xBF") != std::string_view::npos || text.find("\xE2\x84\xAA") != std::string_view::npos;
    return index;
}

// The index must come from this same text, as its offsets are compared with positions in it.
std::vector<std::int64_t> matchingLines(std::string_view text, const LineIndex& index, const QString& query) {
    std::vector<std::int64_t> lines;
    if (query.isEmpty()) return lines;
    // A query that runs over a line end is in no line (the byte search
    // below would find it across two).
    if (base::splitLines(query.toStdString()).size() > 1) return lines;
    const bool asciiQuery = std::all_of(query.begin(), query.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (asciiQuery && !index.foldsIntoAscii && !(index.starts.empty() && !text.empty())) {
        const std::string lower = query.toLower().toStdString();
        const std::vector<std::uint32_t>& starts = index.starts;
        for (std::size_t at = findIgnoringAsciiCase(text, 0, lower); at != std::string_view::npos;) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), at);
            lines.push_back(std::int64_t(next - starts.begin()) - 1);
            // The match was in the last line: there is no next start to read.
            if (next == starts.end()) break;
            at = findIgnoringAsciiCase(text, *next, lower);
        }
        return lines;
    }
    // Cuts lines with the same reader and setting as LineIndex::of, so both ways number them
    // alike.
    base::LineReader reader(text, true);
    std::string_view line;
    std::int64_t number = 0;
    while (reader.next(line)) {
        if (QString::fromUtf8(line.data(), qsizetype(line.size())).contains(query, Qt::CaseInsensitive)) {
            lines.push_back(number);
        }
        ++number;
    }
    return lines;
}

// Indexes the whole text on each call; for repeated searches of one text, keep a LineIndex and use
// the other overload.
std::vector<std::int64_t> matchingLines(std::string_view text, const QString& query) {
    if (query.isEmpty()) return {};
    return matchingLines(text, LineIndex::of(text), query);
}

}  // namespace folivo::LineSearch
