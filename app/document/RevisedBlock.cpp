// Finding a block of lines again in a changed text: by the unchanged text
// before and after it, by its own lines, or by its share of what changed.
#include "app/document/RevisedBlock.h"

#include "base/Unicode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace folivo {

namespace {

using Byte = unsigned char;

Byte at(std::string_view text, std::size_t i) {
    return static_cast<Byte>(text[i]);
}

// The newline characters of the line reader: LF, VT, FF, CR, NEL, LS, PS.
// Whether text[0, i) ends with one.
bool endsWithBreak(std::string_view text, std::size_t i) {
    if (i == 0 || i > text.size()) return false;
    const Byte last = at(text, i - 1);
    if (last >= 0x0A && last <= 0x0D) return true;
    if (last == 0x85) return i >= 2 && at(text, i - 2) == 0xC2;
    if (last == 0xA8 || last == 0xA9) return i >= 3 && at(text, i - 3) == 0xE2 && at(text, i - 2) == 0x80;
    return false;
}

// Whether a newline character begins at i.
bool breakAt(std::string_view text, std::size_t i) {
    if (i >= text.size()) return false;
    const Byte first = at(text, i);
    if (first >= 0x0A && first <= 0x0D) return true;
    if (first == 0xC2) return i + 1 < text.size() && at(text, i + 1) == 0x85;
    if (first == 0xE2) {
        return i + 2 < text.size() && at(text, i + 1) == 0x80 && (at(text, i + 2) == 0xA8 || at(text, i + 2) == 0xA9);
    }
    return false;
}

// Whether a line begins at i (not between the CR and LF of one break).
bool startsLine(std::string_view text, std::size_t i) {
    if (i == 0) return true;
    if (!endsWithBreak(text, i)) return false;
    return !(text[i - 1] == '\r' && i < text.size() && text[i] == '\n');
}

// Whether a line ends at i: the end of the text, or a newline just before
// or just after it.
bool endsLine(std::string_view text, std::size_t i) {
    return i == text.size() || endsWithBreak(text, i) || breakAt(text, i);
}

// Past the newline that ends the line whose characters end at i.
std::size_t pastBreak(std::string_view text, std::size_t i) {
    if (i >= text.size()) return text.size();
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return i + 2;
    const Byte first = at(text, i);
    if (first >= 0x0A && first <= 0x0D) return i + 1;
    if (first == 0xC2) return i + 2;
    if (first == 0xE2) return i + 3;
    return i;
}

// The line that holds byte i.
std::int64_t lineOf(std::string_view text, std::size_t i) {
    base::LineReader reader(text.substr(0, std::min(i, text.size())), true);
    std::string_view line;
    std::int64_t count = 0;
    while (reader.next(line)) ++count;
    return count - 1;
}

// Where the last line of the text begins.
std::size_t lastLineStart(std::string_view text) {
    for (std::size_t i = text.size(); i > 0; --i) {
        if (startsLine(text, i)) return i;
    }
    return 0;
}

// The bytes of the block's lines, from the start of its first line to past
// the newline of its last line that is not blank.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

Span blockBytes(std::string_view text, std::int64_t firstLine, std::int64_t lineCount) {
    const std::int64_t last = firstLine > std::numeric_limits<std::int64_t>::max() - lineCount
                                  ? std::numeric_limits<std::int64_t>::max()
                                  : firstLine + lineCount;
    Span span{text.size(), text.size()};
    base::LineReader reader(text, true);
    std::string_view line;
    for (std::int64_t index = 0; index < last && reader.next(line); ++index) {
        if (index < firstLine) continue;
        const std::size_t start = text.empty() ? 0 : std::size_t(line.data() - text.data());
        if (index == firstLine) span.begin = start;
        if (index == firstLine || !base::trimWhitespaceView(line).empty()) {
            span.end = pastBreak(text, start + line.size());
        }
    }
    return span;
}

std::size_t commonPrefix(std::string_view a, std::string_view b) {
    const std::size_t shorter = std::min(a.size(), b.size());
    // Whole pages are compared at once; the byte loop runs in the page that
    // differs.
    constexpr std::size_t page = 4096;
    std::size_t i = 0;
    while (i + page <= shorter && std::memcmp(a.data() + i, b.data() + i, page) == 0) i += page;
    while (i < shorter && a[i] == b[i]) ++i;
    return i;
}

std::size_t commonSuffix(std::string_view a, std::string_view b, std::size_t limit) {
    constexpr std::size_t page = 4096;
    std::size_t n = 0;
    while (n + page <= limit &&
           std::memcmp(a.data() + a.size() - n - page, b.data() + b.size() - n - page, page) == 0) {
        n += page;
    }
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

std::uint64_t distance(std::int64_t a, std::int64_t b) {
    return a > b ? std::uint64_t(a - b) : std::uint64_t(b - a);
}

// Where a copy of the lines `block` begins in `text`, as whole lines: the
// copy nearest either target. Each place is told by a rolling hash, so the
// search stays linear however often the lines repeat; only the copy chosen
// is compared byte by byte.
std::optional<std::size_t> nearestCopy(std::string_view block, std::string_view text, std::int64_t nearA,
                                       std::int64_t nearB) {
    const std::size_t m = block.size();
    if (m == 0 || m > text.size()) return std::nullopt;
    constexpr std::uint64_t base = 1099511628211ull;
    std::uint64_t wanted = 0;
    std::uint64_t power = 1;
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < m; ++i) {
        wanted = wanted * base + at(block, i);
        hash = hash * base + at(text, i);
        power *= base;
    }
    const bool endsInBreak = endsWithBreak(block, m);
    std::optional<std::size_t> best;
    std::uint64_t bestDistance = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t c = 0;; ++c) {
        if (hash == wanted && startsLine(text, c) && (endsInBreak || endsLine(text, c + m))) {
            const std::uint64_t d = std::min(distance(std::int64_t(c), nearA), distance(std::int64_t(c), nearB));
            if (d < bestDistance) {
                best = c;
                bestDistance = d;
            }
        }
        if (c + m >= text.size()) break;
        hash = hash * base + at(text, c + m) - at(text, c) * power;
    }
    if (best && text.substr(*best, m) != block) return std::nullopt;
    return best;
}

}  // namespace

RevisedBlock RevisedBlock::locate(std::string_view before, std::string_view after, std::int64_t firstLine,
                                  std::int64_t lineCount) {
    firstLine = std::max<std::int64_t>(firstLine, 0);
    lineCount = std::max<std::int64_t>(lineCount, 1);
    const Span block = blockBytes(before, firstLine, lineCount);
    const std::size_t b0 = block.begin;
    const std::size_t b1 = block.end;
    const std::size_t prefix = commonPrefix(before, after);
    const std::size_t suffix = commonSuffix(before, after, std::min(before.size(), after.size()) - prefix);
    const std::int64_t growth = std::int64_t(after.size()) - std::int64_t(before.size());

    // Nothing changed above it, nor in it.
    if (b1 <= prefix && endsLine(after, b1)) return {firstLine, true, false};
    // Nothing changed from it to the end.
    if (b0 >= before.size() - suffix) {
        const std::size_t c = std::size_t(std::int64_t(b0) + growth);
        if (startsLine(after, c)) return {lineOf(after, c), true, false};
    }
    // It moved, with changes both above and below it (an empty last line
    // is no block to look for).
    if (b1 > b0) {
        if (const auto c = nearestCopy(before.substr(b0, b1 - b0), after, std::int64_t(b0), std::int64_t(b0) + growth))
            return {lineOf(after, *c), true, false};
    }

    // Not there as it was. A text that stops before its end and is the
    // old one's beginning (a file being written), or that is much shorter:
    // as near as that text goes.
    const bool beginningOnly = prefix >= lastLineStart(after);
    if (after.size() < b1 && (beginningOnly || after.size() * 2 < before.size())) {
        return {lineOf(after, std::min(b0, after.size())), false, true};
    }
    // Changed itself: where the unchanged text above it, or else below it,
    // puts it; inside a changed stretch, at its share of the stretch.
    std::size_t c = 0;
    if (b0 <= prefix) {
        c = b0;
    } else if (b1 >= before.size() - suffix) {
        c = std::size_t(std::max<std::int64_t>(std::int64_t(prefix), std::int64_t(b0) + growth));
    } else {
        const double oldStretch = double(before.size() - suffix - prefix);
        const double newStretch = double(after.size() - suffix - prefix);
        c = prefix + std::size_t(double(b0 - prefix) * (oldStretch > 0 ? newStretch / oldStretch : 0));
    }
    return {lineOf(after, std::min(c, after.size())), false, false};
}

}  // namespace folivo
