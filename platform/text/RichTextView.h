// The read-only text area of a document: shows a styled text built elsewhere
// as one scrolling column, paints code-block bands behind the text, lays out
// image attachments at the text width, marks find results and the selection,
// copies, and reports clicked links. It draws no background of its own; the
// screen behind it does.
//
// The text is a ChunkedDocument: only the chunks on screen and about a screen
// above and below are laid out (at most a handful at a time; chunks far away
// give their layout back), the others stand in with an estimate of their
// height. The reading position is held as a chunk and an offset into it, so
// a chunk whose real height replaces its estimate never moves what is shown;
// and as a block and an offset into it, so a picture above that fills in
// (a diagram drawn once its part is near) never moves it either.
// Text wraps at the view's width; a line that may not wrap (a table row) can
// be wider, and then the text scrolls sideways too.
#pragma once

#include "platform/text/ChunkedDocument.h"
#include "platform/text/CodeBlockLayoutManager.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace folivo::platform {

class RichTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Range = ChunkedDocument::Range;

    // A place that outlives the pictures around it and the text it was taken
    // in: the block (paragraph) that holds a character position, and how far
    // below that block's top the view begins (negative: above it).
    struct TextPlace {
        qsizetype position = 0;
        double offset = 0;
        friend bool operator==(const TextPlace&, const TextPlace&) = default;
    };

    // Chunks laid out at once, at most (more only while one screen needs them).
    static constexpr int maxLaidOutChunks = 12;

    explicit RichTextView(QWidget* parent = nullptr);
    ~RichTextView() override;

    // Shows `document` in place of the current one, which is let go (freed
    // off the GUI thread). The view takes the document over, with its code
    // bands; it must live on the GUI thread by now. A rebuild after a
    // settings change keeps the reader where they were: the block at the top
    // of the view (by its number in the text) stays at the top, as far into
    // it as it was. That place is held until the reader scrolls: a block
    // that is shorter at first (a picture not made yet) is scrolled into
    // again as it grows.
    void replaceDocument(std::unique_ptr<ChunkedDocument> document);
    // The same, showing and holding the given place of the new text (a text
    // whose blocks moved: the caller found where the reader's block went).
    void replaceDocument(std::unique_ptr<ChunkedDocument> document, TextPlace place);
    // The same for a text held in one document, with its bands.
    void replaceDocument(std::unique_ptr<QTextDocument> document, std::vector<CodeBlockBand> bands = {});

    const ChunkedDocument& document() const { return *document_; }

    // Scrolls so that the line of a character position is at the top (as far
    // as the text reaches), with `above` pixels of the text above it in
    // view. The line is held there while pictures above it fill in, until
    // the reader scrolls.
    void scrollToPosition(qsizetype position, double above = 0);
    void scrollToStart();
    void scrollToEnd();
    // Moves the text by `dy` pixels (positive: further down the text).
    void scrollBy(double dy);
    // The position where the block at the top of the view begins.
    qsizetype topPosition();
    // Where the reader is: the place a replacement or a jump holds, else the
    // block at the top of the view. A text shown from its start is at
    // position 0 with an offset of 0 or less (its top margin).
    TextPlace readingPlace();

    // Marks found text the way find results are marked, whatever has the
    // focus; none clears the mark.
    void setFindHighlight(std::optional<Range> found);
    const std::optional<Range>& findHighlight() const { return findHighlight_; }

    // The selection runs from an anchor to the cursor position; an empty one
    // is an insertion point.
    void setSelection(qsizetype anchor, qsizetype position);
    qsizetype cursorPosition() const { return selectionPosition_; }
    Range selection() const;
    QString selectedText() const;
    void selectAll();
    // Puts the selected text on the clipboard.
    void copy() const;

    // The position of the character at a point of the viewport; none off the
    // text.
    std::optional<qsizetype> positionAt(QPoint point);
    // The link of the text at a point of the viewport; empty for none.
    QString anchorAt(QPoint point);
    // Where the text of a position's line is, in viewport coordinates; empty
    // when its chunk is not laid out.
    QRectF lineRect(qsizetype position);

    // The top of the view in the whole text's coordinates, and the height of
    // the whole text (estimates included).
    double contentY() const;
    double contentHeight() const;
    // The left edge of the view in the text's coordinates, and the width of
    // the widest line laid out so far (at least the view's width).
    double contentX() const { return contentX_; }
    double contentWidth() const;
    // Moves the text sideways by `dx` pixels (positive: further right).
    void scrollSideways(double dx);
    bool isChunkLaidOut(int chunk) const;
    int laidOutChunkCount() const;
    // How far the block holding a position lies from the part of the text
    // on screen, in pixels (0 when some of it is on screen): measured where
    // its chunk is laid out, from the chunk's estimated place elsewhere.
    double distanceFromView(qsizetype position) const;

    // A link was activated (clicked, or opened from the keyboard): its URL
    // goes out through linkClicked; a link without a URL is dropped.
    void activateLink(const QString& href);

    // A slim scroll bar with a handle in this colour over a bare track, so it
    // sits on the document's own background.
    void setScrollBarColor(const QColor& handle);

    // The link value of a clicked link as a URL: the URL it parses to, or a
    // file URL of its text when it does not parse; none for an empty value.
    static std::optional<QUrl> linkURL(const QString& value);

signals:
    // A link was clicked; the view itself never navigates.
    void linkClicked(const QUrl& url);
    // A chunk was laid out because it is on screen or about to be.
    void chunkLaidOut(int chunk);
    // The text moved in the view (scrolled, or resized around what is shown).
    void viewMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct ChunkView {
        double height = 0;
        // The widest it was laid out, when a line would not wrap to the
        // view's width (0 otherwise); lines that do not wrap keep their width
        // at any other.
        double overflowWidth = 0;
        // The height is the laid-out height at the current width.
        bool measured = false;
        bool laidOut = false;
        quint64 lastUse = 0;
        CodeBlockLayoutManager bands;
        std::vector<QMetaObject::Connection> connections;
    };
    struct Anchor {
        int chunk = 0;
        double offset = 0;
    };
    // A place that outlives the text it was taken in: a block, by its number
    // in the whole text, and how far below its top the view begins.
    struct Place {
        qsizetype block = 0;
        double offset = 0;
    };
    // A point of the viewport in a chunk's own coordinates.
    struct ChunkPoint {
        int chunk = 0;
        QPointF local;
    };

    double laidOutHeight(int chunk) const;
    void ensureLaidOut(int chunk);
    // Lets a chunk's layout go; its document too unless kept (the view lets
    // the whole text go next).
    void dropLayout(int chunk, bool keepDocument = true);
    void dropFarLayouts();
    void chunkResized(int chunk, const QTextDocument* document);
    void setMeasuredHeight(int chunk, double height);
    void updateEstimates();
    void updateTops() const;
    double chunkTop(int chunk) const;
    double textWidth() const;
    void normalizeAnchor();
    void layoutAround();
    void prefetchStep();
    void clampToEnd();
    // Whether the last line of a text taller than the view is at its bottom.
    bool atEnd() const;
    void showAnchor();
    // The place at the top of the view (shown and laid out); showing one.
    Place currentPlace();
    void showPlace(const Place& place);
    // The block that holds a position.
    qsizetype blockOf(qsizetype position);
    // After the reader moved the text: what they see now stays.
    void readerMoved();
    // Shows a new text, with nothing laid out or selected yet.
    void install(std::unique_ptr<ChunkedDocument> document);
    void scrollToContentY(double y);
    void relayoutForWidth();
    void onScrollBarMoved(int value);
    // Records how wide a laid-out chunk is; whether that changed.
    bool measureWidth(int chunk);
    std::optional<ChunkPoint> chunkPointAt(QPointF point);
    double chunkTopInViewport(int chunk) const;
    std::vector<QAbstractTextDocumentLayout::Selection> selectionsIn(int chunk) const;
    void selectWordAt(QPoint point);
    void retire(std::unique_ptr<ChunkedDocument> document);

    std::unique_ptr<ChunkedDocument> document_;
    std::vector<ChunkView> chunks_;
    mutable std::vector<double> tops_;
    mutable bool topsDirty_ = true;
    Anchor anchor_;
    double width_ = 0;
    double estimateScale_ = 1;
    quint64 useCounter_ = 0;
    bool syncing_ = false;
    int shownScrollValue_ = 0;
    double contentX_ = 0;
    std::optional<qsizetype> pendingTop_;
    // The place a replacement or a jump holds, until the reader scrolls; it
    // goes before keeping the end of the text in view.
    std::optional<Place> heldPlace_;
    // Where the reader scrolled to: kept while pictures above fill in, after
    // keeping the end of the text in view.
    std::optional<Place> readerPlace_;
    QTimer prefetch_;
    // The chunks near the screen are laid out once what is on it was
    // painted: a chunk of emoji takes long to lay out.
    bool prefetchAfterPaint_ = false;

    std::optional<Range> findHighlight_;
    qsizetype selectionAnchor_ = 0;
    qsizetype selectionPosition_ = 0;
    bool selecting_ = false;
    QString pressedAnchor_;
};

}  // namespace folivo::platform
