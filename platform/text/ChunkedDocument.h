// A long styled text held as a row of QTextDocuments ("chunks") cut at block
// boundaries, so that no single document grows as tall as Qt's layout can
// handle only with great pain (one very tall document keeps its layout timer
// running for good) and so that each part can be laid out on its own.
// Positions are counted over the whole text as one QTextDocument would count
// them: a chunk's last block ends with the break that the next chunk's first
// block would have after it, and only the last chunk has the final empty
// block a document ends with.
#pragma once

#include "platform/text/CodeBlockLayoutManager.h"

#include <QString>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThread;

namespace folivo::platform {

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
    // long to lay out in one go). The break between them is that space:
    // plain text, find and the joined document see a space there.
    static constexpr int continuesParagraphKey = QTextFormat::UserProperty + 0x30;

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

    int chunkCount() const { return int(chunks_.size()); }
    QTextDocument& chunk(int index) const { return *chunks_[std::size_t(index)].document; }
    // The position of a chunk's first character in the whole text.
    qsizetype chunkStart(int index) const { return chunks_[std::size_t(index)].start; }
    qsizetype chunkEnd(int index) const;
    const HeightHint& heightHint(int index) const { return chunks_[std::size_t(index)].hint; }
    // The code-block bands of a chunk, in the chunk's own positions.
    const std::vector<CodeBlockBand>& bands(int index) const { return chunks_[std::size_t(index)].bands; }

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

private:
    struct Chunk {
        std::unique_ptr<QTextDocument> document;
        qsizetype start = 0;
        HeightHint hint;
        std::vector<CodeBlockBand> bands;
        // Whether a block of it goes on the paragraph before.
        bool continues = false;
    };
    bool isContinuation(int chunk, qsizetype localPosition) const;
    // A chunk's characters, its cut breaks as spaces (other breaks stay).
    QString rawTextWithCuts(int chunk) const;
    std::vector<Chunk> chunks_;
};

}  // namespace folivo::platform
