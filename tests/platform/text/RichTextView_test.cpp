// The document text area: code-block bands painted full width behind the
// text, a text held in chunks shown as one column (without seams, laid out
// only near the view, scrolled by pixels across chunks, to its end and back),
// the reading position across replacements and resizes, selection and copy,
// links, find marks, and link values.
#include "platform/text/RichTextView.h"

#include "platform/text/FlexibleImageAttachment.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

// Line spacing, and a paragraph spacing 3 less, so the two can be told apart.
QTextBlockFormat spacedBlock(double spacing) {
    QTextBlockFormat format;
    format.setLineHeight(spacing, QTextBlockFormat::LineDistanceHeight);
    format.setBottomMargin(spacing - 3);
    return format;
}

// Lines "p0" ... "pN" (or the given texts) in one document.
std::unique_ptr<QTextDocument> lines(int count, double spacing = 8, int first = 0) {
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    for (int i = 0; i < count; ++i) {
        if (i > 0) cursor.insertBlock(spacedBlock(spacing));
        cursor.setBlockFormat(spacedBlock(spacing));
        cursor.insertText(QStringLiteral("p%1").arg(first + i));
    }
    return document;
}

// Chunks stacked the way the builder stacks them: only the outer edges keep
// the document margin.
std::unique_ptr<ChunkedDocument> stacked(std::vector<std::unique_ptr<QTextDocument>> chunks) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        QTextFrameFormat frame = chunks[i]->rootFrame()->frameFormat();
        frame.setTopMargin(i == 0 ? chunks[i]->documentMargin() : 0);
        frame.setBottomMargin(i + 1 == chunks.size() ? chunks[i]->documentMargin() : 0);
        chunks[i]->rootFrame()->setFrameFormat(frame);
    }
    return std::make_unique<ChunkedDocument>(std::move(chunks));
}

std::vector<std::unique_ptr<QTextDocument>> lineChunks(int count, int perChunk, double spacing = 8) {
    std::vector<std::unique_ptr<QTextDocument>> chunks;
    for (int first = 0; first < count; first += perChunk) {
        chunks.push_back(lines(std::min(perChunk, count - first), spacing, first));
    }
    return chunks;
}

// Lines cut into chunks of `perChunk` lines.
std::unique_ptr<ChunkedDocument> chunkedLines(int count, int perChunk, double spacing = 8) {
    return stacked(lineChunks(count, perChunk, spacing));
}

// Lines cut into chunks of `perChunk` lines, with the attachment's picture
// at the start of line `line` of chunk `chunk`.
std::unique_ptr<ChunkedDocument> chunkedLinesWithPicture(int count, int perChunk, std::size_t chunk, int line,
                                                         const FlexibleImageAttachment& attachment) {
    auto chunks = lineChunks(count, perChunk);
    QTextCursor cursor(chunks[chunk].get());
    cursor.setPosition(chunks[chunk]->findBlockByNumber(line).position());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), attachment.charFormat());
    return stacked(std::move(chunks));
}

// Where the line of "p<n>" begins.
qsizetype positionOfLine(const ChunkedDocument& document, int n) {
    const auto found = document.find(QStringLiteral("p%1").arg(n), 0, document.characterCount(),
                                     QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    EXPECT_TRUE(found) << n;
    return found ? found->start : 0;
}

CodeBlockBand bandOver(const QTextDocument& document, int first, int last, QColor color) {
    const QTextBlock a = document.findBlockByNumber(first);
    const QTextBlock b = document.findBlockByNumber(last);
    return {a.position(), b.position() + b.length() - 1, color};
}

struct ShownView {
    explicit ShownView(QSize size = {400, 300}) {
        view.resize(size);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    RichTextView view;
};

TEST(CodeBlockLayoutManager, BandRunsFromItsFirstLineToTheTextAfterIt) {
    auto document = lines(6);
    document->setTextWidth(400);
    CodeBlockLayoutManager manager;
    manager.setBands({bandOver(*document, 1, 3, Qt::red), bandOver(*document, 5, 5, QColor())});
    auto* layout = document->documentLayout();
    const auto rects = manager.bandRects(*document, QRectF(0, 0, 400, 10000));
    ASSERT_EQ(rects.size(), 1u);  // a band without a colour draws nothing
    const QRectF band = rects[0].first;
    EXPECT_EQ(band.left(), 0);
    EXPECT_EQ(band.width(), 400);
    EXPECT_EQ(band.top(), layout->blockBoundingRect(document->findBlockByNumber(1)).top());
    // Through the spacing of its last line, up to where the next begins.
    EXPECT_EQ(band.bottom(), layout->blockBoundingRect(document->findBlockByNumber(4)).top());

    // A clip over part of the band paints only that part.
    const QRectF clip(0, band.top() + 5, 400, 10);
    const auto part = manager.bandRects(*document, clip);
    ASSERT_EQ(part.size(), 1u);
    EXPECT_EQ(part[0].first, clip);
    EXPECT_TRUE(manager.bandRects(*document, QRectF(0, band.bottom() + 1, 400, 5)).empty());
}

TEST(CodeBlockLayoutManager, ALongDocumentIsNotLaidOutBeyondTheClip) {
    auto document = lines(20000);
    document->setTextWidth(400);
    CodeBlockLayoutManager manager;
    manager.setBands({bandOver(*document, 2, 4, Qt::red), bandOver(*document, 19990, 19995, Qt::red)});
    const auto rects = manager.bandRects(*document, QRectF(0, 0, 400, 300));
    EXPECT_EQ(rects.size(), 1u);
    EXPECT_EQ(document->findBlockByNumber(19000).layout()->lineCount(), 0);
}

TEST(RichTextView, PaintsBandsAcrossTheWholeWidthBehindText) {
    ShownView shown({500, 300});
    RichTextView& view = shown.view;
    auto document = lines(8);
    const CodeBlockBand band = bandOver(*document, 1, 2, QColor(200, 0, 0));
    view.replaceDocument(std::move(document), {band});
    const QImage picture = view.viewport()->grab().toImage();
    // The grab has the screen's pixels: two a point each way at twice the scale.
    const auto at = [&](double x, double y) {
        return picture.pixelColor((QPointF(x, y) * picture.devicePixelRatio()).toPoint());
    };
    const double width = view.viewport()->width();
    const QTextDocument& shownDocument = view.document().chunk(0);
    const QRectF first = shownDocument.documentLayout()->blockBoundingRect(shownDocument.findBlockByNumber(1));
    const double y = first.center().y();
    EXPECT_EQ(at(width - 1, y), QColor(200, 0, 0));
    EXPECT_EQ(at(0, y), QColor(200, 0, 0));
    EXPECT_NE(at(width - 1, first.top() - 4), QColor(200, 0, 0));
}

// A text cut into chunks lies exactly where the same text in one document
// would, also across the cuts, and its bands are cut with it.
TEST(RichTextView, ChunksStackWithoutSeams) {
    ShownView whole({400, 2000});
    whole.view.replaceDocument(lines(60));
    ShownView chunked({400, 2000});
    chunked.view.replaceDocument(chunkedLines(60, 7));
    ASSERT_EQ(chunked.view.document().chunkCount(), 9);
    for (int n : {0, 6, 7, 8, 13, 14, 41, 42, 59}) {
        const QRectF expected = whole.view.lineRect(positionOfLine(whole.view.document(), n));
        const QRectF actual = chunked.view.lineRect(positionOfLine(chunked.view.document(), n));
        ASSERT_FALSE(expected.isEmpty()) << n;
        EXPECT_EQ(actual, expected) << n;
    }
    EXPECT_EQ(chunked.view.contentHeight(), whole.view.contentHeight());
    EXPECT_EQ(whole.view.document().plainText(0, 40), chunked.view.document().plainText(0, 40));
}

TEST(RichTextView, OnlyChunksNearTheViewAreLaidOutAndTheEndIsReached) {
    ShownView shown;
    RichTextView& view = shown.view;
    view.replaceDocument(chunkedLines(20000, 100));
    const int chunks = view.document().chunkCount();
    ASSERT_EQ(chunks, 200);
    EXPECT_TRUE(view.isChunkLaidOut(0));
    EXPECT_FALSE(view.isChunkLaidOut(100));
    EXPECT_LE(view.laidOutChunkCount(), RichTextView::maxLaidOutChunks);

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(view.isChunkLaidOut(chunks - 1));
    EXPECT_FALSE(view.isChunkLaidOut(100));
    EXPECT_LE(view.laidOutChunkCount(), RichTextView::maxLaidOutChunks);
    // The last line shows at the bottom of the view, and the scroll bar is at
    // its end.
    const QRectF last = view.lineRect(positionOfLine(view.document(), 19999));
    EXPECT_GT(last.top(), 0);
    EXPECT_LE(last.bottom(), view.viewport()->height());
    EXPECT_GT(last.bottom(), view.viewport()->height() - 40);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.contentY(), 0);
    EXPECT_EQ(view.topPosition(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST(RichTextView, ATextTallerThanTheViewIsLaidOutOnceAtTheWidthItIsShownAt) {
    // Laying out shapes every line of the chunk (each colour emoji's picture
    // decoded): a text laid out before the scroll bar took its room was laid
    // out again when the bar narrowed the view.
    ShownView shown;
    RichTextView& view = shown.view;
    ASSERT_FALSE(view.verticalScrollBar()->isVisible());
    QSignalSpy laidOut(&view, &RichTextView::chunkLaidOut);
    view.replaceDocument(chunkedLines(200, 200));
    QTest::qWait(50);
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_EQ(laidOut.count(), 1);
    // At the narrowed width: its widest line ends short of the bar.
    EXPECT_LE(view.document().chunk(0).textWidth(), view.viewport()->width());
    EXPECT_EQ(view.contentY(), 0);
}

TEST(RichTextView, ScrollingMovesByPixelsAcrossChunks) {
    ShownView shown;
    RichTextView& view = shown.view;
    view.replaceDocument(chunkedLines(3000, 30));
    view.scrollToPosition(positionOfLine(view.document(), 25));
    const double start = view.contentY();
    const qsizetype top = view.topPosition();
    // Steps of 37 pixels, over several chunk ends: the text moves by exactly
    // that much and the top line only goes forward.
    qsizetype previous = top;
    for (int i = 1; i <= 40; ++i) {
        view.scrollBy(37);
        EXPECT_DOUBLE_EQ(view.contentY(), start + 37.0 * i) << i;
        EXPECT_GE(view.topPosition(), previous);
        previous = view.topPosition();
    }
    for (int i = 0; i < 40; ++i) view.scrollBy(-37);
    EXPECT_DOUBLE_EQ(view.contentY(), start);
    EXPECT_EQ(view.topPosition(), top);
    EXPECT_EQ(view.verticalScrollBar()->value(), int(start));

    // Dragging the scroll bar half way shows the middle of the text.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const double middle = double(view.topPosition()) / double(view.document().characterCount());
    EXPECT_GT(middle, 0.4);
    EXPECT_LT(middle, 0.6);
}

TEST(RichTextView, ReplacingAndResizingKeepTheTopLine) {
    ShownView shown({400, 200});
    RichTextView& view = shown.view;
    view.replaceDocument(chunkedLines(4000, 50));
    QPointer<QTextDocument> first = &view.document().chunk(0);
    view.scrollToPosition(positionOfLine(view.document(), 2000));
    EXPECT_EQ(view.document().plainText(view.topPosition(), view.topPosition() + 5), "p2000");

    view.replaceDocument(chunkedLines(4000, 80, 4));
    EXPECT_EQ(view.document().plainText(view.topPosition(), view.topPosition() + 5), "p2000");
    // The old text is freed (a long one off the GUI thread).
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 60000));

    view.resize(150, 200);
    EXPECT_EQ(view.document().plainText(view.topPosition(), view.topPosition() + 5), "p2000");
    view.resize(700, 300);
    EXPECT_EQ(view.document().plainText(view.topPosition(), view.topPosition() + 5), "p2000");
}

// A replacement keeps the reader inside a tall block as many pixels into it
// as before, also while the new text's block is a short placeholder that
// grows later; once the reader scrolls, growth moves the text no more.
TEST(RichTextView, ReplacingKeepsThePlaceInsideATallBlockUntilTheReaderScrolls) {
    ShownView shown({400, 300});
    RichTextView& view = shown.view;
    QImage tall(100, 2000, QImage::Format_ARGB32);
    tall.fill(Qt::blue);
    QImage small(100, 40, QImage::Format_ARGB32);
    small.fill(Qt::gray);
    // Lines in chunks of 30, a picture on line 40 (in the second chunk).
    const auto withPicture = [](FlexibleImageAttachment& attachment) {
        return chunkedLinesWithPicture(200, 30, 1, 10, attachment);
    };
    FlexibleImageAttachment first(tall);
    view.replaceDocument(withPicture(first));
    const qsizetype picture = view.document().chunkStart(1) + view.document().chunk(1).findBlockByNumber(10).position();
    first.addPosition(picture);
    view.scrollToPosition(picture);
    view.scrollBy(1200);
    ASSERT_NEAR(view.lineRect(picture).top(), -1200, 1);

    FlexibleImageAttachment second(small);
    view.replaceDocument(withPicture(second));
    second.addPosition(picture);
    // The placeholder is shorter than the place: its end shows for now.
    EXPECT_GT(view.lineRect(picture).top(), -1200);
    second.setImage(tall);
    ASSERT_EQ(second.refresh(view.document()), 1);
    QCoreApplication::processEvents();
    EXPECT_NEAR(view.lineRect(picture).top(), -1200, 1);

    // The reader scrolls: the next picture that grows leaves the text alone.
    FlexibleImageAttachment third(small);
    view.replaceDocument(withPicture(third));
    third.addPosition(picture);
    view.scrollBy(-10);
    const double top = view.lineRect(picture).top();
    third.setImage(tall);
    ASSERT_EQ(third.refresh(view.document()), 1);
    QCoreApplication::processEvents();
    EXPECT_NEAR(view.lineRect(picture).top(), top, 1);
}

// A jump (to a heading, or a find match a little way down) keeps its line
// where it put it while a picture above it, in the same chunk, fills in; once
// the reader scrolls, the picture filling in keeps what the reader sees
// instead, and the jump no longer pulls the text back. A replacement given a
// place shows it and holds it the same way.
TEST(RichTextView, AJumpHoldsItsLineWhilePicturesAboveFillInUntilTheReaderScrolls) {
    ShownView shown({400, 300});
    RichTextView& view = shown.view;
    QImage placeholder(100, 40, QImage::Format_ARGB32);
    placeholder.fill(Qt::gray);
    QImage drawn(100, 600, QImage::Format_ARGB32);
    drawn.fill(Qt::blue);
    // One chunk of 80 lines, a picture on line 5.
    const auto withPicture = [](FlexibleImageAttachment& attachment) {
        return chunkedLinesWithPicture(80, 80, 0, 5, attachment);
    };
    struct Case {
        const char* name;
        double above;      // the jump's room above the line
        bool readerMoves;  // a key press moves the text before the picture fills in
        bool replaced;     // a replacement given the place instead of a jump
    };
    for (const Case& c : {Case{"heading", 0, false, false}, Case{"find match", 100, false, false},
                          Case{"reader moves", 0, true, false}, Case{"replacement", 0, false, true}}) {
        SCOPED_TRACE(c.name);
        FlexibleImageAttachment picture(placeholder);
        view.replaceDocument(withPicture(picture));
        picture.addPosition(view.document().chunk(0).findBlockByNumber(5).position());
        const qsizetype target = positionOfLine(view.document(), 40);
        if (c.replaced) {
            FlexibleImageAttachment again(placeholder);
            view.replaceDocument(withPicture(again), {target, -c.above});
            again.addPosition(view.document().chunk(0).findBlockByNumber(5).position());
            ASSERT_NEAR(view.lineRect(target).top(), c.above, 1);
            again.setImage(drawn);
            ASSERT_EQ(again.refresh(view.document()), 1);
            QCoreApplication::processEvents();
            EXPECT_NEAR(view.lineRect(target).top(), c.above, 1);
            continue;
        }
        view.scrollToPosition(target, c.above);
        ASSERT_NEAR(view.lineRect(target).top(), c.above, 1);
        double expected = c.above;
        if (c.readerMoves) {
            QTest::keyClick(&view, Qt::Key_Down);
            expected = view.lineRect(target).top();
            ASSERT_LT(expected, c.above - 5);
        }
        picture.setImage(drawn);
        ASSERT_EQ(picture.refresh(view.document()), 1);
        QCoreApplication::processEvents();
        EXPECT_NEAR(view.lineRect(target).top(), expected, 1);
    }
}

TEST(RichTextView, SelectsAndCopiesAcrossChunksAndOpensLinks) {
    ShownView shown;
    RichTextView& view = shown.view;
    auto chunks = lineChunks(40, 5);
    // A link on the first line.
    QTextCursor link(chunks[0].get());
    link.movePosition(QTextCursor::EndOfBlock);
    QTextCharFormat linkFormat;
    linkFormat.setAnchor(true);
    linkFormat.setAnchorHref(QStringLiteral("folivo://anchor/top"));
    link.insertText(QStringLiteral(" link"), linkFormat);
    view.replaceDocument(stacked(std::move(chunks)));

    const qsizetype from = positionOfLine(view.document(), 4);
    const qsizetype to = positionOfLine(view.document(), 6) + 2;
    view.setSelection(from, to);
    EXPECT_EQ(view.selectedText(), "p4\np5\np6");
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "p4\np5\np6");

    // A drag selects from where it starts to where it ends.
    const QRectF line4 = view.lineRect(from);
    const QRectF line6 = view.lineRect(positionOfLine(view.document(), 6));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(int(line4.left()) + 1, int(line4.center().y())));
    QTest::mouseMove(view.viewport(), QPoint(int(line6.right()) + 30, int(line6.center().y())));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(int(line6.right()) + 30, int(line6.center().y())));
    EXPECT_EQ(view.selectedText(), "p4\np5\np6");

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(view.selectedText().startsWith("p0 link\np1\n"));
    EXPECT_TRUE(view.selectedText().endsWith("p38\np39"));

    // A click on the link (not a drag) opens it.
    QSignalSpy clicked(&view, &RichTextView::linkClicked);
    const QRectF line0 = view.lineRect(0);
    const QPoint onLink(int(line0.right()) - 3, int(line0.center().y()));
    EXPECT_EQ(view.anchorAt(onLink), "folivo://anchor/top");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onLink);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toUrl(), QUrl("folivo://anchor/top"));
}

// A picture's line is as tall as the picture from the first layout on, also
// in a chunk laid out again after it went out of view.
TEST(RichTextView, PicturesTakeTheirSizeFromTheFirstLayout) {
    ShownView shown({400, 300});
    RichTextView& view = shown.view;
    auto chunks = lineChunks(3000, 30);
    QImage picture(100, 80, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const FlexibleImageAttachment attachment(picture);
    for (const int i : {0, 99}) {
        QTextCursor cursor(chunks[std::size_t(i)].get());
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), attachment.charFormat());
    }
    view.replaceDocument(stacked(std::move(chunks)));
    const auto pictureLine = [&](int chunk) { return view.lineRect(view.document().chunkStart(chunk)); };
    EXPECT_GE(pictureLine(0).height(), 80);
    // Through the text to its end: the first chunk gives its layout back.
    for (int chunk = 10; chunk < 100; chunk += 10) {
        view.scrollToPosition(view.document().chunkStart(chunk));
        QTest::qWait(5);
    }
    view.scrollToEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isChunkLaidOut(0); }, 60000));
    EXPECT_GE(pictureLine(99).height(), 80);
    view.scrollToStart();
    EXPECT_GE(pictureLine(0).height(), 80);
}

// A picture that fills in above a reader at the end of the text (a diagram
// made once its part is shown), and the scroll bar coming in, keep the reader
// at the end.
TEST(RichTextView, ThePictureAboveFillingInKeepsTheEndInView) {
    ShownView shown({400, 300});
    RichTextView& view = shown.view;
    auto chunks = lineChunks(600, 30);
    QImage placeholder(100, 10, QImage::Format_ARGB32);
    placeholder.fill(Qt::gray);
    FlexibleImageAttachment attachment(placeholder);
    QTextCursor cursor(chunks.back().get());
    cursor.setPosition(chunks.back()->findBlockByNumber(20).position());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), attachment.charFormat());
    view.replaceDocument(stacked(std::move(chunks)));
    attachment.addPosition(view.document().chunkStart(view.document().chunkCount() - 1) +
                           view.document().chunk(view.document().chunkCount() - 1).findBlockByNumber(20).position());
    view.scrollToEnd();
    const qsizetype end = positionOfLine(view.document(), 599);
    const double bottom = view.lineRect(end).bottom();
    ASSERT_LE(bottom, view.viewport()->height());

    QImage picture(100, 200, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    attachment.setImage(picture);
    ASSERT_EQ(attachment.refresh(view.document()), 1);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view.lineRect(end).bottom(), bottom);
}

// How far a block lies from what is on screen: none for a line in view, the
// gap to the view's edge for one below or above it, measured in a laid-out
// chunk and estimated in one that is not; every move of the text is told.
TEST(RichTextView, TellsHowFarABlockLiesFromTheView) {
    ShownView shown({400, 300});
    RichTextView& view = shown.view;
    view.replaceDocument(chunkedLines(3000, 30));
    const ChunkedDocument& document = view.document();
    EXPECT_EQ(view.distanceFromView(positionOfLine(document, 0)), 0);
    EXPECT_EQ(view.distanceFromView(positionOfLine(document, 2)), 0);
    // A line below the view, in a laid-out chunk: from the view's bottom edge
    // to the top of its block.
    const qsizetype below = positionOfLine(document, 29);
    ASSERT_TRUE(view.isChunkLaidOut(document.chunkAt(below)));
    const QRectF line = view.lineRect(below);
    ASSERT_GT(line.top(), view.viewport()->height());
    EXPECT_NEAR(view.distanceFromView(below), line.top() - view.viewport()->height(), 4);
    // Far down the text, in a chunk not laid out: its estimated place.
    const qsizetype far = positionOfLine(document, 2500);
    ASSERT_FALSE(view.isChunkLaidOut(document.chunkAt(far)));
    EXPECT_GT(view.distanceFromView(far), 100 * view.viewport()->height());

    QSignalSpy moved(&view, &RichTextView::viewMoved);
    view.scrollToPosition(far);
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(view.distanceFromView(far), 0);
    // The first chunk is now above the view, as far as the text between.
    const double first = view.distanceFromView(0);
    EXPECT_LE(first, view.contentY());
    EXPECT_GT(first, view.contentY() - 2000);
    const int before = moved.count();
    view.scrollBy(10);
    EXPECT_GT(moved.count(), before);
}

TEST(RichTextView, FindMarksArePaintedAndCleared) {
    ShownView shown;
    RichTextView& view = shown.view;
    view.replaceDocument(chunkedLines(300, 20));
    const qsizetype at = positionOfLine(view.document(), 150);
    view.setFindHighlight(RichTextView::Range{at, at + 4});
    view.scrollToPosition(at);
    const QRectF line = view.lineRect(at);
    const auto markedAt = [&] {
        const QImage picture = view.viewport()->grab().toImage();
        int marked = 0;
        for (int x = int(line.left()); x < int(line.right()); ++x) {
            marked += picture.pixelColor(x, int(line.top()) + 1) == QColor(255, 214, 10) ? 1 : 0;
        }
        return marked > int(line.width()) / 2;
    };
    EXPECT_TRUE(markedAt());
    view.setFindHighlight(std::nullopt);
    EXPECT_FALSE(view.findHighlight());
    EXPECT_FALSE(markedAt());
}

TEST(RichTextView, LinkValues) {
    EXPECT_EQ(RichTextView::linkURL("https://example.org/a"), QUrl("https://example.org/a"));
    EXPECT_EQ(RichTextView::linkURL("folivo://anchor/Getting%20Started"), QUrl("folivo://anchor/Getting%20Started"));
    EXPECT_EQ(RichTextView::linkURL("http://[broken"), QUrl::fromLocalFile("http://[broken"));
    EXPECT_FALSE(RichTextView::linkURL(""));

    RichTextView view;
    QUrl clicked;
    QObject::connect(&view, &RichTextView::linkClicked, [&](const QUrl& url) { clicked = url; });
    view.activateLink("folivo://anchor/top");
    EXPECT_EQ(clicked, QUrl("folivo://anchor/top"));
}

}  // namespace
}  // namespace folivo::platform
