// Speakable sentences from Markdown. The inline patterns of the design
// ("!\[[^\]]*\]\([^\)]*\)", "\[([^\]]*)\]\([^\)]*\)" and the emphasis marks
// "(?<![A-Za-z0-9])[\*_](?=\S)|(?<=\S)[\*_](?![A-Za-z0-9])") are applied by
// hand-written scanners that give the same result as the ICU patterns in
// linear time (a regular-expression engine retries "[^\]]*" from every "["
// and takes quadratic time on a long line of brackets), but for one thing: a
// link's destination keeps a balanced pair of parentheses, as on screen.
#include "app/speech/SpeechTextExtractor.h"

#include "app/document/MarkdownText.h"
#include "base/Unicode.h"

#include <QLocale>

#include <algorithm>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <memory>

namespace folivo::SpeechTextExtractor {

namespace {

bool isSpaceOrTab(QChar c) {
    return base::isWhitespace(c.unicode());
}

QString trimmedSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start])) ++start;
    while (end > start && isSpaceOrTab(text[end - 1])) --end;
    return text.mid(start, end - start);
}

QString trimmedWhitespaceAndNewlines(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && base::isWhitespaceOrNewline(text[start].unicode())) ++start;
    while (end > start && base::isWhitespaceOrNewline(text[end - 1].unicode())) --end;
    return text.mid(start, end - start);
}

bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// ICU's "\s": the White_Space property. A surrogate half belongs to a
// supplementary character, none of which is white space.
bool isRegexSpace(QChar c) {
    return !c.isSurrogate() && u_hasBinaryProperty(c.unicode(), UCHAR_WHITE_SPACE);
}

// The index of the next `wanted` at or after a position, for positions that
// never decrease: each character is looked at once over all calls.
class NextIndex {
public:
    NextIndex(const QString& text, QChar wanted) : text_(text), wanted_(wanted) {}
    qsizetype from(qsizetype position) {
        if (found_ >= position) return found_;
        found_ = std::max(position, scanned_);
        while (found_ < text_.size() && text_[found_] != wanted_) ++found_;
        scanned_ = found_;
        return found_;
    }

private:
    const QString& text_;
    QChar wanted_;
    qsizetype found_ = -1;
    qsizetype scanned_ = 0;
};

// Replaces every "[text](target)" that starts at a "[" (preceded by "!" when
// `image` is set, the "!" being part of the match) with the bracketed text,
// or with nothing for images.
QString replaceBracketLinks(const QString& text, bool image) {
    if (!text.contains(u'[')) return text;
    NextIndex nextClose(text, u']');
    // A destination keeps a balanced pair of parentheses, as links on
    // screen do ("wiki/Mercury_(planet)").
    const markdown::DestinationEnds destinationEnds(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const qsizetype open = image ? i + 1 : i;
        if (open < n && text[open] == u'[' && (!image || text[i] == u'!')) {
            const qsizetype close = nextClose.from(open + 1);
            if (close + 1 < n && text[close + 1] == u'(') {
                const std::size_t end = destinationEnds.after(std::size_t(close + 1));
                if (end != std::u16string_view::npos) {
                    if (!image) out += QStringView(text).mid(open + 1, close - open - 1);
                    i = qsizetype(end) + 1;
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

QString removeEmphasisMarks(const QString& text) {
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'*' || c == u'_') {
            const bool hasBefore = i > 0;
            const bool hasAfter = i + 1 < n;
            const bool opens =
                (!hasBefore || !isAsciiLetterOrDigit(text[i - 1])) && hasAfter && !isRegexSpace(text[i + 1]);
            const bool closes =
                hasBefore && !isRegexSpace(text[i - 1]) && (!hasAfter || !isAsciiLetterOrDigit(text[i + 1]));
            if (opens || closes) continue;
        }
        out += c;
    }
    return out;
}

// Unicode numeric characters (any numeric type), as a whole code point.
bool numericAt(const QString& text, qsizetype i, qsizetype& width) {
    char32_t c = text[i].unicode();
    width = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        width = 2;
    }
    return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

QString withoutBlockMarkers(QString line) {
    // Quote markers, nested ones too; a heading marker ends the search.
    for (;;) {
        if (line.startsWith(u'>')) {
            line.remove(0, line.size() > 1 && line[1] == u' ' ? 2 : 1);
            continue;
        }
        if (line.startsWith(u'#')) {
            qsizetype i = 0;
            while (i < line.size() && line[i] == u'#') ++i;
            while (i < line.size() && line[i] == u' ') ++i;
            line.remove(0, i);
        }
        break;
    }
    if (line.size() >= 2 && (line[0] == u'-' || line[0] == u'*' || line[0] == u'+') && line[1] == u' ') {
        line.remove(0, 2);
    }
    qsizetype digits = 0;
    qsizetype width = 0;
    while (digits < line.size() && numericAt(line, digits, width)) digits += width;
    if (digits > 0 && digits + 1 < line.size() && line[digits] == u'.' && line[digits + 1] == u' ') {
        line.remove(0, digits + 2);
    }
    if (line.startsWith(QLatin1String("[ ] ")) || line.startsWith(QLatin1String("[x] ")) ||
        line.startsWith(QLatin1String("[X] "))) {
        line.remove(0, 4);
    }
    return line;
}

bool isTableSeparatorRow(const QString& line) {
    if (!line.startsWith(u'|') || !line.contains(u'-')) return false;
    for (const QChar c : line) {
        if (c != u'|' && c != u'-' && c != u':' && !isSpaceOrTab(c)) return false;
    }
    return true;
}

std::unique_ptr<icu::BreakIterator> sentenceBreaks() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createSentenceInstance(locale, status));
    if (U_FAILURE(status)) return nullptr;
    return iterator;
}

}  // namespace

QString cleanInline(const QString& line) {
    QString text = replaceBracketLinks(line, true);
    text = replaceBracketLinks(text, false);
    text.remove(u'`');
    text.remove(QLatin1String("**"));
    text.remove(QLatin1String("__"));
    text.remove(QLatin1String("~~"));
    text = removeEmphasisMarks(text);
    return trimmedSpacesAndTabs(text);
}

namespace {

// Cuts one joined paragraph with the given splitter (none: the paragraph is
// one sentence).
void cutParagraph(QStringList& paragraph, std::int64_t firstLine, std::vector<SpeechSegment>& segments,
                  icu::BreakIterator* breaks) {
    if (paragraph.isEmpty()) return;
    const QString joined = trimmedWhitespaceAndNewlines(paragraph.join(u' '));
    paragraph.clear();
    if (joined.isEmpty()) return;
    bool any = false;
    if (breaks) {
        const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(joined.utf16()), int32_t(joined.size()));
        breaks->setText(text);
        int32_t start = breaks->first();
        for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
            const QString sentence = trimmedWhitespaceAndNewlines(joined.mid(start, end - start));
            if (sentence.isEmpty()) continue;
            segments.push_back({sentence, firstLine});
            any = true;
        }
    }
    if (!any) segments.push_back({joined, firstLine});
}

}  // namespace

void flushParagraph(QStringList& paragraph, std::int64_t firstLine, std::vector<SpeechSegment>& segments) {
    if (paragraph.isEmpty()) return;
    cutParagraph(paragraph, firstLine, segments, sentenceBreaks().get());
}

std::vector<SpeechSegment> extract(const QString& markdown) {
    std::vector<SpeechSegment> segments;
    // One splitter for the whole text: making one costs far more than
    // cutting a paragraph with it.
    const std::unique_ptr<icu::BreakIterator> breaks = sentenceBreaks();
    QStringList paragraph;
    std::int64_t firstLine = 0;
    bool inFence = false;
    std::int64_t lineNumber = 0;
    qsizetype start = 0;
    const qsizetype n = markdown.size();
    // Every character of the newline set ends a line, and a CR LF pair ends
    // one, as the document counts lines: a sentence's line is a line of the
    // contents.
    for (qsizetype end = 0; end <= n; ++end) {
        if (end < n && !base::isNewline(markdown[end].unicode())) continue;
        const QString line = trimmedSpacesAndTabs(markdown.mid(start, end - start));
        const std::int64_t number = lineNumber++;
        if (end + 1 < n && markdown[end] == u'\r' && markdown[end + 1] == u'\n') ++end;
        start = end + 1;

        if (line.startsWith(QLatin1String("```")) || line.startsWith(QLatin1String("~~~"))) {
            cutParagraph(paragraph, firstLine, segments, breaks.get());
            inFence = !inFence;
            continue;
        }
        if (inFence) continue;
        if (line.isEmpty() || line == u"---" || line == u"***" || line == u"___") {
            cutParagraph(paragraph, firstLine, segments, breaks.get());
            continue;
        }
        if (isTableSeparatorRow(line)) continue;
        const QString cleaned = cleanInline(withoutBlockMarkers(line));
        if (cleaned.isEmpty()) continue;
        if (paragraph.isEmpty()) firstLine = number;
        paragraph.append(cleaned);
    }
    cutParagraph(paragraph, firstLine, segments, breaks.get());
    return segments;
}

}  // namespace folivo::SpeechTextExtractor
