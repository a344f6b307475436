// A long styled text held as a row of QTextDocuments ("chunks") cut at block
// boundaries, so that no single document grows as tall as Qt's layout can
// handle only with great pain (one very tall document keeps its layout timer
// running for good) and so that each part can be laid out on its own.
// A chunk may also be held as its bare text (characters, blocks and runs
// with their formats), a few bytes a character where a QTextDocument takes
// many: its document is made the first time it is asked for, and can be let
// go again (with every change made to it kept) once it is out of the way.
// Positions are counted over the whole text as one QTextDocument would count
// them: a chunk's last block ends with the break that the next chunk's first
// block would have after it, and only the last chunk has the final empty
// block a document ends with.
#pragma once

#include "platform/text/CodeBlockLayoutManager.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThread;

namespace folivo::platform {

class FlexibleImageAttachment;

class ChunkedDocument {
public:
    // A range of positions [start, end).
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // What a chunk's height will roughly be before it is laid out: a fixed
    // part, and an area of text that wraps into more lines the narrower the
    // text is (height ~ fixed + area / text width, in pixels).
    struct HeightHint {
        double fixed = 0;
        double wrapArea = 0;
        double at(double textWidth) const { return fixed + wrapArea / std::max(textWidth, 40.0); }
        friend bool operator==(const HeightHint&, const HeightHint&) = default;
    };

    // A block format property: the block goes on the paragraph of the block
    // before it, of which it was cut for display at a space (a paragraph too
    // long to lay out in one go, or a table's row too long for one line).
    // The break between them is that space: plain text, find and the joined
    // document see a space there.
    static constexpr int continuesParagraphKey = QTextFormat::UserProperty + 0x30;
    // A block format property beside it: the character that break stands for
    // when not a space (a tab, between two cells of a table's row cut into
    // lines), or 0 when it stands for nothing (a line cut between two
    // letters).
    static constexpr int cutCharacterKey = QTextFormat::UserProperty + 0x32;
    // A character format property: the character is there for the layout
    // alone (a direction mark that keeps a table's cells in their columns),
    // not part of the text: plain text and find leave it out.
    static constexpr int layoutOnlyKey = QTextFormat::UserProperty + 0x31;

    // A chunk's bare text: what a QTextDocument would be made of, in the
    // order a cursor writes it. Each block has its formats and its number of
    // runs; the runs cover `characters` in order (no breaks in between).
    // Formats are held once each, by their index in `formats`. A link's
    // destination is held apart from its look, as UTF-8: a text of many
    // links (a changelog) would otherwise hold a format of its own for each.
    struct Text {
        struct Run {
            std::uint32_t length = 0;
            std::uint32_t format = 0;
            // 1 + the index of the run's link destination; 0 for none.
            std::uint32_t link = 0;
        };
        struct Block {
            std::uint32_t length = 0;
            std::uint32_t runs = 0;
            std::uint32_t format = 0;
            std::uint32_t charFormat = 0;
        };
        // The characters while they are written; once squeezed, held as
        // UTF-8 (a byte for most characters of a text), with their count.
        QString characters;
        QByteArray utf8;
        qsizetype utf8Length = 0;
        std::vector<Block> blocks;
        std::vector<Run> runs;
        std::vector<QTextFormat> formats;
        // The link destinations one after another, and where each ends.
        QByteArray links;
        std::vector<std::uint32_t> linkEnds;
        QFont defaultFont;
        QTextFrameFormat frame;

        // Moving never throws (the formats only hand over their shared data),
        // so a growing list of texts moves them instead of copying each.
        Text() = default;
        Text(const Text&) = default;
        Text(Text&&) noexcept = default;
        Text& operator=(const Text&) = default;
        Text& operator=(Text&&) noexcept = default;

        QTextBlockFormat blockFormat(const Block& block) const { return formats[block.format].toBlockFormat(); }
        QTextCharFormat blockCharFormat(const Block& block) const { return formats[block.charFormat].toCharFormat(); }
        QTextCharFormat runFormat(const Run& run) const;

        // Starts a block (the first one takes the formats of the document's
        // own first block).
        void beginBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat);
        // Adds characters with a format to the current block.
        void append(QStringView text, const QTextCharFormat& format);
        // Characters and breaks, as QTextDocument::characterCount counts them.
        qsizetype characterCount() const {
            return characters.size() + utf8Length + qsizetype(std::max<std::size_t>(blocks.size(), 1));
        }
        // Every character, however held.
        QString allCharacters() const { return utf8.isEmpty() ? characters : QString::fromUtf8(utf8); }
        // Gives back what growing left unused; ends the writing.
        void squeeze();

    private:
        // The index of an equal format, or of the format added now: a long
        // text repeats a few looks thousands of times. Only the formats used
        // last are compared, the most recent first.
        std::uint32_t intern(const QTextFormat& format);
        // 1 + the index of a link destination, the one before when equal.
        std::uint32_t addLink(const QString& destination);
        std::vector<std::uint32_t> recent_;
    };

    // One empty chunk.
    ChunkedDocument();
    ~ChunkedDocument();
    ChunkedDocument(const ChunkedDocument&) = delete;
    ChunkedDocument& operator=(const ChunkedDocument&) = delete;

    // Takes the chunks in text order; none gives one empty chunk. Bands are
    // in positions of the whole text; a band that runs over a chunk's end is
    // cut there.
    explicit ChunkedDocument(std::vector<std::unique_ptr<QTextDocument>> chunks, std::vector<HeightHint> hints = {},
                             const std::vector<CodeBlockBand>& bands = {});
    // The same from bare texts; no document is made yet.
    explicit ChunkedDocument(std::vector<Text> chunks, std::vector<HeightHint> hints = {},
                             const std::vector<CodeBlockBand>& bands = {});

    int chunkCount() const { return int(chunks_.size()); }
    // A chunk's document, made now when it is held as bare text (on the
    // calling thread, which must be the one the documents live on).
    QTextDocument& chunk(int index) const;
    // Whether a chunk is a document now.
    bool isMade(int index) const { return bool(chunks_[std::size_t(index)].document); }
    // Lets a chunk's document go, keeping it as bare text with every change
    // made to it; it is made again when next asked for.
    void release(int index);
    // The position of a chunk's first character in the whole text.
    qsizetype chunkStart(int index) const { return chunks_[std::size_t(index)].start; }
    qsizetype chunkEnd(int index) const;
    const HeightHint& heightHint(int index) const { return chunks_[std::size_t(index)].hint; }
    // The code-block bands of a chunk, in the chunk's own positions.
    const std::vector<CodeBlockBand>& bands(int index) const { return chunks_[std::size_t(index)].bands; }

    // Blocks (paragraphs, and the pieces of a cut one) are counted through
    // the whole text from 0, as one QTextDocument would number them: the
    // number of a chunk's first block, and the chunk that holds a block
    // (numbers outside the text are clamped to it).
    qsizetype firstBlock(int index) const { return chunks_[std::size_t(index)].firstBlock; }
    qsizetype blockCount() const;
    int chunkOfBlock(qsizetype block) const;

    // Characters of the whole text, the final paragraph break included (as
    // QTextDocument::characterCount counts).
    qsizetype characterCount() const;
    bool isEmpty() const { return characterCount() <= 1; }
    // The chunk that holds a position; positions outside the text are
    // clamped to it.
    int chunkAt(qsizetype position) const;

    // The characters [from, to) as plain text: paragraph breaks become line
    // feeds, object characters (pictures) are left out and no-break spaces
    // become spaces.
    QString plainText(qsizetype from, qsizetype to) const;
    // The format of the character at a position; the empty format outside.
    QTextCharFormat charFormatAt(qsizetype position) const;
    // The first match of `text` that starts in [from, to) and ends by `to`,
    // searched chunk by chunk (a match spans two chunks only inside a cut
    // paragraph). Only case is told apart by the flags in a cut paragraph.
    std::optional<Range> find(const QString& text, qsizetype from, qsizetype to,
                              QTextDocument::FindFlags flags = {}) const;

    // The whole text in one new document (for export and printing, which
    // lay pages out rather than one tall sheet). Pictures keep their formats;
    // the caller installs what draws them.
    std::unique_ptr<QTextDocument> joined() const;

    // Moves every chunk to a thread; call on the thread that owns them.
    void moveToThread(QThread* thread);

    // The pictures the text shows: their characters carry only an identity,
    // through which the picture is drawn, so the text keeps them alive.
    void keepPictures(std::vector<std::shared_ptr<FlexibleImageAttachment>> pictures) {
        pictures_ = std::move(pictures);
    }
    const std::vector<std::shared_ptr<FlexibleImageAttachment>>& pictures() const { return pictures_; }

private:
    struct Chunk {
        // Exactly one of the two holds the chunk.
        mutable std::unique_ptr<QTextDocument> document;
        mutable std::optional<Text> text;
        qsizetype start = 0;
        qsizetype count = 0;
        qsizetype firstBlock = 0;
        qsizetype blocks = 1;
        HeightHint hint;
        std::vector<CodeBlockBand> bands;
        // Whether a block of it goes on the paragraph before.
        bool continues = false;
    };
    // A chunk's text as plain text and find read it: its cut breaks as what
    // they stand for (other breaks stay), without the characters only the
    // layout sees, whose positions in the chunk `dropped` holds in order.
    struct ReadText {
        QString text;
        std::vector<qsizetype> dropped;
        // The position in the chunk of a character of `text`.
        qsizetype chunkPosition(qsizetype at) const;
        // Where in `text` the characters from a position in the chunk on
        // begin.
        qsizetype textPosition(qsizetype position) const;
    };
    ReadText readText(int chunk) const;
    // The positions of a chunk's characters that only the layout sees.
    std::vector<qsizetype> layoutOnlyPositions(int chunk) const;
    // What the break before a block that goes on with the paragraph before
    // it stands for in the text.
    static QString cutText(const QTextBlockFormat& format);
    // That of the break before a chunk, when its first block goes on with
    // the paragraph before; none when it does not.
    std::optional<QString> cutBreakBefore(int chunk) const;
    // The breaks inside a chunk that part a cut paragraph, with what each
    // stands for, in order.
    std::vector<std::pair<qsizetype, QString>> cutBreaks(int chunk) const;
    // A chunk's characters with its breaks (U+2029) between blocks.
    QString rawText(int chunk) const;
    void addChunk(std::unique_ptr<QTextDocument> document, std::optional<Text> text, qsizetype count, HeightHint hint,
                  qsizetype& start);
    void cutBands(const std::vector<CodeBlockBand>& bands);
    std::vector<Chunk> chunks_;
    std::vector<std::shared_ptr<FlexibleImageAttachment>> pictures_;
};

}  // namespace folivo::platform
