// Image attachments: the size they show at, measured against the paint
// device, replacing their picture in a document in place, and letting it go
// for a stand-in that keeps its place.
#include "platform/text/FlexibleImageAttachment.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

TEST(FlexibleImageAttachment, DisplaySizeShrinksToTheWidthAndTheHeightCap) {
    struct Case {
        QSizeF original;
        std::optional<double> maxHeight;
        double container;
        QSizeF expected;
    };
    const Case cases[] = {
        {{1200, 600}, std::nullopt, 508, {500, 250}},
        {{1200, 600}, std::nullopt, 2000, {1200, 600}},  // never enlarged
        {{1200, 600}, 100, 508, {200, 100}},
        {{1200, 600}, std::nullopt, 5, {1200, 600}},  // narrower than 8: natural size
        {{1200, 600}, 100, 5, {200, 100}},
        {{1200, 600}, std::nullopt, 0, {1200, 600}},  // no container width known
        {{0, 0}, std::nullopt, 508, {1, 1}},
        {{10, 0}, 100, 508, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FlexibleImageAttachment::displaySize(c.original, c.maxHeight, c.container), c.expected)
            << c.original.width() << "x" << c.original.height() << " in " << c.container;
    }
}

QImage imageOf(int width, int height, double ratio = 1) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(FlexibleImageAttachment, NaturalSizeIsInPointsAndReplacingRaisesTheVersion) {
    FlexibleImageAttachment attachment(imageOf(256, 160, 2), 50.0);
    EXPECT_EQ(attachment.originalSize(), QSizeF(128, 80));
    EXPECT_EQ(attachment.version(), 0);
    attachment.setImage(imageOf(40, 30));
    EXPECT_EQ(attachment.originalSize(), QSizeF(40, 30));
    EXPECT_EQ(attachment.version(), 1);
    EXPECT_EQ(attachment.maxHeight(), 50.0);
    FlexibleImageAttachment other(imageOf(1, 1));
    EXPECT_NE(other.identity(), attachment.identity());
}

// A document holding "a", the attachment, "b".
struct Fixture {
    QTextDocument document;
    FlexibleImageAttachment attachment{imageOf(1200, 600)};

    Fixture() {
        FlexibleImageObjectHandler::install(document);
        document.setDocumentMargin(0);
        QTextCursor cursor(&document);
        cursor.insertText("a");
        cursor.insertText(QString(QChar(0xFFFC)), attachment.charFormat());
        attachment.addPosition(1);
        cursor.insertText("b");
    }

    QSizeF shownSize() {
        FlexibleImageObjectHandler handler;
        return handler.intrinsicSize(&document, 1, formatAtObject());
    }

    QTextFormat formatAtObject() {
        for (auto it = document.firstBlock().begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == FlexibleImageAttachment::objectType) {
                return it.fragment().charFormat();
            }
        }
        return {};
    }
};

TEST(FlexibleImageAttachment, LaysOutAtTheTextWidthOfTheDevice) {
    Fixture fixture;
    fixture.document.setTextWidth(508);
    EXPECT_EQ(fixture.shownSize(), QSizeF(500, 250));

    // A 300-dpi device lays the same text out 300/96 times as large.
    QImage printer(10, 10, QImage::Format_ARGB32);
    printer.setDotsPerMeterX(11811);
    printer.setDotsPerMeterY(11811);
    fixture.document.documentLayout()->setPaintDevice(&printer);
    fixture.document.setTextWidth(508 * 300.0 / 96);
    EXPECT_NEAR(fixture.shownSize().width(), 500 * 300.0 / 96, 0.01);
    EXPECT_NEAR(fixture.shownSize().height(), 250 * 300.0 / 96, 0.01);
}

TEST(FlexibleImageAttachment, RefreshPutsTheNewPictureInPlace) {
    Fixture fixture;
    fixture.document.setTextWidth(2000);
    fixture.attachment.setImage(imageOf(300, 40));
    EXPECT_EQ(fixture.attachment.refresh(fixture.document), 1);
    EXPECT_EQ(fixture.document.toPlainText().size(), 3);
    EXPECT_EQ(fixture.shownSize(), QSizeF(300, 40));
    EXPECT_EQ(fixture.formatAtObject().property(FlexibleImageAttachment::VersionProperty).toLongLong(), 1);

    // A recorded position that now shows something else is left alone.
    FlexibleImageAttachment stranger(imageOf(5, 5));
    stranger.addPosition(0);
    stranger.addPosition(1);
    stranger.addPosition(99);
    EXPECT_EQ(stranger.refresh(fixture.document), 0);
}

// The characters carry the attachment's identity, not its picture: what
// draws them finds the picture through it, as long as the attachment lives.
// Letting the picture go keeps its size (the text around it stays where it
// is) and draws the stand-in centred in its place.
TEST(FlexibleImageAttachment, APictureLetGoKeepsItsPlaceAndShowsTheStandIn) {
    Fixture fixture;
    fixture.document.setTextWidth(2000);
    const QTextFormat format = fixture.formatAtObject();
    EXPECT_FALSE(format.hasProperty(FlexibleImageAttachment::ImageProperty));
    EXPECT_EQ(FlexibleImageAttachment::imageOf(format).size(), QSize(1200, 600));

    QImage standIn(100, 50, QImage::Format_ARGB32);
    standIn.fill(Qt::red);
    fixture.attachment.releaseImage(standIn);
    EXPECT_TRUE(fixture.attachment.showsStandIn());
    EXPECT_EQ(fixture.attachment.originalSize(), QSizeF(1200, 600));
    EXPECT_EQ(fixture.attachment.version(), 0);
    EXPECT_EQ(fixture.shownSize(), QSizeF(1200, 600));
    EXPECT_EQ(FlexibleImageAttachment::imageOf(format).size(), QSize(100, 50));

    QImage canvas(1200, 600, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        FlexibleImageObjectHandler handler;
        handler.drawObject(&painter, QRectF(0, 0, 1200, 600), &fixture.document, 1, format);
    }
    EXPECT_EQ(canvas.pixelColor(600, 300), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(551, 276), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(540, 300), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(600, 270), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));

    // The picture put back is drawn across its place again.
    fixture.attachment.setImage(imageOf(1200, 600));
    EXPECT_FALSE(fixture.attachment.showsStandIn());
    EXPECT_EQ(fixture.attachment.version(), 1);
    {
        QPainter painter(&canvas);
        FlexibleImageObjectHandler handler;
        handler.drawObject(&painter, QRectF(0, 0, 1200, 600), &fixture.document, 1, format);
    }
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::blue));

    // Characters of an attachment that is gone draw nothing.
    QTextCharFormat orphan;
    {
        FlexibleImageAttachment gone(imageOf(4, 4));
        orphan = gone.charFormat();
        EXPECT_FALSE(FlexibleImageAttachment::imageOf(orphan).isNull());
    }
    EXPECT_TRUE(FlexibleImageAttachment::imageOf(orphan).isNull());
}

// A picture drawn smaller than its pixels is drawn from a copy reduced for
// that size, made once; an attachment that takes the picture over from
// another (a text made again) draws it from that copy at once, with nothing
// made again.
TEST(FlexibleImageAttachment, APictureTakenOverKeepsTheCopyMadeForItsSize) {
    QImage lined(2400, 1200, QImage::Format_RGB32);
    lined.fill(Qt::white);
    for (int y = 3; y < lined.height(); y += 7) {
        for (int x = 0; x < lined.width(); ++x) lined.setPixel(x, y, qRgb(0, 0, 0));
    }
    ASSERT_GT(qint64(lined.width()) * lined.height(), ReducedPicture::immediatePixels);
    const QRectF place(0, 0, 480, 240);
    const auto paint = [&](Fixture& fixture) {
        QImage canvas(480, 240, QImage::Format_RGB32);
        canvas.fill(Qt::red);
        QPainter painter(&canvas);
        FlexibleImageObjectHandler().drawObject(&painter, place, &fixture.document, 1, fixture.formatAtObject());
        return canvas;
    };
    const QImage copy = ReducedPicture::reduced(lined, QSize(480, 240)).convertToFormat(QImage::Format_RGB32);

    Fixture first;
    first.attachment.setImage(lined);
    first.attachment.refresh(first.document);
    paint(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.attachment.isReducing(); }, 60000));
    EXPECT_TRUE(paint(first) == copy);

    Fixture second;
    second.attachment.takePicture(first.attachment);
    second.attachment.refresh(second.document);
    EXPECT_EQ(second.attachment.version(), 1);
    EXPECT_TRUE(paint(second) == copy);
    EXPECT_FALSE(second.attachment.isReducing());
}

}  // namespace
}  // namespace folivo::platform
