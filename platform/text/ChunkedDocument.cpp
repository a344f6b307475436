// A long text as a row of documents.
#include "platform/text/ChunkedDocument.h"

#include "platform/text/FlexibleImageAttachment.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QThread>

#include <algorithm>
#include <utility>

namespace folivo::platform {

namespace {

// Undo is off because these documents are filled by program; otherwise the undo stack would hold
// on to everything that building one inserts.
std::unique_ptr<QTextDocument> emptyDocument() {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    return document;
}

// The document a bare text describes, written as a cursor wrote it.
std::unique_ptr<QTextDocument> make(const ChunkedDocument::Text& text) {
    auto document = emptyDocument();
    document->setDefaultFont(text.defaultFont);
    // Decoded once for the whole chunk. `at` then walks it in UTF-16 units and skips no breaks, as
    // the characters of neighbouring blocks lie side by side: blocks "ab" and "cd" are held as
    // "abcd".
    const QString characters = text.allCharacters();
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    // Counts on across blocks, since the runs of all blocks lie in one list and a block only knows
    // how many of them are its own.
    std::size_t run = 0;
    qsizetype at = 0;
    bool first = true;
    for (const ChunkedDocument::Text::Block& block : text.blocks) {
        // A new QTextDocument already holds one empty block, so the first block only formats that
        // one. Inserting it would leave an empty paragraph in front and move every position by
        // one.
        if (first) {
            cursor.setBlockFormat(text.blockFormat(block));
            cursor.setBlockCharFormat(text.blockCharFormat(block));
            first = false;
        } else {
            cursor.insertBlock(text.blockFormat(block), text.blockCharFormat(block));
        }
        for (std::size_t k = 0; k < block.runs; ++k, ++run) {
            const ChunkedDocument::Text::Run& piece = text.runs[run];
            cursor.insertText(characters.mid(at, piece.length), text.runFormat(piece));
            at += piece.length;
        }
    }
    cursor.endEditBlock();
    // The root frame's format belongs to no block, so it is carried beside the blocks and put back
    // by itself.
    document->rootFrame()->setFrameFormat(text.frame);
    return document;
}

// The bare text of a document: its blocks, their fragments and formats.
ChunkedDocument::Text textOf(const QTextDocument& document) {
    // The reverse of make(): what is read here must be enough for make() to build the same
    // characters at the same positions, because chunk starts and counts are not taken again after
    // a round trip.
    ChunkedDocument::Text text;
    text.defaultFont = document.defaultFont();
    text.frame = document.rootFrame()->frameFormat();
    text.characters.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Done before the fragments are looked at, so an empty paragraph, which has no fragments,
        // still gets its block.
        text.beginBlock(block.blockFormat(), block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) text.append(fragment.text(), fragment.charFormat());
        }
    }
    text.squeeze();
    return text;
}

}  // namespace

// Returns the index of an equal format in `formats`, adding it when none of the lately used ones
// matches. The search covers only `recent_`, so a format that has dropped out of it is stored a
// second time: equal indices mean equal formats, but different indices do not prove different
// ones.
std::uint32_t ChunkedDocument::Text::intern(const QTextFormat& format) {
    // Comparing two formats compares their cached hashes first.
    const auto found =
        std::find_if(recent_.begin(), recent_.end(), [&](std::uint32_t index) { return formats[index] == format; });
    if (found != recent_.end()) {
        // Moves the hit to the front and keeps the order of the rest: with indices 5, 3, 7 and a
        // hit on 7 the list becomes 7, 5, 3. Formats in steady use are thus found in the first few
        // comparisons.
        std::rotate(recent_.begin(), found, found + 1);
        return recent_.front();
    }
    constexpr std::size_t kRemembered = 64;
    // Only the memory of the least recently used format goes; the format itself stays in
    // `formats`, where blocks and runs refer to it by index.
    if (recent_.size() == kRemembered) recent_.pop_back();
    formats.push_back(format);
    recent_.insert(recent_.begin(), std::uint32_t(formats.size() - 1));
    return recent_.front();
}

// Opens a block with no characters and no runs; append() counts both up on the last block, so
// blocks have to be begun in text order.
void ChunkedDocument::Text::beginBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat) {
    blocks.push_back({0, 0, intern(format), intern(charFormat)});
}

// Stores a destination as UTF-8 behind the others and returns its number, counted from 1 because 0
// marks a run without a link. `linkEnds` holds only where each one ends: "a/b" and then "c" give
// the ends 3 and 4 and the numbers 1 and 2.
std::uint32_t ChunkedDocument::Text::addLink(const QString& destination) {
    const QByteArray bytes = destination.toUtf8();
    if (!linkEnds.empty()) {
        // A destination starts where the one before it ends. Only the last one is compared, which
        // is enough for a link whose text comes in several formats; destinations A, B, A are
        // stored three times.
        const std::uint32_t start = linkEnds.size() > 1 ? linkEnds[linkEnds.size() - 2] : 0;
        if (QByteArrayView(links).sliced(start, linkEnds.back() - start) == QByteArrayView(bytes)) {
            return std::uint32_t(linkEnds.size());
        }
    }
    links.append(bytes);
    linkEnds.push_back(std::uint32_t(links.size()));
    return std::uint32_t(linkEnds.size());
}

// Puts back together what append() took apart: the shared look and the link's own destination.
// Link 2 of the ends 3 and 4 is the slice from 3 with length 1; link 1 has no end before it and
// starts at 0.
QTextCharFormat ChunkedDocument::Text::runFormat(const Run& run) const {
    QTextCharFormat format = formats[run.format].toCharFormat();
    if (run.link > 0) {
        const std::uint32_t start = run.link > 1 ? linkEnds[run.link - 2] : 0;
        format.setAnchorHref(QString::fromUtf8(QByteArrayView(links).sliced(start, linkEnds[run.link - 1] - start)));
    }
    return format;
}

void ChunkedDocument::Text::append(QStringView text, const QTextCharFormat& format) {
    if (text.isEmpty()) return;
    // Text that comes before any beginBlock() still needs a block to be counted in.
    if (blocks.empty()) blocks.push_back({});
    characters.append(text);
    Block& block = blocks.back();
    block.length += std::uint32_t(text.size());
    std::uint32_t index = 0;
    std::uint32_t link = 0;
    const QString destination = format.anchorHref();
    if (destination.isEmpty()) {
        index = intern(format);
    } else {
        // The destination is taken out before the look is interned, so that links that differ only
        // in where they lead share one format. Left in, each new destination would add a whole
        // format to the list and push others out of `recent_`.
        QTextCharFormat look = format;
        look.clearProperty(QTextFormat::AnchorHref);
        index = intern(look);
        link = addLink(destination);
    }
    // A run of the same look goes on the one before.
    if (block.runs > 0 && runs.back().format == index && runs.back().link == link) {
        // The test for runs in this block keeps a run from growing back into the block before,
        // even when the look is the same. make() and charFormatAt() take whole runs per block and
        // depend on that.
        runs.back().length += std::uint32_t(text.size());
        return;
    }
    ++block.runs;
    runs.push_back({std::uint32_t(text.size()), index, link});
}

// The last step of building a text. It gives back spare memory and forgets the recent formats, so
// a format interned afterwards would be stored anew even if the list already has it.
void ChunkedDocument::Text::squeeze() {
    recent_.clear();
    recent_.shrink_to_fit();
    formats.shrink_to_fit();
    links.squeeze();
    linkEnds.shrink_to_fit();
    // Text that UTF-8 cannot hold unchanged (a lone surrogate) stays as it is.
    if (!characters.isEmpty() && QStringView(characters).isValidUtf16()) {
        utf8 = characters.toUtf8();
        // The conversion reserves three bytes per character; most need one.
        utf8.squeeze();
        // Lengths and positions count UTF-16 units, which the byte count cannot give: "é" is one
        // unit but two bytes. The length is therefore noted before the characters are let go.
        utf8Length = characters.size();
        characters = QString();
    }
    characters.squeeze();
    blocks.shrink_to_fit();
    runs.shrink_to_fit();
}

ChunkedDocument::ChunkedDocument() {
    qsizetype start = 0;
    // An empty document still has its final break, hence a count of 1. The constructors all leave
    // at least one chunk, which characterCount(), blockCount() and chunk(0) rely on.
    addChunk(emptyDocument(), std::nullopt, 1, {}, start);
}

ChunkedDocument::~ChunkedDocument() = default;

// Takes either a document or a bare text, and reads the text only when the document is null.
// `start` is the position of the new chunk and is moved on past it, so a constructor can pass the
// same variable from chunk to chunk.
void ChunkedDocument::addChunk(std::unique_ptr<QTextDocument> document, std::optional<Text> text, qsizetype count,
                               HeightHint hint, qsizetype& start) {
    // Noted once for the whole chunk, so that searching and reading can skip the walk through its
    // blocks when no paragraph was cut in it.
    bool continues = false;
    if (document) {
        for (QTextBlock block = document->begin(); block.isValid() && !continues; block = block.next())
            continues = block.blockFormat().boolProperty(continuesParagraphKey);
    } else {
        for (const Text::Block& block : text->blocks) {
            if ((continues = text->blockFormat(block).boolProperty(continuesParagraphKey))) break;
        }
    }
    Chunk chunk;
    // Counted before the document and text are moved into the chunk below. A text without blocks
    // counts as one, since make() gives it the one empty block of a new document.
    chunk.blocks = document ? document->blockCount() : qsizetype(std::max<std::size_t>(text->blocks.size(), 1));
    chunk.firstBlock = chunks_.empty() ? 0 : chunks_.back().firstBlock + chunks_.back().blocks;
    chunk.document = std::move(document);
    chunk.text = std::move(text);
    // Start, count and first block are fixed here and later chunks build on them, so a document
    // handed out by chunk() must keep its number of characters and blocks.
    chunk.start = start;
    chunk.count = count;
    chunk.hint = hint;
    chunk.continues = continues;
    chunks_.push_back(std::move(chunk));
    start += count;
}

// Splits bands given in positions of the whole text into pieces local to each chunk they touch.
// With chunks 0 to 100 and 100 to 250, a band from 80 to 120 becomes 80 to 100 in the first and 0
// to 20 in the second. The chunks must all be in place by then.
void ChunkedDocument::cutBands(const std::vector<CodeBlockBand>& bands) {
    for (const CodeBlockBand& band : bands) {
        for (int i = chunkAt(band.start); i < chunkCount() && chunkStart(i) < band.end; ++i) {
            const qsizetype from = std::max(band.start, chunkStart(i));
            const qsizetype to = std::min(band.end, chunkEnd(i));
            // An empty band, or one past the end of the text, leaves nothing in a chunk and is
            // dropped.
            if (from < to)
                chunks_[std::size_t(i)].bands.push_back({from - chunkStart(i), to - chunkStart(i), band.color});
        }
    }
}

ChunkedDocument::ChunkedDocument(std::vector<std::unique_ptr<QTextDocument>> chunks, std::vector<HeightHint> hints,
                                 const std::vector<CodeBlockBand>& bands) {
    qsizetype start = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // A null document is left out, but `i` still counts it, so the hints after it stay with
        // their own documents.
        if (!chunks[i]) continue;
        const qsizetype count = chunks[i]->characterCount();
        HeightHint hint = i < hints.size() ? hints[i] : HeightHint{};
        if (hint == HeightHint{}) {
            // Without a hint: lines of about 20 pixels, characters of about 8.
            hint.fixed = 20.0 * chunks[i]->blockCount();
            // An area rather than a height, as the number of wrapped lines depends on the width:
            // 1000 characters give 160,000 square pixels, which is 200 pixels of height at a width
            // of 800.
            hint.wrapArea = 20.0 * 8.0 * double(count);
        }
        addChunk(std::move(chunks[i]), std::nullopt, count, hint, start);
    }
    if (chunks_.empty()) addChunk(emptyDocument(), std::nullopt, 1, {}, start);
    cutBands(bands);
}

ChunkedDocument::ChunkedDocument(std::vector<Text> chunks, std::vector<HeightHint> hints,
                                 const std::vector<CodeBlockBand>& bands) {
    qsizetype start = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const qsizetype count = chunks[i].characterCount();
        HeightHint hint = i < hints.size() ? hints[i] : HeightHint{};
        if (hint == HeightHint{}) {
            // At least one line, to match the single empty block that a text without blocks is
            // made into.
            hint.fixed = 20.0 * double(std::max<std::size_t>(chunks[i].blocks.size(), 1));
            hint.wrapArea = 20.0 * 8.0 * double(count);
        }
        // The text is kept as it is; no document is built until chunk() asks for this one.
        addChunk(nullptr, std::move(chunks[i]), count, hint, start);
    }
    if (chunks_.empty()) addChunk(emptyDocument(), std::nullopt, 1, {}, start);
    cutBands(bands);
}

// Builds the document on first use and keeps it until release(). Although const, it changes the
// chunk, so two threads must not call it at the same time for the same chunk. The document also
// belongs to the thread that first asked for it.
QTextDocument& ChunkedDocument::chunk(int index) const {
    const Chunk& part = chunks_[std::size_t(index)];
    if (!part.document) {
        part.document = make(*part.text);
        // Dropped only after the document is made from it. A chunk holds exactly one of the two
        // forms, and the other methods choose their path by whether `document` is set.
        part.text.reset();
    }
    return *part.document;
}

// Turns a made document back into bare text, with the position and count of the chunk unchanged.
// References and cursors to the document end here; the next chunk() builds a different object. A
// chunk that is still bare is left alone.
void ChunkedDocument::release(int index) {
    Chunk& part = chunks_[std::size_t(index)];
    if (!part.document) return;
    part.text = textOf(*part.document);
    part.document.reset();
}

// One past the chunk's final break, which is the same position as the start of the next chunk.
qsizetype ChunkedDocument::chunkEnd(int index) const {
    const Chunk& chunk = chunks_[std::size_t(index)];
    return chunk.start + chunk.count;
}

qsizetype ChunkedDocument::characterCount() const {
    return chunkEnd(chunkCount() - 1);
}

qsizetype ChunkedDocument::blockCount() const {
    return chunks_.back().firstBlock + chunks_.back().blocks;
}

int ChunkedDocument::chunkOfBlock(qsizetype block) const {
    // Finds the first chunk that begins after the block and steps back one. With first blocks 0, 4
    // and 9, block 4 gives index 2 and so chunk 1. A negative block ends up in the first chunk,
    // one past the end in the last.
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), block,
                                        [](qsizetype b, const Chunk& chunk) { return b < chunk.firstBlock; });
    return std::max(0, int(after - chunks_.begin()) - 1);
}

// Works as chunkOfBlock() does, with positions. With starts 0 and 100, position 99, the final
// break of the first chunk, still belongs to that chunk, and 100 opens the next. Positions outside
// the text give the first or last chunk, so callers check the range themselves.
int ChunkedDocument::chunkAt(qsizetype position) const {
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), position,
                                        [](qsizetype p, const Chunk& chunk) { return p < chunk.start; });
    return std::max(0, int(after - chunks_.begin()) - 1);
}

// What the break in front of a continuing block stands for: a space when nothing is noted, the
// noted character when there is one, and nothing at all when the noted value is 0. The result has
// at most one character, so readText() can put it in place of the break without moving any
// position.
QString ChunkedDocument::cutText(const QTextBlockFormat& format) {
    if (!format.hasProperty(cutCharacterKey)) return QStringLiteral(" ");
    const int character = format.intProperty(cutCharacterKey);
    return character > 0 ? QString(QChar(char16_t(character))) : QString();
}

// Tells about the break between this chunk and the one before it. No value means a real paragraph
// break; an empty string means a cut paragraph whose pieces join with nothing between them, so
// callers must keep the two apart.
std::optional<QString> ChunkedDocument::cutBreakBefore(int chunk) const {
    const Chunk& part = chunks_[std::size_t(chunk)];
    if (!part.continues) return std::nullopt;
    const QTextBlockFormat format =
        part.document ? part.document->begin().blockFormat()
                      : (part.text->blocks.empty() ? QTextBlockFormat() : part.text->blockFormat(part.text->blocks[0]));
    // `continues` may have been set by a later block of the chunk, so the first block is asked
    // again.
    if (!format.boolProperty(continuesParagraphKey)) return std::nullopt;
    return cutText(format);
}

std::vector<std::pair<qsizetype, QString>> ChunkedDocument::cutBreaks(int chunk) const {
    std::vector<std::pair<qsizetype, QString>> breaks;
    const Chunk& part = chunks_[std::size_t(chunk)];
    if (!part.continues) return breaks;
    if (part.document) {
        // Starts at the second block, because the break before the first lies in the previous
        // chunk and is cutBreakBefore()'s to report. A break takes the position just before the
        // block it leads to.
        for (QTextBlock block = part.document->begin().next(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            if (format.boolProperty(continuesParagraphKey)) breaks.emplace_back(block.position() - 1, cutText(format));
        }
        return breaks;
    }
    // The start of the current block, counting one for each break passed. After a block of 3
    // characters the next starts at 4 and its break is at 3, the same position the document would
    // give.
    qsizetype at = 0;
    for (std::size_t b = 0; b < part.text->blocks.size(); ++b) {
        const Text::Block& block = part.text->blocks[b];
        if (b > 0) {
            const QTextBlockFormat format = part.text->blockFormat(block);
            if (format.boolProperty(continuesParagraphKey)) breaks.emplace_back(at - 1, cutText(format));
        }
        at += block.length + 1;
    }
    return breaks;
}

// Gives the same string for both forms: blocks joined by paragraph separators, without the final
// break. An index into it is therefore a position in the chunk, and its length is one less than
// the chunk's count.
QString ChunkedDocument::rawText(int chunk) const {
    const Chunk& part = chunks_[std::size_t(chunk)];
    if (part.document) return part.document->toRawText();
    const Text& text = *part.text;
    const QString characters = text.allCharacters();
    QString raw;
    raw.reserve(text.characterCount());
    qsizetype at = 0;
    for (std::size_t b = 0; b < text.blocks.size(); ++b) {
        if (b > 0) raw += QChar(QChar::ParagraphSeparator);
        raw += QStringView(characters).mid(at, text.blocks[b].length);
        at += text.blocks[b].length;
    }
    return raw;
}

std::vector<qsizetype> ChunkedDocument::layoutOnlyPositions(int chunk) const {
    std::vector<qsizetype> positions;
    const auto layoutOnly = [](const QTextFormat& format) { return format.boolProperty(layoutOnlyKey); };
    const Chunk& part = chunks_[std::size_t(chunk)];
    if (part.document) {
        const QList<QTextFormat> formats = part.document->allFormats();
        // A quick way out for the common chunk without such characters. The list may also hold
        // formats that no character uses any more, so a hit only means that the fragments have to
        // be walked.
        if (std::none_of(formats.begin(), formats.end(), layoutOnly)) return positions;
        for (QTextBlock block = part.document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || !layoutOnly(fragment.charFormat())) continue;
                // One entry for each UTF-16 unit, in rising order, as ReadText maps positions by
                // counting entries.
                for (int k = 0; k < fragment.length(); ++k) positions.push_back(fragment.position() + k);
            }
        }
        return positions;
    }
    const Text& text = *part.text;
    if (std::none_of(text.formats.begin(), text.formats.end(), layoutOnly)) return positions;
    qsizetype at = 0;
    std::size_t run = 0;
    for (const Text::Block& block : text.blocks) {
        for (std::uint32_t k = 0; k < block.runs; ++k, ++run) {
            const Text::Run& piece = text.runs[run];
            if (layoutOnly(text.formats[piece.format])) {
                for (std::uint32_t c = 0; c < piece.length; ++c) positions.push_back(at + c);
            }
            at += piece.length;
        }
        ++at;  // the break after the block
    }
    return positions;
}

ChunkedDocument::ReadText ChunkedDocument::readText(int chunk) const {
    ReadText read;
    read.text = rawText(chunk);
    read.dropped = layoutOnlyPositions(chunk);
    // The breaks of a cut paragraph read as what they stand for.
    bool dropsBreaks = false;
    for (const auto& [at, text] : cutBreaks(chunk)) {
        if (text.isEmpty()) {
            read.dropped.push_back(at);
            dropsBreaks = true;
        } else {
            // One character for another, so the positions in `dropped` stay valid until the
            // removal below.
            read.text[at] = text.front();
        }
    }
    // The dropped breaks were added behind the layout-only positions; the cutting loop and both
    // mappings of ReadText need one rising list.
    if (dropsBreaks) std::sort(read.dropped.begin(), read.dropped.end());
    if (read.dropped.empty()) return read;
    QString kept;
    kept.reserve(read.text.size());
    qsizetype from = 0;
    // Copies what lies between the dropped positions. From "ab-", a dropped break and "cd", with 2
    // and 3 dropped, it takes "ab", then nothing, and the rest after the loop, giving "abcd".
    for (const qsizetype at : read.dropped) {
        kept += QStringView(read.text).mid(from, at - from);
        from = at + 1;
    }
    kept += QStringView(read.text).mid(from);
    read.text = std::move(kept);
    return read;
}

// Leads from the read text to the chunk by adding the dropped characters up to that place, each
// one counted pushing the place on. With 2 and 3 dropped, index 1 stays 1, while index 2 passes
// both and becomes 4.
qsizetype ChunkedDocument::ReadText::chunkPosition(qsizetype at) const {
    std::size_t before = 0;
    while (before < dropped.size() && dropped[before] <= at + qsizetype(before)) ++before;
    return at + qsizetype(before);
}

// The way back: subtracts the dropped characters before the position. A dropped position maps to
// the next kept character, so with 2 and 3 dropped the positions 2, 3 and 4 all give 2.
qsizetype ChunkedDocument::ReadText::textPosition(qsizetype position) const {
    return position - qsizetype(std::lower_bound(dropped.begin(), dropped.end(), position) - dropped.begin());
}

QString ChunkedDocument::plainText(qsizetype from, qsizetype to) const {
    from = std::clamp<qsizetype>(from, 0, characterCount());
    // Uses the clamped `from` as its lower bound, so a reversed range becomes an empty one.
    to = std::clamp<qsizetype>(to, from, characterCount());
    QString text;
    for (int i = chunkAt(from); i < chunkCount() && chunkStart(i) < to; ++i) {
        const qsizetype count = chunkEnd(i) - chunkStart(i);
        const qsizetype last = count - 1;  // the final break is no cursor position
        const qsizetype localFrom = std::max<qsizetype>(from - chunkStart(i), 0);
        const qsizetype localTo = std::min<qsizetype>(to - chunkStart(i), count);
        // Not met when the range covers only the chunk's final break; the chunk is then not read
        // at all.
        if (localFrom < std::min(localTo, last)) {
            const ReadText read = readText(i);
            const qsizetype start = read.textPosition(localFrom);
            text += QStringView(read.text).mid(start, read.textPosition(std::min(localTo, last)) - start);
        }
        // The break that ends the chunk, when the range runs over it.
        if (localTo > last && i + 1 < chunkCount())
            text += cutBreakBefore(i + 1).value_or(QString(QChar(QChar::ParagraphSeparator)));
    }
    QString plain;
    plain.reserve(text.size());
    // Done once over the joined chunks. Inline objects such as images have no text and are left
    // out, so the result can be shorter than `to - from` and its indices are no positions in the
    // document.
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
    const Chunk& part = chunks_[std::size_t(index)];
    const qsizetype local = position - chunkStart(index);
    // Reads the format from the bare text, as calling chunk() would build a whole document for one
    // answer.
    if (!part.document) {
        const Text& text = *part.text;
        qsizetype at = 0;
        std::size_t run = 0;
        for (const Text::Block& block : text.blocks) {
            if (local <= at + block.length) {
                // Inside the block, or on its break.
                for (std::size_t k = 0; k < block.runs; ++k) {
                    const Text::Run& piece = text.runs[run + k];
                    if (local < at + piece.length) return text.runFormat(piece);
                    at += piece.length;
                }
                // No run held the position, so it is the block's break, which has the block's
                // character format. The document path below ends the same way, since no fragment
                // covers a break.
                return text.blockCharFormat(block);
            }
            at += block.length + 1;
            // Skips the runs of the block passed, so that `run` points at the first run of the
            // next one.
            run += block.runs;
        }
        return {};
    }
    QTextDocument& document = *part.document;
    const QTextBlock block = document.findBlock(int(local));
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
    // Whole words and backward searches take the documents' own search;
    // otherwise the characters are searched as they are held, without
    // making documents of them.
    const bool ownSearch = flags.testFlag(QTextDocument::FindWholeWords) || flags.testFlag(QTextDocument::FindBackward);
    const Qt::CaseSensitivity sensitivity =
        flags.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The characters of the chunk after the one searched, when a cut
    // paragraph goes on there; kept for that chunk's own turn.
    std::optional<ReadText> next;
    for (int i = chunkAt(from); i < chunkCount() && chunkStart(i) < to; ++i) {
        const int localFrom = int(std::max<qsizetype>(from - chunkStart(i), 0));
        std::optional<Range> local;
        const std::optional<QString> joint = i + 1 < chunkCount() ? cutBreakBefore(i + 1) : std::nullopt;
        const bool nextContinues = joint.has_value();
        // Takes over the text read ahead in the previous round and leaves `next` empty, so a chunk
        // is not read twice and an old text cannot be mistaken for the following chunk's.
        std::optional<ReadText> own = std::exchange(next, std::nullopt);
        if (ownSearch && !chunks_[std::size_t(i)].continues && !nextContinues) {
            const QTextCursor found = chunk(i).find(text, localFrom, flags);
            if (!found.isNull()) local = Range{found.selectionStart(), found.selectionEnd()};
        } else {
            // Blocks of a cut paragraph are searched as the one line they
            // are, on into the next chunk when the paragraph goes on there;
            // a match never spans other breaks (a query holds none).
            if (!own) own = readText(i);
            QString raw = own->text;
            // The chunk's own text and one place for the break after it. A match that starts
            // further on belongs to the next chunk's turn.
            const qsizetype ownLength = raw.size() + 1;
            if (nextContinues) {
                next = readText(i + 1);
                // One character less than the query is enough: a match has to start in this
                // chunk's text or on the joint, so it can reach no further.
                raw += *joint + next->text.left(text.size() - 1);
            }
            // A place in `raw` as a position in the chunk: its own
            // characters, the break after them, or on in the next chunk.
            const qsizetype breakAt = own->text.size() + qsizetype(own->dropped.size());
            const qsizetype jointLength = joint ? joint->size() : 1;
            // Maps a place in the joined string to a position counted from this chunk's start.
            // With "hello", a space and "world", index 7 is character 1 of the next chunk, so 5 +
            // 1 + 1 = 7.
            const auto inChunk = [&](qsizetype at) {
                if (at < own->text.size()) return own->chunkPosition(at);
                if (at < own->text.size() + jointLength) return breakAt;
                return breakAt + 1 + next->chunkPosition(at - own->text.size() - jointLength);
            };
            const qsizetype at = raw.indexOf(text, own->textPosition(localFrom), sensitivity);
            // The end comes from the last matched character plus one. Mapping the place after the
            // match instead would also take in dropped characters that follow it. For "lo wo" in
            // "hello" and "world" the range is 3 to 8.
            if (at >= 0 && at < ownLength) local = Range{inChunk(at), inChunk(at + text.size() - 1) + 1};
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
    // Builds the first chunk's document if it is still bare, and that one stays made.
    whole->setDefaultFont(chunk(0).defaultFont());
    QTextCursor cursor(whole.get());
    cursor.beginEditBlock();
    bool first = true;
    for (int i = 0; i < chunkCount(); ++i) {
        // A chunk held as bare text is made only for the copy.
        const std::unique_ptr<QTextDocument> made = isMade(i) ? nullptr : make(*chunks_[std::size_t(i)].text);
        // A document made for the copy is freed at the end of the round, so at most one such copy
        // exists at a time and the chunk stays bare text.
        QTextDocument& document = made ? *made : chunk(i);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (first) {
                cursor.setBlockFormat(block.blockFormat());
                cursor.setBlockCharFormat(block.charFormat());
                first = false;
            } else if (block.blockFormat().boolProperty(continuesParagraphKey)) {
                // One paragraph again, in the format of its first piece (a
                // later line of a cut table row stands indented) with the
                // spacing of its last.
                cursor.insertText(cutText(block.blockFormat()), block.charFormat());
                QTextBlockFormat format = cursor.blockFormat();
                // Each further piece overwrites the margin, so the last one's remains. Where the
                // cut stands for nothing, no character replaces the break, and positions behind it
                // are one lower than in the chunks.
                format.setBottomMargin(block.blockFormat().bottomMargin());
                cursor.setBlockFormat(format);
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
    for (Chunk& chunk : chunks_) {
        // Bare chunks have no object tied to a thread; their documents will belong to whichever
        // thread asks chunk() for them. Qt requires this to be called from the thread the
        // documents live in now.
        if (chunk.document) chunk.document->moveToThread(thread);
    }
}

}  // namespace folivo::platform
