// The inline scanner. Its rules look at the first of four openers (a
// backtick, "[", "**", a lone "*") again and again; to stay linear on long
// lines, the positions of every marker are collected once and the searches
// become lookups that only move forward.
#include "app/document/InlineTextParser.h"

#include "app/document/MarkdownText.h"

#include <algorithm>
#include <limits>

namespace folivo {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Sorted positions with a forward-only cursor: `from(p)` is the first
// position at or after p. Queries come with growing p.
class Positions {
public:
    void add(std::size_t p) { list_.push_back(p); }
    std::size_t from(std::size_t p) {
        while (cursor_ < list_.size() && list_[cursor_] < p) ++cursor_;
        return cursor_ < list_.size() ? list_[cursor_] : kNone;
    }
    // Like from(), for queries that may go backwards a little.
    std::size_t search(std::size_t p) const {
        auto it = std::lower_bound(list_.begin(), list_.end(), p);
        return it == list_.end() ? kNone : *it;
    }

private:
    std::vector<std::size_t> list_;
    std::size_t cursor_ = 0;
};

// Maximal runs of standing asterisks, for the italic opener: from a position
// inside or before a run, its pairs are skipped two by two, so a run (or the
// part of it after the position) with an odd count leaves its last asterisk.
struct StarRuns {
    struct Run {
        std::size_t begin, end;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> nextOdd;  // index of the first full run at or after i with odd length
    std::size_t cursor = 0;

    void finish() {
        nextOdd.assign(runs.size() + 1, kNone);
        for (std::size_t i = runs.size(); i-- > 0;)
            nextOdd[i] = (runs[i].end - runs[i].begin) % 2 == 1 ? i : nextOdd[i + 1];
    }

    // The first asterisk at or after p that no asterisk follows, pairs skipped.
    std::size_t italicFrom(std::size_t p) {
        while (cursor < runs.size() && runs[cursor].end <= p) ++cursor;
        if (cursor == runs.size()) return kNone;
        const Run& run = runs[cursor];
        std::size_t begin = std::max(run.begin, p);
        if ((run.end - begin) % 2 == 1) return run.end - 1;
        std::size_t next = nextOdd[cursor + 1];
        return next == kNone ? kNone : runs[next].end - 1;
    }
};

}  // namespace

const base::Regex& InlineTextParser::linkPattern() {
    static const base::Regex pattern(R"(\[([^\]]+)\]\(([^)]+)\))");
    return pattern;
}

std::vector<InlineTextSegment> InlineTextParser::parse(std::string_view text) {
    std::vector<InlineTextSegment> out;
    if (text.empty()) return out;

    Positions backticks, brackets, pairs, stars, closeBrackets;
    const markdown::DestinationEnds destinations(text);
    StarRuns runs;
    {
        std::size_t runBegin = kNone, last = kNone;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == ']') closeBrackets.add(i);
            if (c != '`' && c != '[' && c != '*') continue;
            if (!markdown::isMarkerAt(text, i)) continue;
            if (c == '`') backticks.add(i);
            if (c == '[') brackets.add(i);
            if (c != '*') continue;
            stars.add(i);
            if (last != kNone && last + 1 == i) {
                pairs.add(last);
            } else {
                if (runBegin != kNone) runs.runs.push_back({runBegin, last + 1});
                runBegin = i;
            }
            last = i;
        }
        if (runBegin != kNone) runs.runs.push_back({runBegin, last + 1});
        runs.finish();
    }

    auto plainRest = [&](std::size_t from) { out.push_back(InlineTextSegment::plain(std::string(text.substr(from)))); };
    auto slice = [&](std::size_t a, std::size_t b) { return std::string(text.substr(a, b - a)); };

    // A lone asterisk between two digits is a character; one followed by a
    // blank (or nothing) opens nothing; one after a blank closes nothing.
    const auto isBlank = [&](std::size_t i) { return i >= text.size() || text[i] == ' ' || text[i] == '\t'; };
    const auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    const auto betweenDigits = [&](std::size_t i) { return i > 0 && isDigit(i - 1) && isDigit(i + 1); };
    const auto canOpen = [&](std::size_t i) { return !isBlank(i + 1) && !betweenDigits(i); };
    const auto canClose = [&](std::size_t i) { return i > 0 && !isBlank(i - 1) && !betweenDigits(i); };
    const auto italicOpener = [&](std::size_t from) {
        std::size_t at = runs.italicFrom(from);
        while (at != kNone && !canOpen(at)) at = runs.italicFrom(at + 1);
        return at;
    };
    // Three asterisks, and no fourth, at a position.
    const auto tripleAt = [&](std::size_t i) {
        return i + 2 < text.size() && text[i] == '*' && text[i + 1] == '*' && text[i + 2] == '*' &&
               (i + 3 >= text.size() || text[i + 3] != '*') && (i == 0 || text[i - 1] != '*');
    };

    // Every run of exactly three asterisks that can close a bold-italic run.
    Positions tripleClosers;
    for (const StarRuns::Run& run : runs.runs) {
        if (run.end - run.begin == 3 && canClose(run.begin)) tripleClosers.add(run.begin);
    }

    std::size_t rest = 0;
    while (rest < text.size()) {
        enum Kind { code, link, bold, italic } kind = code;
        std::size_t at = kNone;
        // In this order, an equal position keeps the earlier kind.
        for (auto [k, p] : {std::pair{code, backticks.from(rest)}, std::pair{link, brackets.from(rest)},
                            std::pair{bold, pairs.from(rest)}, std::pair{italic, italicOpener(rest)}}) {
            if (p < at) {
                at = p;
                kind = k;
            }
        }
        if (at == kNone) {
            plainRest(rest);
            break;
        }
        if (at > rest) out.push_back(InlineTextSegment::plain(slice(rest, at)));

        switch (kind) {
            case code: {
                std::size_t close = backticks.search(at + 1);
                if (close == kNone) {
                    plainRest(at);
                    return out;
                }
                out.push_back(InlineTextSegment::inlineCode(slice(at + 1, close)));
                rest = close + 1;
                break;
            }
            case link: {
                // "[text](url)" starting at the bracket: the text runs to the
                // first "]", the address to the ")" that ends it.
                std::size_t close = closeBrackets.search(at + 1);
                std::size_t end = kNone;
                if (close != kNone && close > at + 1 && close + 1 < text.size() && text[close + 1] == '(') {
                    end = destinations.after(close + 1);
                    if (end == close + 2) end = kNone;
                }
                if (end == kNone) {
                    out.push_back(InlineTextSegment::plain("["));
                    rest = at + 1;
                } else {
                    out.push_back(InlineTextSegment::link(
                        slice(at + 1, close), markdown::destination(text.substr(close + 2, end - close - 2))));
                    rest = end + 1;
                }
                break;
            }
            case bold: {
                if (tripleAt(at) && canOpen(at + 2)) {
                    // "***text***": the next three asterisks close the run.
                    const std::size_t close = tripleClosers.search(at + 3);
                    if (close != kNone) {
                        out.push_back(InlineTextSegment::boldItalic(slice(at + 3, close)));
                        rest = close + 3;
                        break;
                    }
                }
                std::size_t close = pairs.search(at + 2);
                if (close == kNone) {
                    plainRest(at);
                    return out;
                }
                out.push_back(InlineTextSegment::bold(slice(at + 2, close)));
                rest = close + 2;
                break;
            }
            case italic: {
                std::size_t close = stars.search(at + 1);
                while (close != kNone && !canClose(close)) close = stars.search(close + 1);
                if (close == kNone) {
                    plainRest(at);
                    return out;
                }
                out.push_back(InlineTextSegment::italic(slice(at + 1, close)));
                rest = close + 1;
                break;
            }
        }
    }
    return out;
}

}  // namespace folivo
