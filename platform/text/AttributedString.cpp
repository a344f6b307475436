// Run-list styled text and its passage into and out of QTextDocument.
#include "platform/text/AttributedString.h"

#include "platform/text/ChunkedDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace folivo::platform {

AttributedString::AttributedString(const QString& text, const QTextCharFormat& format) : text_(text) {
    // Empty text gets no run, so its format is not kept. Elsewhere too, the runs cover the text
    // from 0 to its end without gaps, and none is empty.
    if (!text_.isEmpty()) runs_.push_back({0, text_.size(), format});
}

// Finds the first run that starts after `position` and steps back one. With runs starting at 0, 5
// and 9, position 5 finds the third and gives index 1. Needs at least one run and a position of 0
// or more, or the index wraps around.
std::size_t AttributedString::runIndexAt(qsizetype position) const {
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), position,
                                     [](qsizetype p, const Run& run) { return p < run.start; });
    return static_cast<std::size_t>(it - runs_.begin()) - 1;
}

QTextCharFormat AttributedString::formatAt(qsizetype position) const {
    if (position < 0 || position >= text_.size()) return {};
    return runs_[runIndexAt(position)].format;
}

// Extends the run list only; the caller adds the same number of characters to text_. Equal
// neighbours are joined here, so text appended in small pieces of one format stays one run.
void AttributedString::pushRun(qsizetype length, const QTextCharFormat& format) {
    if (length <= 0) return;
    if (!runs_.empty() && runs_.back().format == format) {
        runs_.back().length += length;
        return;
    }
    const qsizetype start = runs_.empty() ? 0 : runs_.back().end();
    runs_.push_back({start, length, format});
}

void AttributedString::append(QStringView text, const QTextCharFormat& format) {
    if (text.isEmpty()) return;
    text_.append(text);
    pushRun(text.size(), format);
}

void AttributedString::append(const AttributedString& other) {
    appendRange(other, 0, other.length());
}

void AttributedString::appendRange(const AttributedString& other, qsizetype start, qsizetype length) {
    // The length counts from the clamped start: start -2 with length 5 takes 0 to 5. A negative
    // length means up to the end, and in a text of 10, start 8 with length 5 takes 8 to 10.
    const qsizetype from = std::clamp<qsizetype>(start, 0, other.length());
    const qsizetype to = length < 0 ? other.length() : std::clamp<qsizetype>(from + length, from, other.length());
    if (from >= to) return;
    text_.append(QStringView(other.text_).mid(from, to - from));
    // The early return above ensures that a run holds `from`. The first and last runs are cut to
    // the range: with runs 0 to 5 and 5 to 10, the range 3 to 7 adds two characters of each.
    for (std::size_t i = other.runIndexAt(from); i < other.runs_.size() && other.runs_[i].start < to; ++i) {
        const Run& run = other.runs_[i];
        pushRun(std::min(run.end(), to) - std::max(run.start, from), run.format);
    }
}

AttributedString AttributedString::mid(qsizetype start, qsizetype length) const {
    AttributedString result;
    result.appendRange(*this, start, length);
    return result;
}

void AttributedString::replace(qsizetype start, qsizetype length, QStringView with) {
    const qsizetype from = std::clamp<qsizetype>(start, 0, text_.size());
    const qsizetype to = length < 0 ? text_.size() : std::clamp<qsizetype>(from + length, from, text_.size());
    // New text takes the format of the first character it replaces. A plain insertion takes that
    // of the character before it, or at the very start that of the first run; in an empty text it
    // gets the default format.
    QTextCharFormat format;
    if (to > from) {
        format = formatAt(from);
    } else if (from > 0) {
        format = formatAt(from - 1);
    } else if (!runs_.empty()) {
        format = runs_.front().format;
    }
    // The result is built apart from this string, whose text and runs are read until the last
    // append. Replacing 3 characters at 2 in "abcdef" with "X" joins "ab", "X" and "f".
    AttributedString result = mid(0, from);
    result.append(with, format);
    result.appendRange(*this, to, -1);
    *this = std::move(result);
}

// Starts are not recomputed: the runs must already lie end to end, and dropping empty ones or
// joining neighbours keeps them so.
void AttributedString::normalize() {
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (Run& run : runs_) {
        if (run.length <= 0) continue;
        if (!merged.empty() && merged.back().format == run.format) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

template <typename Apply>
void AttributedString::applyToRange(qsizetype start, qsizetype length, Apply apply) {
    const qsizetype from = std::clamp<qsizetype>(start, 0, text_.size());
    const qsizetype to = length < 0 ? text_.size() : std::clamp<qsizetype>(from + length, from, text_.size());
    if (from >= to) return;
    std::vector<Run> split;
    // Only the two ends of the range can split a run, so at most two runs are added.
    split.reserve(runs_.size() + 2);
    for (const Run& run : runs_) {
        if (run.end() <= from || run.start >= to) {
            split.push_back(run);
            continue;
        }
        // A run that reaches past the range is cut in up to three: 0 to 10 with the range 3 to 6
        // gives 0 to 3, 3 to 6 and 6 to 10. Only the middle piece is changed, on a copy of the
        // format.
        const qsizetype innerStart = std::max(run.start, from);
        const qsizetype innerEnd = std::min(run.end(), to);
        if (run.start < innerStart) split.push_back({run.start, innerStart - run.start, run.format});
        QTextCharFormat inner = run.format;
        apply(inner);
        split.push_back({innerStart, innerEnd - innerStart, inner});
        if (innerEnd < run.end()) split.push_back({innerEnd, run.end() - innerEnd, run.format});
    }
    runs_ = std::move(split);
    // The change may have made neighbouring formats equal, so they are joined again.
    normalize();
}

void AttributedString::setFormat(qsizetype start, qsizetype length, const QTextCharFormat& format) {
    applyToRange(start, length, [&](QTextCharFormat& f) { f = format; });
}

void AttributedString::reformat(const std::vector<Run>& runs,
                                const std::function<std::vector<Run>(QStringView, const QTextCharFormat&)>& piecesOf) {
    // All pieces are collected before runs_ changes, so each is worked out from the formats as
    // they were given. A piece's start counts from its run: start 2 in a run at 10 means 12 in the
    // text.
    std::vector<Run> changes;
    for (const Run& run : runs) {
        for (Run& piece : piecesOf(QStringView(text_).mid(run.start, run.length), run.format)) {
            // Clipped to the text, as setFormat clips a range.
            const qsizetype from = std::clamp<qsizetype>(run.start + piece.start, 0, text_.size());
            const qsizetype to = std::clamp<qsizetype>(from + std::max<qsizetype>(piece.length, 0), from, text_.size());
            if (from < to) changes.push_back({from, to - from, std::move(piece.format)});
        }
    }
    if (changes.empty()) return;
    // Runs given out of order, or pieces that overlap, are set one after
    // the other, the later piece winning; what the text's rules find comes
    // in order, and is set in one pass that builds the new run list (a run
    // list rebuilt per piece costs the square of a long line's pieces).
    for (std::size_t i = 1; i < changes.size(); ++i) {
        // Pieces that only touch pass, such as 0 to 4 and 4 to 6. With 0 to 4 and 3 to 6 the
        // slower way is taken.
        if (changes[i].start < changes[i - 1].end()) {
            for (const Run& piece : changes) setFormat(piece.start, piece.length, piece.format);
            return;
        }
    }
    std::vector<Run> rebuilt;
    rebuilt.reserve(runs_.size() + 2 * changes.size());
    const auto push = [&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        if (!rebuilt.empty() && rebuilt.back().format == format) {
            rebuilt.back().length += length;
        } else {
            rebuilt.push_back({start, length, format});
        }
    };
    // The old runs from `position` up to `end`, `old` the run that holds
    // `position`.
    std::size_t old = 0;
    // `position` is the end of what has been rebuilt so far. It only grows, so `old` never has to
    // step back and the old runs are walked once.
    qsizetype position = 0;
    const auto keep = [&](qsizetype end) {
        while (position < end) {
            while (runs_[old].end() <= position) ++old;
            const qsizetype to = std::min(runs_[old].end(), end);
            push(position, to - position, runs_[old].format);
            position = to;
        }
    };
    // With one old run 0 to 10 and a piece 3 to 5, this keeps 0 to 3, adds the piece and moves
    // `position` to 5; the last keep() then copies 5 to 10 from the same old run.
    for (const Run& piece : changes) {
        keep(piece.start);
        push(piece.start, piece.length, piece.format);
        position = piece.end();
    }
    keep(text_.size());
    runs_ = std::move(rebuilt);
}

void AttributedString::mergeFormat(qsizetype start, qsizetype length, const QTextCharFormat& format) {
    // Unlike setFormat(), this leaves the properties that `format` does not set as they were.
    applyToRange(start, length, [&](QTextCharFormat& f) { f.merge(format); });
}

void AttributedString::insertInto(QTextCursor& cursor) const {
    // Each insertion moves the cursor behind the new text, so the runs land in order. A "\n" in a
    // run starts a new block, the reverse of what appendDocument() does.
    for (const Run& run : runs_) cursor.insertText(text_.mid(run.start, run.length), run.format);
}

namespace {

void appendDocument(AttributedString& result, const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) result.append(fragment.text(), fragment.charFormat());
        }
        // Block breaks are not part of any fragment, so they are added here. The last block gets
        // none: three blocks give two breaks, and an empty block between others adds only its own.
        if (block.next().isValid()) result.append(u"\n", block.charFormat());
    }
}

}  // namespace

AttributedString AttributedString::fromDocument(const QTextDocument& document) {
    AttributedString result;
    appendDocument(result, document);
    return result;
}

AttributedString AttributedString::fromDocument(const ChunkedDocument& document) {
    AttributedString result;
    for (int i = 0; i < document.chunkCount(); ++i) {
        appendDocument(result, document.chunk(i));
        // The break between two chunks, as it would be inside one document.
        if (i + 1 < document.chunkCount()) result.append(u"\n", document.chunk(i).lastBlock().charFormat());
    }
    return result;
}

}  // namespace folivo::platform
