// A long text as a row of documents.
#include "platform/text/ChunkedDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

#include <algorithm>
#include <utility>

namespace folivo::platform {

namespace {

std::unique_ptr<QTextDocument> emptyDocument() {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    return document;
}

}  // namespace

ChunkedDocument::ChunkedDocument() {
    chunks_.push_back({emptyDocument(), 0, {}, {}});
}

ChunkedDocument::~ChunkedDocument() = default;

ChunkedDocument::ChunkedDocument(std::vector<std::unique_ptr<QTextDocument>> chunks, std::vector<HeightHint> hints,
                                 const std::vector<CodeBlockBand>& bands) {
    qsizetype start = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (!chunks[i]) continue;
        const qsizetype count = chunks[i]->characterCount();
        HeightHint hint = i < hints.size() ? hints[i] : HeightHint{};
        if (hint == HeightHint{}) {
            // Without a hint: lines of about 20 pixels, characters of about 8.
            hint.fixed = 20.0 * chunks[i]->blockCount();
            hint.wrapArea = 20.0 * 8.0 * double(count);
        }
        bool continues = false;
        for (QTextBlock block = chunks[i]->begin(); block.isValid() && !continues; block = block.next())
            continues = block.blockFormat().boolProperty(continuesParagraphKey);
        chunks_.push_back({std::move(chunks[i]), start, hint, {}, continues});
        start += count;
    }
    if (chunks_.empty()) chunks_.push_back({emptyDocument(), 0, {}, {}});
    for (const CodeBlockBand& band : bands) {
        for (int i = chunkAt(band.start); i < chunkCount() && chunkStart(i) < band.end; ++i) {
            const qsizetype from = std::max(band.start, chunkStart(i));
            const qsizetype to = std::min(band.end, chunkEnd(i));
            if (from < to)
                chunks_[std::size_t(i)].bands.push_back({from - chunkStart(i), to - chunkStart(i), band.color});
        }
    }
}

qsizetype ChunkedDocument::chunkEnd(int index) const {
    const Chunk& chunk = chunks_[std::size_t(index)];
    return chunk.start + chunk.document->characterCount();
}

qsizetype ChunkedDocument::characterCount() const {
    return chunkEnd(chunkCount() - 1);
}

int ChunkedDocument::chunkAt(qsizetype position) const {
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), position,
                                        [](qsizetype p, const Chunk& chunk) { return p < chunk.start; });
    return std::max(0, int(after - chunks_.begin()) - 1);
}

bool ChunkedDocument::isContinuation(int chunk, qsizetype localPosition) const {
    const Chunk& part = chunks_[std::size_t(chunk)];
    if (!part.continues) return false;
    const QTextBlock block = part.document->findBlock(int(localPosition));
    return block.isValid() && block.position() == localPosition &&
           block.blockFormat().boolProperty(continuesParagraphKey);
}

QString ChunkedDocument::rawTextWithCuts(int chunk) const {
    QString raw = chunks_[std::size_t(chunk)].document->toRawText();
    QChar* characters = raw.data();
    const QChar* const end = characters + raw.size();
    for (QChar* c = characters; (c = std::find(c, const_cast<QChar*>(end), QChar(QChar::ParagraphSeparator))) != end;
         ++c) {
        if (isContinuation(chunk, c - characters + 1)) *c = u' ';
    }
    return raw;
}

QString ChunkedDocument::plainText(qsizetype from, qsizetype to) const {
    from = std::clamp<qsizetype>(from, 0, characterCount());
    to = std::clamp<qsizetype>(to, from, characterCount());
    QString text;
    for (int i = chunkAt(from); i < chunkCount() && chunkStart(i) < to; ++i) {
        QTextDocument& document = chunk(i);
        const qsizetype last = document.characterCount() - 1;  // the final break is no cursor position
        const qsizetype localFrom = std::max<qsizetype>(from - chunkStart(i), 0);
        const qsizetype localTo = std::min<qsizetype>(to - chunkStart(i), document.characterCount());
        if (localFrom < std::min(localTo, last)) {
            QTextCursor cursor(&document);
            cursor.setPosition(int(localFrom));
            cursor.setPosition(int(std::min(localTo, last)), QTextCursor::KeepAnchor);
            QString part = cursor.selectedText();
            if (chunks_[std::size_t(i)].continues) {
                for (qsizetype k = 0; k < part.size(); ++k) {
                    if (part[k] == QChar::ParagraphSeparator && isContinuation(i, localFrom + k + 1)) part[k] = u' ';
                }
            }
            text += part;
        }
        // The break that ends the chunk, when the range runs over it.
        if (localTo > last && i + 1 < chunkCount())
            text += isContinuation(i + 1, 0) ? QChar(u' ') : QChar(QChar::ParagraphSeparator);
    }
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
                plain += QLatin1Char('\n');
                break;
            case QChar::ObjectReplacementCharacter:
                break;
            case QChar::Nbsp:
                plain += QLatin1Char(' ');
                break;
            default:
                plain += c;
        }
    }
    return plain;
}

QTextCharFormat ChunkedDocument::charFormatAt(qsizetype position) const {
    if (position < 0 || position >= characterCount()) return {};
    const int index = chunkAt(position);
    QTextDocument& document = chunk(index);
    const int local = int(position - chunkStart(index));
    const QTextBlock block = document.findBlock(local);
    if (!block.isValid()) return {};
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= local && local < fragment.position() + fragment.length()) {
            return fragment.charFormat();
        }
    }
    return block.charFormat();
}

std::optional<ChunkedDocument::Range> ChunkedDocument::find(const QString& text, qsizetype from, qsizetype to,
                                                            QTextDocument::FindFlags flags) const {
    if (text.isEmpty()) return std::nullopt;
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, characterCount());
    // The characters of the chunk after the one searched, when a cut
    // paragraph goes on there; kept for that chunk's own turn.
    std::optional<QString> next;
    for (int i = chunkAt(from); i < chunkCount() && chunkStart(i) < to; ++i) {
        QTextDocument& document = chunk(i);
        const int localFrom = int(std::max<qsizetype>(from - chunkStart(i), 0));
        std::optional<Range> local;
        const bool nextContinues = i + 1 < chunkCount() && isContinuation(i + 1, 0);
        std::optional<QString> own = std::exchange(next, std::nullopt);
        if (chunks_[std::size_t(i)].continues || nextContinues) {
            // Blocks of a cut paragraph are searched as the one line they
            // are, on into the next chunk when the paragraph goes on there.
            QString raw = own ? std::move(*own) : rawTextWithCuts(i);
            const qsizetype ownLength = raw.size() + 1;
            if (nextContinues) {
                next = rawTextWithCuts(i + 1);
                raw += u' ' + next->left(text.size() - 1);
            }
            const qsizetype at = raw.indexOf(
                text, localFrom,
                flags.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive);
            if (at >= 0 && at < ownLength) local = Range{at, at + text.size()};
        } else {
            const QTextCursor found = document.find(text, localFrom, flags);
            if (!found.isNull()) local = Range{found.selectionStart(), found.selectionEnd()};
        }
        if (!local) continue;
        const Range range{chunkStart(i) + local->start, chunkStart(i) + local->end};
        if (range.start < to && range.end <= to) return range;
        // A later match in this chunk begins later still.
        return std::nullopt;
    }
    return std::nullopt;
}

std::unique_ptr<QTextDocument> ChunkedDocument::joined() const {
    auto whole = emptyDocument();
    whole->setDefaultFont(chunk(0).defaultFont());
    QTextCursor cursor(whole.get());
    cursor.beginEditBlock();
    bool first = true;
    for (int i = 0; i < chunkCount(); ++i) {
        QTextDocument& document = chunk(i);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (first) {
                cursor.setBlockFormat(block.blockFormat());
                cursor.setBlockCharFormat(block.charFormat());
                first = false;
            } else if (block.blockFormat().boolProperty(continuesParagraphKey)) {
                // One paragraph again, with the spacing of its last piece.
                cursor.insertText(QStringLiteral(" "), block.charFormat());
                cursor.setBlockFormat(block.blockFormat());
            } else {
                cursor.insertBlock(block.blockFormat(), block.charFormat());
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid()) cursor.insertText(fragment.text(), fragment.charFormat());
            }
        }
    }
    cursor.endEditBlock();
    return whole;
}

void ChunkedDocument::moveToThread(QThread* thread) {
    for (Chunk& chunk : chunks_) chunk.document->moveToThread(thread);
}

}  // namespace folivo::platform
