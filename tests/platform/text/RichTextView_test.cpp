// The document text area: code-block bands painted full width behind the
// text, replacing documents, link values.
#include "platform/text/RichTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

// Lines "p0" ... "pN"; lines from `first` to `last` carry a band.
std::unique_ptr<QTextDocument> lines(int count, double spacing = 8) {
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    QTextBlockFormat format;
    format.setLineHeight(spacing, QTextBlockFormat::LineDistanceHeight);
    format.setBottomMargin(spacing);
    for (int i = 0; i < count; ++i) {
        if (i > 0) cursor.insertBlock(format);
        cursor.setBlockFormat(format);
        cursor.insertText(QStringLiteral("p%1").arg(i));
    }
    return document;
}

CodeBlockBand bandOver(const QTextDocument& document, int first, int last, QColor color) {
    const QTextBlock a = document.findBlockByNumber(first);
    const QTextBlock b = document.findBlockByNumber(last);
    return {a.position(), b.position() + b.length() - 1, color};
}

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
    RichTextView view;
    view.resize(500, 300);
    view.show();
    auto document = lines(8);
    const CodeBlockBand band = bandOver(*document, 1, 2, QColor(200, 0, 0));
    view.replaceDocument(std::move(document), {band});
    const QImage picture = view.viewport()->grab().toImage();
    const QRectF first = view.document()->documentLayout()->blockBoundingRect(view.document()->findBlockByNumber(1));
    const int y = int(first.center().y());
    EXPECT_EQ(picture.pixelColor(picture.width() - 2, y), QColor(200, 0, 0));
    EXPECT_EQ(picture.pixelColor(1, y), QColor(200, 0, 0));
    EXPECT_NE(picture.pixelColor(picture.width() - 2, int(first.top()) - 4), QColor(200, 0, 0));
}

TEST(RichTextView, ReplacingKeepsTheTopLineAndDeletesTheOldDocument) {
    RichTextView view;
    view.resize(400, 200);
    view.show();
    view.replaceDocument(lines(400));
    QPointer<QTextDocument> first = view.document();
    QTextCursor cursor(view.document());
    cursor.setPosition(view.document()->findBlockByNumber(200).position());
    view.scrollToPosition(cursor.position());
    const int top = view.document()->findBlock(view.topPosition()).blockNumber();
    EXPECT_NEAR(top, 200, 1);
    view.replaceDocument(lines(400, 4));
    EXPECT_TRUE(first.isNull());
    EXPECT_NEAR(view.document()->findBlock(view.topPosition()).blockNumber(), 200, 1);
}

TEST(RichTextView, LinkValues) {
    EXPECT_EQ(RichTextView::linkURL("https://example.org/a"), QUrl("https://example.org/a"));
    EXPECT_EQ(RichTextView::linkURL("folivo://anchor/Getting%20Started"), QUrl("folivo://anchor/Getting%20Started"));
    EXPECT_EQ(RichTextView::linkURL("http://[broken"), QUrl::fromLocalFile("http://[broken"));
    EXPECT_FALSE(RichTextView::linkURL(""));

    RichTextView view;
    QUrl clicked;
    QObject::connect(&view, &RichTextView::linkClicked, [&](const QUrl& url) { clicked = url; });
    emit view.anchorClicked(QUrl("folivo://anchor/top"));
    EXPECT_EQ(clicked, QUrl("folivo://anchor/top"));
}

}  // namespace
}  // namespace folivo::platform
